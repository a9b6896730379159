// Graphs waiting for a variable's value or differential.
#include "graphs/graph/waiting_graphs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "graphs/animation/background_render.h"

namespace {

constexpr short kErrNoValue = 13247;

struct Waiting {
  Obj** graph;
  std::string variable;
};
std::vector<Waiting> gWaiting;

// The name of a variable reference, "" for anything else.
std::string ReferenceName(Obj** h) {
  if (!h || !*h || (*h)->type != 'v') return "";
  Obj** decl = ObjDecl(h);
  if (!decl || !*decl || (*decl)->type != 'V') return "";
  Obj** name = VarDefName(decl);
  return name && (*name)->type == '\'' ? ObjText(name) : "";
}

void Forget(Obj** graph) {
  std::erase_if(gWaiting, [graph](const Waiting& w) { return w.graph == graph; });
}

}  // namespace

void NoteGraphDrawn(Obj** graph, short error) {
  Forget(graph);
  if (error != kErrNoValue) return;
  if (const std::string name = ReferenceName(ErrorObj); !name.empty()) gWaiting.push_back({graph, name});
}

namespace {

// Draws again the graphs of the tree under root that wait for a variable named name ("" for any).
void RedrawWaiting(Obj** root, const std::string& name) {
  if (!root || gWaiting.empty()) return;
  std::vector<Obj**> graphs;
  for (const Waiting& w : gWaiting)
    if ((name.empty() || w.variable == name) && StillInTree(root, w.graph)) graphs.push_back(w.graph);
  for (Obj** graph : graphs) {
    Forget(graph);
    DeQualifyGraph(graph, false);
  }
}

}  // namespace

void RedrawWaitingGraphs(Obj** root) { RedrawWaiting(root, ""); }

void RedrawGraphsWaitingFor(Obj** root, Obj** ref) {
  if (gWaiting.empty()) return;  // reading a notebook binds every name: most often none waits
  if (const std::string name = ReferenceName(ref); !name.empty()) RedrawWaiting(root, name);
}

// The Declare questions of a graph command about the names of its selection, and taking back
// their declarations when the command stops.
#include "graphs/new_graph/graph_names.h"

#include <cstring>

#include "display/statements/invalidation.h"
#include "engine/conclusions/propagation.h"
#include "foundation/display_services.h"
#include "foundation/interaction/undo.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"

namespace {

// A name the Declare question can declare: no blank, not too long.
bool Declarable(Obj** sym) {
  const char* text = ObjText(sym);
  const size_t n = strnlen(text, kObjTextSize);
  return n > 0 && n < static_cast<size_t>(kObjTextSize) && !std::memchr(text, ' ', n);
}

// The statement leaves the notebook as Undo takes out an insertion: what refers to it becomes a
// plain name again.
void Remove(Obj** decl) {
  Obj** parent = (*decl)->parent;
  if (!parent) return;
  PropFuneral(decl);
  const int i = (*decl)->index;
  Obj** taken = RemoveObj(parent, i);
  LiteDeSize(parent);
  DisposeObj(taken);
}

}  // namespace

bool SelectionNames::AskIn(Obj** h) {
  if (!h) return true;
  if ((*h)->type == '\'') {
    // Names are only asked about here. The compile that follows binds them, so that a graph drawn
    // from the statement is drawn again and what was concluded from it replays.
    if (DeclarationToBind(h)) {
      RequestReCompile();
      return true;
    }
    if (!Declarable(h)) return true;
    Obj** decl = AskToDeclare(h, false);
    if (!decl) return false;
    made_.push_back(decl);
    return true;
  }
  if (IsLeaf(h)) return true;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (!AskIn(SubObj(h, i))) return false;
  return true;
}

bool SelectionNames::Ask(const std::vector<Obj**>& statements) {
  for (Obj** s : statements) {
    const unsigned char t = (*s)->type;
    if ((t == 'A' || t == 'C' || t == 'N') && (*s)->count > 0 && !AskIn(SubObj(s, 0))) return false;
  }
  return true;
}

void SelectionNames::Keep() {
  kept_ = true;
  UndoSaveInsertions(made_);
}

SelectionNames::~SelectionNames() {
  if (kept_ || made_.empty() || !MainTheory) return;
  // The command's own error (if any) is on its way out; one of taking back is not raised over it.
  const short code = oCatchError([&] {
    for (auto d = made_.rbegin(); d != made_.rend(); ++d) Remove(*d);
    if (gDisplayServices.LayoutNamesInPalette) gDisplayServices.LayoutNamesInPalette();
    const NoNameQuestions quiet;
    RequestReCompile();
    CheckReCompile();
  });
  if (code) oDropError();
}

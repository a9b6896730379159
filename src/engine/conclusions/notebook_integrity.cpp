// The notebook checked whole: one walk over its tree and the trees the undo journal keeps, then the
// links between them.
#include "engine/conclusions/notebook_integrity.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/replay_queue.h"
#include "foundation/interaction/selection.h"
#include "foundation/interaction/undo.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/tree.h"

namespace {

// Far more slots than any record holds: a count beyond it is a damaged header.
constexpr int32_t kMostSlots = 1 << 24;

bool Live(Obj** h) { return h && !IsDisposedHandle(h); }

struct Walk {
  std::vector<std::string> findings;
  // Every object reached, with the tree it was reached in (0 the notebook, k + 1 journal entry k).
  std::unordered_map<Obj**, int> reached;
  std::unordered_map<Obj**, int> number;  // statements of the notebook, in outline order
  std::vector<Obj**> statements, references;  // references: of every tree until SplitReferences
  std::vector<std::pair<Obj**, int>> keptStatements, keptReferences;  // in the journal's trees

  void note(const std::string& s) { findings.push_back(s); }

  std::string name(Obj** h) {
    const auto at = number.find(h);
    if (at != number.end()) return "statement " + std::to_string(at->second) + " (" + static_cast<char>((*h)->type) + ")";
    return std::string("a '") + static_cast<char>((*h)->type) + "' object";
  }
  // h, and the statement that holds it when h is not one.
  std::string where(Obj** h) {
    Obj** s = h;
    while (s && !number.count(s) && Live(s) && (*s)->parent) s = (*s)->parent;
    if (s == h || !s || !number.count(s)) return name(h);
    return name(h) + " in " + name(s);
  }

  // The tree under root, as tree `tree`; statements are numbered only in the notebook's.
  void tree(Obj** root, int tree, const std::string& label) {
    std::vector<Obj**> stack{root};
    while (!stack.empty()) {
      Obj** h = stack.back();
      stack.pop_back();
      const auto [it, fresh] = reached.emplace(h, tree);
      if (!fresh) {
        note(label + ": " + where(h) + " is held twice (a container that holds itself, or a shared object)");
        continue;
      }
      const unsigned type = (*h)->type;
      if (type < 32 || type > 126 || (*h)->count < 0 || (*h)->count > kMostSlots) {
        note(label + ": an object with a damaged header (type " + std::to_string(type) + ")");
        continue;
      }
      Obj** parent = (*h)->parent;
      if (IsProp(h) && parent && IsTheory(parent)) {
        if (tree == 0) {
          number.emplace(h, static_cast<int>(statements.size()));
          statements.push_back(h);
        } else {
          keptStatements.emplace_back(h, tree - 1);
        }
      }
      if (type == 'v') references.push_back(h);
      if (IsLeaf(h)) continue;
      for (int i = (*h)->count - 1; i >= FirstSubObj(h); --i) {
        Obj** child = SubObj(h, i);
        if (!child) continue;
        if (!Live(child)) {
          note(label + ": slot " + std::to_string(i) + " of " + where(h) + " holds a freed handle");
          continue;
        }
        if ((*child)->parent != h || (*child)->index != i)
          note(label + ": slot " + std::to_string(i) + " of " + where(h) + " holds an object whose parent or index names another slot");
        stack.push_back(child);
      }
    }
  }
};

// The references the walks found, the notebook's apart from the journal's.
void SplitReferences(Walk& w) {
  std::vector<Obj**> mine;
  for (Obj** r : w.references)
    if (w.reached[r] == 0) mine.push_back(r);
    else w.keptReferences.emplace_back(r, w.reached[r] - 1);
  w.references = std::move(mine);
}

// The container that holds statement s.
Obj** ContainerOf(Obj** s) { return (*s)->parent; }

void CheckPremises(Walk& w) {
  for (Obj** s : w.statements) {
    // An assumption's copies share its slots: a list there would be freed by one and used by another.
    if ((*s)->type == 'A' && Slot(s, kConclusionContingSlot).obj)
      w.note(w.name(s) + " is an assumption that keeps a list of premises");
    if (!HasContings(s)) continue;
    Obj** list = ContingsOf(s);
    if (!list) continue;
    if (!Live(list)) {
      w.note(w.name(s) + " keeps a freed list of premises");
      continue;
    }
    for (int k = 0; k < ContingCount(s); ++k) {
      Obj** p = ContingAt(s, k);
      const std::string which = "premise " + std::to_string(k) + " of " + w.name(s);
      if (!p) w.note(which + " is empty");
      else if (!Live(p)) w.note(which + " is a freed statement");
      else if (!w.number.count(p)) w.note(which + " is not a statement of this notebook");
      else if (p == s) w.note(which + " is the statement itself");
      else if (!IsInside(s, ContainerOf(p))) w.note(which + ", " + w.name(p) + ", lies in a case that does not hold it");
    }
  }
}

void CheckReferences(Walk& w) {
  for (Obj** r : w.references) {
    Obj** decl = ObjDecl(r);
    const std::string which = "a reference in " + w.where(r);
    if (!decl) w.note(which + " names no declaration");
    else if (!Live(decl)) w.note(which + " names a freed declaration");
    else if ((*decl)->type != 'V') w.note(which + " names " + w.name(decl) + ", which is no declaration");
    else if (!w.number.count(decl)) w.note(which + " names a declaration that is not in this notebook");
    else if (!IsInside(r, ContainerOf(decl))) w.note(which + " names " + w.name(decl) + ", which it cannot see");
  }
}

void CheckLevels(Walk& w) {
  for (Obj** s : w.statements) {
    Obj** container = ContainerOf(s);
    if ((*container)->type != 'M' && (*container)->type != 'T') continue;
    const int level = (*s)->level;
    if (level == kInlineLevel && (*s)->index == FirstProp(container))
      w.note(w.name(s) + " is inline, yet first in its container");
    else if (level != kInlineLevel && level > kMaxOutlineLevel)
      w.note(w.name(s) + " has the outline level " + std::to_string(level));
  }
}

// What a kept statement links to may be anything but freed: Undo puts it back as it is.
void CheckKeptLinks(Walk& w) {
  for (const auto& [s, k] : w.keptStatements) {
    if (!HasContings(s) || !ContingsOf(s)) continue;
    const std::string which = "a statement the journal keeps (entry " + std::to_string(k) + ")";
    if (!Live(ContingsOf(s))) {
      w.note(which + " keeps a freed list of premises");
      continue;
    }
    for (int i = 0; i < ContingCount(s); ++i)
      if (Obj** p = ContingAt(s, i); p && !Live(p)) w.note(which + " names a freed premise");
  }
  for (const auto& [r, k] : w.keptReferences)
    if (Obj** decl = ObjDecl(r); decl && !Live(decl))
      w.note("a reference the journal keeps (entry " + std::to_string(k) + ") names a freed declaration");
}

// A list of premises the journal keeps names statements that may be anything but freed: Undo puts
// it back as it is.
void CheckKeptList(Walk& w, Obj** list, const std::string& entry) {
  if (!Live(list)) {
    w.note(entry + " keeps a freed list of premises");
    return;
  }
  const ContingList* body = ContingBody(list);
  for (int i = 0; i < body->count; ++i)
    if (Obj** p = body->items[i]; p && !Live(p)) w.note(entry + " keeps a list of premises that names a freed statement");
}

void CheckJournal(Walk& w, Obj** main) {
  if (nmods == 0 || modnotebook != GetObjNotebook(main)) return;
  for (int k = 0; k < nmods; ++k) {
    const std::string entry = "journal entry " + std::to_string(k);
    Obj** kept = modobj[k];
    if (!kept || modmode[k] == kUndoMoved) continue;  // a moved statement is the notebook's: checked below
    if (modmode[k] == kUndoPremises) {
      CheckKeptList(w, kept, entry);
      continue;
    }
    if (!Live(kept)) w.note(entry + " keeps a freed handle");
    else if ((*kept)->parent) w.note(entry + " keeps an object that is still attached to " + w.where((*kept)->parent));
    else w.tree(kept, k + 1, entry);
  }
  for (int k = 0; k < nmods; ++k) {
    Obj** parent = modparent[k];
    const std::string entry = "journal entry " + std::to_string(k);
    if (!Live(parent)) w.note(entry + " names a freed parent");
    else if (!w.reached.count(parent)) w.note(entry + " names a parent outside the notebook and the journal");
    if (modmode[k] != kUndoMoved) continue;
    // Undone, a moved statement may stand inside what an earlier entry took out again (a declaration
    // a command made and then moved): it is the journal's until Redo puts it back.
    if (!Live(modobj[k])) w.note(entry + " names a freed moved statement");
    else if (!w.reached.count(modobj[k])) w.note(entry + " names a moved statement that is neither in the notebook nor kept");
  }
}

void CheckQueueAndSelection(Walk& w, Obj** main) {
  Notebook* nb = GetObjNotebook(main);
  if (!nb) return;
  const ReplayQueue& queue = ReplayQueueOf(nb);
  for (int k = 0; Obj** c = queue.peek(k); ++k) {
    if (!Live(c)) w.note("replay queue entry " + std::to_string(k) + " is a freed handle");
    else if (!w.number.count(c)) w.note("replay queue entry " + std::to_string(k) + " is not a statement of this notebook");
  }
  if (ActiveNotebook != nb || !TheSelection) return;
  for (int k = 0; k < kSelArraySize && TheSelection[k].object; ++k) {
    Obj** o = TheSelection[k].object;
    if (!Live(o)) w.note("selection entry " + std::to_string(k) + " is a freed handle");
    else if (w.reached.find(o) == w.reached.end() || w.reached[o] != 0)
      w.note("selection entry " + std::to_string(k) + " lies outside the notebook");
  }
}

}  // namespace

std::vector<std::string> NotebookIntegrity(Obj** main) {
  Walk w;
  if (!Live(main)) return {"the main theory is a freed handle"};
  w.tree(main, 0, "notebook");
  CheckJournal(w, main);
  SplitReferences(w);
  CheckPremises(w);
  CheckReferences(w);
  CheckLevels(w);
  CheckKeptLinks(w);
  CheckQueueAndSelection(w, main);
  return w.findings;
}

int PrintNotebookIntegrity(Obj** main) {
  const std::vector<std::string> findings = NotebookIntegrity(main);
  for (const std::string& f : findings) std::fprintf(stderr, "%s\n", f.c_str());
  return static_cast<int>(findings.size());
}

// Slot operations, walks, tidying of trivial nodes and the climbing queries of Obj trees.
#include <algorithm>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/statement_lists.h"
#include "foundation/simplifier_services.h"
#include "foundation/objects/tree.h"

namespace {

uint64_t gStatementListGeneration = 0;

// A slot edit of a container changes its statement list.
void NoteSlotEdit(Obj** h) {
  if (ObjMapBits((*h)->type) & kMapContainer) ++gStatementListGeneration;
}

void CheckSlot(Obj** h, int i, int limit, const char* label) {
  if (!h || i < 0 || i > limit) oAssertionFailure(label);
}

// Takes ch out of its parent's slot (ch has a parent). Inlined always: SetObj calls it on the way
// to every replacement, and as a call it costs SetObj the saving of all its registers.
[[gnu::always_inline]] inline void TakeFromParent(Obj** ch) {
  Obj** parent = (*ch)->parent;
  const int i = (*ch)->index;
  if (i < 0 || i >= (*parent)->count || SubObj(parent, i) != ch) oAssertionFailure("TakeMe");
  NoteSlotEdit(parent);
  SubObj(parent, i) = nullptr;
  (*ch)->parent = nullptr;
}

// Puts c into slot i with its back-links; the slot's old content is overwritten.
void PlaceChild(Obj** h, int i, Obj** c) {
  NoteSlotEdit(h);
  SubObj(h, i) = c;
  if (c) {
    (*c)->parent = h;
    (*c)->index = i;
  }
}

// Extra slots reserved when a growing body has to move.
int InsertionSlack(unsigned char type, int count) {
  switch (type) {
    case 'M': return count / 2;
    case 'T': return count / 4;
    default: return count / 8;
  }
}

// Replaces a detached node by its operand 0; the emptied node is freed.
Obj** ReplaceByOperand(Obj** h) {
  Obj** operand = (*h)->count > 0 ? TakeObj(h, 0) : nullptr;
  DisposeObjSilently(h);
  return operand;
}

Obj** SimplifyIfInstalled(Obj** h) {
  return gSimplifierServices.Simplify ? gSimplifierServices.Simplify(h) : h;
}

// The tidy-up shared by SmoothObj and SmoothObj2 (`thorough`). The nodes it removes are empty
// shells once their operand is taken, so they are freed without yielding.
Obj** Smooth(Obj** h, bool thorough) {
  if (h && (*h)->parent) oAssertionFailure("SmoothObj");
  while (h) {
    Obj* o = *h;
    switch (o->type) {
      case '+':
      case '*':
        if (o->count == 0) {
          const bool sum = o->type == '+';
          DisposeObjSilently(h);
          return sum ? nZero() : nOne();
        }
        if (o->count == 1) {
          h = ReplaceByOperand(h);
          continue;
        }
        return thorough && o->type == '+' ? SimplifyIfInstalled(h) : h;
      case '-': {
        Obj** inner = o->count > 0 ? SubObj(h, 0) : nullptr;
        if (!inner || (*inner)->type != '-') return h;
        Obj** x = (*inner)->count > 0 ? TakeObj(inner, 0) : nullptr;
        DisposeObjSilently(h);
        h = x;
        continue;
      }
      case '(':
        h = ReplaceByOperand(h);
        continue;
      case '%':
        if (!thorough) return h;
        return nSqrt(SmoothObj2(ReplaceByOperand(h)));
      default:
        return h;
    }
  }
  return h;
}

}  // namespace

// ---- Statement lists ----

uint64_t StatementListGeneration() { return gStatementListGeneration; }
void NoteStatementListChange() { ++gStatementListGeneration; }

// ---- Slot operations ----

void SetObj(Obj** h, int i, Obj** ch) {
  CheckSlot(h, i, h ? (*h)->count - 1 : 0, "SetObj");
  if (ch == h) oAssertionFailure("SetObj");
  Obj** old = SubObj(h, i);
  if (ch == old) return;  // already in place (or both empty)
  if (ch && (*ch)->parent) TakeFromParent(ch);
  PlaceChild(h, i, ch);
  if (old) {
    (*old)->parent = nullptr;
    DisposeObj(old);
  }
}

void SetMe(Obj** h, Obj** ch) {
  if (!h || !(*h)->parent) oAssertionFailure("SetMe");
  SetObj((*h)->parent, (*h)->index, ch);
}

Obj** TakeObj(Obj** h, int i) {
  CheckSlot(h, i, h ? (*h)->count - 1 : 0, "TakeObj");
  Obj** ch = SubObj(h, i);
  if (ch) {
    NoteSlotEdit(h);
    SubObj(h, i) = nullptr;
    (*ch)->parent = nullptr;
  }
  return ch;
}

Obj** RemoveObj(Obj** h, int i) {
  Obj** ch = TakeObj(h, i);
  DeleteObj(h, i, i + 1);
  return ch;
}

Obj** TakeMe(Obj** h) {
  if ((*h)->parent) TakeFromParent(h);
  return h;
}

void InsertObj(Obj** h, int i, Obj** ch) {
  CheckSlot(h, i, h ? (*h)->count : 0, "InsertObj");
  const int n = (*h)->count;
  _ResizeObjHandle(h, kObjHeaderSize + (n + 1) * kObjSlotSize, InsertionSlack((*h)->type, n) * kObjSlotSize);
  (*h)->count = n + 1;
  NoteSlotEdit(h);
  for (int j = n; j > i; --j) PlaceChild(h, j, SubObj(h, j - 1));
  SubObj(h, i) = nullptr;
  SetObj(h, i, ch);
}

void DeleteObj(Obj** h, int from, int to) {
  const int n = (*h)->count;
  from = std::clamp(from, 0, n);
  to = std::clamp(to, 0, n);
  if (from >= to) return;
  const int gone = to - from;
  // The removed children move to a temporary list node, freed in one disposal once h is whole.
  Obj** doomed = NewObj(',', gone * kObjSlotSize);
  (*doomed)->count = gone;
  for (int j = 0; j < gone; ++j) PlaceChild(doomed, j, SubObj(h, from + j));
  for (int j = to; j < n; ++j) PlaceChild(h, j - gone, SubObj(h, j));
  (*h)->count = n - gone;
  NoteSlotEdit(h);
  DisposeObj(doomed);
}

Obj** ExtrObj(Obj** h, int from, int to) {
  const int n = (*h)->count;
  from = std::clamp(from, 0, n);
  to = std::clamp(to, 0, n);
  if (to - from <= 0) return nullptr;
  if (to - from == 1) {
    Obj** operand = SubObj(h, from);
    return operand ? DupObj(operand) : nullptr;
  }
  Obj** node = NewNary((*h)->type, to - from);
  try {
    for (int j = from; j < to; ++j)
      if (Obj** operand = SubObj(h, j)) SetObj(node, j - from, DupObj(operand));
  } catch (...) {
    DisposeObjSilently(node);
    throw;
  }
  return node;
}

// ---- Walks and tidying ----

// Depth first from an explicit stack, so that a tree of any depth (a whole notebook read from a
// damaged file) is walked without exhausting the machine stack.
void TravObj(Obj** h, void (*pre)(Obj**), void (*post)(Obj**)) {
  if (!h) return;
  struct Visit {
    Obj** node;
    int next, count;  // the next child slot, and the count seen after pre ran
  };
  std::vector<Visit> path;
  auto enter = [&](Obj** x) {
    if (pre) pre(x);
    path.push_back({x, FirstSubObj(x), (*x)->count});
  };
  enter(h);
  while (!path.empty()) {
    Visit& at = path.back();
    if (at.next < at.count) {
      if (Obj** child = SubObj(at.node, at.next++)) enter(child);
      continue;
    }
    Obj** done = at.node;
    path.pop_back();
    if (post) post(done);
  }
}

Obj** SmoothObj(Obj** h) { return Smooth(h, false); }
Obj** SmoothObj2(Obj** h) { return Smooth(h, true); }

bool IsCoefficient(Obj** h) {
  if (!h) return false;
  switch ((*h)->type) {
    case 'i':
    case 'n':
    case 'r':
      return true;
    case '-':
      return (*h)->count >= 1 && IsCoefficient(SubObj(h, 0));
    case '/':
      return (*h)->count >= 2 && IsCoefficient(SubObj(h, 0)) && IsCoefficient(SubObj(h, 1));
    default:
      return false;
  }
}

// ---- Climbing queries ----

bool IsInside(Obj** inner, Obj** outer) {
  for (Obj** p = inner; p; p = (*p)->parent)
    if (p == outer) return true;
  return false;
}

std::vector<int> WayDown(Obj** h, Obj** root) {
  if (!h) return {};
  if (!root) root = TreeRoot(h);
  std::vector<int> way;
  for (; h && h != root; h = (*h)->parent) way.push_back((*h)->index);
  if (h != root) way.clear();
  std::reverse(way.begin(), way.end());
  return way;
}

Obj** FollowWay(Obj** root, const std::vector<int>& way) {
  Obj** h = root;
  for (int i : way) {
    if (!h || IsLeaf(h) || i < 0 || i >= (*h)->count) return nullptr;
    h = SubObj(h, i);
  }
  return h == root ? nullptr : h;
}

Obj** TreeRoot(Obj** h) {
  while ((*h)->parent) h = (*h)->parent;
  return h;
}

Obj** GetObjProp(Obj** h) {
  while (h && !IsProp(h)) h = (*h)->parent;
  return h;
}

Obj** GetObjTheory(Obj** h) {
  Obj** statement = GetObjProp(h);
  if (statement && (*statement)->parent) return (*statement)->parent;
  return TheTheory ? TheTheory : MainTheory;
}

Notebook* GetObjNotebook(Obj** h) {
  if (!h) return nullptr;
  h = TreeRoot(h);
  if ((*h)->type != 'M') return nullptr;
  return static_cast<Notebook*>(Slot(h, kMainTheoryNotebookSlot).ptr);
}

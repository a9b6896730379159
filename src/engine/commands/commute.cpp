// Commute: reversing a sum or product, moving ranges of operands (command and replay).
#include "engine/commands/commute.h"

#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/obj.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"

namespace {

// CanCommute checks operand order for these types alone; the operands of a '+' may go anywhere.
bool IsProductLike(Obj** node) { return (*node)->type == '*' || (*node)->type == 'd'; }

bool IsCommutable(Obj** node) { return (*node)->type == '+' || IsProductLike(node); }

bool IsOperatorClass(Obj** h) { return GetClass(h) == kKindOperator; }

// Every operand of [a0, a1) commutes with every operand of [b0, b1).
bool BlocksCommute(Obj** node, int a0, int a1, int b0, int b1) {
  // Only pairs across the two blocks are tested, because a move keeps the order inside each block.
  // An empty block passes.
  for (int i = a0; i < a1; ++i)
    for (int j = b0; j < b1; ++j)
      if (!CommutesWith(SubObj(node, i), SubObj(node, j))) return false;
  return true;
}

// What a drag of the selection moves: operands [start, end) of the node `climb` levels above the
// selected object.
struct Stretch {
  Obj** node = nullptr;
  int start = 0, end = 0, climb = 0;
};

// Fails when the selection is empty, is a whole statement, or does not end up in a sum or product.
bool FindStretch(const Sel& e, Stretch* out) {
  Obj** x = e.object;
  if (!x || IsProp(x)) return false;
  if (IsCommutable(x) && e.position != kSelWhole && e.position != kSelWholeParens) {
    const int n = (*x)->count;
    const int a = GetSelStart(&e, n), b = GetSelEnd(&e, n);
    // A range covering all operands has nowhere to go inside x, so it falls through and x itself
    // is moved as one operand of its parent.
    if (a > 0 || b < n) {
      *out = {x, a, b, 0};
      return a < b;
    }
  }
  Obj** p = (*x)->parent;
  if (!p || IsProp(p)) return false;
  *out = {p, (*x)->index, (*x)->index + 1, 1};
  // A negated operand travels with its sign: with b selected in a + (-b), the stretch is the whole
  // -b in the sum, two levels up.
  if ((*p)->type == '-' && (*p)->parent && !IsProp((*p)->parent)) *out = {(*p)->parent, (*p)->index, (*p)->index + 1, 2};
  return IsCommutable(out->node);
}

oZone ZoneOf(Obj** h) {
  oZone z{};
  gDragServices.AbsoluteZone(h, &z);
  return z;
}

// The destination whose drop strip holds pt, or -1; the strip in *strip.
int Destination(const Stretch& s, const oPoint& pt, oZone* strip) {
  const int32_t icon = gDragServices.IconSize ? gDragServices.IconSize() : 16;
  const oZone node = ZoneOf(s.node);
  // The extra icon width at both ends leaves room to aim before the first operand and after the
  // last.
  const oZone wide{node.left - icon, node.top, node.right + icon, node.bottom, node.axis, node.baseline};
  if (pt.x < wide.left || pt.x >= wide.right || pt.y < wide.top || pt.y >= wide.bottom) return -1;
  TheoryScope theory;
  if (Obj** t = GetObjTheory(s.node); t && KnowledgeOf(t)) SetTheory(t);
  const int n = (*s.node)->count;
  // d numbers the gaps between operands: 0 is before the first, n after the last. Each inner strip
  // reaches 3 units into its neighbours, and where strips overlap the lower gap wins.
  for (int d = 0; d <= n; ++d) {
    if (!CanCommute(s.node, s.start, s.end, d)) continue;
    const int32_t left = d == 0 ? wide.left : ZoneOf(SubObj(s.node, d - 1)).right - 3;
    const int32_t right = d == n ? wide.right : ZoneOf(SubObj(s.node, d)).left + 3;
    if (pt.x >= left && pt.x < right) {
      *strip = {left, wide.top, right, wide.bottom, wide.axis, wide.baseline};
      return d;
    }
  }
  return -1;
}

void CommuteDrop(const Stretch& found, int d) {
  StopApplying();
  HiliteSel(false);
  CheckReCompile();
  Sel saved[kSelArraySize];
  SaveSel(saved);
  MakeConclusions(saved, nullptr, 0, false);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  Obj** node = saved[0].object;
  // The node is found again from saved, which MakeConclusions has redirected to the conclusion;
  // found.node may still be in the premise. The operand indexes and the climb hold for both.
  for (int k = 0; k < found.climb; ++k) node = (*node)->parent;
  if (!IsCommutable(node)) oAssertionFailure("Commute");
  Obj** statement = GetObjProp(node);
  MoveAStretch(node, found.start, found.end, d);
  // The range recorded is the one before the move, since the replay starts from the unmoved
  // operands. ReCommuteDrag reads the words in this order: path first, then destination.
  RememberStepSelection(statement, node, SelRange(found.start, found.end));
  const int32_t word = d;
  RememberAdditionalStepData(&word, 1);
  RememberStep(1035, statement);
  ZeroTheSel();
  // The gap number counts the stretch itself, so a move to the right lands lower: [0, 2) moved to
  // gap 4 is then selected at [2, 4).
  const int at = d > found.start ? d - (found.end - found.start) : d;
  if (found.end - found.start == 1) Select(SubObj(node, at), kSelWhole);
  else SelectStr(node, at, at + found.end - found.start);
  DeSizeNDraw(node);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
  HiliteSel(true);
}

}  // namespace

// Hovering and dropping share the same tests, so a drop lands in the strip that was highlighted.
// False means that this handler does not take the drag.
bool TryCommute(oPoint* pt, bool drop) {
  if (!gDragServices.AbsoluteZone || SelCount(TheSelection) != 1) return false;
  Stretch found;
  if (!FindStretch(TheSelection[0], &found)) return false;
  oZone strip{};
  const int d = Destination(found, *pt, &strip);
  if (d < 0) return false;
  if (!drop) {
    if (gDragServices.NewRegion) SetManHiliteRegion(gDragServices.NewRegion(&strip));
    return true;
  }
  CommuteDrop(found, d);
  return true;
}

bool CanCommute(Obj** node, int start, int end, int dest) {
  const int n = (*node)->count;
  if (start < 0 || end > n || start >= end || dest < 0 || dest > n) return false;
  // Gaps from start to end inclusive would leave the stretch where it is.
  if (dest >= start && dest <= end) return false;
  if (!IsProductLike(node)) return true;
  const bool left = dest < start;
  // Only the operands passed over matter: moving [2, 3) to 0 tests operands 0 and 1 against
  // operand 2.
  if (left ? !BlocksCommute(node, dest, start, start, end) : !BlocksCommute(node, start, end, end, dest))
    return false;
  // An operator last acts on nothing: the move must not change whether the last is one.
  if (left ? end == n : dest == n) {
    // Moving the tail left exposes the operand before it; moving right to the end puts the
    // stretch's own last operand there.
    Obj** becomesLast = left ? SubObj(node, start - 1) : SubObj(node, end - 1);
    if (IsOperatorClass(SubObj(node, n - 1)) != IsOperatorClass(becomesLast)) return false;
  }
  return true;
}

// The caller must have ruled out a dest inside the stretch. With a b c d e, moving [1, 3) to 5
// inserts at 5 - 2 = 3 and gives a d e b c.
void MoveAStretch(Obj** node, int start, int end, int dest) {
  std::vector<Obj**> moved;
  for (int k = start; k < end; ++k) moved.push_back(TakeObj(node, k));
  // The operands were taken out first, so this removes only their emptied places.
  DeleteObj(node, start, end);
  const int at = dest > start ? dest - (end - start) : dest;
  for (size_t j = 0; j < moved.size(); ++j) {
    InsertObj(node, at + static_cast<int>(j), moved[j]);
    moved[j] = nullptr;
  }
}

Obj** CommuteManip(Obj** expr) {
  if (!IsCommutable(expr)) ErrorNObj(kErrCommuteNotSumOrProduct, expr);
  const int n = (*expr)->count;
  // All checks come before the first move, so a refusal leaves expr unchanged. Together the splits
  // at k cover each pair of operands, and each operand but the last is compared with the last for
  // being an operator.
  if (IsProductLike(expr))
    for (int k = 1; k < n; ++k)
      if (!CanCommute(expr, k, n, 0)) ErrorNObj(kErrCommuteRefused, expr);
  // The last operand is moved to place k each time: a b c becomes c a b, then c b a.
  for (int k = 0; k + 1 < n; ++k) MoveAStretch(expr, n - 1, n, k);
  return expr;
}

void DoCommute() { SingleManipulate(CommuteManip, 11); }

void ReCommute(Obj** node, int start, int end, const int32_t* data, int n) {
  // The recorded gap may no longer fit if the premise now has fewer operands. CanCommute then
  // checks start and end and repeats the commuting test on the present operands.
  if (!IsCommutable(node) || n < 1 || data[0] < 0 || data[0] > (*node)->count) ErrorNObj(kErrPlaceNotFound, node);
  if (!CanCommute(node, start, end, data[0])) ErrorNObj(kErrCommuteRefused, node);
  MoveAStretch(node, start, end, data[0]);
}

void ReCommuteDrag(Obj** conc, const int32_t* data, int n) {
  Sel place{};
  const int used = GetStepSelection(conc, data, n, &place);
  // A special position holds no operand range to unpack; otherwise the start is in the high 16
  // bits and the end in the low 16, so 0x00010003 means [1, 3).
  if (IsSpecialPosition(place.position)) ErrorNObj(kErrPlaceNotFound, place.object);
  ReCommute(place.object, static_cast<int>(place.position >> 16), static_cast<int>(place.position & 0xFFFF),
            data + used, n - used);
}

void InitCommute() { gDragHandlers[kDragCommute] = TryCommute; }

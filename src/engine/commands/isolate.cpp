// Isolate and Move Over: the form check, preparing the target, peeling outermost first, the Move
// Over rules, recording each case's conclusion, replay, and the drop zones of the drag.
#include "engine/commands/isolate.h"

#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/rules/equivalence.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/modes.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "engine/calculus/unwrap.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"

// Turns one selected part of a relation into a new conclusion, either by isolating it or by moving
// it across. CheckWrap classifies the selection and sets quadradic, absvalueeq and qsum, which
// EssentialUnWrap reads, so it has to run first. EssentialUnWrap brings the target to the left
// side, then peels the layers around it or hands over to MoveOver, and leaves one entry in
// frontiers per resulting case. UnWrap records a conclusion for each entry; Re runs the same core
// from recorded words, and the drag maps a drop zone to a call of DoUnWrap.
uint8_t quadradic = 0;
// Not set together with quadradic: CheckWrap returns from the absolute value branch before it
// looks at a second selection.
uint8_t absvalueeq = 0;

namespace {

// The kind word of a step: its low byte is the form; the flag records a drop that put the target on
// the right, so that a replay turns the relation the same way.
enum : int32_t { kKindPlain = 1, kKindQuadratic = 2, kKindAbs = 3, kKindFlipped = 0x100 };
// The bound is inclusive, so CanRearrange makes up to five rewrites (rounds 0 to 4) before giving
// up.
constexpr int kMaxRearrangeRounds = 4;

unsigned char Type(Obj** h) { return (*h)->type; }
Obj** Parent(Obj** h) { return (*h)->parent; }

// Restores the case-splitting mode the form check may switch on, on every path.
class CasingGuard {
 public:
  // Construct this before calling CheckWrap. A guard made afterwards would save the mode already
  // switched on and leave it on.
  CasingGuard() : saved_(AutoCasingMode) {}
  ~CasingGuard() { AutoCasingMode = saved_; }
  CasingGuard(const CasingGuard&) = delete;
  CasingGuard& operator=(const CasingGuard&) = delete;

 private:
  uint8_t saved_;
};

void SwitchCasingOn() { AutoCasingMode = 1; }

// From a node, climbs while the parent is '*' or '-'; the index of the last node within its parent
// and that parent.
Obj** ClimbTerm(Obj** h, int32_t* index) {
  while (Parent(h) && (Type(Parent(h)) == '*' || Type(Parent(h)) == '-')) h = Parent(h);
  *index = (*h)->index;
  // Null when the climb ended at a root; callers test for that before using the index.
  return Parent(h);
}

// Accepts a variable and its square as terms of one sum, in either order of selection. For x² +
// 3·x = 4 the plain x climbs out of its product to index 1 and the power stays at index 0, so
// qpos1 = 1, qpos2 = 0 and qsum is the sum. The globals are written only after the last test
// passes.
Obj** CheckQuadratic(Obj** first, Obj** second, Obj** third) {
  if (third || IsProp(second) || !Equivalent(first, second)) return nullptr;
  Obj** squared = Parent(second) && Type(Parent(second)) == '^' ? second : first;
  Obj** plain = squared == second ? first : second;
  Obj** power = Parent(squared);
  // Index 0 means the selected node is the base; the same expression standing in the exponent is
  // refused.
  if (!power || Type(power) != '^' || (*squared)->index != 0) return nullptr;
  Obj** exponent = SubObj(power, 1);
  EncodeOneObj(exponent);
  if (!IsTwo(exponent)) return nullptr;
  int32_t i1 = 0, i2 = 0;
  Obj** s1 = ClimbTerm(plain, &i1);
  Obj** s2 = ClimbTerm(power, &i2);
  if (!s1 || s1 != s2 || Type(s1) != '+') return nullptr;
  qsum = s1;
  qpos1 = i1;
  qpos2 = i2;
  // qvar is an owned copy, so the previous one is released before it is replaced.
  DisposeObj(qvar);
  qvar = DupObj(plain);
  return s1;
}

// The search includes h itself and stops at the enclosing statement, so a relation outside that
// statement is not found.
Obj** RelationAbove(Obj** h) {
  for (Obj** p = h; p; p = Parent(p)) {
    if (IsProp(p)) return nullptr;
    if (IsSolvableRelation(p)) return p;
  }
  return nullptr;
}

bool IsWholeSide(Obj** h) { return Parent(h) && IsSolvableRelation(Parent(h)); }

// A selected range of a sum or product becomes one operand; a single selected matrix cell the target.
Obj** PrepareTarget(Sel* entry) {
  // May restructure the tree and overwrites the entry when it does, so callers must go on with the
  // returned node and not with the one they selected.
  Obj** target = entry->object;
  const uint32_t position = entry->position;
  if (position != kSelWhole && position != kSelWholeParens && (Type(target) == '+' || Type(target) == '*')) {
    Obj** part = ExtrSel(target, position, true);
    if (!part) ErrorNObj(kErrCannotExtract, target);
    Obj** parent = Parent(target);
    // The slot is noted before the node is detached, because the regrouped node has to go back to
    // the same place.
    const int index = (*target)->index;
    TakeMe(target);
    SetObj(parent, index, InsertSel(target, position, part));
    *entry = {part, kSelWhole};
    return part;
  }
  if (Type(target) == 'm' && position != kSelWhole) {
    const SelBlock b = GetSelMat(target, position);
    // The block bounds are half-open, so one cell means right = left + 1 and bottom = top + 1. A
    // larger block falls through and the matrix itself is the target.
    if (b.right == b.left + 1 && b.bottom == b.top + 1) {
      int rows, cols;
      GetDimensions(target, &rows, &cols);
      // Cells are stored row by row: with 3 columns, row 1 and column 2 give index 2 + 1·3 = 5.
      Obj** cell = SubObj(target, b.left + b.top * cols);
      *entry = {cell, kSelWhole};
      return cell;
    }
  }
  return target;
}

// Recurses up to the relation first and peels on the way back, so the outermost layer goes first.
// For x in 2·x + 3 = 11, the sum is peeled at position 0, leaving 2·x = 8, then the product at
// position 1, leaving x = 4. A null obj starts from qsum, whose layer is the quadratic or absolute
// value one.
void UnWrapLeft(Obj** obj) {
  Obj** node = obj ? Parent(obj) : qsum;
  const int position = obj ? (*obj)->index : quadradic ? kQuadraticLayer : kAbsLayer;
  if (!node) return;
  if (IsWholeSide(node)) {
    StartFrontiers(node);
  } else {
    UnWrapLeft(node);
    // An outer layer that failed leaves the inner one unreachable. The code must be zero on entry,
    // or an old error would stop the peeling here.
    if (WrapErrorCode) return;
  }
  UnWrapFrontier(position);
}

// The operand whose type is a relation's other side for a product's factor or a quotient's operand.
Obj** Reciprocal(Obj** x) {
  // A quotient is turned over, a/b into b/a, so no fraction is nested in another. Both operands
  // are taken out before their node is disposed.
  if (Type(x) == '/') {
    Obj** n = TakeObj(x, 0);
    Obj** d = TakeObj(x, 1);
    DisposeObj(x);
    return nDiv(d, n);
  }
  return nRecip(x);
}

// Moves t across its relation on one frontier; the frontiers it leaves are appended to out.
void MoveOne(Obj** t, int side, std::vector<FrontierEntry>* out) {
  // Expects t on the left side, at most one level below the relation; MoveOver arranges both. Most
  // branches work by isolating what is to stay behind, which leaves t on the other side.
  Obj** p = Parent(t);
  Obj** r = RelationAbove(t);
  StartFrontiers(t);
  // A whole side leaves zero behind: x = 5 becomes 0 = 5 − x. The frontier is pointed at the new
  // zero because its old node has moved away.
  if (p == r) {
    Obj** moved = TakeObj(r, 0);
    SetObj(r, 0, NewInt(0));
    SetObj(r, 1, nPlus(TakeObj(r, 1), nNegate(moved)));
    frontiers[0].node = SubObj(r, 0);
  } else if (Type(p) == '/') {
    // For a denominator the numerator is isolated, so a/t = b becomes a = b·t.
    if ((*t)->index == 1) {
      UnWrapLeft(SubObj(p, 0));
    } else {
      UnWrapLeft(SubObj(p, 1));
      // For a numerator the denominator is isolated and both sides are then inverted: x/3 = 6 goes
      // through 3 = x/6 to 1/3 = 6/x. The left node is replaced by this, so the frontier must be
      // pointed at the new one.
      for (FrontierEntry& f : frontiers) {
        Obj** rel = Parent(f.node);
        if (!IsSolvableRelation(rel)) continue;
        for (int k = 0; k < 2; ++k) SetObj(rel, k, Reciprocal(TakeObj(rel, k)));
        f.node = SubObj(rel, 0);
      }
    }
  } else if (Type(p) == '+' || Type(p) == '*') {
    const int ti = (*t)->index;
    const int n = (*p)->count;
    bool matrixFirst = false;
    if (Type(p) == '*') {
      // A factor may move only when everything before it commutes with it; a matrix only from an end.
      for (int k = 0; k <= ti; ++k) {
        // The loop includes t itself, so a factor of a refused class is turned down even when it
        // stands first.
        const int cls = GetClass(SubObj(p, k));
        if ((cls > 2 && cls != kKindMatrix) || (cls == kKindMatrix && ti != 0 && ti != n - 1)) {
          // Returning here skips the append to out, so this term yields no conclusion.
          WrapErrorCode = kErrNonCommutingFactor;
          return;
        }
      }
      // A matrix taken from the left end must stay on the left of the regrouped product, or the
      // order of the factors would change.
      matrixFirst = ti == 0 && GetClass(t) == kKindMatrix;
    }
    const unsigned char op = Type(p);
    // Regroups the side into two operands: a + b + c = d with t = b becomes (a + c) + b = d, and
    // isolating a + c then carries b across. The index ti is valid in left because p is the whole
    // left side.
    Obj** left = TakeObj(r, 0);
    Obj** moved = RemoveObj(left, ti);
    Obj** rest = SmoothObj(left);
    SetObj(r, 0, matrixFirst ? NewBin(op, moved, rest) : NewBin(op, rest, moved));
    UnWrapLeft(rest);
  } else if (IsBin(p)) {
    // With two operands, 1 − index is the sibling of t; isolating it leaves t on the far side.
    UnWrapLeft(SubObj(p, 1 - (*t)->index));
  } else {
    UnWrapLeft(t);
  }
  for (const FrontierEntry& f : frontiers) {
    // The relation was mirrored to bring the target to the left, so it is mirrored back to keep
    // the user's orientation.
    if (side == 1) {
      Obj** rel = Parent(f.node);
      if (IsSolvableRelation(rel)) FlipRelational(rel);
    }
    out->push_back(f);
  }
}

void MoveOver(Obj** target) {
  int side = 0;
  GetEquation(target, &side);
  // An argument cannot cross by itself, so the term grows through unary nodes and function
  // applications: for x in sin(x) + 1 = y, sin(x) moves. Index 0 of an application is the
  // function's name and does not climb.
  Obj** term = target;
  while (Parent(term) && ((IsUnary(Parent(term)) && !IsSolvableRelation(Parent(term))) ||
                          (Type(Parent(term)) == ';' && (*term)->index > 0)))
    term = Parent(term);
  Obj** relation = RelationAbove(term);
  if (side == 1) FlipRelational(relation);
  if (quadradic || absvalueeq) return;
  std::vector<Obj**> terms;
  Obj** parent = Parent(term);
  // A term deeper than one operand below the relation needs its parent isolated first. For x in
  // x·y + 3 = 10 that gives x·y = 7, and x is then operand 0 of the frontier. Several cases give
  // several terms.
  if (parent != relation && Parent(parent) != relation && !CanRearrange(&term)) {
    // Read again because CanRearrange may have rewritten the tree and replaced term before it
    // returned false.
    parent = Parent(term);
    // Index and type are kept because the parent may be replaced while it is unwrapped; they find
    // the same operand in each frontier.
    const int k = (*term)->index;
    const unsigned char type = Type(parent);
    UnWrapLeft(parent);
    if (WrapErrorCode) return;
    for (const FrontierEntry& f : frontiers)
      if (Type(f.node) == type && !IsLeaf(f.node) && k < (*f.node)->count) terms.push_back(SubObj(f.node, k));
  } else {
    terms.push_back(term);
  }
  // MoveOne restarts the shared frontiers for its own term, so the results are gathered here and
  // put back at the end.
  std::vector<FrontierEntry> done;
  for (Obj** t : terms) {
    // Cleared for each term, so that a refusal in one case does not stop the peeling in the next.
    WrapErrorCode = 0;
    MoveOne(t, side, &done);
  }
  frontiers = done;
}

void Finish(Obj** statement) {
  // A non-commuting factor gives no dialog, and during a replay no wrap error does.
  if (WrapErrorCode && WrapErrorCode != kErrNonCommutingFactor && !ReManipulating) oErrorDialog(static_cast<short>(WrapErrorCode));
  if (StateOf(statement).flags & kConclusionDefinition) MakeDefinition(statement, false, false, false);
}

void EnterTheoryOf(Obj** obj) {
  // Changes the current theory, so callers open a TheoryScope first.
  Obj** t = GetObjTheory(obj);
  if (t && KnowledgeOf(t)) SetTheory(t);
}

// The case words of a frontier: pairs newest first up to the first whose count is 1.
std::vector<int32_t> CaseWords(const FrontierEntry& f) {
  // The closing pair is included: situation 2, 3, 0, 1 gives those four words and stops at the
  // count 1. Re relies on that pair to end its reading.
  std::vector<int32_t> words;
  for (int k = 0; k + 1 < kCaseWords; k += 2) {
    words.push_back(f.situation[k]);
    words.push_back(f.situation[k + 1]);
    if (f.situation[k + 1] == 1) break;
  }
  return words;
}

// The relation replaced by its auto-simplified copy (when the mode is on); returns what stands there.
Obj** AutoSimplifyRelation(Obj** relation) {
  if (!AutoSimplifyMode || !relation) return relation;
  TheoryScope scope;
  EnterTheoryOf(relation);
  // Parent and index are read before the replacement. Pointers into the old relation are stale
  // afterwards, so callers must use the returned node.
  Obj** parent = Parent(relation);
  const int index = (*relation)->index;
  SetObj(parent, index, DoAutoSimplify(DupObj(relation)));
  return SubObj(parent, index);
}

// Replay of steps 9 and 10 (and the unused drag ids 1033 and 1034).
void Re(Obj** conc, const int32_t* data, int n, bool isolate) {
  CasingGuard casing;
  TheoryScope scope;
  EnterTheoryOf(conc);
  // Zeroed so that sel[1].object stays null unless a quadratic step fills it; CheckWrap takes a
  // second object as a quadratic pair.
  Sel sel[4] = {};
  int k = GetStepSelection(conc, data, n, &sel[0]);
  if (k >= n) ErrorNObj(kErrPlaceNotFound, conc);
  const int32_t kind = data[k++];
  if ((kind & 0xFF) == kKindQuadratic) k += GetStepSelection(conc, data + k, n - k, &sel[1]);
  if ((kind & 0xFF) == kKindAbs) {
    // An absolute value step records the same path twice; the second copy is read just to step
    // past it.
    Sel ignored{};
    k += GetStepSelection(conc, data + k, n - k, &ignored);
  }
  if (!CheckWrap(sel[0].object, sel[1].object, nullptr)) ErrorNObj(kErrPlaceNotFound, conc);
  gReplayCases = {};
  std::vector<std::array<int32_t, 2>> read;
  for (; k + 1 < n; k += 2) {
    const int32_t c = data[k], m = data[k + 1];
    // Ends at the closing pair with count 1, or at a pair outside the accepted ranges.
    if (m == 1 || m < 1 || m > 4 || c < 0 || c > 4) break;
    read.push_back({c, m});
  }
  // Recorded newest first but replayed oldest first: the words 2, 3, 1, 2, 0, 1 become the pairs
  // {1, 2}, {2, 3}, followed by the closing {0, 1}.
  gReplayCases.pairs.assign(read.rbegin(), read.rend());
  gReplayCases.pairs.push_back({0, 1});
  EssentialUnWrap(sel[0].object, sel, isolate);
  Obj** relation = frontiers.empty() ? nullptr : Parent(frontiers[0].node);
  relation = AutoSimplifyRelation(relation);
  // The flip comes after simplification, the order RecordFrontier uses, so a replay arrives at the
  // same form.
  if ((kind & kKindFlipped) && relation && IsSolvableRelation(relation)) FlipRelational(relation);
}

// Records one frontier's conclusion and shows it.
void RecordFrontier(const FrontierEntry& f, const std::vector<int32_t>& kept, bool isolate, bool flip) {
  Obj** relation = Parent(f.node);
  if (!relation) return;
  Obj** statement = GetObjProp(relation);
  // Starts again from the shared selection and kind words; without this, the case words of earlier
  // frontiers would pile up in later steps.
  RestoreRemember(kept);
  const std::vector<int32_t> words = CaseWords(f);
  RememberAdditionalStepData(words.data(), static_cast<int>(words.size()));
  RememberStep(isolate ? 9 : 10, statement);
  relation = AutoSimplifyRelation(relation);
  Select(relation, kSelWhole);
  if (flip && isolate && IsSolvableRelation(relation)) FlipRelational(relation);
  DeSizeNDraw(relation);
}

// ---- Drag ----

struct DropZones {
  // Left to right: a strip at the statement's left edge, the left side, the right side, and a
  // strip beyond the right side. The table in TryIsolateAt is indexed in the same order.
  oZone zone[4];
  bool allowed[4];
};

// Half-open: a point on the right or bottom edge is outside, so adjoining zones do not both claim
// it.
bool InZone(const oZone& z, const oPoint& p) { return p.x >= z.left && p.x < z.right && p.y >= z.top && p.y < z.bottom; }

bool ZonesOf(Obj** target, uint32_t position, DropZones* out) {
  if (!gDragServices.AbsoluteZone) return false;
  Obj** relation = RelationAbove(target);
  if (!relation) return false;
  Obj** statement = GetObjProp(relation);
  if (Type(statement) != 'A' && Type(statement) != 'C') return false;
  int side = 0;
  // Ends as the index of the relation's operand that holds the target, 0 for left and 1 for right.
  for (Obj** p = target; p && p != relation; p = Parent(p)) side = (*p)->index;
  const int32_t icon = gDragServices.IconSize ? gDragServices.IconSize() : 16;
  oZone s{}, l{}, r{};
  gDragServices.AbsoluteZone(statement, &s);
  gDragServices.AbsoluteZone(SubObj(relation, 0), &l);
  gDragServices.AbsoluteZone(SubObj(relation, 1), &r);
  out->zone[0] = {s.left, s.top, s.left + icon, s.bottom, s.axis, s.baseline};
  out->zone[1] = l;
  out->zone[2] = r;
  out->zone[3] = {r.right + icon, s.top, r.right + 2 * icon, s.bottom, s.axis, s.baseline};
  for (bool& a : out->allowed) a = true;
  if (quadradic || absvalueeq) {
    // Both special forms can be isolated but not moved over, so just the two outer strips remain.
    out->allowed[1] = out->allowed[2] = false;
  } else {
    // Moving over to the side the term is already on is barred, as is isolating a whole side
    // towards its own strip: 3·side is zone 0 or zone 3.
    out->allowed[side + 1] = false;
    if (IsWholeSide(target) && position == kSelWhole) out->allowed[3 * side] = false;
  }
  return true;
}

// The drop highlight: zone a (which 1) or zone b (which 2) and the bar between them.
void SetupHiliteZone(const oZone& a, const oZone& b, int which) {
  if (!gDragServices.NewRegion) return;
  oRegion* region = gDragServices.NewRegion(which == 1 ? &a : &b);
  // The mean of the two vertical centres: zones from 0 to 20 and from 10 to 30 give 60 / 4 = 15,
  // and a bar from 14 to 16. Zone a has to be the left one, since the bar runs from its right edge
  // to b's left edge.
  const int32_t m = (a.top + a.bottom + b.top + b.bottom) / 4;
  const oZone bar{a.right, m - 1, b.left, m + 1, 0, 0};
  if (gDragServices.XorZone) gDragServices.XorZone(region, &bar);
  SetManHiliteRegion(region);
}

bool TryIsolateAt(oPoint* pt, bool drop) {
  if (SelCount(TheSelection) == 0) return false;
  // CheckWrap can switch case splitting on even for a mere hover, so the guard is needed here as
  // well as in UnWrap.
  CasingGuard casing;
  Obj** obj = CheckWrap(TheSelection[0].object, TheSelection[1].object,
                        TheSelection[1].object ? TheSelection[2].object : nullptr);
  if (!obj) return false;
  DropZones zones{};
  if (!ZonesOf(obj, TheSelection[0].position, &zones)) return false;
  int hit = -1;
  // The first allowed zone wins where zones overlap.
  for (int z = 0; z < 4 && hit < 0; ++z)
    if (zones.allowed[z] && InZone(zones.zone[z], *pt)) hit = z;
  if (hit < 0) return false;
  if (!drop) {
    oZone target{};
    gDragServices.AbsoluteZone(obj, &target);
    if (hit < 2) SetupHiliteZone(zones.zone[hit], target, 1);
    else SetupHiliteZone(target, zones.zone[hit], 2);
    return true;
  }
  // Indexed by zone: the outer strips isolate, with the right one flipped so the target ends on
  // the right; the two sides move over. The flip has no effect on a move over, because UnWrap and
  // RecordFrontier act on it only together with isolate.
  static constexpr struct {
    bool flip, isolate;
  } kActions[] = {{false, true}, {false, false}, {true, false}, {true, true}};
  DoUnWrap(kActions[hit].flip, kActions[hit].isolate);
  return true;
}

}  // namespace

Obj** CheckWrap(Obj** first, Obj** second, Obj** third) {
  // Both flags are cleared first, so they describe the latest call. A refused quadratic pair
  // returns null with quadradic still 1.
  absvalueeq = 0;
  quadradic = 0;
  if (!first || IsProp(first)) return nullptr;
  // Climbs out of enclosing parentheses, so bars are recognised around a parenthesised selection
  // and the result may be a node above first.
  Obj** obj = first;
  while (Parent(obj) && Type(Parent(obj)) == '(') obj = Parent(obj);
  if (Parent(obj) && Type(Parent(obj)) == '|') {
    absvalueeq = 1;
    // UnWrapLeft(nullptr) starts from qsum, and EssentialUnWrap asserts that the target is this
    // node.
    qsum = obj;
    SwitchCasingOn();
    return obj;
  }
  if (!second) return obj;
  quadradic = 1;
  SwitchCasingOn();
  return CheckQuadratic(first, second, third);
}

// Unlike RelationAbove it starts at the parent and raises an error instead of returning null, so
// callers use the result unchecked.
Obj** GetEquation(Obj** obj, int* side) {
  Obj** child = obj;
  for (Obj** p = Parent(obj); p; child = p, p = Parent(p)) {
    if (IsProp(p)) ErrorNObj(kErrNoRelation, p);
    if (IsSolvableRelation(p)) {
      *side = (*child)->index;
      return p;
    }
  }
  ErrorNObj(kErrNoRelation, obj);
}

void FlipRelational(Obj** relation) {
  if (!IsSolvableRelation(relation)) oAssertionFailure("FlipRelational");
  // Both operands are taken out before either is put back. The relation sign is mirrored as well,
  // so 3 < x becomes x > 3.
  Obj** a = TakeObj(relation, 0);
  Obj** b = TakeObj(relation, 1);
  SetObj(relation, 0, b);
  SetObj(relation, 1, a);
  (*relation)->type = MirroredRelation(Type(relation));
}

// Flattens products, quotients and negations around the target until it is an operand of a side of
// an equation. The tree may already be rewritten when this returns false, so callers must read
// *targetRef and its parent afresh.
bool CanRearrange(Obj*** targetRef) {
  for (int round = 0; round <= kMaxRearrangeRounds; ++round) {
    Obj** target = *targetRef;
    Obj** p = Parent(target);
    Obj** g = p ? Parent(p) : nullptr;
    if (!p || !g || (Type(p) != '*' && Type(p) != '/')) return false;
    if (Type(g) != '*' && Type(g) != '/' && Type(g) != '-') return false;
    if (Type(p) == '/') {
      // a/b becomes a·(1/b). A target that was the denominator is now inside the reciprocal, and
      // the whole factor 1/b takes its place as target.
      const bool wasDenominator = (*target)->index == 1;
      (*p)->type = '*';
      SetObj(p, 1, nRecip(TakeObj(p, 1)));
      if (wasDenominator) *targetRef = target = SubObj(p, 1);
    }
    Obj** gp = Parent(g);
    const int gi = (*g)->index;
    Obj** result = nullptr;
    TakeMe(g);
    if (Type(g) == '-') {
      result = TakeObj(g, 0);
      // The −1 is appended last, so the target keeps its index: −(a·b) becomes a·b·(−1).
      InsertObj(result, (*result)->count, NewInt(-1));
      DisposeObj(g);
    } else if (Type(g) == '/' && (*p)->index == 1) {
      // Pulls a factor out of a denominator: a/(t·b) becomes (1/t)·(a/(1·b)), with 1/t as the new
      // target. The 1 keeps the other indices in place.
      const int ti = (*target)->index;
      Obj** moved = TakeObj(p, ti);
      SetObj(p, ti, NewInt(1));
      result = nTimes(nRecip(moved), g);
      *targetRef = SubObj(result, 0);
    } else if (Type(g) == '/') {
      // The target's product is the numerator here, so (a·t)/c becomes a·t·(1/c).
      result = TakeObj(g, 0);
      InsertObj(result, (*result)->count, nRecip(TakeObj(g, 1)));
      DisposeObj(g);
    } else {
      const int pi = (*p)->index;
      Obj** inner = RemoveObj(g, pi);
      // Splices the inner factors in where their product stood, keeping their order: 2·(x·y)
      // becomes 2·x·y.
      for (int k = 0; k < (*inner)->count; ++k) InsertObj(g, pi + k, TakeObj(inner, k));
      DisposeObj(inner);
      result = g;
    }
    SetObj(gp, gi, result);
    target = *targetRef;
    Obj** tp = Parent(target);
    if ((tp && Type(tp) == '=') || (tp && Parent(tp) && Type(Parent(tp)) == '=')) return true;
  }
  return false;
}

void EssentialUnWrap(Obj** obj, Sel* sel, bool isolate) {
  EnterTheoryOf(obj);
  Obj** target;
  // The special forms are checked again on sel, so that qsum and the positions refer to the nodes
  // about to be rewritten.
  if (quadradic) target = CheckWrap(sel[0].object, sel[1].object, sel[1].object ? sel[2].object : nullptr);
  else if (absvalueeq) target = CheckWrap(sel[0].object, nullptr, nullptr);
  else target = PrepareTarget(&sel[0]);
  if (!target) ErrorNObj(kErrPlaceNotFound, sel[0].object);
  WrapErrorCode = 0;
  // Looked up before the rewriting, while the target is still in its place; Finish needs it
  // afterwards.
  Obj** statement = GetObjProp(target);
  if (!isolate) {
    MoveOver(target);
    Finish(statement);
    return;
  }
  int side = 0;
  Obj** relation = GetEquation(target, &side);
  // The peeling works on the left side, so 7 = 2·x is turned into 2·x = 7 first.
  if (side == 1) FlipRelational(relation);
  if (quadradic || absvalueeq) {
    if (target != qsum) oAssertionFailure(quadradic ? "Qsum Quadradic" : "Qsum absvalue");
    UnWrapLeft(nullptr);
  } else if (IsWholeSide(target)) {
    // The target already stands alone, so there is nothing to peel; the single frontier still lets
    // UnWrap record a result.
    StartFrontiers(target);
  } else {
    UnWrapLeft(target);
  }
  Finish(statement);
}

namespace {

// Why the selection cannot be isolated (or moved over), or 0. Leaves the special forms of the
// selection set, and case splitting switched on for them.
short UnWrapRefusal(bool isolate) {
  if (!ActiveNotebook || SelCount(TheSelection) == 0) return kErrEmptySelection;
  const Sel* s = TheSelection;
  Obj** obj = CheckWrap(s[0].object, s[1].object, s[1].object ? s[2].object : nullptr);
  if (!obj) return kErrNoRelation;
  // Has to follow CheckWrap, which sets these flags.
  if ((quadradic || absvalueeq) && !isolate) return kErrMoveOverForm;
  Obj** climb = Type(obj) == '(' && (*obj)->count > 0 ? SubObj(obj, 0) : obj;
  return RelationAbove(climb) ? 0 : kErrNoRelation;
}

// Isolate or Move Over on the selection; one it cannot act on is skipped, or with explain refused
// with the reason.
void UnWrap(bool flipSides, bool isolate, bool explain) {
  CasingGuard casing;
  if (const short refusal = UnWrapRefusal(isolate)) {
    if (explain) oError(refusal);
    return;
  }
  inplace = gManipHostServices.CommandAndOption && gManipHostServices.CommandAndOption();
  CheckReCompile();
  StopApplying();
  HiliteSel(false);
  Sel saved[kSelArraySize];
  SaveSel(saved);
  TheoryScope theory;
  MakeConclusions(saved, nullptr, 0, false);
  // The conclusions stand: reselect them whatever happens next.
  struct Show {
    ~Show() {
      HiliteSel(true);
    }
  } show;
  Obj** statement = GetObjProp(saved[0].object);
  // The order of these words is what Re reads back: the path, the kind word, then a second path
  // for the two special forms. The case words follow in RecordFrontier.
  RememberStepSelection(statement, saved[0].object, saved[0].position);
  int32_t kind = quadradic ? kKindQuadratic : absvalueeq ? kKindAbs : kKindPlain;
  if (flipSides && isolate) kind |= kKindFlipped;
  RememberAdditionalStepData(&kind, 1);
  if (quadradic) RememberStepSelection(statement, saved[1].object, saved[1].position);
  if (absvalueeq) RememberStepSelection(statement, saved[0].object, saved[0].position);
  // Run again because saved now refers to the conclusions, and qsum and the quadratic positions
  // must point there.
  Obj** obj = CheckWrap(saved[0].object, saved[1].object, saved[1].object ? saved[2].object : nullptr);
  if (!obj) {
    // Dropped so that the words gathered so far do not end up in a later step.
    ForgetAdditionalStepData();
    return;
  }
  const short err = oCatchError([&] { EssentialUnWrap(obj, saved, isolate); });
  if (err) {
    ForgetAdditionalStepData();
    oError(err);
  }
  CheckReCompile();
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  // Holds the words common to all cases, which RecordFrontier restores before it adds its own.
  std::vector<int32_t> kept;
  SaveRemember(&kept);
  // Emptied so that the selection afterwards consists of the results RecordFrontier selects.
  ZeroTheSel();
  // A copy, because recording may auto-simplify and the loop should not depend on the shared list
  // staying as it is.
  const std::vector<FrontierEntry> cases = frontiers;
  for (const FrontierEntry& f : cases) RecordFrontier(f, kept, isolate, flipSides);
  frontiers.clear();
  // A conclusion that came out as its premise (a side isolated that already stood alone) goes,
  // and the command says that nothing changed.
  ElimConclusions(TheSelection);
  TallyManipulation(SelCount(saved));
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

}  // namespace

// A selection that cannot be used is skipped silently here, unlike in IsolateCommand; an error
// raised during the rewriting is reported either way.
void DoUnWrap(bool flipSides, bool isolate) { UnWrap(flipSides, isolate, false); }

void DoIsolate() { DoUnWrap(false, true); }
void DoMoveOver() { DoUnWrap(false, false); }

void IsolateCommand(bool isolate) { UnWrap(false, isolate, true); }

bool TryIsolate(oPoint* pt, bool drop) { return TryIsolateAt(pt, drop); }

void ReIsolate(Obj** conc, const int32_t* data, int n) { Re(conc, data, n, true); }
void ReMoveOver(Obj** conc, const int32_t* data, int n) { Re(conc, data, n, false); }

void InitIsolate() { gDragHandlers[kDragIsolate] = TryIsolate; }

// Substitute by command and its replay: gathering equations and targets, matching outermost
// parts, recording the equations used.
#include "engine/commands/substitute.h"

#include <algorithm>

#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/conclusions/drop_targets.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/owned_obj.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "engine/rules/wildcards.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/interaction/undo.h"

// Rewrites statements with selected equations: a part matching one side of an equation gives way
// to the other side, with the wildcards filled in. The command, the drag and the replay first load
// gSubstitute with equations and a direction, and the matching code below reads both from there.
// MatchOne picks the equation for a node, ReplaceMatches walks a tree with it, and DoSubOnSel puts
// the rewritten part back in its statement. Command and drag record the target's path, then one
// pair per equation used, which is the layout ReSubstitute reads back.
SubstituteState gSubstitute;

namespace {

constexpr size_t kMaxEquations = 32;
constexpr size_t kMaxTargets = 32;
constexpr int32_t kFlagBackwards = 1;
constexpr int32_t kFlagLast = 2;

unsigned char Type(Obj** h) { return (*h)->type; }

// With (a + b) = c the pattern is a + b, so the sum is also found where it stands without
// parentheses.
Obj** StripParens(Obj** h) {
  while (h && Type(h) == '(' && (*h)->count > 0) h = SubObj(h, 0);
  return h;
}

// Only an '=' that is the whole expression of an assumption or conclusion counts; one nested
// deeper can still be a target.
bool IsEquationStatement(Obj** x) {
  if (!x || Type(x) != '=') return false;
  Obj** parent = (*x)->parent;
  return parent && (Type(parent) == 'A' || Type(parent) == 'C') && (*x)->index == 0;
}

// A caret or a parenthesis position selects nothing to substitute in.
bool IsTargetPosition(uint32_t position) {
  if (position == kSelLeftParen || position == kSelRightParen) return false;
  if (IsSpecialPosition(position)) return true;
  const uint32_t start = position >> 16, end = position & 0xFFFF;
  // The position packs start in the high 16 bits and end in the low 16. 0x00020002 has start = end
  // = 2 with the top four bits of end clear, so it is a caret and is refused; 0x00020003 spans
  // something and is accepted.
  return !(start == end && (end & 0xF000) == 0);
}

// Both helpers follow gSubstitute.backwards, so it must be set before matching. For x = y + 1,
// forwards looks for x and puts y + 1; backwards looks for y + 1 and puts x.
Obj** Pattern(const SubstituteState::Equation& e) { return gSubstitute.backwards ? e.rhs : e.lhs; }
Obj** Replacement(const SubstituteState::Equation& e) { return gSubstitute.backwards ? e.lhs : e.rhs; }

// A definite integral whose variable is one of the patterns keeps that variable.
bool verbottenDefiniteIntegral(Obj** expr) {
  if (Type(expr) != 'j' || (*expr)->count < 2) return false;
  bool limits = false;
  // A child after the integrand that is not an '=' counts as a limit; without one the integral is
  // indefinite and is searched like other nodes.
  for (int i = 1; i < (*expr)->count; ++i)
    if (SubObj(expr, i) && Type(SubObj(expr, i)) != '=') limits = true;
  if (!limits) return false;
  Obj** var = GetIntegralVar(SubObj(expr, 0));
  if (!var) return false;
  // The variable is bound by the integral, so with x = 3 the integral of x from 0 to 1 must not
  // become one over 3. Callers test the whole integral for a match first, then use this answer to
  // stay out of its parts.
  for (const auto& e : gSubstitute.equations)
    if (Equivalent(var, Pattern(e))) return true;
  return false;
}

// The last node below the nearest enclosing relation or statement.
Obj** findwhattosimplify(Obj** expr) {
  // The climb below starts at the parent, so a relation has to be caught here or it would climb
  // past itself.
  if (IsRelational(expr)) return expr;
  Obj** w = expr;
  // For a in a + b = c this climbs to a + b and stops below the '=', so the sum is simplified as a
  // whole but its relation is left alone.
  for (Obj** p = (*expr)->parent; p && !IsProp(p) && !IsRelational(p); p = (*p)->parent) w = p;
  return w;
}

void autosimplify(Obj** statement, Obj** expr) {
  if (!AutoSimplifyMode || !expr || IsProp(expr)) return;
  TheoryScope scope;
  if (Obj** t = (*statement)->parent; t && KnowledgeOf(t)) SetTheory(t);
  Obj** w = findwhattosimplify(expr);
  // The slot is noted now because w no longer stands in the tree once its simplified form has been
  // set.
  Obj** parent = (*w)->parent;
  if (!parent) return;
  // Simplifying a duplicate means that an error leaves the substituted expression in place,
  // unsimplified; the error is shown but not passed on to the caller.
  const int index = (*w)->index;
  const short code = oCatchError([&] { SetObj(parent, index, DoAutoSimplify(DupObj(w))); });
  // The simplified part is new: the statement around it was laid out with the substituted one.
  if (!code) DeSizeObj(SubObj(parent, index));
  if (code) {
    oErrorDialog(code);
    ResetErrorNObj();
  }
}

void RememberSubs(Obj** statement) {
  const size_t n = gSubstitute.equations.size();
  for (size_t i = 0; i < n; ++i) {
    RememberStepContingent(statement, GetObjProp(gSubstitute.equations[i].node));
    // Three equations used forwards record the flags 0, 0, 2. The last flag tells the replay that
    // the list is complete.
    const int32_t flags = (gSubstitute.backwards ? kFlagBackwards : 0) | (i + 1 == n ? kFlagLast : 0);
    RememberAdditionalStepData(&flags, 1);
  }
}

}  // namespace

// Replay of steps 16 and 1040: the target's path, then (contingency index, flags) pairs.
void ReSubstitute(Obj** conc, const int32_t* data, int n) {
  Sel place{};
  // The returned k is where the path ends and the first pair begins.
  int k = GetStepSelection(conc, data, n, &place);
  if (!place.object) ErrorNObj(kErrPlaceNotFound, conc);
  gSubstitute = {};
  // Both words of a pair must be present. Equations pile up until a pair carries kFlagLast, and
  // only then is the substitution made; data that runs out before that is an error.
  for (; k + 1 < n; k += 2) {
    AddSubstituteEquation(GetStepContingent(conc, data[k]));
    // Each pair overwrites the direction, so the one in force is that of the last pair.
    gSubstitute.backwards = (data[k + 1] & kFlagBackwards) != 0;
    if (data[k + 1] & kFlagLast) {
      autosimplify(conc, DoSubOnSel(place.object, place.position));
      return;
    }
  }
  ErrorNObj(kErrPlaceNotFound, conc);
}

namespace {

// ---- The drag ----

constexpr int kShownMatches = 256;
constexpr int kMaxCountedMatches = 16383;

Obj** Unparen(Obj** h) {
  while (Type(h) == '(' && (*h)->count > 0) h = SubObj(h, 0);
  return h;
}

// The outermost part of expr under pt that an equation matches; its index in *which.
Obj** MatchUnder(Obj** expr, const oPoint& pt, int* which) {
  // Each node is tested before its children, so the largest matching part under the point wins.
  // The descent ends at a leaf or where no child's zone holds the point.
  for (Obj** h = expr; h && ZoneHolds(h, pt);) {
    if ((*which = MatchOne(h)) >= 0) return h;
    Obj** next = nullptr;
    if (!IsLeaf(h))
      for (int i = FirstSubObj(h); i < (*h)->count && !next; ++i)
        if (ZoneHolds(SubObj(h, i), pt)) next = SubObj(h, i);
    h = next;
  }
  return nullptr;
}

// Calls each(match) for every outermost match in expr, in the order of the replacement search,
// until each returns false.
template <class Each>
bool ForEachMatch(Obj** expr, Each&& each) {
  // A match is not searched inside, just as ReplaceMatches does not look inside one, so nested
  // matches count once.
  if (MatchOne(expr) >= 0) return each(expr);
  if (IsLeaf(expr) || verbottenDefiniteIntegral(expr) || ((*expr)->flags & kObjHidden)) return true;
  for (int k = FirstSubObj(expr); k < (*expr)->count; ++k)
    if (SubObj(expr, k) && !ForEachMatch(SubObj(expr, k), each)) return false;
  return true;
}

bool HasMatch(Obj** expr) {
  // The callback stops the search at the first match, and that early stop comes back as false,
  // hence the negation.
  return !ForEachMatch(expr, [](Obj**) { return false; });
}

void XorZoneOf(oRegion* region, Obj** h) {
  if (!gDragServices.XorZone || !gDragServices.AbsoluteZone) return;
  oZone z{};
  gDragServices.AbsoluteZone(h, &z);
  gDragServices.XorZone(region, &z);
}

// The outline of frame with every match shown: the first 256 each, then a widening sample and the
// union of the rest.
void MultiHilite(Obj** frame, Obj** expr) {
  if (!gDragServices.NewRegion || !gDragServices.AbsoluteZone) return;
  oZone outer{};
  gDragServices.AbsoluteZone(frame, &outer);
  oRegion* region = gDragServices.NewRegion(&outer);
  // Taking the inner zone out of the outer one leaves a thin frame. For a statement the left edge
  // is wider, by the icon's size or 16 when no service gives it.
  const int32_t inset = IsProp(frame) ? (gDragServices.IconSize ? gDragServices.IconSize() : 16) : 1;
  const oZone inner{outer.left + inset, outer.top + 1, outer.right - 1, outer.bottom - 1, 0, 0};
  if (gDragServices.XorZone) gDragServices.XorZone(region, &inner);
  int howmany = 0, scatterI = 0, scatterN = 0;
  oZone rest{};
  bool anyRest = false;
  ForEachMatch(expr, [&](Obj** m) {
    ++howmany;
    if (howmany <= kShownMatches) {
      XorZoneOf(region, m);
    } else {
      oZone z{};
      gDragServices.AbsoluteZone(m, &z);
      rest = anyRest ? oZone{std::min(rest.left, z.left), std::min(rest.top, z.top), std::max(rest.right, z.right),
                             std::max(rest.bottom, z.bottom), 0, 0}
                     : z;
      anyRest = true;
      // Past the first 256, matches 257, 258, 259, 261, 264 and 268 are drawn singly: the gap
      // grows by one each time, which keeps the region small for huge expressions.
      if (scatterI == 0) XorZoneOf(region, m);
      if (++scatterI >= scatterN) {
        ++scatterN;
        scatterI = 0;
      }
    }
    // The walk ends at match 16384, so a hover over a vast expression has bounded cost.
    return howmany <= kMaxCountedMatches;
  });
  if (anyRest && gDragServices.XorZone) gDragServices.XorZone(region, &rest);
  SetManHiliteRegion(region);
}

// Makes the conclusion of a drop on part, with the equations' statements as premises.
Obj** DropConclusion(Obj** part, const std::vector<Obj**>& premises) {
  StopApplying();
  CheckReCompile();
  HiliteSel(false);
  ZeroTheSel();
  // The list ends at the null object, so a single target still needs the second entry.
  Sel targets[2] = {{part, kSelWhole}, {nullptr, 0}};
  MakeConclusions(targets, premises.data(), static_cast<int>(premises.size()), false);
  // targets[0] is read again after the call because the part to change is now the one in the new
  // conclusion, not the one dropped on.
  Obj** statement = GetObjProp(targets[0].object);
  Select(statement, kSelWhole);
  HiliteSel(true);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  SingleUndoSave(statement);
  return targets[0].object;
}

// Every occurrence in expr replaced (a drop beside the matches).
void MultiDoIt(Obj** expr) {
  std::vector<Obj**> premises;
  for (const auto& e : gSubstitute.equations) premises.push_back(e.node);
  Obj** part = DropConclusion(Unparen(expr), premises);
  Obj** statement = GetObjProp(part);
  // The path has to be recorded before DoSubOnSel, which puts another node where part stood.
  RememberStepSelection(statement, part, kSelWhole);
  Obj** r = DoSubOnSel(part, kSelWhole);
  RememberSubs(statement);
  RememberStep(1040, statement);
  autosimplify(statement, r);
  DeSizeNDraw(statement);
}

// The one match under the point replaced (forwards, or backwards by the equation's right side).
bool TryOneMatch(const oPoint& pt, bool drop) {
  Obj** s = MainTheory ? DropStatement(MainTheory, pt) : nullptr;
  if (!s) return false;
  // An equation in use is refused as a target, so it is never rewritten by itself.
  for (const auto& e : gSubstitute.equations)
    if (SubObj(s, 0) == e.node) return false;
  int which = -1;
  Obj** found = MatchUnder(SubObj(s, 0), pt, &which);
  if (!found) return false;
  if (!drop) {
    HighlightObject(found);
    return true;
  }
  const auto eq = gSubstitute.equations[which];
  Obj** part = DropConclusion(Unparen(found), {eq.node});
  Obj** statement = GetObjProp(part);
  // Run again for its bindings alone: PlugInWildcards needs those of the part in the new
  // conclusion, and the first match was made on the original.
  MatchOne(part);
  // The replacement side belongs to the premise, so a duplicate goes into the conclusion.
  Obj** replacement = PlugInWildcards(DupObj(Replacement(eq)));
  RememberStepSelection(statement, part, kSelWhole);
  SetMe(part, replacement);
  DeSizeObj(replacement);
  RememberStepContingent(statement, GetObjProp(eq.node));
  // One equation makes one pair, which is therefore also the last: 2 forwards, 3 backwards.
  const int32_t flags = (gSubstitute.backwards ? kFlagBackwards : 0) | kFlagLast;
  RememberAdditionalStepData(&flags, 1);
  RememberStep(1040, statement);
  autosimplify(statement, replacement);
  DeSizeNDraw(statement);
  return true;
}

// Every match in the side under the point, else in the whole statement.
bool TryMultiTheory(const oPoint& pt, bool drop) {
  Obj** s = MainTheory ? DropStatement(MainTheory, pt) : nullptr;
  if (!s) return false;
  Obj** e = SubObj(s, 0);
  for (const auto& eq : gSubstitute.equations)
    if (e == eq.node) return false;
  if (Type(e) == '=') {
    // The side under the point is taken alone when it holds a match. When it holds none, the drop
    // falls through to the whole statement and can change the other side.
    for (int k = 0; k < 2; ++k) {
      Obj** side = SubObj(e, k);
      if (!ZoneHolds(side, pt) || !HasMatch(side)) continue;
      if (drop) MultiDoIt(side);
      else MultiHilite(side, side);
      return true;
    }
  }
  if (!HasMatch(e)) return false;
  if (drop) MultiDoIt(e);
  else MultiHilite(s, e);
  return true;
}

}  // namespace

bool TrySubstitute(oPoint* pt, bool drop) {
  if (!ActiveNotebook || !gDragServices.AbsoluteZone) return false;
  // PrepSubstitute returns true when there is no target, so a drag goes ahead only if the
  // selection consists of equations without anything to substitute in.
  if (!PrepSubstitute(TheSelection) || gSubstitute.equations.empty()) return false;
  TheoryScope scope;
  for (bool backwards : {false, true}) {
    gSubstitute.backwards = backwards;
    if (TryOneMatch(*pt, drop)) return true;
  }
  // The loop leaves the direction backwards; replacing many matches at once is done forwards only.
  gSubstitute.backwards = false;
  return TryMultiTheory(*pt, drop);
}

void AddSubstituteEquation(Obj** s) {
  Obj** e = s && (*s)->count > 0 ? SubObj(s, 0) : nullptr;
  if (!e || Type(e) != '=') ErrorNObj(kErrSubstituteNotEquation, e ? e : s);
  // Equations past the 32nd are dropped without an error.
  if (gSubstitute.equations.size() >= kMaxEquations) return;
  gSubstitute.equations.push_back({StripParens(SubObj(e, 0)), StripParens(SubObj(e, 1)), e, (*s)->parent});
}

bool PrepSubstitute(const Sel* sel) {
  gSubstitute = {};
  for (int k = 0; sel[k].object; ++k) {
    // Gathering ends as soon as either list is full, even if the other still has room.
    if (gSubstitute.equations.size() >= kMaxEquations || gSubstitute.targets.size() >= kMaxTargets) break;
    Obj** x = sel[k].object;
    if (IsEquationStatement(x))
      AddSubstituteEquation((*x)->parent);
    else if (IsTargetPosition(sel[k].position))
      gSubstitute.targets.push_back(sel[k]);
  }
  return gSubstitute.targets.empty();
}

int MatchOne(Obj** expr) {
  Obj** own = GetObjTheory(expr);
  for (size_t i = 0; i < gSubstitute.equations.size(); ++i) {
    const auto& e = gSubstitute.equations[i];
    Obj** t = LCTheory(own, e.theory);
    if (!t) continue;
    TheoryScope scope;
    if (KnowledgeOf(t)) SetTheory(t);
    // The first equation that matches wins: with x = 1 and x = 2 both selected, in that order, x
    // becomes 1.
    if (EqWild(expr, Pattern(e))) return static_cast<int>(i);
  }
  return -1;
}

Obj** ReplaceMatches(Obj** expr) {
  OwnedObj own(expr);
  // The replacement is not searched again, so x = x + 1 turns x into x + 1 once and cannot loop.
  // It is built before own lets go of expr.
  if (const int i = MatchOne(expr); i >= 0) return PlugInWildcards(DupObj(Replacement(gSubstitute.equations[i])));
  if (IsLeaf(expr) || verbottenDefiniteIntegral(expr)) return own.release();
  // Each child is taken out, consumed by the recursive call, and its result set in the same slot.
  for (int k = FirstSubObj(expr); k < (*expr)->count; ++k)
    if (SubObj(expr, k)) SetObj(expr, k, ReplaceMatches(TakeObj(expr, k)));
  return own.release();
}

Obj** DoSubOnSel(Obj** object, uint32_t position) {
  TheoryScope scope;
  if (Obj** t = GetObjTheory(object); t && KnowledgeOf(t)) SetTheory(t);
  Obj** part = ExtrSel(object, position, false);
  if (!part) ErrorNObj(kErrPlaceNotFound, object);
  Obj** r = ReplaceMatches(part);
  // Parent and index are read before TakeMe detaches object, since y goes into that slot. Callers
  // must carry on with y, as object may no longer be what stands there.
  Obj** parent = (*object)->parent;
  const int index = (*object)->index;
  TakeMe(object);
  Obj** y = InsertSel(object, position, r);
  SetObj(parent, index, y);
  DeSizeObj(y);
  return y;
}

void DoSubstitute() {
  if (!ActiveNotebook) return;
  if (SelCount(TheSelection) == 0) oError(kErrEmptySelection);
  inplace = gManipHostServices.CommandAndOption && gManipHostServices.CommandAndOption();
  StopApplying();
  HiliteSel(false);
  CheckReCompile();
  if (PrepSubstitute(TheSelection) || gSubstitute.equations.empty()) {
    HiliteSel(true);
    oError(kErrSubstituteNothing);
  }
  std::vector<Sel> targets = gSubstitute.targets;
  // The null entry ends the list for MakeConclusions; the loop below stops one short of it.
  targets.push_back({nullptr, 0});
  std::vector<Obj**> premises;
  for (const auto& e : gSubstitute.equations) premises.push_back(e.node);
  ZeroTheSel();
  MakeConclusions(targets.data(), premises.data(), static_cast<int>(premises.size()), false);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  gSubstitute.backwards = false;
  short failed = 0;
  for (size_t k = 0; k + 1 < targets.size() && !failed; ++k) {
    Obj** x = targets[k].object;
    uint32_t position = targets[k].position;
    // A selected statement stands for its expression, so the recorded path and the substitution
    // both start from child 0.
    if (IsProp(x)) {
      x = SubObj(x, 0);
      position = kSelWhole;
    }
    Obj** statement = GetObjProp(x);
    SetTheConclusion(statement);
    // An error is held back so that the step is still recorded, the current conclusion cleared and
    // the selection shown again. It ends the loop and is passed to oCheck last.
    failed = oCatchError([&] {
      RememberStepSelection(statement, x, position);
      Obj** r = DoSubOnSel(x, position);
      autosimplify(statement, r);
    });
    RememberSubs(statement);
    RememberStep(16, statement);
    SetTheConclusion(nullptr);
    Select(statement, kSelWhole);
  }
  HiliteSel(true);
  oCheck(failed);
}

void InitSubstitute() {
  gDragHandlers[kDragSubstitute] = TrySubstitute;
}

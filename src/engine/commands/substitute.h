// Substitute: replacing what matches the sides of selected equations (wildcards allowed) in
// selected expressions, by command and on replay.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/interaction/selection.h"

struct oPoint;

enum : short {
  // The selection holds no equation statement or no target.
  kErrSubstituteNothing = 13255,
  // On replay, a recorded premise is no longer an equation.
  kErrSubstituteNotEquation = 13284,
};

// The equations in use and the targets (rebuilt by every command and replay).
struct SubstituteState {
  struct Equation {
    Obj** lhs;     // sides with enclosing parentheses stripped (not copies)
    Obj** rhs;
    Obj** node;    // the '=' node itself
    Obj** theory;  // the theory that holds its statement
  };
  std::vector<Equation> equations;  // at most 32
  std::vector<Sel> targets;         // at most 32
  bool backwards = false;
};
extern SubstituteState gSubstitute;

// Fills gSubstitute from sel; true when it holds no target.
bool PrepSubstitute(const Sel* sel);
// Adds the equation statement s's expression; 13284 naming it when it is not an equation.
void AddSubstituteEquation(Obj** s);
// Index of the first equation whose pattern matches expr (bindings left in WildArgs), or -1.
int MatchOne(Obj** expr);
// expr with every outermost match replaced (a whole match included); consumes expr.
Obj** ReplaceMatches(Obj** expr);
// Substitutes in the selected part of object in place; returns what took the part's place.
Obj** DoSubOnSel(Obj** object, uint32_t position);
// The drag of selected equations onto another statement: the match under the point (forwards, then
// backwards), else every match in the side under the point. Drop false only highlights.
bool TrySubstitute(oPoint* pt, bool drop);
// The Substitute command.
void DoSubstitute();
// Replay of steps 16 and 1040: the target's path, then (contingency index, flags) pairs.
void ReSubstitute(Obj** conc, const int32_t* data, int n);
// Registers the drag handler.
void InitSubstitute();

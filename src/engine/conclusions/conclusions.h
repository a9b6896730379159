// Assumptions and conclusions: the statement record, contingency lists, making a conclusion of an
// assumption and back, and the conclusion being built by a running command.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/tree.h"

// A contingency list lives in a handle: a count, then that many statement handles.
struct ContingList {
  int32_t count;
  int32_t reserved;
  Obj** items[1];
};

// The conclusion a running manipulation or replay is building; null otherwise.
extern Obj** TheConclusion;

// A new assumption holding e: no steps, no list, flags and error number clear.
Obj** NewAssum(Obj** e);
// Makes s ('A' or 'C', else fatal "txconc") a conclusion with a new list: {source} with the first
// step recorded (1023 when source's expression is a relation, else 1022), or empty without one.
void TxConclusion(Obj** s, Obj** source);
// Removes conc from the replay queue and frees its steps; the list stays.
void DeFrockConclusion(Obj** conc);
// DeFrockConclusion, frees the list, and makes conc an assumption.
void DeContingentConclusion(Obj** conc);
// The copy gets its own list and steps, copied from source.
void DupConclusion(Obj** copy, Obj** source);

// ---- Contingency lists ----
// A list handle with room for n entries and count n (entries null).
Obj** NewContings(int n);
// The list of a statement ('C' or a graph), null when none.
Obj** ContingsOf(Obj** s);
ContingList* ContingBody(Obj** list);
// Count of s's list; 0 without one.
int ContingCount(Obj** s);
Obj** ContingAt(Obj** s, int k);
// Index of statement m in s's list, -1 when absent.
int FindConting(Obj** s, Obj** m);
// Sets the count of h's list to 0; fatal "ZeroContings" without a list.
void ZeroContings(Obj** h);
// Appends the statement enclosing x to conc's list unless it is there (conc null: TheConclusion;
// nothing when that is null too or conc has no list).
void AppendConting(Obj** conc, Obj** x);
// A number that changes whenever a statement's list of premises may have changed (a list set,
// emptied, appended to, swapped or re-pointed, a statement made a conclusion or an assumption), so
// that an index of who depends on whom stays good while it holds. Code that writes into a list
// itself says so with NoteContingencyChange.
uint64_t ContingencyGeneration();
void NoteContingencyChange();
// True when conclusion s's list holds m.
bool DependsOn(Obj** s, Obj** m);
void SetTheConclusion(Obj** conc);
// The first step of conc becomes 1021 (replay makes its right side lhs - rhs of the premise).
void ImplicitIzeStep(Obj** conc);

// ---- State ----
inline bool IsConclusion(Obj** s) { return (*s)->type == 'C'; }
inline bool IsPendingConclusion(Obj** s) {
  return IsConclusion(s) && (StateOf(s).flags & kConclusionPending);
}

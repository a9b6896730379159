// Change propagation: an edit or a deletion marks every conclusion and graph that depends on the
// statement pending (and queues it), and the commands that cut or redirect dependencies.
#pragma once

#include <vector>

#include "foundation/objects/obj.h"

constexpr short kErrNotAConclusion = 13272;
constexpr short kErrDivertNeedsTwo = 13276;
constexpr short kErrDivertDependent = 13277;

// The statements change propagation has examined, counted for tests and profiles.
extern long gPropagationVisits;

// h was edited.
void ChangeObj(Obj** h);
// Statement s is about to leave the notebook (deleted, or kept by the undo journal): what outside s
// depends on s or on a statement inside it is cut loose, references to a declaration among them
// become names again, and nothing among them stays queued for replay. Links inside s stay.
void PropFuneral(Obj** s);
// The conclusions and graphs outside s whose premises name s or a statement inside it, in outline
// order.
std::vector<Obj**> DependantsOutside(Obj** s);
// Every contingency list in the notebook of to that names from names to instead, and one that names
// a statement inside from names the statement at its place in to, as far as the two have the same
// shape (a case exchanged for its copy keeps the links among its statements).
void RedirectDependants(Obj** from, Obj** to);
// The same within tree only (a statement, its sub-theories included), for from alone.
void RedirectDependantsIn(Obj** tree, Obj** from, Obj** to);
// Every list of premises the undo journal keeps that names from, or a statement inside it, names
// its counterpart in to instead (as RedirectDependants): Undo or Redo exchanged statement from for
// to, and may give such a list back later.
void RedirectKeptPremises(Obj** from, Obj** to);
// A pending conclusion put back into its notebook (s, or inside s) goes into the replay queue
// again (with automatic replay on).
void RequeueIfPending(Obj** s);
// s, taken out of its notebook, and the statements inside it leave the replay queue.
void DeQueueTakenOut(Obj** s);
// The conclusions and graphs of s's notebook whose premises name s, in outline order.
std::vector<Obj**> StatementsDependingOn(Obj** s);
// CheckInfluence on theory and on every statement in it, nested containers included (in that
// order; what it marks is scanned for in turn before the scan goes on).
void DQScan(Obj** theory, Obj** changed, bool strong);
// When h depends on changed: strong cuts the dependency; a conclusion not yet pending becomes
// pending, is queued (both switches on) and passes the mark on; a graph is flagged out of date.
void CheckInfluence(Obj** h, Obj** changed, bool strong);

// Menu commands.
void DoDeContingent();
void DoDeDependent();
void DoDivertCascade();

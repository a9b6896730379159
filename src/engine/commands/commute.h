// Commute: reversing the operands of a sum or product, and moving a range of operands among its
// siblings where the factors passed over commute.
#pragma once

#include <cstdint>

struct Obj;
struct oPoint;

enum : short {
  kErrCommuteNotSumOrProduct = 13252,
  kErrCommuteRefused = 13253,
};

// Whether operands [start, end) of node may move to position dest (an index into the node as it
// stands, 0 .. count).
bool CanCommute(Obj** node, int start, int end, int dest);
// Moves operands [start, end) of node to position dest.
void MoveAStretch(Obj** node, int start, int end, int dest);
// The worker of step 11: reverses the operands of a sum, product or dot product in place.
Obj** CommuteManip(Obj** expr);
// The Commute command.
void DoCommute();
// The drag: a selected operand or range moved among its siblings (drop false tests the point and
// highlights the drop strip).
bool TryCommute(oPoint* pt, bool drop);
// Replays a Commute drag on the recorded node: data is the destination index.
void ReCommute(Obj** node, int start, int end, const int32_t* data, int n);
// Replay of the drag (step 1035): the node's path with the range as its position, then the
// destination.
void ReCommuteDrag(Obj** conc, const int32_t* data, int n);
// Registers the drag handler.
void InitCommute();

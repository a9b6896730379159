// The solver under Isolate and Move Over: peels one operator layer off the left side of a
// relation on every case being solved, splitting a statement into case theories where a layer has
// several solutions (roots, signs, branches, a factor that may be zero).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Obj;

enum : short {
  kErrTooManyCases = 13249,
  kErrReplayCaseGone = 13281,
  kErrReplayCasesChanged = 13282,
};

// Sign possibilities: bits 1 positive, 2 zero, 4 negative, 8 not real; 63 nothing known.
enum : int { kSignPos = 1, kSignZero = 2, kSignNeg = 4, kSignComplex = 8, kSignUnknown = 63 };
// Parity codes of an exponent.
enum : int { kParityUndecided = 0, kParityOdd = 16, kParityEven = 64, kParityUnknowable = 256 };

constexpr int kMaxFrontiers = 19;
constexpr int kCaseWords = 10;  // five (case index, number of cases) pairs

// One case being solved: the left operand of its relation, its case choices (newest first) and
// the reversal of each split.
struct FrontierEntry {
  Obj** node = nullptr;
  std::array<int32_t, kCaseWords> situation{0, 1};
  std::array<uint8_t, kCaseWords> flip{};
};
extern std::vector<FrontierEntry> frontiers;

// The choices a replay consumes, oldest first, one pair per split.
struct ReplayCases {
  std::vector<std::array<int32_t, 2>> pairs;
  std::size_t next = 0;
};
extern ReplayCases gReplayCases;

// Errors of the peeling that do not stop the command (13249, 13254); 0 when none.
extern int32_t WrapErrorCode;

// The special forms (set by the form check of Isolate): the sum holding a x^2 and b x terms, or the
// operand of an absolute value; the plain occurrence of the variable; and the term indexes.
extern Obj** qsum;
extern Obj** qvar;
extern int32_t qpos1, qpos2;
// The special layers' positions.
constexpr int kQuadraticLayer = -2;
constexpr int kAbsLayer = -3;

// The frontier list becomes the single node with a fresh case record.
void StartFrontiers(Obj** node);
// Peels the layer holding the operand at position (or a special layer) on every frontier.
void UnWrapFrontier(int position);
// Peels one case on one relation and updates the frontier list.
void UnWrapOne(Obj** relation, int caseIndex, int position, int frontierIndex, int count);
// Copies the statement holding *node, points *node at its counterpart in the copy, returns the copy.
Obj** DoSDup(Obj*** node);

int Possible(Obj** expr);
int IsEven(Obj** expr);
// -1/2 + i*sqrt(3)/2, or -1/2 - i*sqrt(3)/2 when negative.
Obj** cuberoot1(bool negative);
// Copies of the factors from .. to - 1: null, the factor itself, or a product of them.
Obj** NMult(Obj** product, int from, int to);
// 1/x for scalars, x^(-1) for matrices and operators; consumes x.
Obj** NRecip(Obj** x);
// '<' '>' and '[' ']' exchange; '=' stays.
unsigned char MirroredRelation(unsigned char type);
bool IsSolvableRelation(Obj** h);

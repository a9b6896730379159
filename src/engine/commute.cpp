// Commute: reversing a sum or product, moving ranges of operands (command and replay).
#include "engine/commute.h"

#include <vector>

#include "engine/algebraic_class.h"
#include "engine/manipulate.h"
#include "engine/replay.h"
#include "foundation/errors.h"
#include "foundation/obj.h"
#include "foundation/predefined_table.h"
#include "foundation/tree.h"

namespace {

bool IsProductLike(Obj** node) { return (*node)->type == '*' || (*node)->type == 'd'; }

bool IsCommutable(Obj** node) { return (*node)->type == '+' || IsProductLike(node); }

bool IsOperatorClass(Obj** h) { return GetClass(h) == kKindOperator; }

// Every operand of [a0, a1) commutes with every operand of [b0, b1).
bool BlocksCommute(Obj** node, int a0, int a1, int b0, int b1) {
  for (int i = a0; i < a1; ++i)
    for (int j = b0; j < b1; ++j)
      if (!CommutesWith(SubObj(node, i), SubObj(node, j))) return false;
  return true;
}

}  // namespace

bool CanCommute(Obj** node, int start, int end, int dest) {
  const int n = (*node)->count;
  if (start < 0 || end > n || start >= end || dest < 0 || dest > n) return false;
  if (dest >= start && dest <= end) return false;
  if (!IsProductLike(node)) return true;
  const bool left = dest < start;
  if (left ? !BlocksCommute(node, dest, start, start, end) : !BlocksCommute(node, start, end, end, dest))
    return false;
  // An operator last acts on nothing: the move must not change whether the last is one.
  if (left ? end == n : dest == n) {
    Obj** becomesLast = left ? SubObj(node, start - 1) : SubObj(node, end - 1);
    if (IsOperatorClass(SubObj(node, n - 1)) != IsOperatorClass(becomesLast)) return false;
  }
  return true;
}

void MoveAStretch(Obj** node, int start, int end, int dest) {
  std::vector<Obj**> moved;
  for (int k = start; k < end; ++k) moved.push_back(TakeObj(node, k));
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
  if (IsProductLike(expr))
    for (int k = 1; k < n; ++k)
      if (!CanCommute(expr, k, n, 0)) ErrorNObj(kErrCommuteRefused, expr);
  for (int k = 0; k + 1 < n; ++k) MoveAStretch(expr, n - 1, n, k);
  return expr;
}

void DoCommute() { SingleManipulate(CommuteManip, 11); }

void ReCommute(Obj** node, int start, int end, const int32_t* data, int n) {
  if (!IsCommutable(node) || n < 1 || data[0] < 0 || data[0] > (*node)->count) ErrorNObj(kErrPlaceNotFound, node);
  if (!CanCommute(node, start, end, data[0])) ErrorNObj(kErrCommuteRefused, node);
  MoveAStretch(node, start, end, data[0]);
}

void InitCommute() {
  RegisterReplayWorker(11, CommuteManip);
  RegisterReplayEntry(1035, [](Obj** conc, const int32_t* data, int n) {
    Sel place{};
    const int used = GetStepSelection(conc, data, n, &place);
    if (IsSpecialPosition(place.position)) ErrorNObj(kErrPlaceNotFound, place.object);
    ReCommute(place.object, static_cast<int>(place.position >> 16), static_cast<int>(place.position & 0xFFFF),
              data + used, n - used);
  });
}

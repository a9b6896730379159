// A flat record of an expression, enough to tell afterwards whether another expression is the
// same thing (IsSameThing) as it was, without copying the tree. Only expressions of operators,
// integers, reals, unknowns and variable references can be recorded.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/obj.h"

class SameThingSnapshot {
 public:
  // Records e; false (and nothing recorded) when e holds a node the record cannot stand for.
  bool Take(Obj** e);
  // IsSameThing(a, the expression recorded), answered exactly as it would be on a copy.
  bool Matches(Obj** a);

 private:
  struct Node {
    uint8_t type;  // 0: an empty slot
    int32_t count;
    union {
      uint32_t integer;
      double real;
      Obj** decl;
    };
  };
  bool Record(Obj** e);
  bool Match(Obj** a);

  std::vector<Node> nodes_;
  size_t next_ = 0;
};

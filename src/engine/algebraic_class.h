// Algebraic class of an expression (constant, scalar, matrix, operator, function), commutation,
// and whether an expression depends on a variable or is linear in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Obj;

// 1 constant, 2 scalar, 3 matrix or vector, 4 operator, 5 function; a type without a class of
// its own counts as 4. Symbols met on the way are encoded in place.
int GetClass(Obj** h);
// A memory of the classes GetClass works out for operator nodes. While one is switched on (by a
// ClassMemo::On guard), GetClass answers from it and records what it computes. Sorting keeps one
// for a whole sort and switches it on around each comparison, where the same unchanging subtrees
// are classed again and again; the trees must not change while it holds their classes.
class ClassMemo {
 public:
  ClassMemo();
  ClassMemo(const ClassMemo&) = delete;
  ClassMemo& operator=(const ClassMemo&) = delete;

  class On {
   public:
    explicit On(ClassMemo& memo);
    On(const On&) = delete;
    On& operator=(const On&) = delete;
    ~On();

   private:
    ClassMemo* previous_;
  };

  // The recorded class of h, or 0.
  int Find(Obj** h) const;
  void Record(Obj** h, int cls);

 private:
  struct Slot {
    Obj** node;
    int cls;
  };
  std::size_t SlotOf(Obj** h) const;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// True when a·b may be written b·a.
bool CommutesWith(Obj** a, Obj** b);
// As CommutesWith, element by element when b is a matrix.
bool commutesWithMaybeMatrix(Obj** a, Obj** b);
// True when h does not depend on x (x may be null: then only the knowledge of h's variables counts).
bool IsConstant(Obj** h, Obj** x);
// True when h is a·x + b with a and b constant in x. An undeclared name raises 13200.
bool IsLinear(Obj** h, Obj** x);

enum : short { kErrUndeclaredName = 13200 };

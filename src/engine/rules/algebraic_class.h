// Algebraic class of an expression (constant, scalar, matrix, operator, function), commutation,
// and whether an expression depends on a variable or is linear in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/knowledge/declarations.h"
#include "foundation/objects/obj.h"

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

  // The memory switched on, or null.
  static const ClassMemo* Active() { return active_; }
  // The recorded class of h, or 0.
  int Find(Obj** h) const {
    const uintptr_t key = reinterpret_cast<uintptr_t>(h);
    for (size_t i = SlotOf(key);; i = (i + 1) & mask_) {
      const uintptr_t slot = slots_[i];
      if ((slot & ~kClassBits) == key) return static_cast<int>(slot & kClassBits);
      if (slot == 0) return 0;
    }
  }
  void Record(Obj** h, int cls);
  // Makes room for about n records at once, sparing the growth step by step.
  void Reserve(size_t n);

 private:
  // A slot packs a node's address with its class in the low bits the address's alignment leaves
  // free (classes run from 1 to 5); 0 is an empty slot.
  static constexpr uintptr_t kClassBits = alignof(Obj*) - 1;
  static_assert(kClassBits >= 5, "a node address leaves no room for its class");
  // Most sorts are of a few terms: their memory stays here, without an allocation, and is cleared
  // only at the first record (many sorts record nothing).
  static constexpr size_t kInlineSlots = 32;  // a power of 2, 2^5

  // Fibonacci hashing: the top bits of the product, as many as the table has index bits.
  size_t SlotOf(uintptr_t key) const { return static_cast<size_t>((key >> 3) * 0x9E3779B97F4A7C15ull >> shift_); }
  void Grow();
  void Resize(size_t count, int shift);

  friend int WorkOutClass(Obj** h);
  static inline ClassMemo* active_ = nullptr;
  // The table of a memory that has recorded nothing: two empty slots, never written.
  static inline uintptr_t noSlots_[2] = {};

  uintptr_t* slots_ = noSlots_;
  size_t mask_ = 1;
  int shift_ = 64 - 1;  // 64 - log2 of the slot count
  size_t used_ = 0;
  size_t limit_ = 0;  // the records that fit before the table grows: half its slots
  std::unique_ptr<uintptr_t[]> heap_;
  uintptr_t inline_[kInlineSlots];
};

// GetClass without the memory's answer: works the class out and records it in the memory
// switched on, if any.
int WorkOutClass(Obj** h);
// 1 constant, 2 scalar, 3 matrix or vector, 4 operator, 5 function; a type without a class of
// its own counts as 4. Symbols met on the way are encoded in place. A class the memory switched
// on remembers is answered inline: sorts ask it twice at every level of every comparison.
inline int GetClass(Obj** h) {
  // Numbers and variable references, the commonest leaves, are classed at once.
  switch ((*h)->type) {
    case 'i': case 'r': return 1;
    case 'v': return DeclKind(GetVarDef(h));
    default: break;
  }
  if (const ClassMemo* memo = ClassMemo::Active(); memo && (*h)->count != 0)
    if (const int known = memo->Find(h)) return known;
  return WorkOutClass(h);
}

// True when a·b may be written b·a.
bool CommutesWith(Obj** a, Obj** b);
// As CommutesWith, element by element when b is a matrix.
bool commutesWithMaybeMatrix(Obj** a, Obj** b);
// True when h does not depend on x (x may be null: then only the knowledge of h's variables counts).
bool IsConstant(Obj** h, Obj** x);
// True when h is a·x + b with a and b constant in x. An undeclared name raises 13200.
bool IsLinear(Obj** h, Obj** x);

enum : short { kErrUndeclaredName = 13200 };

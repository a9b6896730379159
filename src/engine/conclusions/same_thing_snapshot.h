// A flat record of an expression, enough to tell afterwards whether another expression is the
// same thing (IsSameThing) as it was, without copying the tree. Only expressions of operators,
// integers, reals, unknowns and variable references can be recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/objects/obj.h"

class SameThingSnapshot {
 public:
  SameThingSnapshot() = default;
  SameThingSnapshot(const SameThingSnapshot&) = delete;
  SameThingSnapshot& operator=(const SameThingSnapshot&) = delete;
  // Gives the room back for the next snapshot.
  ~SameThingSnapshot();

  // Records e; false (and nothing recorded) when e holds a node the record cannot stand for.
  bool Take(Obj** e);
  // IsSameThing(a, the expression recorded), answered exactly as it would be on a copy.
  bool Matches(Obj** a);

 private:
  // The record is a run of 64-bit words, one per node in prefix order: the type in the low byte
  // and, above bit 32, the count of slots or an integer's value (0 for an empty slot). A real or a
  // variable reference takes one word more, its value or its declaration.
  // Writes the operands of the operator e.
  bool PutSlots(Obj** e);
  bool Match(Obj** a);
  // Room for at least `words` more words.
  void Reserve(size_t words);

  std::unique_ptr<uint64_t[]> words_;
  size_t room_ = 0;
  uint64_t* out_ = nullptr;  // Take: the next word to write; Match: the next word to read
  uint64_t* end_ = nullptr;  // the end of what is written (after Take) or of the room (during)
};

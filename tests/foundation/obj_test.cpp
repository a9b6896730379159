// Obj records and handles, the flag tables and predicates, slot layout and per-type operation tables.
#include "foundation/objects/obj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/objects/memory.h"
#include "foundation/objects/tree.h"

namespace {

// ---- Records and handles ----
TEST(ObjRecord, NewRecordHasAClearHeaderWhateverTheMemoryHeld) {
  std::vector<void*> dirty;
  for (int i = 0; i < 50; ++i) {
    void* p = oAllocObjBlock(kObjHeaderSize);
    std::memset(p, 0xFF, kObjHeaderSize);
    dirty.push_back(p);
  }
  // The blocks are freed only after all of them have been filled; freeing each one inside the loop
  // could dirty the same block fifty times.
  for (void* p : dirty) oDisposeObjBlock(p);
  Obj** h = NewObj('?', 0);
  EXPECT_EQ((*h)->type, '?');
  EXPECT_EQ((*h)->level, 0);
  EXPECT_EQ((*h)->flags, 0);
  EXPECT_EQ((*h)->count, 0);
  EXPECT_EQ((*h)->parent, nullptr);
  // An object without a parent has index -1, because 0 is a valid child position.
  EXPECT_EQ((*h)->index, -1);
  EXPECT_EQ((*h)->zone.left | (*h)->zone.top | (*h)->zone.right | (*h)->zone.bottom | (*h)->zone.axis, 0);
  EXPECT_EQ(_GetObjHandleSize(h), kObjHeaderSize);
  _DisposeObjHandle(h);
}

TEST(ObjRecord, LeafPayloadsFitAndRealsAreAligned) {
  Obj** sym = NewObj('\'', kObjTextSize);
  // With its terminating zero this text takes 32 bytes, so the copy stays inside the payload only
  // if kObjTextSize is at least that.
  const std::string longest(31, 'q');
  std::strcpy(ObjText(sym), longest.c_str());
  EXPECT_EQ(ObjText(sym), longest);
  Obj** real = NewObj('r', sizeof(double));
  ObjReal(real) = 2.5;
  // Reading a double at a misaligned address is undefined behaviour, so the block address and the
  // header size together must put the payload on a multiple of alignof(double).
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&ObjReal(real)) % alignof(double), 0u);
  EXPECT_EQ(ObjReal(real), 2.5);
  _DisposeObjHandle(sym);
  _DisposeObjHandle(real);
}

TEST(ObjHandles, ResizeGrowsWithSlackKeepsContentsAndNeverShrinks) {
  Obj** h = AllocObjHandle(0);
  // A free block too small to split off is given whole: a request gets at most a header more.
  EXPECT_LE(_GetObjHandleSize(h), kObjBlockHeaderSize);
  _ResizeObjHandle(h, 16, 0);
  std::memcpy(*h, "fifteen letters", 16);
  Obj* body = *h;
  // A request that already fits leaves the body where it is and ignores the slack of 100; slack
  // counts only when the body has to grow.
  _ResizeObjHandle(h, 8, 100);
  EXPECT_EQ(*h, body);
  EXPECT_EQ(_GetObjHandleSize(h), 16);
  _ResizeObjHandle(h, 64, 32);
  // The body must hold 64 bytes plus the slack of 32; the block may be somewhat larger, so this is
  // a lower bound.
  EXPECT_GE(_GetObjHandleSize(h), 96);
  EXPECT_STREQ(reinterpret_cast<char*>(*h), "fifteen letters");
  _DisposeObjHandle(h);
}

TEST(ObjHandles, CopyIsANewHandleWithTheSameBytes) {
  Obj** original = NewObj('i', sizeof(uint32_t));
  ObjInt(original) = 4242;
  Obj** copy = original;
  // The copy function takes the address of a handle variable and replaces its value with the new
  // handle, which is why copy starts out equal to original.
  _ObjHandleCopy(&copy);
  EXPECT_NE(copy, original);
  EXPECT_NE(*copy, *original);
  EXPECT_EQ(ObjInt(copy), 4242u);
  ObjInt(copy) = 1;
  EXPECT_EQ(ObjInt(original), 4242u);
  _DisposeObjHandle(copy);
  _DisposeObjHandle(original);
}

TEST(ObjHandles, MasterPointersAreRecycledAndNeverShared) {
  std::vector<Obj**> handles;
  for (int i = 0; i < 450; ++i) handles.push_back(AllocObjHandle(8));
  std::vector<Obj**> sorted = handles;
  std::sort(sorted.begin(), sorted.end());
  // Sorting puts equal handles side by side, so a search for equal neighbours finds any handle
  // given out twice.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  Obj** last = handles.back();
  // The handle leaves the list before it is disposed of, so that the cleanup loop does not dispose
  // of it a second time.
  handles.pop_back();
  _DisposeObjHandle(last);
  Obj** again = AllocObjHandle(8);
  EXPECT_EQ(again, last);
  _DisposeObjHandle(again);
  for (Obj** h : handles) _DisposeObjHandle(h);
}

TEST(ObjHandles, HandlesMadeTogetherLieTogetherAfterScatteredFrees) {
  std::vector<Obj**> handles;
  for (int i = 0; i < 3000; ++i) handles.push_back(AllocObjHandle(8));
  // Freed in an order unrelated to their addresses.
  for (size_t i = 0; i < handles.size(); ++i) std::swap(handles[i], handles[(i * 7919) % handles.size()]);
  // The swaps above scatter the order by a fixed multiplier instead of a random source, so every
  // run frees in the same order.
  for (Obj** h : handles) _DisposeObjHandle(h);
  std::vector<Obj**> fresh;
  for (int i = 0; i < 200; ++i) fresh.push_back(AllocObjHandle(8));
  int near = 0;
  for (size_t i = 1; i < fresh.size(); ++i) {
    const auto a = reinterpret_cast<uintptr_t>(fresh[i - 1]), b = reinterpret_cast<uintptr_t>(fresh[i]);
    // Addresses are unsigned, so the smaller is taken from the larger; a negative difference would
    // wrap to a huge number.
    near += (a > b ? a - b : b - a) < 4096;
  }
  // The 200 handles form 199 neighbouring pairs, so up to 9 may lie far apart, for example where
  // one run of free handles ends and another begins.
  EXPECT_GE(near, 190);
  for (Obj** h : fresh) _DisposeObjHandle(h);
}

TEST(ObjHandles, BodyTooLargeForAnObjectBlockFailsCleanly) {
  // One byte below the limit passes the size check but fails in allocation, which raises an error
  // that can be caught. From the limit upwards, or below zero, the process ends instead.
  EXPECT_EQ(oCatchError([] { AllocObjHandle(kMaxObjHandleSize - 1); }), kErrOutOfMemory);
  Obj** h = AllocObjHandle(8);
  EXPECT_EQ(oCatchError([&] { _ResizeObjHandle(h, kMaxObjHandleSize - 1, 0); }), kErrOutOfMemory);
  // A failed resize leaves the handle with its old size, still usable and still to be disposed of.
  EXPECT_EQ(_GetObjHandleSize(h), 8);
  _DisposeObjHandle(h);
}

TEST(ObjHandlesDeathTest, UnrealisticSizesAreFatal) {
  EXPECT_DEATH(AllocObjHandle(-1), "AllocObjHandle");
  EXPECT_DEATH(AllocObjHandle(kMaxObjHandleSize), "AllocObjHandle");
  Obj** h = AllocObjHandle(8);
  // EXPECT_DEATH runs its statement in a child process, so h is untouched in this one and must
  // still be disposed of below.
  EXPECT_DEATH(_ResizeObjHandle(h, -1, 0), "ResizeObjHandle");
  EXPECT_DEATH(_ResizeObjHandle(h, kMaxObjHandleSize, 0), "ResizeObjHandle");
  _DisposeObjHandle(h);
}

// A handle disposed of twice is refused wherever it sits in its page of master pointers: a free
// one holds the free list, which read as an object reaches past the page's end.
TEST(ObjHandlesDeathTest, DisposingAHandleTwiceIsFatal) {
  std::vector<Obj**> handles;
  for (int i = 0; i < 600; ++i) handles.push_back(NewObj('i', 8));
  for (Obj** h : handles) EXPECT_FALSE(IsDisposedHandle(h));
  for (Obj** h : handles) DisposeObj(h);
  // IsDisposedHandle must give an answer for a freed handle, and all 600 are checked so that every
  // position they occupy is covered.
  for (Obj** h : handles) EXPECT_TRUE(IsDisposedHandle(h));
  EXPECT_DEATH(DisposeObj(handles.front()), "disposed handle");
  EXPECT_DEATH(DisposeObj(handles.back()), "disposed handle");
  EXPECT_DEATH(DisposeObjSilently(handles[300]), "disposed handle");
}

// ---- Flag tables and predicates ----
// Every type character for which the predicate holds.
std::string TypesWhere(bool (*predicate)(Obj**)) {
  // A single object without payload is given each type in turn, so only predicates that go by the
  // type alone can be tested this way.
  Obj** h = NewObj(' ', 0);
  std::string types;
  for (int t = kFirstObjType; t <= kLastObjType; ++t) {
    (*h)->type = static_cast<uint8_t>(t);
    if (predicate(h)) types += static_cast<char>(t);
  }
  _DisposeObjHandle(h);
  return types;
}

// TypesWhere collects characters in ascending order, so each expected string must be written in
// that order too. Comparing whole strings catches a missing type as well as an extra one.
TEST(ObjTypes, PredicatesHoldForExactlyTheirTypes) {
  struct Case {
    const char* name;
    bool (*predicate)(Obj**);
    const char* types;
  } cases[] = {
      {"IsProp", IsProp, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"IsTheory", IsTheory, "GMTZ"},
      {"IsGraph", IsGraph, "GZ"},
      {"IsEquation", IsEquation, "AC"},
      {"HasContings", HasContings, "CGZ"},
      {"IsBin", IsBin, "/:;<=>[\\]^_cdf"},
      {"IsUnary", IsUnary, "!%(-ajp{|"},
      {"IsNary", IsNary, "*+"},
      {"IsLeaf", IsLeaf, "'?`inrv"},
      {"IsCon", IsCon, "inr"},
      {"IsStrVal", IsStrVal, "'`n"},
      {"IsRelational", IsRelational, "<=>[\\]"},
      {"DrawsLeftToRight", DrawsLeftToRight, "*+,:;<=>ACDFHILNOPRSVXY[\\]_"},
      {"IsCached", IsCached, "ACDFGHILNOPRSVXYZ"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypesWhere(c.predicate), c.types) << c.name;
}

TEST(ObjTypes, BytesOutsideTheTypeRangeHaveNoBits) {
  for (unsigned type : {0u, 31u, 127u, 200u, 255u}) {
    EXPECT_EQ(ObjMapBits(type), 0) << type;
    EXPECT_EQ(xObjMapBits(type), 0) << type;
    EXPECT_FALSE(IsUnaryType(static_cast<unsigned char>(type))) << type;
  }
  // The tables start at the space character, so direct reads subtract 32, whereas ObjMapBits takes
  // the character itself and gives 0 outside the range.
  EXPECT_EQ(ObjMap['$' - 32], 0);
  EXPECT_EQ(ObjMap[',' - 32], 0);
  EXPECT_EQ(ObjMap['M' - 32], 0x03);
  EXPECT_EQ(xObjMap['n' - 32], 0x09);
  EXPECT_EQ(xObjMap['B' - 32], 0x00);
}

TEST(ObjTypes, FirstChildSlotAndOperandCountsByType) {
  Obj** h = NewObj(' ', 0);
  // Only the first pair needs its type spelled out; the list takes its element type from it. For
  // 'G' the children start at slot 71, so a loop from slot 0 would visit slots that are not
  // children.
  for (auto [type, first] : {std::pair{'M', 2}, {'G', 71}, {'Z', 96}, {'P', 0}, {'T', 1}, {'D', 1}, {'R', 1}, {'+', 0}}) {
    (*h)->type = static_cast<uint8_t>(type);
    EXPECT_EQ(FirstSubObj(h), first) << type;
  }
  _DisposeObjHandle(h);
  // The n-ary '+' and '*' report 2, the number of operands a new node starts with rather than a
  // limit.
  for (auto [type, operands] : {std::pair{'x', 4}, {'-', 1}, {'j', 1}, {'/', 2}, {'=', 2}, {')', 3}, {'+', 2}, {'*', 2}}) {
    EXPECT_EQ(NNewSubObjs(static_cast<unsigned char>(type)), operands) << type;
  }
}

TEST(ObjTypesDeathTest, TypesWithoutArityHaveNoOperandCount) {
  // Where char is signed, '\xC8' turns into a huge unsigned value here; the cast to unsigned char
  // brings it back to 200.
  for (unsigned type : {'$', ',', 'm', 'A', '\xC8'}) {
    EXPECT_DEATH(NNewSubObjs(static_cast<unsigned char>(type)), "NNEwSubObjs") << type;
  }
}

// ---- Per-type operation tables ----
int Twice(int x) { return 2 * x; }
int Negated(int x) { return -x; }
int Zero(int) { return 0; }

TEST(ObjMsgTables, RegisteredTypesDispatchAndOthersGetTheDefault) {
  ObjMsgTable<int(int)> table("UnTest", Zero);
  // Each character of the string is registered as a type of its own. The handlers give different
  // results for the arguments used, so a wrong dispatch shows in the value.
  table.Register("+*", Twice);
  table.Register('-', Negated);
  EXPECT_EQ(table['+'](21), 42);
  EXPECT_EQ(table['*'](4), 8);
  EXPECT_EQ(table['-'](3), -3);
  EXPECT_EQ(table['/'](3), 0);
  EXPECT_TRUE(table.HasOwnHandler('+'));
  table.Unregister('+');
  // Unregistering brings the default back: 21 now gives 0 from Zero instead of 42 from Twice.
  EXPECT_EQ(table['+'](21), 0);
  EXPECT_FALSE(table.HasOwnHandler('+'));
}

TEST(ObjMsgTablesDeathTest, MissingHandlerAndTypesOutsideTheTableAreFatal) {
  // constinit makes compilation fail unless the table can be initialised at compile time, so a
  // static table is ready before any code runs that registers handlers.
  static constinit ObjMsgTable<int(int)> table("UnTest");
  table.Register('+', Twice);
  EXPECT_DEATH(table['/'](1), "UnTest");
  ObjMsgTable<int(int)> withDefault("UnOther", Zero);
  // The default handler stands in only for types inside the table's range; outside it both lookup
  // and registration end the process with the table's name.
  for (unsigned type : {0u, 31u, 127u, 255u}) {
    EXPECT_DEATH(withDefault[type](1), "UnOther") << type;
  }
  EXPECT_DEATH(withDefault.Register(static_cast<unsigned char>(127), Twice), "UnOther");
}

}  // namespace

// Small builders and checks shared by the tree, copy and constructor tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/objects/constructors.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"

namespace treetest {

// A symbol leaf.
inline Obj** Sym(const char* name) {
  Obj** h = NewObj('\'', kObjTextSize);
  std::strncpy(ObjText(h), name, kObjTextSize - 1);
  ObjText(h)[kObjTextSize - 1] = 0;
  return h;
}

// A record of any type with count child slots (all empty) and extra raw words after them.
inline Obj** Record(unsigned char type, int count, int rawWords = 0) {
  Obj** h = NewObj(type, (count + rawWords) * kObjSlotSize);
  (*h)->count = count;
  for (int i = 0; i < count + rawWords; ++i) Slot(h, i).ptr = nullptr;
  return h;
}

// A compact text of a tree: leaves as their name or value, nodes as type(children), parentheses
// nodes as par(child), "_" for an empty slot.
inline std::string Show(Obj** h) {
  if (!h) return "_";
  switch ((*h)->type) {
    case '\'': return ObjText(h);
    case 'i': return std::to_string(ObjInt(h));
    default: break;
  }
  std::string s = (*h)->type == '(' ? "par" : std::string(1, static_cast<char>((*h)->type));
  s += '(';
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) s += (i > FirstSubObj(h) ? "," : "") + Show(SubObj(h, i));
  return s + ')';
}

// Every child's back-links match the slot that holds it, all the way down.
inline bool LinksConsistent(Obj** h) {
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) {
    Obj** c = SubObj(h, i);
    if (!c) continue;
    if ((*c)->parent != h || (*c)->index != i || !LinksConsistent(c)) return false;
  }
  return true;
}

inline long LiveBlocks() { return oGetObjChunkStats().blocksInUse; }

// Checks that a test frees every object block it takes.
class NoLeakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Master pointers come in blocks that are never given back: stock up on them first.
    std::vector<Obj**> spare;
    for (int i = 0; i < 4000; ++i) spare.push_back(AllocObjHandle(0));
    for (Obj** h : spare) _DisposeObjHandle(h);
    before_ = LiveBlocks();
  }
  void TearDown() override { EXPECT_EQ(LiveBlocks(), before_) << "object blocks leaked or freed twice"; }

 private:
  long before_ = 0;
};

}  // namespace treetest

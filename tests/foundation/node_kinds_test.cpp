// The node-kind table agrees with the flag table ObjMap and the operand counts of NNewSubObjs,
// and its lookup finds each row by its character and nothing else.
#include "foundation/objects/node_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/objects/obj.h"

namespace {

// The ObjMap bits a kind of each shape has.
unsigned char MapBitsOf(NodeShape shape) {
  switch (shape) {
    case NodeShape::kStatement: return kMapStatement;
    case NodeShape::kContainer: return kMapStatement | kMapContainer;
    case NodeShape::kLeaf: return kMapExpression | kMapLeaf;
    case NodeShape::kUnary: return kMapExpression | kMapUnary;
    case NodeShape::kBinary: return kMapExpression | kMapBinary;
    case NodeShape::kTernary: return kMapExpression | kMapTernary;
    case NodeShape::kNary: return kMapExpression | kMapNary;
    case NodeShape::kMatrix: return kMapExpression;
    case NodeShape::kNoArity:
    case NodeShape::kRetired: return 0;
  }
  // Reached by a shape that no case lists. With every bit set, the byte agrees with an ObjMap
  // entry only if that entry has every bit set too.
  return 0xFF;
}

bool IsOperatorShape(NodeShape shape) {
  return shape == NodeShape::kUnary || shape == NodeShape::kBinary || shape == NodeShape::kTernary ||
         shape == NodeShape::kNary;
}

std::string Quoted(unsigned type) { return std::string("'") + static_cast<char>(type) + "'"; }

// The walk goes over characters rather than rows, so a character that has ObjMap bits but no row
// fails as surely as a row whose bits differ.
TEST(NodeKinds, EveryCharacterHasTheObjMapBitsOfItsShape) {
  for (unsigned type = kFirstObjType; type <= kLastObjType; ++type) {
    const NodeKind* kind = FindNodeKind(static_cast<unsigned char>(type));
    EXPECT_EQ(ObjMapBits(type), kind ? MapBitsOf(kind->shape) : 0)
        << Quoted(type) << (kind ? std::string(" ") + kind->name : " (no kind)");
  }
}

TEST(NodeKinds, TypedOperatorsGetTheOperandsTheirRowsName) {
  for (const NodeKind& kind : NodeKinds()) {
    // NNewSubObjs ends the process for a type without an operand count, such as 'A', so rows of
    // other shapes must not reach it.
    if (!IsOperatorShape(kind.shape)) continue;
    EXPECT_EQ(NNewSubObjs(static_cast<unsigned char>(kind.type)), kind.operands) << kind.name;
  }
}

TEST(NodeKinds, StatementsAreTheCapitalLettersAndEveryLiveKindIsCopiedAndFreed) {
  for (const NodeKind& kind : NodeKinds()) {
    const bool statement = kind.shape == NodeShape::kStatement || kind.shape == NodeShape::kContainer;
    // Comparing the two conditions checks both directions: a statement outside A to Z fails, and
    // so does a capital letter whose row has an expression shape.
    EXPECT_EQ(statement, kind.type >= 'A' && kind.type <= 'Z') << kind.name;
    EXPECT_NE(kind.name[0], '\0') << Quoted(static_cast<unsigned char>(kind.type));
    EXPECT_EQ(kind.shape == NodeShape::kRetired, kind.ops == 0) << kind.name;
    // Every kind that a node can carry is copied and freed.
    if (kind.shape != NodeShape::kRetired) {
      // Masking and comparing with both bits requires both; a plain non-zero test would pass a
      // kind that has only one of them.
      EXPECT_EQ(kind.ops & (kOpDup | kOpDisp), kOpDup | kOpDisp) << kind.name;
    }
  }
}

TEST(NodeKinds, LookupFindsEachRowAndNothingOutsideTheTable) {
  // The address is compared, not the contents, so two rows with the same character fail: the
  // lookup can return only one of them.
  for (const NodeKind& kind : NodeKinds()) EXPECT_EQ(FindNodeKind(static_cast<unsigned char>(kind.type)), &kind);
  // 'E', 'e', '0' and '~' are printable characters without a row; the other values lie outside the
  // printable range, with 31 and 127 right at its edges.
  for (int type : {0, 31, int{'E'}, int{'e'}, int{'0'}, int{'~'}, 127, 200, 255})
    EXPECT_EQ(FindNodeKind(static_cast<unsigned char>(type)), nullptr) << type;
  EXPECT_STREQ(FindNodeKind(kNodeSum)->name, "sum");
  EXPECT_EQ(FindNodeKind(kNodeRoot)->operands, 2);
}

}  // namespace

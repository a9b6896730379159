// After the program's start-up, every per-operation table has a handler of its own exactly for
// the node kinds whose row in the foundation's kind table names it, and for no other character.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/started_program.h"
#include "display/commands/context_menus.h"
#include "display/input/hit_test.h"
#include "display/input/keys.h"
#include "display/math/size_draw.h"
#include "display/window/cursor_feedback.h"
#include "engine/algebra/collect.h"
#include "engine/algebra/expand.h"
#include "engine/calculus/derivative.h"
#include "engine/rules/equivalence.h"
#include "engine/simplify/canonical_order.h"
#include "engine/simplify/simplify.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/node_kinds.h"
#include "foundation/objects/tree.h"
#include "integrals/integrate.h"
#include "notebook/file/text_writer.h"
#include "numeric/evaluator/evaluator.h"

namespace {

// One per-operation table of any signature, as the check sees it.
struct TableView {
  // One bit of the mask in a kind row: the test finds whether a row names this table with
  // kind->ops & op.
  NodeOp op;
  const void* table;
  // The table's type is erased here, so this must be called with the table pointer stored beside
  // it and no other.
  bool (*hasOwn)(const void* table, unsigned type);
};

template <class Table>
TableView View(NodeOp op, const Table& table) {
  // The lambda captures nothing, so it converts to a plain function pointer. Its cast back to
  // Table is sound because the same instantiation took the address. Only that address is kept, so
  // the table must outlive the view.
  return {op, &table, [](const void* t, unsigned type) { return static_cast<const Table*>(t)->HasOwnHandler(type); }};
}

std::vector<TableView> AllTables() {
  // Pairs each operation with its table by hand. A table that NodeOpTables() names but this list
  // lacks is reported by the first loop of the test.
  return {View(kOpDup, DupMsg),           View(kOpDisp, DispMsg),         View(kOpEncode, EncodeMsg),
          View(kOpCalc, CalcMsg),         View(kOpSimplify, SimplifyMsg), View(kOpOrder, OrderMsg),
          View(kOpEquivalent, EquivalentMsg), View(kOpExpand, ExpandMsg), View(kOpCollect, CollectMsg),
          View(kOpDerivative, DerivativeMsg), View(kOpIntegral, IntegralMsg), View(kOpText, TextMsg),
          View(kOpSize, SizeMsg),         View(kOpDraw, DrawMsg),         View(kOpClick, ClickMsg),
          View(kOpRightClick, RClickMsg), View(kOpCursor, CursorMsg),     View(kOpKey, KeyMsg)};
}

const char* TableName(NodeOp op) {
  for (const NodeOpTable& t : NodeOpTables())
    if (t.op == op) return t.table;
  // Keeps a failure message printable when the operation is in no row.
  return "?";
}

std::string Kind(unsigned type) {
  // The lookup gives null for a character that is no node kind, and the text then says "no kind".
  const NodeKind* kind = FindNodeKind(static_cast<unsigned char>(type));
  return std::string(kind ? kind->name : "no kind") + " '" + static_cast<char>(type) + "'";
}

}  // namespace

TEST(NodeKinds, EveryTableHandlesTheKindsItsRowsName) {
  // Must exist before the tables are asked, because the start-up is what installs the handlers.
  const StartedProgram program("orvanta_node_kinds_home");
  const std::vector<TableView> tables = AllTables();
  for (const NodeOpTable& op : NodeOpTables())
    EXPECT_TRUE(std::any_of(tables.begin(), tables.end(), [&](const TableView& t) { return t.op == op.op; }))
        << op.table << " is named by the kind table but not checked here";

  for (const TableView& t : tables) {
    // The wider counter can step past kLastObjType even if that is the largest character value,
    // where an unsigned char would wrap round and loop for ever.
    for (unsigned type = kFirstObjType; type <= kLastObjType; ++type) {
      const NodeKind* kind = FindNodeKind(static_cast<unsigned char>(type));
      const bool handled = t.hasOwn(t.table, type);
      if (!kind) {
        EXPECT_FALSE(handled) << TableName(t.op) << " has a handler for '" << static_cast<char>(type)
                              << "', which is no node kind: add the kind to node_kinds.cpp or drop the handler";
      } else if (kind->ops & t.op) {
        EXPECT_TRUE(handled) << TableName(t.op) << " has no handler of its own for " << Kind(type)
                             << ", which its row in node_kinds.cpp says it must handle";
      } else if (kind->shape != NodeShape::kRetired) {
        // A retired kind reaches neither this check nor a failure: it may keep a handler its row
        // does not name. A table its row does name is still required by the branch above.
        EXPECT_FALSE(handled) << TableName(t.op) << " has a handler for " << Kind(type)
                              << " that its row in node_kinds.cpp does not name: add the table to the row";
      }
    }
  }
}


// The table of node kinds: one row per type character, and its lookup.
#include "foundation/objects/node_kinds.h"

#include <array>

#include "foundation/objects/obj.h"

namespace {

constexpr NodeOpTable kOpTables[] = {
    {kOpDup, "DupMsg"},           {kOpDisp, "DispMsg"},         {kOpEncode, "EncodeMsg"},
    {kOpCalc, "CalcMsg"},         {kOpSimplify, "SimplifyMsg"}, {kOpOrder, "OrderMsg"},
    {kOpEquivalent, "EquivalentMsg"}, {kOpExpand, "ExpandMsg"}, {kOpCollect, "CollectMsg"},
    {kOpDerivative, "DerivativeMsg"}, {kOpIntegral, "IntegralMsg"}, {kOpText, "TextMsg"},
    {kOpSize, "SizeMsg"},         {kOpDraw, "DrawMsg"},         {kOpClick, "ClickMsg"},
    {kOpRightClick, "RClickMsg"}, {kOpCursor, "CursorMsg"},     {kOpKey, "KeyMsg"},
};

// Operations every kind of a family shares.
constexpr uint32_t kTree = kOpDup | kOpDisp | kOpEncode | kOpEquivalent;  // copied, freed, compiled, compared
constexpr uint32_t kShown = kOpText | kOpSize | kOpDraw | kOpClick | kOpCursor | kOpKey;  // written and on screen
constexpr uint32_t kStatementOps = kTree | kShown | kOpRightClick;
constexpr uint32_t kMath = kTree | kShown | kOpSimplify | kOpOrder;
constexpr uint32_t kLeafOps = kMath | kOpCalc | kOpDerivative | kOpRightClick;  // a leaf opens its own context menu
constexpr uint32_t kOperator = kMath | kOpCalc | kOpRightClick;
// Operators of the algebra: worked out by the derivative, the integrator and expansion.
constexpr uint32_t kCalculus = kOpDerivative | kOpIntegral;
constexpr uint32_t kRelation = kOperator | kCalculus;  // the derivative and integral refuse them

using enum NodeShape;
constexpr int8_t kVary = kOperandsVary;

constexpr NodeKind kKinds[] = {
    // Statements: their slots and raw fields are the statement's own.
    {kNodeAssumption, "assumption", kStatement, 1, kStatementOps},  // expression in slot 0
    {kNodePageBreak, "page break", kStatement, 0, kStatementOps},
    {kNodeConclusion, "conclusion", kStatement, 1, kStatementOps},  // as an assumption, with steps
    {kNodeSurfacePlot, "surface plot", kStatement, kVary, kStatementOps},
    {kNodeFieldPlot, "field plot", kStatement, kVary, kStatementOps},
    {kNodeGraph, "graph", kContainer, kVary, kStatementOps},  // its plots after 71 raw slots
    {kNodeRule, "rule", kStatement, 2, kStatementOps},        // pattern and replacement
    {kNodeIndependence, "independence declaration", kStatement, kVary, kStatementOps},
    {kNodeCurvePlot, "curve plot", kStatement, kVary, kStatementOps},
    {kNodeMainTheory, "main theory", kContainer, 2, kStatementOps},  // a notebook's root
    {kNodeTable, "table", kStatement, kVary, kStatementOps},
    {kNodeContourPlot, "contour plot", kStatement, kVary, kStatementOps},
    // Never built here: pictures of files are read into comments.
    {kNodePicture, "picture", kStatement, 0, kTree | kOpKey},
    {kNodeComment, "comment", kStatement, 0, kStatementOps},
    {kNodeGrid, "grid", kStatement, kVary, kStatementOps},
    {kNodeScatterPlot, "scatter plot", kStatement, kVary, kStatementOps},
    {kNodeTheory, "theory", kContainer, 1, kStatementOps},  // a section or case
    {kNodeVarDef, "variable declaration", kStatement, kVary, kStatementOps},
    {kNodeAxis, "axis", kStatement, kVary, kStatementOps},
    {kNodeTagPlot, "tag plot", kStatement, kVary, kStatementOps},
    {kNodeGraph3D, "3-D graph", kContainer, kVary, kStatementOps},  // its plots after 96 raw slots
    // Leaves: the payload is text, a number or a declaration.
    {kNodeSymbol, "name", kLeaf, 0, kLeafOps},
    {kNodeUnknown, "empty placeholder", kLeaf, 0, kLeafOps | kOpIntegral},
    {kNodeWildcard, "wildcard", kLeaf, 0, kLeafOps},
    {kNodeInteger, "integer", kLeaf, 0, kLeafOps | kOpIntegral},
    {kNodeNumberText, "number text", kLeaf, 0, kLeafOps | kOpIntegral | kOpExpand},
    {kNodeReal, "real number", kLeaf, 0, kLeafOps | kOpIntegral},
    {kNodeVarRef, "variable", kLeaf, 0, kLeafOps | kOpIntegral},
    // Unary operators.
    {kNodeFactorial, "factorial", kUnary, 1, kOperator},
    {kNodeSqrt, "square root", kUnary, 1, kOperator | kCalculus | kOpExpand},
    {kNodeParens, "parentheses", kUnary, 1, kOperator | kCalculus},
    {kNodeNegate, "negation", kUnary, 1, kOperator | kCalculus | kOpExpand | kOpCollect},
    {kNodeAdjoint, "adjoint", kUnary, 1, kOperator | kOpExpand},
    // Typed with 3 slots as a definite integral.
    {kNodeIntegral, "integral", kUnary, 1, kOperator | kOpDerivative | kOpExpand},
    // Built with 2 or 3 slots in its operator forms; a form word follows the slots.
    {kNodeDerivative, "derivative", kUnary, 1, kOperator | kOpIntegral},
    {kNodeConditional, "conditional", kUnary, 1, kOperator},  // a matrix of value/condition rows
    {kNodeAbs, "absolute value", kUnary, 1, kOperator | kCalculus | kOpExpand},
    // Binary operators.
    {kNodeQuotient, "quotient", kBinary, 2, kOperator | kCalculus | kOpExpand | kOpCollect},
    {kNodeRange, "range", kBinary, 2, kMath | kOpRightClick},
    {kNodeCall, "function call", kBinary, 2, kOperator | kCalculus | kOpExpand},  // function, argument
    {kNodeLess, "less than", kBinary, 2, kRelation},
    {kNodeEqual, "equation", kBinary, 2, kRelation},
    {kNodeGreater, "greater than", kBinary, 2, kRelation},
    {kNodeLessEqual, "at most", kBinary, 2, kRelation},
    {kNodeNotEqual, "not equal", kBinary, 2, kRelation},
    {kNodeGreaterEqual, "at least", kBinary, 2, kRelation},
    {kNodePower, "power", kBinary, 2, kOperator | kCalculus | kOpExpand | kOpCollect},
    {kNodeIndex, "subscript", kBinary, 2, kOperator | kCalculus | kOpExpand},
    {kNodeCross, "cross product", kBinary, 2, kOperator | kOpExpand},
    {kNodeDot, "dot product", kBinary, 2, kOperator | kOpExpand},
    // A call of a predefined function in slot 0; never built here and never shown.
    {kNodeOldCall, "call without display", kBinary, 2, kTree | kOpSimplify | kOpOrder | kOpClick | kOpRightClick | kOpKey},
    // Three or more operands.
    {kNodeEvalAt, "value at a point", kTernary, 3, kOperator | kOpCollect},  // also built with 2
    {kNodeLimit, "limit", kTernary, 3, kOperator},  // typed with a direction word after the slots
    {kNodeSummation, "sum over a range", kTernary, 3, kMath | kOpRightClick | kOpDerivative},
    {kNodePiProduct, "product over a range", kTernary, 4, kOperator | kOpDerivative | kOpExpand},
    {kNodeProduct, "product", kNary, 2, kOperator | kCalculus | kOpExpand | kOpCollect},
    {kNodeSum, "sum", kNary, 2, kOperator | kCalculus | kOpExpand | kOpCollect},  // a - b is a + (-b)
    // Operands without an arity bit.
    {kNodeRoot, "root", kNoArity, 2, kOperator | kCalculus | kOpExpand},  // radicand, index
    {kNodeList, "list", kNoArity, kVary, kTree | kOpText | kOpKey},        // never laid out
    {kNodeMatrix, "matrix", kMatrix, kVary, kOperator | kOpCollect},
    // Characters the display's click, cursor and key tables still name; no node carries them.
    {'#', "retired", kRetired, 0, 0},
    {'&', "retired", kRetired, 0, 0},
};

// Row of each character 32..126 in kKinds, -1 for none.
constexpr std::array<int8_t, kObjTypeCount> BuildIndex() {
  std::array<int8_t, kObjTypeCount> index{};
  index.fill(-1);
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    const unsigned char type = static_cast<unsigned char>(kKinds[i].type);
    if (type < kFirstObjType || type > kLastObjType || index[type - kFirstObjType] >= 0) throw "bad node kind";
    index[type - kFirstObjType] = static_cast<int8_t>(i);
  }
  return index;
}
// Fails to compile when a row's character is out of range or named twice.
constexpr std::array<int8_t, kObjTypeCount> kIndex = BuildIndex();

}  // namespace

std::span<const NodeOpTable> NodeOpTables() { return kOpTables; }
std::span<const NodeKind> NodeKinds() { return kKinds; }

const NodeKind* FindNodeKind(unsigned char type) {
  if (type < kFirstObjType || type > kLastObjType) return nullptr;
  const int row = kIndex[type - kFirstObjType];
  return row < 0 ? nullptr : &kKinds[row];
}

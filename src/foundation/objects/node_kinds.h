// Node kinds: every type character an `Obj` can carry, its name, its shape and the per-operation
// tables that must have a handler of their own for it.
//
// A node's kind is its type character (`(*h)->type`). This is the one place that says what each
// character means; the arity bits of `ObjMap` (obj.h) and the per-operation tables of every layer
// must agree with it, and tests check that they do.
#pragma once

#include <cstdint>
#include <span>

// ---- Kinds by name ----
// Statements.
constexpr char kNodeAssumption = 'A';
constexpr char kNodePageBreak = 'B';
constexpr char kNodeConclusion = 'C';
constexpr char kNodeSurfacePlot = 'D';
constexpr char kNodeFieldPlot = 'F';
constexpr char kNodeGraph = 'G';
constexpr char kNodeRule = 'H';
constexpr char kNodeIndependence = 'I';
constexpr char kNodeCurvePlot = 'L';
constexpr char kNodeMainTheory = 'M';
constexpr char kNodeTable = 'N';
constexpr char kNodeContourPlot = 'O';
constexpr char kNodePicture = 'P';
constexpr char kNodeComment = 'Q';
constexpr char kNodeGrid = 'R';
constexpr char kNodeScatterPlot = 'S';
constexpr char kNodeTheory = 'T';
constexpr char kNodeVarDef = 'V';
constexpr char kNodeAxis = 'X';
constexpr char kNodeTagPlot = 'Y';
constexpr char kNodeGraph3D = 'Z';
// Leaves.
constexpr char kNodeSymbol = '\'';
constexpr char kNodeUnknown = '?';
constexpr char kNodeWildcard = '`';
constexpr char kNodeInteger = 'i';
constexpr char kNodeNumberText = 'n';
constexpr char kNodeReal = 'r';
constexpr char kNodeVarRef = 'v';
// Unary operators.
constexpr char kNodeFactorial = '!';
constexpr char kNodeSqrt = '%';
constexpr char kNodeParens = '(';
constexpr char kNodeNegate = '-';
constexpr char kNodeAdjoint = 'a';
constexpr char kNodeIntegral = 'j';
constexpr char kNodeDerivative = 'p';
constexpr char kNodeConditional = '{';
constexpr char kNodeAbs = '|';
// Binary operators.
constexpr char kNodeQuotient = '/';
constexpr char kNodeRange = ':';
constexpr char kNodeCall = ';';
constexpr char kNodeLess = '<';
constexpr char kNodeEqual = '=';
constexpr char kNodeGreater = '>';
constexpr char kNodeLessEqual = '[';
constexpr char kNodeNotEqual = '\\';
constexpr char kNodeGreaterEqual = ']';
constexpr char kNodePower = '^';
constexpr char kNodeIndex = '_';
constexpr char kNodeCross = 'c';
constexpr char kNodeDot = 'd';
constexpr char kNodeOldCall = 'f';
// Operators of three or more operands.
constexpr char kNodeEvalAt = ')';
constexpr char kNodeLimit = 'l';
constexpr char kNodeSummation = 's';
constexpr char kNodePiProduct = 'x';
constexpr char kNodeProduct = '*';
constexpr char kNodeSum = '+';
// Built by code only: no arity bit in ObjMap.
constexpr char kNodeRoot = '$';
constexpr char kNodeList = ',';
constexpr char kNodeMatrix = 'm';

// ---- Shape ----
enum class NodeShape : uint8_t {
  kStatement,  // a notebook statement: its own slots and raw fields
  kContainer,  // a statement that holds statements (theories, graphs)
  kLeaf,       // no slots; its payload starts where the slots would
  kUnary,      // ObjMap arity bits, as NNewSubObjs reads them
  kBinary,
  kTernary,
  kNary,
  kMatrix,   // rows x cols element slots, then the dimension word
  kNoArity,  // operands, but no arity bit: built by code, never typed as an operator
  kRetired,  // never built
};

// Operands a new node gets when it does not vary.
constexpr int8_t kOperandsVary = -1;

// ---- Per-operation tables ----
// One bit per `ObjMsgTable` of the program; a kind's `ops` names those that must have a handler
// of their own for it (the table's default is not enough).
enum NodeOp : uint32_t {
  kOpDup = 1u << 0,          // DupMsg: copy a tree (foundation)
  kOpDisp = 1u << 1,         // DispMsg: dispose of a tree (foundation)
  kOpEncode = 1u << 2,       // EncodeMsg: knowledge compilation (foundation)
  kOpCalc = 1u << 3,         // CalcMsg: numeric evaluation (numeric)
  kOpSimplify = 1u << 4,     // SimplifyMsg (engine)
  kOpOrder = 1u << 5,        // OrderMsg: canonical order (engine)
  kOpEquivalent = 1u << 6,   // EquivalentMsg: structural equivalence (engine)
  kOpExpand = 1u << 7,       // ExpandMsg (engine)
  kOpCollect = 1u << 8,      // CollectMsg (engine)
  kOpDerivative = 1u << 9,   // DerivativeMsg (engine)
  kOpIntegral = 1u << 10,    // IntegralMsg (integrals)
  kOpText = 1u << 11,        // TextMsg: the notebook text writer (notebook)
  kOpSize = 1u << 12,        // SizeMsg: layout (display)
  kOpDraw = 1u << 13,        // DrawMsg (display)
  kOpClick = 1u << 14,       // ClickMsg: hit-testing (display)
  kOpRightClick = 1u << 15,  // RClickMsg: the context menu (display)
  kOpCursor = 1u << 16,      // CursorMsg: cursor feedback (display)
  kOpKey = 1u << 17,         // KeyMsg: typing (display)
};

// The name of the table of one operation bit.
struct NodeOpTable {
  NodeOp op;
  const char* table;
};
// Every operation bit, in bit order.
std::span<const NodeOpTable> NodeOpTables();

// ---- The table ----
struct NodeKind {
  char type;
  const char* name;  // what the kind is, in a few words
  NodeShape shape;
  int8_t operands;  // slots a new node gets (NNewSubObjs for typed operators), or kOperandsVary
  uint32_t ops;     // NodeOp bits
};

// Every kind, ordered by kind family as the constants above.
std::span<const NodeKind> NodeKinds();
// The kind of a type character; null for a character that is no kind.
const NodeKind* FindNodeKind(unsigned char type);

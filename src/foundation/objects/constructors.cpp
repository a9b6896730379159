// Constructors of expression nodes: by arity, matrices, and shorthands named after the operation.
#include "foundation/objects/constructors.h"

#include <initializer_list>

#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/tree.h"

namespace {

// A node with count empty slots and extra raw bytes after them.
Obj** NewEmptyNode(unsigned char type, int32_t count, long rawBytes) {
  // The raw bytes lie directly behind the last slot and are not counted, so code that goes by
  // count never takes them for operands.
  Obj** h = NewObj(type, count * kObjSlotSize + rawBytes);
  (*h)->count = count;
  // Slots are cleared at once because NewNary and NewMatrix hand the node out unfilled, and null
  // is what marks a slot as empty.
  for (int32_t i = 0; i < count; ++i) SubObj(h, i) = nullptr;
  return h;
}

void DisposeAll(std::initializer_list<Obj**> operands) {
  for (Obj** operand : operands) DisposeObjSilently(operand);
}

// Stores the operands in slots 0.. of a fresh node.
Obj** Fill(Obj** node, std::initializer_list<Obj**> operands) {
  int i = 0;
  for (Obj** operand : operands) SetObj(node, i++, operand);
  return node;
}

// A node of type over the operands, owning them whether or not it can be made.
Obj** NodeOf(unsigned char type, std::initializer_list<Obj**> operands) {
  Obj** node;
  try {
    node = NewEmptyNode(type, static_cast<int32_t>(operands.size()), 0);
  } catch (...) {
    // The caller gave up its operands when it made the call, so they are freed here before the
    // error travels on; otherwise nobody would own them.
    DisposeAll(operands);
    throw;
  }
  return Fill(node, operands);
}

// A rows x cols matrix of the operands in row-major order, owning them as NodeOf does.
Obj** MatrixOf(int32_t rows, int32_t cols, std::initializer_list<Obj**> operands) {
  // The list must hold exactly rows * cols operands: Fill goes by the list's length and does not
  // look at the matrix's dimensions.
  Obj** m;
  try {
    m = NewMatrix(rows, cols);
  } catch (...) {
    DisposeAll(operands);
    throw;
  }
  return Fill(m, operands);
}

}  // namespace

Obj** NewUn(unsigned char type, Obj** a) { return NodeOf(type, {a}); }
Obj** NewBin(unsigned char type, Obj** a, Obj** b) { return NodeOf(type, {a, b}); }

Obj** NewNary(unsigned char type, int32_t n) {
  // A negative count is a programming error and ends in the fatal assertion, while too large a
  // count is an ordinary error that a frame can catch.
  if (n < 0) oAssertionFailure("NewNary");
  if (n > kMaxOperands) oError(kErrTooManyOperands);
  return NewEmptyNode(type, n, 0);
}

Obj** NewMatrix(int32_t rows, int32_t cols) {
  // The product is taken in 64 bits because two dimensions that pass the single checks can still
  // overflow 32: 65,535 x 65,535 is 4,294,836,225. A zero dimension is accepted and gives a matrix
  // without elements.
  if (rows < 0 || cols < 0 || rows > kMaxMatrixDimension || cols > kMaxMatrixDimension ||
      int64_t{rows} * cols > kMaxOperands)
    oError(kErrTooManyOperands);
  const int32_t n = rows * cols;
  Obj** m = NewEmptyNode('m', n, kObjSlotSize);
  // Rows go in the high 16 bits and columns in the low 16, so 2 x 3 is stored as 2 * 65,536 + 3 =
  // 131,075. The unsigned casts keep a row count of 32,768 or more from shifting into a sign bit.
  SlotWord(m, n) = static_cast<intptr_t>(static_cast<uint32_t>(rows) << 16 | static_cast<uint32_t>(cols));
  return m;
}

void GetDimensions(Obj** m, int* rows, int* cols) {
  if (!m || (*m)->type != 'm') oAssertionFailure("GetDimensions");
  // The dimension word sits at index count, just past the elements, so count must stay as
  // NewMatrix set it.
  const auto word = static_cast<uint32_t>(SlotWord(m, (*m)->count));
  *rows = static_cast<int>(word >> 16);
  *cols = static_cast<int>(word & 0xFFFF);
}

Obj** nPlus(Obj** a, Obj** b) { return NodeOf('+', {a, b}); }
Obj** nPlus(Obj** a, Obj** b, Obj** e) { return NodeOf('+', {a, b, e}); }
Obj** nPlus(Obj** a, Obj** b, Obj** e, Obj** d) { return NodeOf('+', {a, b, e, d}); }
Obj** nMinus(Obj** a, Obj** b) { return NewBin('+', a, NewUn('-', b)); }
Obj** nTimes(Obj** a, Obj** b) { return NodeOf('*', {a, b}); }
Obj** nTimes(Obj** a, Obj** b, Obj** e) { return NodeOf('*', {a, b, e}); }
Obj** nTimes(Obj** a, Obj** b, Obj** e, Obj** d) { return NodeOf('*', {a, b, e, d}); }
Obj** nDiv(Obj** a, Obj** b) { return NewBin('/', a, b); }
Obj** nRecip(Obj** a) { return NewBin('/', nOne(), a); }
Obj** nPower(Obj** a, Obj** b) { return NewBin('^', a, b); }
Obj** nSquare(Obj** a) { return NewBin('^', a, nTwo()); }
Obj** nCubeRoot(Obj** a) { return NewBin('^', a, NewBin('/', nOne(), nThree())); }
Obj** nSqrt(Obj** a) { return NewUn('%', a); }
Obj** nRoot(Obj** a, Obj** b) { return NewBin('$', a, b); }
Obj** nAbs(Obj** a) { return NewUn('|', a); }
Obj** nNegate(Obj** a) { return NewUn('-', a); }
Obj** nIndex(Obj** a, Obj** b) { return NewBin('_', a, b); }
Obj** nRange(Obj** a, Obj** b) { return NewBin(':', a, b); }
Obj** nEqual(Obj** a, Obj** b) { return NewBin('=', a, b); }
Obj** nFcall(int id, Obj** a) {
  Obj** function;
  try {
    function = NewPredef(id);  // may ask the user and be cancelled
  } catch (...) {
    // No node holds the operand yet, so a cancelled look-up has to free it here. Once NewBin is
    // called, it answers for both.
    DisposeAll({a});
    throw;
  }
  return NewBin(';', function, a);
}
Obj** nFFcall(Obj** f, Obj** a) { return NewBin(';', f, a); }
Obj** nList(Obj** a) { return MatrixOf(1, 1, {a}); }
Obj** nList(Obj** a, Obj** b) { return MatrixOf(1, 2, {a, b}); }
Obj** nList(Obj** a, Obj** b, Obj** e) { return MatrixOf(1, 3, {a, b, e}); }
// Each row pairs a value with its condition: slots 0 and 1 hold a and b, slots 2 and 3 hold e and
// d.
Obj** nConditional(Obj** a, Obj** b, Obj** e, Obj** d) { return NewUn('{', MatrixOf(2, 2, {a, b, e, d})); }
Obj** nTriConditional(Obj** a, Obj** b, Obj** p, Obj** d, Obj** e, Obj** f) {
  return NewUn('{', MatrixOf(3, 2, {a, b, p, d, e, f}));
}

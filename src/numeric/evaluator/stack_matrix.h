// Vectors and matrices on the value stack: element views, assembly, transposes, products, indexing, LU.
//
// A `StackMatrix` views one entry (not owned). A scalar viewed as a matrix is 1 x 1; stretched by
// SquareStackMatrix it stands for that scalar times the identity (both strides 0). Views point
// into the stack and are invalid after DropStack. Results are built in a `MatrixBlock` that owns
// its bytes; Replace drops the operands and pushes the block as one entry.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/cx.h"

// Index origin of subscripts written in expressions.
constexpr int MatStart = 1;

enum : short {
  kErrDotShape = 13218,
  kErrCrossShape = 13219,
  kErrTensor = 13232,
  kErrProductShape = 13233,
  kErrNotSquare = 13234,
  kErrIndexShape = 13235,
  kErrSingular = 13236,
};

struct StackMatrix {
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t elemSize = 0;   // bytes between neighbours in a row; 0 for a scaled identity
  int32_t rowStride = 0;  // bytes between rows; 0 for a scaled identity
  unsigned char type = 0;
  unsigned char* data = nullptr;
  unsigned char* header = nullptr;
  bool IsIdentity() const { return rowStride == 0; }
};

// A result matrix under construction: a stack-entry image (header and elements) with its view.
class MatrixBlock {
 public:
  // 13248 when a dimension does not fit a stack header.
  MatrixBlock(unsigned char type, int rows, int cols);
  StackMatrix& view() { return m_; }
  // Drops the n entries on top of the stack and pushes this block, a 1 x 1 block as a scalar
  // when asked.
  void Replace(int n, bool scalarWhen1x1 = false);

 private:
  std::vector<unsigned char> bytes_;
  StackMatrix m_;
};

// The view of the k-th entry from the top; 13232 for a third dimension.
void SetStackMatrix(StackMatrix* m, int k);
// A scalar's view becomes the n x n identity times that scalar.
void SquareStackMatrix(StackMatrix* m, int n);
// A vector entry: one row or one column (a 1 x 1 matrix included; scalars are not).
bool IsVectorEntry(const unsigned char* e);
// Rows and columns of a stack entry (a one-dimension vector is one row); 0 x 0 for a scalar.
void EntryDimensions(const unsigned char* e, int* rows, int* cols);

double GetSMReal(const StackMatrix& m, int i, int j);
void SetSMReal(StackMatrix& m, int i, int j, double x);
cx GetSMComplex(const StackMatrix& m, int i, int j);
void SetSMComplex(StackMatrix& m, int i, int j, double re, double im);
// Pushes element i * cols + j of a stack entry as a scalar of its type.
void PushElement(const unsigned char* entry, int i, int j);

// rows x cols scalars (the deepest first) become one matrix of their widest type.
void ScalarToMatrixStack(int rows, int cols);
// An integer matrix on top becomes real; other entries are left alone.
void MakeMatrixReal();
void TransposeStack(bool conj);
// Conjugate transpose; a scalar is conjugated.
void AdjointStack();
// second . top without conjugation; 13218 unless both are vectors of one length.
void DotProdStack();
// second x top; length 2 gives a scalar, length 3 a vector shaped like the top; 13219 otherwise.
void CrossProdStack();
// Pops an index: a scalar (single, i) or a pair (i, j), each less MatStart; 13235 otherwise.
void IndexInterp(int* i, int* j, bool* single);
// The element, row or NaN of the base on top at the given index; the base is replaced.
void IndexStack(int i, int j, bool single);
// second, top -> top x second; 13233 when the inner dimensions differ.
void CalcMatrixMultiply();
// The entries k (a 1 x 1 factor) and the other of the top two -> their product.
void ScalarMatrixMultiply(int scalarEntry);
// Crout decomposition of the square real or complex matrix on top, in place, with partial
// pivoting. With wantDet the matrix is replaced by its determinant. Answers false when a pivot
// vanishes (the matrix is singular); the determinant is then exactly 0.
bool LUDecompStack(unsigned char* indx, bool wantDet);
// The LU form on top is replaced by the inverse of the matrix it came from.
void LUBackSubStack(const unsigned char* indx);

// Vectors and matrices on the value stack: views, assembly, transposes, products, indexing and LU.
#include "numeric/evaluator/stack_matrix.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/objects/real_utils.h"
#include "foundation/shell_services.h"
#include "numeric/functions/complex.h"
#include "numeric/evaluator/stack_arith.h"
#include "numeric/evaluator/value_stack.h"

namespace {

// The kind codes rise from integer '1' through real '2' to complex '3', so the larger byte names a
// kind that can hold both values.
unsigned char Wider(unsigned char a, unsigned char b) { return a > b ? a : b; }

// The element kinds the generic matrix code runs on.
double Load(double*, const unsigned char* p) { return ReadReal(p); }
// The unnamed pointer is not read; its type picks the overload, which lets SquareCopy choose real
// or complex loading by passing a null T*.
cx Load(cx*, const unsigned char* p) { return ReadComplex(p); }
void Store(unsigned char* p, double x) { WriteReal(p, x); }
void Store(unsigned char* p, cx z) { WriteComplex(p, z); }
double Mul(double a, double b) { return a * b; }
cx Mul(cx a, cx b) { return cMult(a, b); }
double Sub(double a, double b) { return a - b; }
cx Sub(cx a, cx b) { return cSub(a, b); }
double Magnitude(double a) { return std::fabs(a); }
double Magnitude(cx a) { return cAbs(a); }
double Recip(double a) { return 1 / a; }
cx Recip(cx a) { return cRecip(a); }
template <class T> T FromReal(double x) { return x; }
template <> cx FromReal<cx>(double x) { return {x, 0}; }
template <class T> T One() { return FromReal<T>(1); }
template <class T> T Zero() { return FromReal<T>(0); }
void PushScalar(double x) { PushReal(x); }
void PushScalar(cx z) { PushComplex(z); }

// A square matrix of an entry copied into aligned, row-major elements, so that the loops below
// read it directly; Save writes it back.
template <class T>
struct SquareCopy {
  // sizeof(T) is the byte step between elements, so T must match the entry's kind: double for
  // real, cx for complex. LUDecompStack makes that choice from the header.
  SquareCopy(const unsigned char* data, int n) : n(n), e(static_cast<size_t>(n) * n) {
    for (size_t k = 0; k < e.size(); ++k) e[k] = Load(static_cast<T*>(nullptr), data + k * sizeof(T));
  }
  T& operator()(int i, int j) { return e[static_cast<size_t>(i) * n + j]; }
  const T* row(int i) const { return e.data() + static_cast<size_t>(i) * n; }
  void Save(unsigned char* data) const {
    for (size_t k = 0; k < e.size(); ++k) Store(data + k * sizeof(T), e[k]);
  }
  int n;
  std::vector<T> e;
};

// sum - row[0] col[0] - ... - row[m-1] col[m-1], in that order.
template <class T>
T SubtractProducts(T sum, const T* row, const T* col, int m) {
  // With m = 0 the sum comes back unchanged, which is how the first row and the first column pass
  // through Decompose.
  for (int k = 0; k < m; ++k) sum = Sub(sum, Mul(row[k], col[k]));
  return sum;
}

// Crout's decomposition with implicit pivoting. Column j is worked on in a contiguous copy; the
// operations and their order are those of the textbook loops over the matrix itself.
template <class T>
bool Decompose(unsigned char* entry, unsigned char* indx, bool wantDet) {
  // The result overwrites the elements: U on and above the diagonal, the multipliers of L below
  // it, L's diagonal of ones implied. For rows (1, 2) and (4, 4) the measures 1/2 and 4/4 choose
  // row 1; after the swap the multiplier is 0.25 and the second pivot 2 - 0.25 * 4 = 1. The
  // determinant is 4 * 1 * -1 = -4.
  const int n = entry[1];
  SquareCopy<T> a(entry + 4, n);
  std::array<double, kMaxStackDimension + 1> scale{};
  std::array<double, kMaxStackDimension + 1> colMax{};
  // Both maxima come from the matrix before elimination: the row maxima weigh the pivot
  // candidates, the column maxima set the size below which a pivot counts as lost.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double v = Magnitude(a(i, j));
      if (v > scale[i]) scale[i] = v;
      if (v > colMax[j]) colMax[j] = v;
    }
  std::vector<T> col(static_cast<size_t>(n));
  bool singular = false;
  double sign = 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) col[i] = a(i, j);
    // Rows must go downwards, because col[i] needs the finished U values col[0] to col[i-1].
    // Nothing is divided here since L has ones on its diagonal.
    for (int i = 0; i < j; ++i) col[i] = SubtractProducts(col[i], a.row(i), col.data(), i);
    int pivot = j;
    // Starting below zero lets a candidate measuring 0 be accepted. A NaN measure fails the
    // comparison below, so if every measure is NaN the pivot stays at row j.
    double best = -1;
    for (int i = j; i < n; ++i) {
      // The products use just the first j entries of col, which are final by now, so overwriting
      // col[i] cannot disturb the rows after it.
      const T sum = SubtractProducts(col[i], a.row(i), col.data(), j);
      col[i] = sum;
      // Implicit pivoting: the candidate measured against the largest element of its row (an
      // infinite candidate in a row whose largest element is infinite measures 1).
      double measure = scale[i] > 0 ? Magnitude(sum) / scale[i] : 0;
      if (std::isinf(scale[i]) && std::isinf(Magnitude(sum))) measure = 1;
      // On a tie the later row wins.
      if (measure >= best) {
        best = measure;
        pivot = i;
      }
    }
    for (int i = 0; i < n; ++i) a(i, j) = col[i];
    if (pivot != j) {
      // Whole rows are exchanged, including the multipliers already stored to the left of column
      // j, so that L stays consistent with the new row order.
      for (int k = 0; k < n; ++k) std::swap(a(pivot, k), a(j, k));
      sign = -sign;
      // A one-way copy is enough: the displaced row takes its scale along, and scale[j] is not
      // read again because later columns look only at rows below j.
      scale[pivot] = scale[j];
    }
    // Position j records the row exchanged with j at this step, not a finished permutation.
    // SubstituteColumns has to replay these exchanges in the same order.
    indx[j] = static_cast<unsigned char>(pivot);
    // A pivot lost in the rounding of its column's own magnitude is a zero pivot (a column
    // holding an infinity has no such measure: only an exact 0 is lost there).
    const double lost = n * DBL_EPSILON * colMax[j];
    const double pivotSize = Magnitude(a(j, j));
    // For n = 2 and a column maximum of 4 the limit is about 1.8e-15. The flag stays set for the
    // remaining columns, which then skip the division, so a singular result is no usable LU form.
    if (pivotSize == 0 || (std::isfinite(lost) && pivotSize <= lost)) singular = true;
    if (singular) continue;
    const T r = Recip(a(j, j));
    for (int i = j + 1; i < n; ++i) a(i, j) = Mul(a(i, j), r);
    oTakeABreath();
  }
  a.Save(entry + 4);
  if (!wantDet) return !singular;
  T det = One<T>();
  if (!singular) {
    // L contributes a factor of 1, so the determinant is the product of U's diagonal, with its
    // sign turned once for each row exchange.
    for (int i = 0; i < n; ++i) det = Mul(det, a(i, i));
    det = Mul(det, FromReal<T>(sign));
  } else {
    det = Zero<T>();
  }
  // The determinant was computed from the copy, so the entry can go first; the entry pointer must
  // not be used after this.
  DropStack(0, 1);
  PushScalar(det);
  return !singular;
}

// Columns of the inverse solved together: each column's sums in the order of the textbook
// substitution, the columns side by side so that their independent chains overlap.
constexpr int kColumnBlock = 4;

// Forward and back substitution for columns c .. c + width - 1; x holds row i of the block at
// x[i * kColumnBlock].
template <class T>
void SubstituteColumns(SquareCopy<T>& a, const unsigned char* indx, int c, int width, T* x) {
  const int n = a.n;
  // The block starts as columns c onwards of the identity. Columns past width are filled with
  // zeros, so the inner loops can keep a fixed width; BackSubstitute does not store them.
  for (int i = 0; i < n; ++i)
    for (int w = 0; w < kColumnBlock; ++w) x[i * kColumnBlock + w] = i == c + w && w < width ? One<T>() : Zero<T>();
  for (int i = 0; i < n; ++i) {
    // Forward substitution replays the recorded exchange while it solves: row p supplies the value
    // for row i, and row i's old value moves to p for a later step. Since p >= i, no solved row is
    // overwritten.
    const int p = indx[i];
    T sum[kColumnBlock];
    for (int w = 0; w < kColumnBlock; ++w) {
      sum[w] = x[p * kColumnBlock + w];
      x[p * kColumnBlock + w] = x[i * kColumnBlock + w];
    }
    const T* row = a.row(i);
    for (int k = 0; k < i; ++k)
      for (int w = 0; w < kColumnBlock; ++w) sum[w] = Sub(sum[w], Mul(row[k], x[k * kColumnBlock + w]));
    for (int w = 0; w < kColumnBlock; ++w) x[i * kColumnBlock + w] = sum[w];
  }
  // Back substitution runs upwards because row i needs the final values of all rows below it. Its
  // reciprocal needs a nonzero diagonal, so the decomposition must have answered true.
  for (int i = n - 1; i >= 0; --i) {
    T sum[kColumnBlock];
    for (int w = 0; w < kColumnBlock; ++w) sum[w] = x[i * kColumnBlock + w];
    const T* row = a.row(i);
    for (int k = i + 1; k < n; ++k)
      for (int w = 0; w < kColumnBlock; ++w) sum[w] = Sub(sum[w], Mul(row[k], x[k * kColumnBlock + w]));
    const T r = Recip(a(i, i));
    for (int w = 0; w < kColumnBlock; ++w) x[i * kColumnBlock + w] = Mul(sum[w], r);
  }
}

// Writes only the elements of inverse, so its header must already carry the same kind and
// dimensions as lu. The columns go in blocks: n = 6 takes one block of width 4 and one of width 2.
template <class T>
void BackSubstitute(const unsigned char* lu, unsigned char* inverse, const unsigned char* indx) {
  const int n = lu[1];
  SquareCopy<T> a(lu + 4, n);
  std::vector<T> x(static_cast<size_t>(n) * kColumnBlock);
  for (int c = 0; c < n; c += kColumnBlock) {
    const int width = std::min(kColumnBlock, n - c);
    SubstituteColumns(a, indx, c, width, x.data());
    for (int i = 0; i < n; ++i)
      for (int w = 0; w < width; ++w) Store(inverse + 4 + (static_cast<size_t>(i) * n + c + w) * sizeof(T), x[i * kColumnBlock + w]);
    oTakeABreath();
  }
}

// Pushes b_j a_i - b_i a_j for the vectors a (second) and b (top) lying at the given entries.
void Cofactor2(const unsigned char* b, const unsigned char* a, int i, int j) {
  // Row 0 makes the second index a flat position, so rows, columns and one-dimension vectors are
  // read alike. For a = (1, 2), b = (3, 4), i = 0, j = 1 the result is 1 * 4 - 3 * 2 = -2.
  PushElement(a, 0, i);
  PushElement(b, 0, j);
  MultStack();
  PushElement(a, 0, j);
  PushElement(b, 0, i);
  MultStack();
  NegStack();
  AddStack();
}

// Vector length of an entry, 0 when it is not a vector.
int VectorLength(const unsigned char* e) {
  if (!IsVectorEntry(e)) return 0;
  int rows, cols;
  EntryDimensions(e, &rows, &cols);
  return rows * cols;
}

}  // namespace

MatrixBlock::MatrixBlock(unsigned char type, int rows, int cols) {
  // The range is checked before the dimensions are narrowed to single header bytes below.
  if (rows < 1 || cols < 1 || rows > kMaxStackDimension || cols > kMaxStackDimension) oError(kErrStackFull);
  const int size = ScalarLength(type);
  bytes_.assign(4 + static_cast<size_t>(size) * rows * cols, 0);
  bytes_[0] = type;
  bytes_[1] = static_cast<unsigned char>(rows);
  bytes_[2] = static_cast<unsigned char>(cols);
  // The view points into bytes_, so that vector must not be resized later, and a copied block
  // would still view the original's bytes.
  m_ = {rows, cols, size, size * cols, type, bytes_.data() + 4, bytes_.data()};
}

// The block's bytes lie outside the stack, so the operands can be dropped before the result is
// pushed. Views of those operands are invalid from then on.
void MatrixBlock::Replace(int n, bool scalarWhen1x1) {
  if (scalarWhen1x1 && m_.rows == 1 && m_.cols == 1) bytes_[1] = bytes_[2] = 0;
  DropStack(0, n);
  PushBytes(bytes_.data(), static_cast<long>(bytes_.size()) - 4, bytes_.data() + 4);
}

bool IsVectorEntry(const unsigned char* e) {
  // A zero second dimension marks a one-dimension vector; otherwise one of the two dimensions must
  // be 1.
  return e[1] != 0 && e[3] == 0 && (e[2] == 0 || e[1] == 1 || e[2] == 1);
}

void EntryDimensions(const unsigned char* e, int* rows, int* cols) {
  if (e[1] == 0) {
    *rows = *cols = 0;
  } else if (e[2] == 0) {
    *rows = 1;
    *cols = e[1];
  } else {
    *rows = e[1];
    *cols = e[2];
  }
}

void SetStackMatrix(StackMatrix* m, int k) {
  unsigned char* e = GetEntry(k);
  if (e[3] != 0) oError(kErrTensor);
  // A one-dimension vector is refused, as its header does not say whether it is a row or a column.
  // A scalar passes and gets nonzero strides, so it is not taken for an identity until
  // SquareStackMatrix stretches it.
  if (e[1] != 0 && e[2] == 0) oAssertionFailure("SetStackMatrix");
  const int size = ScalarLength(e[0]);
  const int rows = e[1] ? e[1] : 1;
  const int cols = e[1] ? e[2] : 1;
  *m = {rows, cols, size, size * cols, e[0], e + 4, e};
}

// With both strides 0 every index reaches the one stored number, and the getters answer 0 off the
// diagonal. A 5 stretched to n = 3 reads 5 at (2, 2) and 0 at (0, 1). The view must come from a 1
// x 1 operand.
void SquareStackMatrix(StackMatrix* m, int n) {
  m->rows = m->cols = n;
  m->elemSize = m->rowStride = 0;
}

namespace {
const unsigned char* ElementAt(const StackMatrix& m, int i, int j) {
  return m.data + j * m.elemSize + long{i} * m.rowStride;
}
}  // namespace

double GetSMReal(const StackMatrix& m, int i, int j) {
  if (m.IsIdentity() && i != j) return 0;
  const unsigned char* p = ElementAt(m, i, j);
  if (m.type == kStackInt) return ReadInt(p);
  if (m.type == kStackReal) return ReadReal(p);
  oAssertionFailure("GetSMReal");
}

// Writes take effect in real and complex views; an integer view is left unchanged, so results
// filled through this need a real or complex block.
void SetSMReal(StackMatrix& m, int i, int j, double x) {
  unsigned char* p = const_cast<unsigned char*>(ElementAt(m, i, j));
  if (m.type == kStackReal) WriteReal(p, x);
  if (m.type == kStackComplex) WriteComplex(p, {x, 0});
}

cx GetSMComplex(const StackMatrix& m, int i, int j) {
  if (m.IsIdentity() && i != j) return {0, 0};
  if (m.type == kStackComplex) return ReadComplex(ElementAt(m, i, j));
  return {GetSMReal(m, i, j), 0};
}

void SetSMComplex(StackMatrix& m, int i, int j, double re, double im) {
  // A real element has no room for an imaginary part, so the caller must have chosen a complex
  // block.
  if (m.type == kStackReal) oAssertionFailure("SetSMComplex");
  if (m.type == kStackComplex) WriteComplex(const_cast<unsigned char*>(ElementAt(m, i, j)), {re, im});
}

// The position is not checked against the entry's size; callers must keep it in range. In a
// one-dimension vector cols is 0, so the position is j alone.
void PushElement(const unsigned char* entry, int i, int j) {
  const int cols = entry[2];
  const unsigned char header[4] = {entry[0], 0, 0, 0};
  const int size = ScalarLength(entry[0]);
  PushBytes(header, size, entry + 4 + (long{i} * cols + j) * size);
}

void ScalarToMatrixStack(int rows, int cols) {
  if (rows < 1 || cols < 1 || rows > kMaxStackDimension || cols > kMaxStackDimension) oError(kErrStackFull);
  const long n = long{rows} * cols;
  unsigned char type = kStackInt;
  const unsigned char* e = cStackLevel;
  // The kinds are surveyed from the top down before anything is popped, because the block's
  // element size depends on the widest one.
  for (long k = 0; k < n; ++k, e += ValLength(e)) {
    if (e >= cStackEnd) oAssertionFailure("ScalarToMatrixStack");
    type = Wider(type, e[0]);
  }
  MatrixBlock block(type, rows, cols);
  StackMatrix& m = block.view();
  // The top scalar is the last element, so filling runs backwards: for 2 x 3 the first pop lands
  // at (1, 2) and the last at (0, 0).
  for (long k = n - 1; k >= 0; --k) {
    unsigned char* p = m.data + k * m.elemSize;
    if (type == kStackInt) WriteInt(p, PopInt());
    else if (type == kStackReal) WriteReal(p, PopReal());
    else WriteComplex(p, PopComplex());
  }
  // The pops have already removed the operands, so there is nothing left to drop.
  block.Replace(0);
  oTakeABreath();
}

void MakeMatrixReal() {
  if (TopType() != kStackInt || TopScalar()) return;
  StackMatrix a;
  SetStackMatrix(&a, 0);
  MatrixBlock block(kStackReal, a.rows, a.cols);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < a.cols; ++j) SetSMReal(block.view(), i, j, GetSMReal(a, i, j));
  block.Replace(1);
}

void TransposeStack(bool conj) {
  StackMatrix a;
  SetStackMatrix(&a, 0);
  MatrixBlock block(a.type, a.cols, a.rows);
  StackMatrix& t = block.view();
  const bool negate = conj && a.type == kStackComplex;
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < a.cols; ++j) {
      unsigned char* to = t.data + j * t.rowStride + i * t.elemSize;
      // Copying raw bytes keeps the element kind, so an integer matrix stays integer.
      std::memcpy(to, ElementAt(a, i, j), static_cast<size_t>(a.elemSize));
      if (negate) {
        const cx z = ReadComplex(to);
        WriteComplex(to, {z.re, -z.im});
      }
    }
  // TopScalar is evaluated before Replace drops the operand. It returns a scalar as a scalar,
  // while a true 1 x 1 matrix remains a matrix.
  block.Replace(1, TopScalar());
}

void AdjointStack() {
  if (!TopScalar()) return TransposeStack(true);
  if (TopType() == kStackComplex) {
    const cx z = PopComplex();
    PushComplex({z.re, -z.im});
  }
}

void DotProdStack() {
  const unsigned char* b = GetEntry(0);
  const unsigned char* a = GetEntry(1);
  const int n = VectorLength(b);
  if (n == 0 || VectorLength(a) != n) oError(kErrDotShape);
  // Starting from integer 0 lets the stack arithmetic choose the kind, so integer vectors give an
  // integer while the sums fit: (1, 2, 3) . (4, 5, 6) = 32. Both vectors stay beneath the running
  // sum until the end.
  PushInt(0);
  for (int k = 0; k < n; ++k) {
    PushElement(a, 0, k);
    PushElement(b, 0, k);
    MultStack();
    AddStack();
  }
  DropStack(1, 2);
}

void CrossProdStack() {
  const unsigned char* b = GetEntry(0);
  const unsigned char* a = GetEntry(1);
  const int n = VectorLength(b);
  if ((n != 2 && n != 3) || VectorLength(a) != n) oError(kErrCrossShape);
  if (n == 2) {
    Cofactor2(b, a, 0, 1);
  } else {
    // The components are pushed in order, deepest first, as ScalarToMatrixStack expects. For (1,
    // 0, 0) x (0, 1, 0) they are 0, 0 and 1.
    Cofactor2(b, a, 1, 2);
    Cofactor2(b, a, 2, 0);
    Cofactor2(b, a, 0, 1);
    const bool column = b[2] == 1 && b[1] == 3;
    if (column) ScalarToMatrixStack(3, 1);
    else ScalarToMatrixStack(1, 3);
  }
  DropStack(1, 2);
}

void IndexInterp(int* i, int* j, bool* single) {
  // A written subscript of 3 becomes i = 2. The results are not range-checked here; IndexStack
  // does that.
  if (TopScalar()) {
    *i = PopInt() - MatStart;
    *j = 0;
    *single = true;
    return;
  }
  const unsigned char* e = GetEntry(0);
  if (e[3] != 0 || ElementCount(e) != 2) oError(kErrIndexShape);
  PushElement(e, 0, 0);
  *i = PopInt() - MatStart;
  // The pair stays on the stack until both elements are read, since e points into it.
  PushElement(e, 0, 1);
  *j = PopInt() - MatStart;
  *single = false;
  PopBytes();
}

void IndexStack(int i, int j, bool single) {
  const unsigned char* base = GetEntry(0);
  // A scalar base behaves like a multiple of the identity of unlimited size: 7 at (2, 2) stays 7,
  // at (1, 2) it gives 0, and a NaN stays NaN. A single index gives NaN.
  if (IsScalarEntry(base)) {
    if (single) {
      PopBytes();
      PushReal(oNAN);
    } else if (i != j) {
      const double s = PopReal();
      if (std::isnan(s)) PushReal(oNAN);
      else PushInt(0);
    }
    return;
  }
  int rows, cols;
  EntryDimensions(base, &rows, &cols);
  const bool vector = rows == 1 || cols == 1;
  if (!single && i >= 0 && i < rows && j >= 0 && j < cols) {
    PushElement(base, 0, i * cols + j);
  } else if (single && !vector && i >= 0 && i < rows) {
    const int size = ScalarLength(base[0]);
    // A single index into a true matrix selects a whole row, pushed as a 1 x cols matrix; into a
    // vector it selects one element.
    PushMatrixEntry(base[0], 1, cols, base + 4 + long{i} * cols * size);
  } else if (single && vector && i >= 0 && i < rows * cols) {
    PushElement(base, 0, i);
  } else {
    // An index outside the base gives NaN rather than an error.
    PushReal(oNAN);
  }
  DropStack(1, 1);
}

void ScalarMatrixMultiply(int scalarEntry) {
  StackMatrix s, m;
  SetStackMatrix(&s, scalarEntry);
  SetStackMatrix(&m, 1 - scalarEntry);
  // The product is real even when both operands are integers, so integer products are formed in
  // double and cannot overflow 32 bits.
  const unsigned char type = (s.type == kStackComplex || m.type == kStackComplex) ? kStackComplex : kStackReal;
  MatrixBlock block(type, m.rows, m.cols);
  const cx factor = GetSMComplex(s, 0, 0);
  for (int i = 0; i < m.rows; ++i)
    for (int j = 0; j < m.cols; ++j) {
      if (type == kStackReal) {
        SetSMReal(block.view(), i, j, GetSMReal(m, i, j) * factor.re);
      } else {
        const cx p = cMult(GetSMComplex(m, i, j), factor);
        SetSMComplex(block.view(), i, j, p.re, p.im);
      }
    }
  block.Replace(2, true);
}

void CalcMatrixMultiply() {
  StackMatrix a, b;
  // The top entry is the left factor, so the operands are in the opposite order to a plain
  // left-then-right push.
  SetStackMatrix(&a, 0);
  SetStackMatrix(&b, 1);
  // A 1 x 1 operand scales the other one whatever its shape, so this has to come before the check
  // of the inner dimensions.
  if (a.rows == 1 && a.cols == 1) return ScalarMatrixMultiply(0);
  if (b.rows == 1 && b.cols == 1) return ScalarMatrixMultiply(1);
  if (b.rows != a.cols) oError(kErrProductShape);
  const bool complex = a.type == kStackComplex || b.type == kStackComplex;
  MatrixBlock block(complex ? kStackComplex : kStackReal, a.rows, b.cols);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < b.cols; ++j) {
      if (complex) {
        cx sum = {0, 0};
        for (int k = 0; k < a.cols; ++k) sum = cAdd(sum, cMult(GetSMComplex(a, i, k), GetSMComplex(b, k, j)));
        SetSMComplex(block.view(), i, j, sum.re, sum.im);
      } else {
        double sum = 0;
        for (int k = 0; k < a.cols; ++k) sum += GetSMReal(a, i, k) * GetSMReal(b, k, j);
        SetSMReal(block.view(), i, j, sum);
      }
    }
  // A row times a column, such as 1 x 3 by 3 x 1, leaves a scalar instead of a 1 x 1 matrix.
  block.Replace(2, true);
  oTakeABreath();
}

bool LUDecompStack(unsigned char* indx, bool wantDet) {
  unsigned char* e = GetEntry(0);
  // The matrix must be square, and an integer one must first pass through MakeMatrixReal, since
  // only real and complex kinds are handled. indx needs room for one byte per row.
  if (e[1] == 0 || e[1] != e[2] || e[3] != 0) oAssertionFailure("LUDecompStack");
  if (e[0] == kStackReal) return Decompose<double>(e, indx, wantDet);
  if (e[0] == kStackComplex) return Decompose<cx>(e, indx, wantDet);
  oAssertionFailure("LUDecompStack");
}

void LUBackSubStack(const unsigned char* indx) {
  const unsigned char* lu = GetEntry(0);
  if (lu[1] == 0 || lu[1] != lu[2] || lu[3] != 0) oAssertionFailure("LUBackSubStack");
  // The duplicate supplies an entry with the right header and size for the inverse to overwrite.
  // The LU form is then second from the top, so its pointer is fetched again. indx must be the one
  // LUDecompStack filled for this matrix.
  DupStack();
  lu = GetEntry(1);
  if (lu[0] == kStackReal) BackSubstitute<double>(lu, GetEntry(0), indx);
  else BackSubstitute<cx>(lu, GetEntry(0), indx);
  DropStack(1, 1);
}

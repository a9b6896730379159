// The typed value stack: raw entries, typed pushes and pops, rearranging, and values as objects.
#include "numeric/evaluator/value_stack.h"

#include <cmath>

#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/objects/real_utils.h"
#include "foundation/objects/tree.h"

// Keeps evaluation values as variable-length entries in one block that fills from its high end
// towards cStack, with cStackLevel at the header of the top entry. Pushes lower the level and then
// write header and elements; pops raise it and hand back an address inside the freed space, so a
// popped value must be read before anything is pushed. Typed pops read the type byte first, pop,
// then convert. Values leave as plain numbers or, through PopObj, as math objects. Space is
// checked on each push.
unsigned char* cStack = nullptr;
unsigned char* cStackEnd = nullptr;
unsigned char* cStackLevel = nullptr;

namespace {

// Element bytes rounded up to a multiple of 4.
long Padded(long length) { return (length + 3) & ~3L; }

// A part is negligible beside the other when their ratio is below 1e-17; an exact 0 always is.
bool Negligible(double part, double other) { return part == 0 || std::fabs(part / other) < 1e-17; }

// A sizeable imaginary part makes the number NaN instead of being dropped: 3+1e-20i gives 3, while
// 3+1i gives NaN. When the real part is 0, only an imaginary part of exactly 0 passes, because the
// ratio is otherwise infinite.
double ComplexAsReal(cx z) { return Negligible(z.im, z.re) ? z.re : oNAN; }

// One element widened to a double; failure is what the caller does with another type byte.
double ElementAsReal(unsigned char type, const unsigned char* p, bool assertOnBadType) {
  switch (type) {
    case kStackInt: return ReadInt(p);
    case kStackReal: return ReadReal(p);
    case kStackComplex: return ComplexAsReal(ReadComplex(p));
    default:
      if (assertOnBadType) oAssertionFailure("Pop2Vector");
      oError(kErrBadElementType);
  }
}

// True when the top entry is a vector of n elements: one-dimension, n x 1 or 1 x n.
bool TopIsVectorOf(int n) {
  // For n = 2 the accepted dimension bytes are {2,0}, {2,1} and {1,2}; a 2 x 2 matrix is refused.
  const unsigned char* e = cStackLevel;
  return (e[1] == n && e[2] == 0) || (e[1] == n && e[2] == 1) || (e[1] == 1 && e[2] == n);
}

// Pops a vector of n doubles into out, or NaNs from a NaN scalar; error code otherwise.
void PopVector(int n, double* out, short error, bool assertOnBadType) {
  if (TopScalar()) {
    // PopReal also yields NaN for a complex scalar with a sizeable imaginary part, so such an
    // entry gives NaNs here and not the error.
    if (!std::isnan(PopReal())) oError(error);
    for (int i = 0; i < n; ++i) out[i] = oNAN;
    return;
  }
  if (!TopIsVectorOf(n)) oError(error);
  // The type must be read before the pop, which moves cStackLevel to the next entry. The elements
  // stay readable in the loop because nothing is pushed meanwhile.
  const unsigned char type = cStackLevel[0];
  const unsigned char* elements = PopBytes();
  for (int i = 0; i < n; ++i) out[i] = ElementAsReal(type, elements + i * ScalarLength(type), assertOnBadType);
}

// PushBytes of a scalar's header and its length bytes (a multiple of 4), with sizes known here.
template <long length>
void PushScalarEntry(unsigned char type, const void* value) {
  // The same limit as in PushBytes, so a scalar fails at the same fill level whichever way it is
  // pushed.
  if (cStackLevel - cStack <= length + 10) oError(kErrStackFull);
  cStackLevel -= 4 + length;
  const unsigned char header[4] = {type, 0, 0, 0};
  std::memcpy(cStackLevel, header, 4);
  std::memcpy(cStackLevel + 4, value, length);
}

// Expects a non-zero im that is not NaN, which MakeScalar ensures. The sign is moved outside the
// product: -2.5 becomes the negation of 2.5 times i, and 1 or -1 leaves out the factor.
Obj** ImaginaryTerm(double im) {
  if (im == 1) return NewPredef(kPredefI);
  if (im == -1) return nNegate(NewPredef(kPredefI));
  if (im > 0) return nTimes(NewReal(im), NewPredef(kPredefI));
  return nNegate(nTimes(NewReal(-im), NewPredef(kPredefI)));
}

}  // namespace

// Calling it again keeps the block but discards every entry, since the level returns to the end.
void InitNumStack() {
  if (!cStack) cStack = oAllocMem(kNumStackSize);
  cStackEnd = cStack + kNumStackSize;
  cStackLevel = cStackEnd;
}

void FreeNumStack() {
  if (cStack) _oDisposeMem(cStack);
  // With all three pointers null, StackEmpty holds and a later InitNumStack allocates afresh.
  cStack = cStackEnd = cStackLevel = nullptr;
}

void PushBytes(const unsigned char* header, long length, const void* data) {
  if (length < 0) oAssertionFailure("PushBytes");
  // The 10 spare bytes cover the 4-byte header and up to 3 bytes of padding, so the level cannot
  // pass below cStack. The check comes before any change, so a refused push leaves the stack as it
  // was.
  if (cStackLevel - cStack <= length + 10) oError(kErrStackFull);
  unsigned char head[4];
  std::memcpy(head, header, 4);  // the header may lie in the bytes about to be overwritten
  cStackLevel -= Padded(length);
  // The source may be a just-popped entry that overlaps the destination, hence memmove. A length
  // of 5 takes 8 bytes, and the 3 padding bytes are left unset.
  if (data) std::memmove(cStackLevel, data, static_cast<size_t>(length));
  cStackLevel -= 4;
  std::memcpy(cStackLevel, head, 4);
}

unsigned char* PushMatrixEntry(unsigned char type, int rows, int cols, const void* data) {
  if (rows < 1 || cols < 1 || rows > kMaxStackDimension || cols > kMaxStackDimension) oError(kErrStackFull);
  const unsigned char header[4] = {type, static_cast<unsigned char>(rows), static_cast<unsigned char>(cols), 0};
  // Dimensions that fit the header can still be too big for the block: 255 x 255 integers need
  // 260100 bytes, which PushBytes refuses.
  PushBytes(header, long{ScalarLength(type)} * rows * cols, data);
  return cStackLevel;
}

void PushInt(int32_t n) { PushScalarEntry<4>(kStackInt, &n); }

void PushReal(double x) { PushScalarEntry<8>(kStackReal, &x); }

void PushComplex(cx z) {
  // An imaginary part of -0 also takes this path and loses its sign; a NaN one does not and stays
  // complex.
  if (z.im == 0) return PushReal(z.re);
  PushScalarEntry<16>(kStackComplex, &z);
}

void Push2Vector(double x, double y) {
  const double v[2] = {x, y};
  PushMatrixEntry(kStackReal, 1, 2, v);
}

void Push3Vector(double x, double y, double z) {
  const double v[3] = {x, y, z};
  PushMatrixEntry(kStackReal, 1, 3, v);
}

bool StackEmpty() { return cStackLevel == cStackEnd; }

bool BothInt() {
  const unsigned char* a = GetEntry(0);
  // Asking for the second entry asserts when the stack holds fewer than two.
  const unsigned char* b = GetEntry(1);
  return IsScalarEntry(a) && IsScalarEntry(b) && a[0] == kStackInt && b[0] == kStackInt;
}

bool BothFloat() {
  const unsigned char* a = GetEntry(0);
  const unsigned char* b = GetEntry(1);
  // The type bytes are ordered integer, real, complex, so this comparison admits integers and
  // reals, mixed or not.
  return IsScalarEntry(a) && IsScalarEntry(b) && a[0] <= kStackReal && b[0] <= kStackReal;
}

void DupStack() {
  const unsigned char* e = GetEntry(0);
  PushBytes(e, ValLength(e) - 4, e + 4);
}

void OverStack() {
  const unsigned char* e = GetEntry(1);
  PushBytes(e, ValLength(e) - 4, e + 4);
}

void SwapStack() {
  // With a on top of b, the copy gives b, a, b; dropping the one entry under the top two leaves b,
  // a. The swap therefore needs free room for a second copy of b.
  OverStack();
  DropStack(2, 1);
}

void DropStack(int k, int n) {
  if (k < 0 || n < 0) oAssertionFailure("DropStack");
  unsigned char* from = cStackLevel;
  for (int i = 0; i < k; ++i) from += ValLength(GetEntry(i));
  unsigned char* to = from;
  for (int i = 0; i < n; ++i) {
    // Checked before each ValLength, which would otherwise read a header beyond the block.
    if (to >= cStackEnd) oAssertionFailure("PopBytes Overflow");
    to += ValLength(to);
  }
  // The last removed entry's header may claim more bytes than remain, which the test inside the
  // loop does not see.
  if (to > cStackEnd) oAssertionFailure("PopBytes Overflow");
  const long kept = from - cStackLevel;
  const long removed = to - from;
  // The kept bytes move towards the end of the block and may overlap their old place, so memmove
  // is required.
  std::memmove(cStackLevel + removed, cStackLevel, static_cast<size_t>(kept));
  cStackLevel += removed;
}

void MustBeScalar() {
  if (TopScalar()) return;
  PopBytes();
  PushReal(oNAN);
}

int32_t PopInt() {
  // A vector or matrix becomes NaN here and so ends in the range error below.
  MustBeScalar();
  const unsigned char type = TopType();
  const unsigned char* p = PopBytes();
  double x;
  short error = kErrIntRange;
  switch (type) {
    // Integers return before the range test, so 2147483647 is accepted as an integer entry but
    // refused as a real one.
    case kStackInt: return ReadInt(p);
    case kStackReal: x = ReadReal(p); break;
    case kStackComplex: x = ReadComplex(p).re; error = kErrNoValue; break;
    default: oAssertionFailure("PopInt");
  }
  // Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
  const double r = std::floor(x + 0.5);
  if (!(r >= -2147483647.0 && r < 2147483647.0)) oError(error);  // NaN fails too
  return static_cast<int32_t>(r);
}

double PopReal() {
  MustBeScalar();
  const unsigned char type = TopType();
  const unsigned char* p = PopBytes();
  switch (type) {
    case kStackInt: return ReadInt(p);
    case kStackReal: return ReadReal(p);
    case kStackComplex: return ComplexAsReal(ReadComplex(p));
    default: oError(kErrNoValue);
  }
}

cx PopComplex() {
  MustBeScalar();
  const unsigned char type = TopType();
  const unsigned char* p = PopBytes();
  switch (type) {
    case kStackInt: return {static_cast<double>(ReadInt(p)), 0};
    case kStackReal: return {ReadReal(p), 0};
    case kStackComplex: return ReadComplex(p);
    default: oAssertionFailure("PopComplex");
  }
}

void Pop2Vector(double* x, double* y) {
  double v[2];
  PopVector(2, v, kErrVectorNot2, true);
  *x = v[0];
  *y = v[1];
}

void Pop3Vector(double* x, double* y, double* z) {
  double v[3];
  PopVector(3, v, kErrVectorNot3, false);
  *x = v[0];
  *y = v[1];
  *z = v[2];
}

Obj** MakeScalar(unsigned char type, const unsigned char* bytes) {
  switch (type) {
    case kStackInt: return NewInt(ReadInt(bytes));
    case kStackReal: return NewReal(ReadReal(bytes));
    case kStackComplex: {
      const cx z = ReadComplex(bytes);
      // NaN is tested first because it would fail both Negligible tests and end up inside a sum.
      if (std::isnan(z.re) || std::isnan(z.im)) return NewUnk();
      if (Negligible(z.im, z.re)) return NewReal(z.re);
      if (Negligible(z.re, z.im)) return ImaginaryTerm(z.im);
      return nPlus(NewReal(z.re), ImaginaryTerm(z.im));
    }
    default: oError(kErrBadElementType);
  }
}

Obj** PopObj() {
  unsigned char header[4];
  // The header is copied because the entry no longer belongs to the stack after PopBytes.
  std::memcpy(header, GetEntry(0), 4);
  if (header[3] != 0) oAssertionFailure("PopObj Tensor");
  const unsigned char* elements = PopBytes();
  if (header[1] == 0) return MakeScalar(header[0], elements);
  // A one-dimension vector of 3, header {3,0}, becomes a 1 x 3 matrix, while {3,1} becomes 3 x 1.
  const int rows = header[2] ? header[1] : 1;
  const int cols = header[2] ? header[2] : header[1];
  Obj** m = NewMatrix(rows, cols);
  // MakeScalar can raise an error halfway, so it is caught to dispose of the partly filled matrix
  // before the same error is raised again.
  const short error = oCatchError([&] {
    for (int k = 0; k < rows * cols; ++k) SetObj(m, k, MakeScalar(header[0], elements + k * ScalarLength(header[0])));
  });
  if (error) {
    DisposeObjSilently(m);
    oError(error);
  }
  return m;
}

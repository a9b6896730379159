// The typed value stack of numeric evaluation: integers, reals, complex numbers, vectors and matrices.
//
// One block of 100,000 bytes grows downward from cStackEnd. An entry is a 4-byte header {type,
// dimension 1, dimension 2, 0} followed by its elements in row-major order, padded to 4 bytes.
// Type '1' is a 32-bit integer, '2' a double, '3' a complex number. Dimension 1 is 0 for a scalar,
// else the rows; dimension 2 the columns (0 after a non-zero dimension 1: a one-dimension vector).
// Element bytes are read and written with memcpy: they are only 4-byte aligned.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/objects/cx.h"
#include "foundation/objects/errors.h"

struct Obj;

constexpr long kNumStackSize = 100000;
// Largest row or column count an entry header can hold.
constexpr int kMaxStackDimension = 255;

enum : unsigned char { kStackInt = '1', kStackReal = '2', kStackComplex = '3' };

// Error codes of the value stack and its arithmetic.
enum : short {
  kErrVectorNot2 = 13238,
  kErrVectorNot3 = 13239,
  kErrNoValue = 13244,
  kErrBadElementType = 13245,
  kErrIntRange = 13246,
  kErrStackFull = 13248,
};

extern unsigned char* cStack;
extern unsigned char* cStackEnd;
extern unsigned char* cStackLevel;

void InitNumStack();
void FreeNumStack();

// ---- Raw entries ----
// These few are inline: every push, pop and operation reads entry lengths.
// Element size of a type byte (4, 8, 16); 0 for any other byte.
inline int ScalarLength(unsigned char type) {
  return type >= kStackInt && type <= kStackComplex ? 4 << (type - kStackInt) : 0;
}
// Number of elements of the entry at e (the product of its non-zero dimensions).
inline long ElementCount(const unsigned char* e) {
  long count = 1;
  for (int i = 1; i < 4 && e[i]; ++i) count *= e[i];
  return count;
}
// Total bytes of the entry at e: the header plus its elements rounded up to 4.
inline long ValLength(const unsigned char* e) { return 4 + ((ScalarLength(e[0]) * ElementCount(e) + 3) & ~3L); }
// The n-th entry from the top (0 = the top).
inline unsigned char* GetEntry(int n) {
  unsigned char* e = cStackLevel;
  for (; n > 0; --n) {
    if (e >= cStackEnd) oAssertionFailure("GetEntry");
    e += ValLength(e);
  }
  if (e >= cStackEnd) oAssertionFailure("GetEntry");
  return e;
}
// Pushes an entry of the 4 header bytes and length element bytes copied from data (which may lie
// on the stack); null data only reserves the space. 13248 when the free space is not more than
// length + 10 bytes, or when a dimension byte cannot hold the shape.
void PushBytes(const unsigned char* header, long length, const void* data);
// Pushes a header {type, rows, cols, 0} with room for its elements (null data) or a copy of data.
// 13248 for a row or column count above 255 (the header cannot hold it).
unsigned char* PushMatrixEntry(unsigned char type, int rows, int cols, const void* data);
// Removes the top entry; the address of its elements, valid until the next push.
inline unsigned char* PopBytes() {
  if (cStackLevel >= cStackEnd) oAssertionFailure("PopBytes Overflow");
  unsigned char* elements = cStackLevel + 4;
  unsigned char* level = cStackLevel + ValLength(cStackLevel);
  if (level > cStackEnd) oAssertionFailure("PopBytes Overflow");
  cStackLevel = level;
  return elements;
}

// Element i of an entry (each element is ScalarLength(type) bytes after the header).
inline unsigned char* EntryElement(unsigned char* e, long i) { return e + 4 + i * ScalarLength(e[0]); }
inline int32_t ReadInt(const void* p) { int32_t v; std::memcpy(&v, p, 4); return v; }
inline double ReadReal(const void* p) { double v; std::memcpy(&v, p, 8); return v; }
inline cx ReadComplex(const void* p) { cx v; std::memcpy(&v, p, 16); return v; }
inline void WriteInt(void* p, int32_t v) { std::memcpy(p, &v, 4); }
inline void WriteReal(void* p, double v) { std::memcpy(p, &v, 8); }
inline void WriteComplex(void* p, cx v) { std::memcpy(p, &v, 16); }

// ---- Typed pushes ----
void PushInt(int32_t n);
void PushReal(double x);
// A real entry when the imaginary part is exactly 0, else a complex one.
void PushComplex(cx z);
void Push2Vector(double x, double y);
void Push3Vector(double x, double y, double z);

// ---- Inspection ----
inline bool IsScalarEntry(const unsigned char* e) { return e[1] == 0; }
inline unsigned char TopType() { return GetEntry(0)[0]; }
inline bool TopScalar() { return IsScalarEntry(GetEntry(0)); }
bool BothInt();
bool BothFloat();
bool StackEmpty();

// ---- Rearranging ----
void DupStack();
void OverStack();
void SwapStack();
// Removes the n entries directly under the top k; the top k slide down unchanged.
void DropStack(int k, int n);

// ---- Typed pops ----
// A top entry that is not a scalar is replaced by the real NaN.
void MustBeScalar();
// floor(x + 0.5) of a real, within -2147483647 <= x < 2147483647 (else 13246; 13244 for a
// complex number's real part); a complex number's imaginary part is ignored.
int32_t PopInt();
// A complex number is its real part when the imaginary part is 0 or negligible, else NaN.
double PopReal();
cx PopComplex();
// Two or three doubles from a vector of that length (either orientation), or NaNs from a NaN scalar.
void Pop2Vector(double* x, double* y);
void Pop3Vector(double* x, double* y, double* z);
// A new math object for one element of the given type.
Obj** MakeScalar(unsigned char type, const unsigned char* bytes);
// Pops the top entry as a new math object (a number, a complex expression, or a matrix).
Obj** PopObj();

// Table statements 'N': sampled values at evenly spaced abscissas, their record and growth, and
// their evaluation as a function of one real argument.
#pragma once

#include <cstdint>

#include "foundation/objects/cx.h"
#include "foundation/objects/obj.h"

constexpr short kErrTableNotAFunction = 13292;  // a table used bare whose name is no call f(x)
constexpr short kErrTableArgNotScalar = 13227;  // a table evaluated at a non-scalar
// The most values a table may hold (New Table, typed counts, pasted text).
constexpr int32_t kMaxTableCount = 10'000'000;

// Selected-field codes of a table (0 and up: a value slot).
enum : int32_t {
  kTableNoField = -1,
  kTableStartField = -20,
  kTableEndField = -19,
  kTableCountField = -18,
  kTableStepField = -17,
};

// Table flag bits.
constexpr uint32_t kTableDetails = 1u << 31;      // details panel shown
constexpr uint32_t kTableComplex = 1u << 30;      // values are (re, im) pairs
constexpr uint32_t kTableTabulated = 1u << 29;    // tabulation mark: the table defines its name
constexpr uint32_t kTableEditPending = 1u << 28;  // the edit field holds typing not yet stored
constexpr int kTableKindShift = 16;               // bits 23-16: kind, 1 = one-dimensional

// The raw fields after a table's two slots (name, edit field); the values follow them.
struct TableData {
  int32_t selected;
  int32_t lineStarts[4];
  uint32_t flags;
  int32_t allocated;
  // Layout: display width and height, sentence width, details top, number-field width, name width.
  int32_t displayWidth, displayHeight, sentenceWidth, detailsTop, fieldWidth, nameWidth;
  double minimum, maximum;
  double x0, step;
  int32_t count;
  int32_t reserved;
};

constexpr int kTableNameSlot = 0;
constexpr int kTableEditSlot = 1;

TableData& TableOf(Obj** table);
bool IsComplexTable(Obj** table);
// Value slot k: the double k (real tables) or the k-th double of the pairs (complex tables:
// 2i real part, 2i + 1 imaginary part).
double* TableValues(Obj** table);
double TableReal(Obj** table, int32_t i);
cx TableComplex(Obj** table, int32_t i);
void SetTableValue(Obj** table, int32_t i, cx value);

// A table of kind 1 for count values, all NaN; x0 0, step 1; count outside 0..kMaxTableCount
// raises 13136 (never the program's end).
Obj** NewTable(int kind, bool isComplex, int32_t count);
Obj** NewR1Table(double x0, double step, int32_t count, const double* values);
Obj** NewC1Table(double x0, double step, int32_t count, const cx* values);
// Sets the count, growing the record to trunc(count / 2) + n + 8 slots when it must (new slots
// NaN); with fill the slots from the old count up to n - 1 become NaN. May move the record.
void ResizeTable(Obj** table, int32_t n, bool fill);
void AppendR1Table(Obj** table, double value);
void AppendC1Table(Obj** table, cx value);

// The table's name f(x) is a call ';' (f, x).
bool TableNamedByCall(Obj** table);

// Catmull-Rom between y1 (t = 0) and y2 (t = 1).
double CubicInterpolate(double y0, double y1, double y2, double y3, double t);
// The interpolated value at x (NaN outside the samples; a zero imaginary part gives a real).
cx TableValueAt(Obj** table, double x, bool* isReal);
// Pushes the table's value at the argument (null: the argument of its heading call).
void CalcTabulation(Obj** argument, Obj** table);

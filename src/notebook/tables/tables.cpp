// Table statements: the record, its growth and its evaluation as an interpolated function.
#include "notebook/tables/tables.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/value_stack.h"

namespace {

constexpr int kTableSlots = 2;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

long FieldsOffset() { return kTableSlots * kObjSlotSize; }
long ValuesOffset() { return FieldsOffset() + static_cast<long>(sizeof(TableData)); }
int Doubles(bool isComplex) { return isComplex ? 2 : 1; }
long RecordBytes(bool isComplex, int32_t slots) {
  return ValuesOffset() + static_cast<long>(slots) * Doubles(isComplex) * static_cast<long>(sizeof(double));
}

bool Usable(double v) { return std::isfinite(v); }

// One part (real or imaginary) interpolated between p0 and p1 with the neighbours that are usable.
double Interpolate(double pm, double p0, double p1, double p2, bool useM, bool use2, double f) {
  if (useM && use2) return CubicInterpolate(pm, p0, p1, p2, f);
  if (useM) return p0 + f * ((pm - 2 * p0 + p1) * f + (p1 - pm)) * 0.5;
  if (use2) return p0 + f * ((p0 - 2 * p1 + p2) * f - 3 * p0 + 4 * p1 - p2) * 0.5;
  return (1 - f) * p0 + f * p1;
}

}  // namespace

TableData& TableOf(Obj** table) { return *reinterpret_cast<TableData*>((*table)->payload() + FieldsOffset()); }

bool IsComplexTable(Obj** table) { return (TableOf(table).flags & kTableComplex) != 0; }

double* TableValues(Obj** table) { return reinterpret_cast<double*>((*table)->payload() + ValuesOffset()); }

double TableReal(Obj** table, int32_t i) { return TableValues(table)[IsComplexTable(table) ? 2 * i : i]; }

cx TableComplex(Obj** table, int32_t i) {
  const double* v = TableValues(table);
  return IsComplexTable(table) ? cx{v[2 * i], v[2 * i + 1]} : cx{v[i], 0};
}

void SetTableValue(Obj** table, int32_t i, cx value) {
  double* v = TableValues(table);
  if (IsComplexTable(table)) {
    v[2 * i] = value.re;
    v[2 * i + 1] = value.im;
  } else {
    v[i] = value.re;
  }
}

Obj** NewTable(int kind, bool isComplex, int32_t count) {
  if (count < 0 || count > kMaxTableCount) oError(kErrBadInput);
  Obj** t = NewObj('N', RecordBytes(isComplex, count));
  (*t)->count = kTableSlots;
  SubObj(t, kTableNameSlot) = nullptr;
  SubObj(t, kTableEditSlot) = nullptr;
  TableData& d = TableOf(t);
  d = TableData{};
  d.selected = kTableNoField;
  d.flags = (isComplex ? kTableComplex : 0) | (static_cast<uint32_t>(kind & 0xFF) << kTableKindShift);
  d.allocated = count;
  d.minimum = d.maximum = kNaN;
  d.x0 = 0;
  d.step = 1;
  d.count = count;
  for (long i = 0; i < static_cast<long>(count) * Doubles(isComplex); ++i) TableValues(t)[i] = kNaN;
  Obj** name = NewUnk();
  SubObj(t, kTableNameSlot) = name;
  (*name)->parent = t;
  (*name)->index = kTableNameSlot;
  Obj** edit = NewNum("0");
  SubObj(t, kTableEditSlot) = edit;
  (*edit)->parent = t;
  (*edit)->index = kTableEditSlot;
  (*edit)->flags |= kObjHidden;
  return t;
}

Obj** NewR1Table(double x0, double step, int32_t count, const double* values) {
  Obj** t = NewTable(1, false, count);
  TableOf(t).x0 = x0;
  TableOf(t).step = step;
  if (values)
    for (int32_t i = 0; i < count; ++i) TableValues(t)[i] = values[i];
  return t;
}

Obj** NewC1Table(double x0, double step, int32_t count, const cx* values) {
  Obj** t = NewTable(1, true, count);
  TableOf(t).x0 = x0;
  TableOf(t).step = step;
  if (values)
    for (int32_t i = 0; i < count; ++i) SetTableValue(t, i, values[i]);
  return t;
}

void ResizeTable(Obj** table, int32_t n, bool fill) {
  if (n < 0 || n > kMaxTableCount) oError(kErrBadInput);
  const bool isComplex = IsComplexTable(table);
  const int k = Doubles(isComplex);
  const int32_t oldAllocated = TableOf(table).allocated;
  if (oldAllocated < n) {
    const int32_t allocated = static_cast<int32_t>(
        std::min<int64_t>(TableOf(table).count / 2 + static_cast<int64_t>(n) + 8, kMaxTableCount + 8));
    _ResizeObjHandle(table, kObjHeaderSize + RecordBytes(isComplex, allocated), 0);
    for (long i = static_cast<long>(oldAllocated) * k; i < static_cast<long>(allocated) * k; ++i)
      TableValues(table)[i] = kNaN;
    TableOf(table).allocated = allocated;
  }
  if (fill)
    for (long i = static_cast<long>(TableOf(table).count) * k; i < static_cast<long>(n) * k; ++i)
      TableValues(table)[i] = kNaN;
  TableOf(table).count = n;
}

void AppendR1Table(Obj** table, double value) {
  ResizeTable(table, TableOf(table).count + 1, false);
  SetTableValue(table, TableOf(table).count - 1, {value, 0});
}

void AppendC1Table(Obj** table, cx value) {
  ResizeTable(table, TableOf(table).count + 1, false);
  SetTableValue(table, TableOf(table).count - 1, value);
}

bool TableNamedByCall(Obj** table) {
  Obj** name = SubObj(table, kTableNameSlot);
  return name && (*name)->type == ';' && (*name)->count == 2;
}

double CubicInterpolate(double y0, double y1, double y2, double y3, double t) {
  const double t2 = t * t, t3 = t2 * t;
  return 0.5 * ((-t3 + 2 * t2 - t) * y0 + (3 * t3 - 5 * t2 + 2) * y1 + (-3 * t3 + 4 * t2 + t) * y2 + (t3 - t2) * y3);
}

cx TableValueAt(Obj** table, double x, bool* isReal) {
  *isReal = true;
  const TableData& d = TableOf(table);
  const int32_t count = d.count;
  if (d.step == 0 || !std::isfinite(d.step)) return {kNaN, 0};
  const double t = (x - d.x0) / d.step;
  // An undefined argument or one outside the samples: no value.
  if (!std::isfinite(t) || t < 0 || t >= static_cast<double>(count)) return {kNaN, 0};
  int32_t i = static_cast<int32_t>(std::floor(t));
  double f = t - i;
  if (i == count - 1) {
    // On the last sample, or within rounding of it.
    if (f > 1e-10) return {kNaN, 0};
    if (count == 1) {
      const cx v = TableComplex(table, 0);
      *isReal = !IsComplexTable(table) || v.im == 0;
      return v;
    }
    i = count - 2;
    f += 1;
  }
  const cx p0 = TableComplex(table, i), p1 = TableComplex(table, i + 1);
  const cx pm = i > 0 ? TableComplex(table, i - 1) : cx{kNaN, kNaN};
  const cx p2 = i + 2 < count ? TableComplex(table, i + 2) : cx{kNaN, kNaN};
  const bool complex = IsComplexTable(table);
  const bool useM = i > 0 && Usable(pm.re) && (!complex || Usable(pm.im));
  const bool use2 = i + 2 < count && Usable(p2.re) && (!complex || Usable(p2.im));
  cx v{Interpolate(pm.re, p0.re, p1.re, p2.re, useM, use2, f), 0};
  if (complex) v.im = Interpolate(pm.im, p0.im, p1.im, p2.im, useM, use2, f);
  *isReal = !complex || v.im == 0;
  return v;
}

void CalcTabulation(Obj** argument, Obj** table) {
  if (!argument) {
    if (!TableNamedByCall(table)) ErrorNObj(kErrTableNotAFunction, table);
    argument = SubObj(SubObj(table, kTableNameSlot), 1);
  }
  CalcObj(argument);
  if (!TopScalar()) ErrorNObj(kErrTableArgNotScalar, (*argument)->parent ? (*argument)->parent : argument);
  const double x = PopReal();
  bool isReal = true;
  const cx v = TableValueAt(table, x, &isReal);
  if (isReal) PushReal(v.re);
  else PushComplex(v);
}

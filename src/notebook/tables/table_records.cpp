// The "~N" record of table statements, and the table services the layers below call.
#include "notebook/tables/table_records.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "notebook/file/file_format.h"
#include "notebook/file/record_fields.h"
#include "notebook/tables/table_text.h"
#include "notebook/tables/tables.h"
#include "notebook/file/text_writer.h"
#include "numeric/numeric_command_services.h"
#include "numeric/numeric_services.h"

namespace {

// The two table switches the record keeps: bit 0 the details panel, bit 1 the tabulation mark.
constexpr uint32_t kRecordFlagBits[2] = {kTableDetails, kTableTabulated};

std::string RealText(double x) {
  if (std::isnan(x)) return "?";
  char text[40];
  FormatReal(x, text, true, 1);
  return text;
}

// A real field; "?" or text that is no number is undefined.
double GetRealField() {
  // An empty token leaves end null and a token strtod cannot read leaves end at its start; both
  // give NaN. This is how the "?" written by RealText comes back as undefined.
  const std::string token = GetToken(kLongTokenSize + 8);
  char* end = nullptr;
  const double v = token.empty() ? std::numeric_limits<double>::quiet_NaN() : std::strtod(token.c_str(), &end);
  return end && end != token.c_str() ? v : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void txTable(Obj** table) {
  const TableData& d = TableOf(table);
  short flags = 0;
  // The record has its own bit numbers, independent of the values of the table's flags: details
  // alone gives 1, tabulation alone 2, both 3.
  for (int bit = 0; bit < 2; ++bit)
    if (d.flags & kRecordFlagBits[bit]) flags = static_cast<short>(flags | (1 << bit));
  putstream->putF("%cN%c%hd %hd ", '~', IsComplexTable(table) ? 'C' : 'R', static_cast<short>(1), flags);
  putstream->putF("%s %s %ld ? ? ? ?\n", RealText(d.x0).c_str(), RealText(d.step).c_str(), static_cast<long>(d.count));
  // The values must follow the header line directly, one line each, because ReadTableRecord takes
  // the count from the header and then hands the stream to ReadInTable. That reading ends before
  // the parenthesised name.
  WriteOutTable(table, putstream);
  putstream->putChar('(');
  PutObj(SubObj(table, kTableNameSlot), false);
  putstream->putChar(')');
  WriteInfo(table);
}

Obj** ReadTableRecord() {
  const int kind = GetRawChar();
  if (kind != 'R' && kind != 'C') oError(kErrBadInput);
  GetShort(1, 1);
  const int flags = GetShort(0, 15);
  const double start = GetRealField();
  const double step = GetRealField();
  const double count = GetRealField();
  // A count that is no number, negative or beyond the largest table is damage.
  if (!(count >= 0 && count <= kMaxTableCount)) oError(kErrBadInput);
  // Skips whatever is left of the header line, including the four "?" fields txTable writes, so
  // that the values start on a fresh line.
  for (int c = GetRawChar(); c != '\n' && c != oEndOfStream; c = GetRawChar()) {
  }
  Obj** table = NewTable(1, kind == 'C', 0);
  // Errors are caught here because the detached table has no other owner yet: it is disposed of
  // first, then the same code is raised again.
  const short code = oCatchError([&] {
    TableData& d = TableOf(table);
    d.x0 = start;
    d.step = step;
    for (int bit = 0; bit < 2; ++bit)
      if (flags & (1 << bit)) d.flags |= kRecordFlagBits[bit];
    // The range check above makes this cast valid; a fraction is dropped, so 3.7 asks for 3
    // values.
    const auto wanted = static_cast<int32_t>(count);
    // Start and step are set beforehand and survive unless the value lines carry a column of
    // abscissas, which would replace them. txTable writes no such column.
    ReadInTable(table, getstream, wanted);
    // A stream that ends early leaves fewer values than the header promised, which counts as
    // damage.
    if (TableOf(table).count != wanted) oError(kErrBadInput);
  });
  if (code) {
    DisposeObj(table);
    oError(code);
  }
  return table;
}

bool TableTabulated(Obj** table) { return (TableOf(table).flags & kTableTabulated) != 0; }

void SetTableTabulated(Obj** table, bool on) {
  TableData& d = TableOf(table);
  d.flags = on ? d.flags | kTableTabulated : d.flags & ~kTableTabulated;
}

bool ReadNumericTable(Obj** table, double* step, bool* isComplex, std::vector<cx>* values) {
  // On false the three outputs are left untouched; on true any earlier contents of values are
  // replaced.
  if (!table || (*table)->type != 'N') return false;
  *step = TableOf(table).step;
  *isComplex = IsComplexTable(table);
  values->clear();
  for (int32_t i = 0; i < TableOf(table).count; ++i) values->push_back(TableComplex(table, i));
  return true;
}

Obj** NewNumericTable(double start, double step, const std::vector<cx>& values, bool isComplex) {
  // The size is checked before it is narrowed to int32_t.
  if (values.size() > static_cast<size_t>(kMaxTableCount)) oError(kErrBadInput);
  const auto n = static_cast<int32_t>(values.size());
  if (isComplex) return NewC1Table(start, step, n, values.data());
  Obj** t = NewR1Table(start, step, n, nullptr);
  // A real table keeps the real parts only; imaginary parts are dropped.
  for (int32_t i = 0; i < n; ++i) TableValues(t)[i] = values[static_cast<size_t>(i)].re;
  return t;
}

// The edit field of a table: which field it lies over, its text, and storing what was typed.
#include "notebook/tables/table_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "notebook/file/text_writer.h"
#include "notebook/tables/tables.h"

namespace {

Obj** EditField(Obj** table) { return SubObj(table, kTableEditSlot); }

// Text longer than kObjTextSize - 1 bytes is cut, which leaves room for the terminating zero.
void SetFieldText(Obj** table, const char* text) {
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(kObjTextSize - 1));
  std::memcpy(ObjText(EditField(table)), text, n);
  ObjText(EditField(table))[n] = 0;
}

// A typed count: truncated toward zero and kept within 0 .. kMaxTableCount.
int32_t TypedCount(double value) {
  // The negated test also sends an undefined number to 0. The upper limit is compared as a double
  // before the cast, because converting a double too large for int32_t is undefined behaviour. So
  // 2.9 gives 2 and -3 gives 0.
  if (!(value > 0)) return 0;
  return value >= kMaxTableCount ? kMaxTableCount : static_cast<int32_t>(value);
}

// A name as typed: a variable's or symbol's own text, else its typed form.
std::string NameText(Obj** h) {
  if (!h) return "";
  if ((*h)->type == 'v' && ObjDecl(h)) h = VarDefName(ObjDecl(h));
  if ((*h)->type == '\'') return ObjText(h);
  return ObjectAsText(h);
}

}  // namespace

std::string ValueLabel(Obj** table, const std::string& abscissa) {
  Obj** name = SubObj(table, kTableNameSlot);
  if (!name || (*name)->type == '?') return abscissa;
  if (TableNamedByCall(table)) return abscissa + " " + NameText(SubObj(name, 0)) + " =";
  return NameText(name) + "(" + abscissa + ") =";
}

bool IsValueField(int32_t field) { return field >= 0; }

int32_t FieldCount(Obj** table) { return TableOf(table).count * (IsComplexTable(table) ? 2 : 1); }

double FieldValue(Obj** table, int32_t field) {
  const TableData& d = TableOf(table);
  switch (field) {
    case kTableStartField: return d.x0;
    // The end is derived, not stored: start 1, step 0.5 and 5 values give 3. An empty table shows
    // start minus step.
    case kTableEndField: return d.x0 + (d.count - 1) * d.step;
    case kTableCountField: return d.count;
    case kTableStepField: return d.step;
    default: return field >= 0 && field < FieldCount(table) ? TableValues(table)[field] : std::nan("");
  }
}

bool RefreshTable(Obj** table) {
  TableData& d = TableOf(table);
  if (!(d.flags & kTableEditPending)) return false;
  // The flag is cleared before the text is read, so typing is stored once and a second call
  // returns false.
  d.flags &= ~kTableEditPending;
  const char* text = ObjText(EditField(table));
  const unsigned char first = static_cast<unsigned char>(text[0]);
  const bool minusInfinity = first == '-' && static_cast<unsigned char>(text[1]) == kInfinityChar;
  const double value = first == '?' ? std::nan("") : first == kInfinityChar ? INFINITY
                     : minusInfinity                                        ? -INFINITY
                                                                            : StringToReal(text);
  // Changing the start or the count leaves the step alone, so the end moves. Typing an end changes
  // the step instead: start 0, 5 values and end 10 give 10 / 4 = 2.5.
  switch (d.selected) {
    case kTableStartField: d.x0 = value; break;
    case kTableEndField:
      // With fewer than two values the end says nothing about the step.
      if (d.count > 1) d.step = (value - d.x0) / (d.count - 1);
      break;
    case kTableCountField:
      if (TypedCount(value) != d.count) ResizeTable(table, TypedCount(value), true);
      break;
    case kTableStepField: d.step = value; break;
    default:
      // The range is tested against the current count, so typing for a slot the table does not
      // have is dropped, though the result is still true.
      if (d.selected >= 0 && d.selected < FieldCount(table)) TableValues(table)[d.selected] = value;
      break;
  }
  return true;
}

void ReSelectTable(Obj** table, int32_t field) {
  // This must come before selected changes, since RefreshTable stores into the field that selected
  // names. It may also resize the table, in which case a value field now past the end shows "?".
  RefreshTable(table);
  TableData& d = TableOf(table);
  d.selected = field;
  d.flags &= ~kTableEditPending;
  Obj** edit = EditField(table);
  if (field == kTableNoField) {
    (*edit)->flags |= kObjHidden;
    return;
  }
  (*edit)->flags &= static_cast<uint16_t>(~kObjHidden);
  char text[40];
  FieldText(FieldValue(table, field), text);
  SetFieldText(table, text);
}

// RefreshTable reads the "?" and infinity forms back by their first bytes, so the two functions
// must agree on them.
void FieldText(double value, char* text) {
  if (std::isnan(value)) return (void)std::strcpy(text, "?");
  if (std::isinf(value)) {
    text[0] = value < 0 ? '-' : static_cast<char>(kInfinityChar);
    text[1] = value < 0 ? static_cast<char>(kInfinityChar) : 0;
    text[2] = 0;
    return;
  }
  FormatReal(value, text, false, 0);
}

// Table statements in the notebook window: the header line with its bar chart, the details
// panel of buttons, header fields and values, clicks on them, and keys typed into a field.
#include "display/statements/table_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/commands/commands.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/input/hit_test.h"
#include "display/statements/invalidation.h"
#include "display/math/math_text.h"
#include "display/statements/sentences.h"
#include "display/math/size_draw.h"
#include "display/statement_body_services.h"
#include "display/statements/statement_icons.h"
#include "display/statements/statements.h"
#include "display/input/typing.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/propagation.h"
#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/complex_color.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/tables/table_commands.h"
#include "notebook/tables/table_fields.h"
#include "notebook/tables/tables.h"
#include "shell/windows/pane.h"

namespace {

// Lays out and draws a table statement and turns clicks and keys into changes of its values.
// SizeTable stores the measured widths and heights in the TableData, and DrawTable and ClickTable
// rebuild the same rectangles from them around tWhere, so a table has to be sized before it is
// drawn or clicked. CellZone maps a field number to its rectangle for sizing, drawing and hit
// testing. One edit object serves all fields: selected says which field it stands for, and
// SizeTable moves it there, which is why a change of field is followed by DisplayDeSizeObj.
constexpr long kHeaderSentence = 330;
constexpr int32_t kPlainIcons[3] = {13408, 13392, 13376};
constexpr int32_t kTabulatedIcons[3] = {13456, 13440, 13424};
// The details icon by icon size: width, height, closed and open ids.
struct DetailsIcon {
  int32_t width, height, closed, open;
};
constexpr DetailsIcon kDetailsIcons[3] = {{9, 13, 14624, 14784}, {16, 25, 14688, 14816}, {32, 50, 14752, 14848}};
// The order must match kButtonActions, since ClickTable uses the position of the pressed button as
// the index of its action.
constexpr long kButtonLabels[4] = {171, 172, 173, 174};
// Down the first column start, count, smallest; down the second end, step, largest.
constexpr long kFieldLabels[6] = {175, 176, 177, 178, 179, 167};
constexpr const char* kWidestNumber = "xe+0000-9.123456789012345678";
// TableKeystroke takes any of these codes as a move to the next field instead of as text.
constexpr int kNextFieldKeys[] = {0x6304, ',', ' ', ';', 0x6603};

// The clamp keeps the index inside the three entries: an icon index of 5 gives the 32 by 50 icon.
const DetailsIcon& Details() { return kDetailsIcons[std::clamp<int32_t>(dIconIndex, 0, 2)]; }
int32_t IconWidth() { return Details().width * dOne; }
int32_t IconHeight() { return Details().height * dOne; }
// A quarter size more when the notebook's digits reach below the baseline.
int32_t LineHeight() { return dMainSize + (UpdatePrefs && UpdatePrefs->digitsDescend ? dQuarterSize[0] : 0); }
bool Open(Obj** t) { return (TableOf(t).flags & kTableDetails) != 0; }

// SizeTable hands this storage to dwSize and DrawTable hands it to dwDrawUncached, so both work on
// the same line starts.
LineStart* Lines(Obj** t) { return reinterpret_cast<LineStart*>(TableOf(t).lineStarts); }

// Fills the caller's array, which must outlive the use of the result. Sizing and drawing both take
// their arguments from here, so the sentence drawn is the one that was measured.
const void* const* SentenceArgsOf(Obj** t, const void* args[2]) {
  args[0] = (TableOf(t).flags & kTableTabulated) ? kTabulatedIcons : kPlainIcons;
  args[1] = SubObj(t, kTableNameSlot);
  return args;
}

// Not-a-number appears as a question mark, the same text a user types to blank a field. Infinities
// go through FieldText, and only finite values reach FormatReal with the requested mode.
std::string Text(double v, int mode) {
  char text[40];
  if (std::isnan(v)) return "?";
  if (std::isinf(v)) {
    FieldText(v, text);
    return text;
  }
  FormatReal(v, text, false, mode);
  return text;
}

// The chart widens with the logarithm of the count, so long tables stay compact: an empty table
// gets one dSixteen, nine values about 7.2 of them.
void DisplaySize(Obj** t) {
  TableData& d = TableOf(t);
  d.displayWidth = static_cast<int32_t>((1 + 2.7 * std::log(d.count + 1.0)) * dSixteen);
  d.displayHeight = std::max(IconHeight() - 4, dMainSize);
  // Both limits stay not-a-number until a finite value is met. A table without one keeps them so,
  // which DrawBarChart tests for and DrawPanel shows as question marks.
  double lo = NAN, hi = NAN;
  for (int32_t i = 0; i < d.count; ++i) {
    const double v = TableReal(t, i);
    if (!std::isfinite(v)) continue;
    lo = std::isnan(lo) ? v : std::min(lo, v);
    hi = std::isnan(hi) ? v : std::max(hi, v);
    if ((i & 63) == 63) oTakeABreath();
  }
  TableOf(t).minimum = lo;
  TableOf(t).maximum = hi;
}

// A field's zone relative to the statement's top-left.
oZone CellZone(Obj** t, int32_t field) {
  const TableData& d = TableOf(t);
  const int32_t w = d.fieldWidth, lh = LineHeight();
  // DrawPanel and ClickTable build the same sum for the first header line, so the three have to
  // change together.
  const int32_t r0 = d.detailsTop + dMainSize + dEight;
  oZone z{7 * dMainSize, r0 + dTwo, 0, 0, dHalfSize[0], 0};
  if (field == kTableEndField || field == kTableStepField) z.left += w + dDoubleSize[0];
  if (field == kTableCountField || field == kTableStepField) z.top += lh;
  if (field >= 0) {
    const bool complex = IsComplexTable(t);
    z.left = w + d.nameWidth + 4 * dMainSize + (complex && (field & 1) ? w : 0);
    z.top = r0 + dTwo + 3 * lh + dFour + (complex ? field / 2 : field) * lh;
  }
  z.right = z.left + (field >= 0 ? w : w - dMainSize);
  z.bottom = z.top + 15 * lh / 16;
  return z;
}

}  // namespace

// Measures the statement and leaves its size in tWidth, tHeight and tMath. A closed table ends
// below the header line; an open one adds the panel and places the edit object over the selected
// field.
void SizeTable(Obj** t) {
  DisplaySize(t);
  TableData& d = TableOf(t);
  const void* args[2];
  SentenceArgsOf(t, args);
  dwSize(0, kHeaderSentence, TargetWidth(t), 2, Lines(t), SentenceArgs(args, 2));
  // Kept at once, because measuring the name and the edit object below may overwrite these
  // globals.
  const int32_t sentenceHeight = tHeight, axis = tMath;
  d.sentenceWidth = WidthSentence();
  const int32_t header = d.displayWidth + d.sentenceWidth + IconWidth() + dFour;
  d.detailsTop = std::max({sentenceHeight, IconHeight(), dFour + d.displayHeight}) + dTwo;
  Obj** edit = SubObj(t, kTableEditSlot);
  if (!Open(t)) {
    tWidth = header;
    tHeight = d.detailsTop;
    tMath = axis;
    return;
  }
  // Fields are as wide as the widest number of 17 significant digits drawn in them, whatever the
  // notebook's precision, so that no value runs into the next column.
  d.fieldWidth = TxtWidth(kMainLevel, dPlain, kWidestNumber, static_cast<int>(std::strlen(kWidestNumber)));
  Obj** name = SubObj(t, kTableNameSlot);
  d.nameWidth = name ? ZoneWidth(name) : 0;
  // For a complex table this is the right edge of the second value column as CellZone places it:
  // the name, four main sizes and three field widths.
  const int32_t panel = IsComplexTable(t) ? 3 * d.fieldWidth + 4 * dMainSize + d.nameWidth
                                          : 2 * d.fieldWidth + 9 * dMainSize;
  SizeStatementPart(edit, kSmallLevel);
  // With no field selected there is no cell to put the edit object on, so it is hidden instead of
  // staying at its last place.
  if (d.selected == kTableNoField) {
    (*edit)->flags |= kObjHidden;
  } else {
    // CellZone is relative to the statement, as the edit object's own zone is, so the difference
    // of the two corners is the move needed.
    const oZone cell = CellZone(t, d.selected);
    OffsetObj(edit, cell.left - (*edit)->zone.left, cell.top - (*edit)->zone.top);
  }
  tWidth = std::max(panel, header);
  const int32_t rows = IsComplexTable(t) ? d.count : d.count;
  // The three extra lines are the header rows: start and end, count and step, smallest and
  // largest.
  tHeight = d.detailsTop + dMainSize + (rows + 3) * LineHeight() + dSixteen + dFour;
  tMath = axis;
}

namespace {

// The thickness never falls below one unit, so frames remain visible at small sizes.
void Frame(const oZone& z, const oColor& colour) {
  oZone f = z;
  DrawPort->frameZone(&f, std::max<int32_t>(dHalf, 1), &colour, 0, kModeCopy);
}

void DrawText(const std::string& s, int32_t x, int32_t top, const int* fonts) {
  oZone z{x, top, 0, 0, dHalfSize[0], 0};
  DrawTxt(kMainLevel, fonts, s.c_str(), &z);
}

// The header's bar chart of the values.
void DrawBarChart(Obj** t, int32_t x, int32_t y) {
  const TableData& d = TableOf(t);
  const int32_t n = d.count, H = d.displayHeight, W = d.displayWidth;
  double bottom = d.minimum, top = d.maximum;
  // Without any finite value an arbitrary range of -1 to 1 keeps the scale finite.
  if (std::isnan(bottom)) {
    bottom = -1;
    top = 1;
  } else {
    // When all values lie on one side of zero, a tenth of the range is added on the side towards
    // zero, so the value nearest zero still gets a bar. Values from 10 to 20 give a bottom of 9.
    if (bottom > 0) bottom -= (top - bottom) / 10;
    if (top < 0) top += (top - bottom) / 10;
    // Equal values leave no range to divide by, so zero is brought in: a table of fives is drawn
    // from 0 to 5, and one of zeros from -1 to 1.
    if (std::fabs((top - bottom) / (std::fabs(top) + std::fabs(bottom))) < 1e-10 || !(top > bottom)) {
      if (bottom > 0) bottom = 0;
      else if (top < 0) top = 0;
      else bottom = -1, top = 1;
    }
  }
  const double scale = H / (top - bottom);
  // Bars grow from zero where the range includes it, otherwise from the limit nearest to zero.
  const double base = bottom > 0 ? bottom : std::min(top, 0.0);
  int32_t right = x;
  // Larger values lie higher: top maps to y and bottom to y + H. The clamp keeps every bar inside
  // the chart.
  auto edge = [&](double v) { return y + static_cast<int32_t>(std::floor(scale * (top - std::clamp(v, bottom, top)) + 0.5)); };
  for (int32_t i = 0; i < n;) {
    double lo = base, hi = base;
    int32_t j = i;
    // The 64-bit product avoids overflow, and n / 2 rounds to the nearest column. With 400 values
    // in 100 columns, values 0 and 1 share column 0 and values 2 to 5 share column 1; a shared bar
    // reaches from the lowest to the highest of them.
    int32_t left = x + static_cast<int32_t>((n / 2 + static_cast<int64_t>(W) * i) / std::max(n, 1));
    int32_t end = left;
    // Values whose column is empty merge with the next.
    do {
      const double v = TableReal(t, j);
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
      ++j;
      end = x + static_cast<int32_t>((n / 2 + static_cast<int64_t>(W) * j) / n);
    } while (end == left && j < n);
    // The last values can run out before a new column is reached; they still get a bar one unit
    // wide.
    if (end == left) end = left + 1;
    // Up to 24 values leave a gap of one unit between bars. The bottom lies at least one unit
    // below the top, so a value equal to the base still shows as a line.
    oZone bar{left + (n <= 24 ? 1 : 0), edge(hi), end, std::max(edge(lo), edge(hi) + 1), 0, 0};
    oColor colour = oBlack;
    if (IsComplexTable(t)) {
      // The middle value of the merged run gives the colour: for values 2 to 5, i is 2 and j is 6,
      // so value 3 is used.
      const cx v = TableComplex(t, (i + j - 1) / 2);
      SetComplexColoring(v, &colour, 0);
    }
    DrawPort->paintZone(&bar, &colour);
    right = end;
    i = j;
  }
  Frame(oZone{x - 2, tWhere.top + 1, right + 2, tWhere.top + H + 5, 0, 0}, oBlack);
}

// Expects tWhere to hold the whole statement, and paints everything below detailsTop: buttons,
// header fields, then the values.
void DrawPanel(Obj** t) {
  const TableData& d = TableOf(t);
  const oZone& s = tWhere;
  oZone panel{s.left, s.top + d.detailsTop, s.right, s.bottom, 0, 0};
  DrawPort->eraseZone(&panel);
  const int32_t firstRow = s.top + d.detailsTop + dMainSize + dEight;
  Frame(oZone{s.left + dOne, firstRow - dTwo, s.right - dOne, s.bottom - dOne, 0, 0}, oBlack);
  const int32_t buttonWidth = (s.right - s.left - dDoubleSize[0]) / 4;
  for (int b = 0; b < 4; ++b) {
    const oZone z{s.left + dMainSize + b * buttonWidth, panel.top + dTwo, s.left + dMainSize + (b + 1) * buttonWidth - dTwo,
                  panel.top + dTwo + dMainSize + dTwo + dOne, 0, 0};
    Frame(z, oBlack);
    const std::string label = oGetString(kButtonLabels[b]);
    const int32_t w = TxtWidth(kMainLevel, dPlain, label.c_str(), static_cast<int>(label.size()));
    DrawText(label, (z.left + z.right - w) / 2, z.top + dOne, dPlain);
  }
  const int32_t lh = LineHeight();
  for (int k = 0; k < 6; ++k) {
    const int32_t x = s.left + (k < 3 ? dMainSize : 6 * dMainSize + d.fieldWidth);
    DrawText(oGetString(kFieldLabels[k]), x, firstRow + dTwo + (k % 3) * lh, dPlain);
  }
  const int32_t headers[4] = {kTableStartField, kTableEndField, kTableCountField, kTableStepField};
  for (const int32_t f : headers) {
    // The edit object is drawn in this place at the end, so the stored value is left out here to
    // avoid overprinting.
    if (f == d.selected) continue;
    const oZone z = CellZone(t, f);
    DrawText(f == kTableCountField ? std::to_string(d.count) : Text(FieldValue(t, f), 1), s.left + z.left, s.top + z.top, dPlain);
  }
  // The smallest and largest stand one line below the count and the step; the italic sets them
  // apart from the fields that can be edited.
  const oZone minZone = CellZone(t, kTableCountField), maxZone = CellZone(t, kTableStepField);
  DrawText(Text(d.minimum, 1), s.left + minZone.left, s.top + minZone.top + lh, dItalic);
  DrawText(Text(d.maximum, 1), s.left + maxZone.left, s.top + maxZone.top + lh, dItalic);
  const int32_t rule = firstRow + dTwo + 3 * lh;
  oZone line{s.left + dOne, rule, s.right - dOne, rule + std::max<int32_t>(dHalf, 1), 0, 0};
  DrawPort->paintZone(&line, &oBlack);
  const int32_t step = IsComplexTable(t) ? 2 : 1;
  for (int32_t i = 0; i < d.count; ++i) {
    const oZone cell = CellZone(t, i * step);
    const int32_t top = s.top + cell.top;
    // Rows outside the visible area are skipped, which keeps a long table quick to draw.
    if (top > VisDrawArea.bottom || top + lh < VisDrawArea.top) continue;
    DrawText(ValueLabel(t, Text(d.x0 + i * d.step, 1)), s.left + dMainSize, top, dItalic);
    for (int32_t k = 0; k < step; ++k) {
      if (i * step + k == d.selected) continue;
      const oZone z = CellZone(t, i * step + k);
      DrawText(Text(TableValues(t)[i * step + k], 1), s.left + z.left, top, dPlain);
    }
    // A light rule follows every fifth row except the last: ten values get one rule, after the
    // fifth.
    if ((i + 1) % 5 == 0 && i + 1 < d.count) {
      oZone dots{s.left + 8, top + lh - dTwo, s.right - 8, top + lh - dTwo + std::max<int32_t>(dHalf, 1), 0, 0};
      DrawPort->paintZone(&dots, &oLtGray);
    }
  }
  if (d.selected != kTableNoField) {
    // The edit object was measured at kSmallLevel in SizeTable and has to be drawn at the same
    // level; the previous size is put back afterwards.
    const int saved = theSize;
    theSize = kSmallLevel;
    here = oPoint{s.left, s.top};
    DrawObj(SubObj(t, kTableEditSlot));
    theSize = saved;
  }
}

}  // namespace

// Draws from left to right the sentence, the chart and the details icon, then the panel if it is
// open.
void DrawTable(Obj** t) {
  const TableData& d = TableOf(t);
  const oZone where = tWhere;
  const void* args[2];
  SentenceArgsOf(t, args);
  dwDrawUncached(t, kHeaderSentence, 2, Lines(t), SentenceArgs(args, 2));
  // Drawing the sentence can move tWhere, while the chart's frame and the panel are placed from
  // it.
  tWhere = where;
  DrawBarChart(t, where.left + d.sentenceWidth + 2, where.top + 3);
  // ClickTable computes the icon's place with the same sum; a change here without one there would
  // part the icon from its click zone.
  const int32_t iconLeft = where.left + d.sentenceWidth + 2 + d.displayWidth + 4;
  const oZone icon{iconLeft, where.top + 1, iconLeft + IconWidth(), where.top + 1 + IconHeight(), 0, 0};
  if (dShowIcons) DrawPort->stretchImage(Open(t) ? Details().open : Details().closed, &icon);
  if (Open(t)) DrawPanel(t);
  tWhere = where;
  dPropDots(t, 0);
}

namespace {

// The field is given up before the flag flips, so a closed table has none selected. The old layout
// is then dropped, because the height changes with the panel.
void ToggleDetails(Obj** t) {
  ReSelectTable(t, kTableNoField);
  TableOf(t).flags ^= kTableDetails;
  DisplayDeSizeObj(t);
  ChangeNotebook();
  ResizeToBirddog(t, kSelWhole, nullptr);
}

// The details icon and the four buttons act as push buttons: inverted while pressed, acting on a
// release inside (at once where no pane tracks the mouse).
void TrackTableButton(const oZone& zone, Obj** t, void (*action)(unsigned char*, oPane*)) {
  if (!ActiveView) return action(reinterpret_cast<unsigned char*>(t), nullptr);
  TrackRectButton(&zone, ActiveView, action, reinterpret_cast<unsigned char*>(t));
}

// Reverses the cast made in TrackTableButton, so the argument must be a table that was passed
// through it.
Obj** TableArg(unsigned char* arg) { return reinterpret_cast<Obj**>(arg); }

// Indexed by the button number ClickTable computes, 0 to 3 from the left.
constexpr void (*kButtonActions[4])(unsigned char*, oPane*) = {
    [](unsigned char* t, oPane*) { TableSave(TableArg(t)); }, [](unsigned char* t, oPane*) { TableLoad(TableArg(t)); },
    [](unsigned char* t, oPane*) { TableCopy(TableArg(t)); }, [](unsigned char* t, oPane*) { TablePaste(TableArg(t)); }};

}  // namespace

// Tests the icon first, then the buttons, the header fields and the values. True means the press
// was used; result stays empty unless a field was hit, and then holds the whole edit object.
bool ClickTable(Obj** t, oPoint* press, oPoint*, Sel* result) {
  const TableData& d = TableOf(t);
  const oZone& s = tWhere;
  const int32_t iconLeft = s.left + d.sentenceWidth + 2 + d.displayWidth + 4;
  const oZone icon{iconLeft, s.top + 1, iconLeft + IconWidth(), s.top + 1 + IconHeight(), 0, 0};
  *result = {nullptr, 0};
  if (oPtInZone(&icon, press)) {
    oZone inset = icon;
    oInsetZone(&inset, dHalf, dHalf);
    TrackTableButton(inset, t, [](unsigned char* table, oPane*) { ToggleDetails(TableArg(table)); });
    return true;
  }
  if (!Open(t)) return false;
  const int32_t panelTop = s.top + d.detailsTop;
  const int32_t y = press->y - s.top;
  if (press->y >= panelTop && press->y < panelTop + dMainSize + 6) {
    // With a button width of 100 and a main size of 12, a press 230 from the left gives (230 - 12)
    // / 100 = 2, the third button. The lower limit of 1 prevents a division by zero in a very
    // narrow statement.
    const int32_t b = (press->x - s.left - dMainSize) / std::max<int32_t>((s.right - s.left - dDoubleSize[0]) / 4, 1);
    if (b >= 0 && b < 4) {
      const int32_t width = (s.right - s.left - dDoubleSize[0]) / 4, left = s.left + dMainSize + b * width;
      const oZone button{left, panelTop + 2, left + width, panelTop + dMainSize + 4, 0, 0};
      TrackTableButton(button, t, kButtonActions[b]);
      return true;
    }
  }
  const int32_t r0 = d.detailsTop + dMainSize + dEight, lh = LineHeight();
  if (y < r0) return false;
  int32_t field;
  if (y < r0 + 3 * lh) {
    const bool right = press->x - s.left >= CellZone(t, kTableEndField).left;
    field = y < r0 + lh ? (right ? kTableEndField : kTableStartField) : (right ? kTableStepField : kTableCountField);
  } else {
    const oZone first = CellZone(t, 0);
    // A press on the argument labels, or anywhere below the header of an empty table, ends
    // editing.
    if (press->x - s.left < first.left || d.count == 0) {
      ReSelectTable(t, kTableNoField);
      DisplayDeSizeObj(t);
      return true;
    }
    // Presses below the last row count as the last row. In a complex table row 2 becomes field 4,
    // or 5 from the second column on.
    field = std::clamp<int32_t>((y - first.top) / lh, 0, d.count - 1);
    if (IsComplexTable(t)) field = 2 * field + (press->x - s.left >= CellZone(t, 1).left ? 1 : 0);
  }
  // A press in the field already selected skips this, so its text and layout are left as they are.
  if (field != d.selected) {
    ReSelectTable(t, field);
    DisplayDeSizeObj(t);
  }
  *result = {SubObj(t, kTableEditSlot), kSelWhole};
  return true;
}

namespace {

// The field must be chosen first, since the edit object selected at the end stands for whichever
// field the table has selected.
void SelectField(Obj** t, int32_t field) {
  ReSelectTable(t, field);
  DisplayDeSizeObj(t);
  Select(SubObj(t, kTableEditSlot), kSelWhole);
}

// Typing a whole new text into the edit field, stored at once.
void ReplaceFieldText(Sel* e, const char* text, int selectStart, int selectEnd) {
  // ForeModify has to precede the change of text and KChangeObj to follow it. Text longer than the
  // object can hold is cut by snprintf.
  Obj** edit = e->object;
  ForeModify(edit);
  std::snprintf(ObjText(edit), kObjTextSize, "%s", text);
  Select(edit, SelRange(selectStart, selectEnd));
  KChangeObj(edit);
}

}  // namespace

// The selection must lie in a table's edit object, since the table is taken from its parent.
void TableKeystroke(Sel* e) {
  Obj** edit = e->object;
  Obj** t = (*edit)->parent;
  TableData& d = TableOf(t);
  const int code = thechar;
  if (code == '?') {
    ReplaceFieldText(e, "?", 0, 1);
    return (void)RefreshTable(t);
  }
  if (code == kInfinityChar) {
    // Read before the text is replaced: a minus typed first makes the infinity negative.
    const bool negative = ObjText(edit)[0] == '-';
    char text[3];
    FieldText(negative ? -INFINITY : INFINITY, text);
    ReplaceFieldText(e, text, 0, 1);
    return (void)RefreshTable(t);
  }
  if (code == '-') {
    InsStr(e);
    return (void)RefreshTable(t);
  }
  if (std::find(std::begin(kNextFieldKeys), std::end(kNextFieldKeys), code) == std::end(kNextFieldKeys)) {
    return Select(edit, e->position);
  }
  if (d.selected == kTableNoField) return;
  // The step is the last header field, so the first value follows it; elsewhere the next number is
  // the next field.
  int32_t next = d.selected + 1;
  if (d.selected == kTableStepField) next = 0;
  // Moving on past the last field adds a value, after RefreshTable has dealt with the current one.
  // The count is read again once resized: a complex table grown from 3 to 4 values continues at
  // field 6.
  if (next >= FieldCount(t)) {
    RefreshTable(t);
    ForeModify(t);
    ResizeTable(t, TableOf(t).count + 1, true);
    ChangeObj(t);
    next = IsComplexTable(t) ? 2 * (TableOf(t).count - 1) : TableOf(t).count - 1;
  }
  SelectField(t, next);
}

// With a length above zero the whole text of the field is cleared, whatever the length. Otherwise
// the selected value itself is removed from the table.
void TableBS(Obj** t, int length) {
  Obj** edit = SubObj(t, kTableEditSlot);
  TableData& d = TableOf(t);
  if (length > 0) {
    ForeModify(t);
    ObjText(edit)[0] = 0;
    Select(edit, SelRange(0, 0));
    KChangeObj(edit);
    return;
  }
  // Header fields cannot be removed, so they turn into a selected question mark that the next
  // typing can replace.
  if (d.selected < 0) {
    std::strcpy(ObjText(edit), "?");
    return Select(edit, kSelWhole);
  }
  ForeModify(t);
  // Taken before ReSelectTable clears the selection it comes from. Field 5 of a complex table
  // belongs to value 2.
  const int32_t value = IsComplexTable(t) ? d.selected / 2 : d.selected;
  ReSelectTable(t, kTableNoField);
  const int k = IsComplexTable(t) ? 2 : 1;
  double* v = TableValues(t);
  const int32_t count = TableOf(t).count;
  // The later values close the gap before the table shrinks, or the last one would be cut off.
  // Removing value 2 of 5 moves two values down; a complex value moves as a pair of doubles.
  std::memmove(v + value * k, v + (value + 1) * k, static_cast<size_t>((count - value - 1) * k) * sizeof(double));
  ResizeTable(t, count - 1, false);
  // From the first value it goes back to the step field. In a complex table it goes to the second
  // part of the value before: from value 2 to field 3.
  const int32_t previous = value == 0 ? kTableStepField : IsComplexTable(t) ? 2 * value - 1 : value - 1;
  ChangeObj(t);
  SelectField(t, previous);
  // The caret goes to the end of the previous field's text, so Backspace goes on deleting there.
  const int end = static_cast<int>(std::strlen(ObjText(edit)));
  ZeroTheSel();
  Select(edit, SelRange(end, end));
}

void MarkTableNumberLinked(Obj** table) { TableOf(table).flags |= kTableEditPending; }

void RefreshTableView(Obj** table) { RefreshTable(table); }

void InstallTableDisplay() {
  SetCommandAction("DoNewTable", [](long, long) { DoNewTable(); });
}

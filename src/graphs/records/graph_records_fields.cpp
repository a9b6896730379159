// Field helpers of the graph records: colour fields and the pop-ups set from stored values.
#include "graphs/records/graph_records.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/objects/errors.h"
#include "foundation/knowledge/theories.h"

#include "notebook/file/record_fields.h"
#include "graphs/plots/plot_record.h"
#include "shell/menus/menus.h"

namespace {

constexpr int kOtherColorItem = 19;

bool IsBlank(int ch) { return ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t'; }

// True (and the token consumed) when the next token is a lone "?".
bool TakeQuestion() {
  // Blanks passed over here are not put back, so on false the stream stands at the token itself.
  int ch = GetRawChar();
  while (IsBlank(ch)) ch = GetRawChar();
  if (ch != '?') {
    if (ch != -1) getstream->unGetChar(ch);
    return false;
  }
  const int next = GetRawChar();
  if (next == -1 || IsBlank(next)) return true;
  // The later character goes back first, so that "?x" is read again as "?" and then "x".
  getstream->unGetChar(next);
  getstream->unGetChar(ch);
  return false;
}

}  // namespace

int32_t GetColorField(int64_t low, int64_t high, int32_t question) {
  if (TakeQuestion()) return question;
  const int32_t v = GetLong(low, high);
  // -1 stands for no colour and must skip the mask, which would make it 0xFFFFFF; in other values
  // the mask drops the top byte, so 0x10FF0000 becomes 0xFF0000.
  return v == -1 ? -1 : v & 0x00FFFFFF;
}

void SetPlotPopupValue(Obj** plot, int k, int menu, int32_t value) {
  if (popm* p = PlotPopupOf(plot, k)) oInitPopupStoredValue(p, menu, value);
}

void UnpackColorPopup(Obj** plot, int k, int32_t colour) {
  popm* p = PlotPopupOf(plot, k);
  if (!p) return;
  const long code = oLookupPopupValue(kColorMenu, colour);
  // A lookup of 0 means no menu item has this colour; the pop-up then shows item 19, and the
  // colour record below keeps the exact value.
  oInitPopup(p, kColorMenu, code ? code : (kColorMenu << 8) | kOtherColorItem);
  if (oColor* c = PlotColorOf(plot, k)) oUnpackColor(c, colour);
}

double GetRealField() {
  const std::string token = GetToken(kTokenSize);
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  // Rejects an empty token, trailing characters as in "1.5x", and nan, inf or an overflow such as
  // "1e999".
  if (token.empty() || *end || !std::isfinite(v)) oError(kErrBadInput);
  return v;
}

Obj** ContainerAtEntry(const Sel* entry) {
  Obj** anchor = entry->object;
  // A null anchor comes back as null, so callers test the result before using it.
  if (!anchor || (*anchor)->type == 'M') return anchor;
  Obj** container = nullptr;
  int index = 0, level = 0;
  GetPropInfo(anchor, &container, &index, &level);
  return container;
}

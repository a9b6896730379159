// The palette legends' lines from the palette's command table.
#include "dialogs/palette_legends.h"

#include <algorithm>

#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "shell/palette/palette_designs.h"

namespace {

int GroupOf(int32_t code) {
  const int32_t high = code >> 8;
  if ((code >> 12) == 4) return 0;
  if (high == 0x70 || high == 0x62) return 1;
  if (high == 0x74 || code == 0x7520) return 2;
  return 3;
}

}  // namespace

std::vector<std::string> PaletteLegendLines(int group) {
  std::vector<std::string> lines;
  for (const oPaletteCommandInfo& c : PaletteCommandInfo())
    if (*c.name && GroupOf(c.code) == group) lines.push_back(c.help ? oGetString(c.help) : c.name);
  return lines;
}

void FillPaletteLegend(short, int group, int first) {
  const std::vector<std::string> lines = PaletteLegendLines(group);
  short end = mTheDialog->okItem;
  if (mTheDialog->cancelItem > 0) end = std::min(end, mTheDialog->cancelItem);
  for (short item = 2; item < end; ++item) {
    const size_t line = static_cast<size_t>(first + item - 2);
    oSetDText(item, line < lines.size() ? lines[line].c_str() : "");
  }
}

// The quick-reference card: entries, their order, the page layout and the page callback.
#include "display/commands/quick_ref_card.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

#include "display/input/keys.h"
#include "editor/nodes/type_style.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/print/print_session.h"
#include "graphics/postscript/ps_port.h"
#include "shell/menus/key_codes.h"
#include "shell/palette/palette.h"

namespace {

// Prints the keys whose commands were changed from their defaults as a card of key texts and
// icons. PrintQuickRefCard gathers and sorts the entries, works out the layout from the printer's
// figures and hands DrawQuickRefPage to the page loop. That callback receives only a port and a
// page number, so entries, layout and font reach it through the variables below, which must be set
// before the loop starts. Layout and index arithmetic live in functions of their own that touch
// none of this shared state.
std::vector<oQuickRefEntry> gEntries;
oQuickRefLayout gLayout;
int gMiscFont = -1;

// "Ctrl Shift A" gives 11, the length up to and including the second blank; a text without a blank
// gives 0.
size_t PrefixLength(const std::string& s) {
  const size_t blank = s.find_last_of(' ');
  return blank == std::string::npos ? 0 : blank + 1;
}

// The account's full name (its GECOS field up to the first comma), else its login name.
std::string UserName() {
  const passwd* pw = getpwuid(getuid());
  // Without an account record the name is empty, and the header then shows only its title text.
  if (!pw) return "";
  std::string name = pw->pw_gecos ? pw->pw_gecos : "";
  name = name.substr(0, name.find(','));
  return name.empty() && pw->pw_name ? pw->pw_name : name;
}

int FontOfStyle(const tsts& t) {
  oFontSpec spec{};
  // An empty family, or one that starts with '*' or '?', names no definite font, so Times stands
  // in for it.
  const char* family = t.family[0] && t.family[0] != '*' && t.family[0] != '?' ? t.family : "Times";
  // The length is capped one short of the buffer, so a long family name is cut and the terminating
  // zero still fits.
  const size_t n = strnlen(family, sizeof spec.name - 1);
  std::memcpy(spec.name, family, n);
  spec.name[n] = 0;
  spec.size = t.size > 0 ? t.size : 12;
  spec.bold = t.bold == kFlagOn;
  spec.italic = t.italic == kFlagOn;
  return oCreateFont(&spec);
}

}  // namespace

int32_t DefaultKeyCommand(int32_t k) {
  if (k >= 0 && k <= 255) return 0xF00 + k;
  if (k >= 288 && k <= 318) return 0xE00 + k;
  // This range and the next both land on 0xF00 to 0xF1F, the commands of codes 0 to 31: 1088 +
  // 2752 and 1120 + 2720 are both 3840, which is 0xF00.
  if (k >= 1088 && k <= 1119) return k + 2752;
  if (k >= 1120 && k <= 1151) return k + 2720;
  return 0;
}

bool QuickRefBefore(const std::string& a, const std::string& b) {
  const size_t pa = PrefixLength(a), pb = PrefixLength(b);
  const int c = a.compare(0, std::min(pa, pb), b, 0, std::min(pa, pb));
  if (c != 0) return c < 0;
  // When one prefix begins the other, the shorter goes first: "Ctrl B" (prefix 5) comes before
  // "Ctrl Shift A" (prefix 11), whatever the last words are.
  if (pa != pb) return pa < pb;
  return a.compare(pa, std::string::npos, b, pb, std::string::npos) < 0;
}

std::vector<oQuickRefEntry> QuickRefEntries(const int32_t* table) {
  std::vector<oQuickRefEntry> entries;
  for (int32_t k = 32; k < kKeystrokeCodes; ++k) {
    const int32_t command = table[k];
    // A key whose command was taken away (0) is left out just like an unchanged one.
    if (command == 0 || command == DefaultKeyCommand(k)) continue;
    std::string key = oDepictKeystroke(k);
    if (!key.empty()) entries.push_back({command, std::move(key)});
  }
  // Keys with equal descriptions stay in the order of their codes.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const oQuickRefEntry& a, const oQuickRefEntry& b) { return QuickRefBefore(a.key, b.key); });
  return entries;
}

oQuickRefLayout QuickRefLayout(int32_t w, int32_t h, int32_t r, int32_t lineHeight, int32_t ascent,
                               int32_t descent, size_t entries) {
  oQuickRefLayout l;
  l.lineHeight = lineHeight;
  l.rowSpacing = std::max(1, r / 4);
  l.rowOffset = 3 * lineHeight;
  // Six line heights are kept free, three of them above the first row. With h 720, line height 16
  // and r 72, that leaves 624 / 18 = 34 rows.
  l.rows = std::max(1, (h - 6 * lineHeight) / l.rowSpacing);
  l.colSpacing = std::max(1, 7 * r / 4);
  l.colOffset = 30;
  l.columns = std::max(1, w / l.colSpacing);
  l.perPage = l.rows * l.columns;
  // Rounds up, so 137 entries at 136 a page take 2 pages; no entries still give one page.
  l.pages = std::max<int32_t>(1, int32_t((int64_t(entries) + l.perPage - 1) / l.perPage));
  // Centres the text in its row: ascent 10 and descent 4 in a row of 18 leave 4, so the baseline
  // lies 10 + 2 = 12 below the row's top.
  l.textOffset = ascent + (l.rowSpacing - ascent - descent) / 2;
  return l;
}

int32_t QuickRefIndex(const oQuickRefLayout& l, int32_t page, int32_t row, int32_t column, size_t entries) {
  // Counts down each column before moving right. With 34 rows and 136 entries a page, page 2,
  // column 1, row 3 is 34 + 136 + 3 = 173.
  const int64_t i = int64_t(column) * l.rows + int64_t(page - 1) * l.perPage + row;
  return i < int64_t(entries) ? int32_t(i) : -1;
}

void DrawQuickRefPage(oGraphPort* port, int32_t page) {
  const int32_t L = gLayout.lineHeight;
  const std::string header = oGetString(80) + "    " + UserName();
  port->drawString(header.c_str(), gMiscFont, 30, L + 24);
  char when[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(when, sizeof when, "%x %X", &local);
  port->drawString(when, gMiscFont, 300, L + 24);
  port->drawString(oGetString(81).c_str(), gMiscFont, 30, port->zone.bottom - 2 * L);
  port->drawString(oGetString(82).c_str(), gMiscFont, 30, port->zone.bottom - L);
  const int32_t scale = port->scale;
  for (int32_t r = 0; r < gLayout.rows; ++r)
    for (int32_t c = 0; c < gLayout.columns; ++c) {
      const int32_t i = QuickRefIndex(gLayout, page, r, c, gEntries.size());
      // Ends this row only: columns further right have higher indexes, but the next row may still
      // have an entry in its first columns.
      if (i < 0) break;
      const oQuickRefEntry& e = gEntries[size_t(i)];
      const int32_t x = c * gLayout.colSpacing + gLayout.colOffset, y = r * gLayout.rowSpacing + gLayout.rowOffset;
      // The 0x8000 bit of a command adds string 78 to the key's text and is masked off below,
      // where the icon is looked up.
      const std::string text = e.key + ((e.command & 0x8000) ? oGetString(78) : "");
      port->drawString(text.c_str(), gMiscFont, x + 5 * scale / 4, y + gLayout.textOffset);
      const oZone icon{x, y, x + scale, y + scale, 0, 0};
      DrawPaletteIcon(port, &icon, e.command & ~0x8000);
    }
}

int PrintQuickRefCard(const int32_t* table) {
  gMiscFont = oGetDefaultFont('t');
  gEntries = QuickRefEntries(table);
  // Clears the flag on each way out, including a refused dialog.
  struct Restore {
    ~Restore() { macFontMagicByPass = 0; }
  } restore;
  macFontMagicByPass = 1;
  opsResetDocFonts();
  opsIncludeDocFont(gMiscFont);
  for (const tsts& t : TheTypeStyles) opsIncludeDocFont(FontOfStyle(t));
  oPoint size{};
  int32_t r = 72;
  oZone paper{};
  bool postscript = false, known = false;
  oGetPrinterInfo(false, &size, &r, &paper, &postscript, &known);
  // The font size follows the resolution: 72 gives 16.
  const oFontMetrics* m = oGetMetrics(gMiscFont, 2 * r / 9);
  gLayout = QuickRefLayout(size.x, size.y, r, m->height, m->ascent, m->descent, gEntries.size());
  const std::string title = oGetString(79);
  if (!oDoPrintingDialog(false, title.c_str())) return 0;
  return oPrintPages(false, title.c_str(), gLayout.pages, DrawQuickRefPage);
}

int DoPrintQuickRefCard() { return PrintQuickRefCard(KeystrokeCommands); }

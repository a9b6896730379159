// The names palette: name numbers, the layout of the five class designs, and the button faces.
#include "display/commands/names_palette.h"

#include <algorithm>
#include <memory>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/leaves.h"
#include "display/math/math_text.h"
#include "editor/editor_services.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/ports.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"

NamesDesign varRefDesigns[kNameClasses];
const uint16_t varRefIcons[kNameClasses] = {15280, 15296, 15312, 15328, 15344};

namespace {

// The palette draws mathematics in Times at 14, 10 and 9 points.
oDisplayPrefs& PalettePrefs() {
  static oDisplayPrefs prefs = [] {
    oDisplayPrefs p;
    p.fontSize[0] = 14;
    p.fontSize[1] = 10;
    p.fontSize[2] = 9;
    return p;
  }();
  if (!DisplayFontsMade(&prefs)) PrecalcDisplayFonts(&prefs);
  return prefs;
}

// Each declaration of main with a proper name, in outline order, until f answers true.
template <class F>
void ForEachNamed(Obj** main, F&& f) {
  if (!main) return;
  int n = 0;
  for (int i = FirstProp(main); i < (*main)->count && n < kMaxNames; ++i) {
    Obj** s = SubObj(main, i);
    if (!s) break;
    if ((*s)->type != 'V' || (*s)->count == 0 || !SubObj(s, 0) || (*SubObj(s, 0))->type != '\'') continue;
    if (f(s, n++)) return;
  }
}

std::string Label(Obj** decl) {
  std::string label = ObjText(SubObj(decl, 0));
  if (DeclKind(decl) == 5) label += "(x)";
  return label;
}

bool SpanFree(const NamesDesign& d, int row, int col, int span) {
  for (int c = col; c < col + span && c < kNameCols; ++c)
    if (d.code[row][c] || d.code[row + 1][c]) return false;
  return true;
}

// Places one name of a class: the first column from curcol with room for the whole button in an
// even row and the row below; false when the columns run out.
bool Place(NamesDesign& d, int* curcol, int span, uint16_t code) {
  for (int col = *curcol; col < kNameCols; ++col) {
    bool columnFull = true;
    for (int row = 0; row < kNameRows; row += 2) {
      if (d.code[row][col]) continue;
      columnFull = false;
      if (!SpanFree(d, row, col, span)) continue;
      for (int c = col; c < std::min(col + span, kNameCols); ++c) d.code[row][c] = d.code[row + 1][c] = code;
      return true;
    }
    // Only a column with no empty row is passed over for good.
    if (columnFull && col == *curcol) ++*curcol;
  }
  return false;
}

void PlaceNewNameButton(NamesDesign& d, int k) {
  int col = kNameCols - 1;
  for (int c = 0; c < kNameCols; ++c)
    if (!d.code[4][c]) {
      col = c;
      break;
    }
  d.code[4][col] = d.code[5][col] = static_cast<uint16_t>(kNewNameCodeBase + k);
  d.icon[4][col] = d.icon[5][col] = varRefIcons[k - 1];
  d.currentRow = 4;
  d.currentCol = col;
}

int32_t PaletteLabelWidth(const std::string& label) {
  oDisplayStateGuard guard;
  SetUpdatePrefs(&PalettePrefs());
  oMeasurePort port;
  SetSizePort(&port);
  return TxtWidth(0, dPlain, label.c_str(), static_cast<int>(label.size()));
}

// Sets up a port to draw a button face in the palette's fonts; the display's state comes back after.
struct PaletteDrawing {
  oDisplayStateGuard guard;
  PaletteDrawing(oGraphPort* port, const oColor* colour) {
    SetUpdatePrefs(&PalettePrefs());
    SetDrawPort(port);
    SetSizePort(port);
    const oColor back = port->back;
    port->setColors(colour, &back);
  }
};

// The pop-up is only as wide as the columns in use, so a short list opens as a narrow pop-up.
int UsedColumns(const NamesDesign& d) {
  int used = 1;
  for (const auto& row : d.code)
    for (int c = 0; c < kNameCols; ++c)
      if (row[c]) used = std::max(used, c + 1);
  return used;
}

}  // namespace

void LayoutNames(Obj** main, oLabelWidth width) {
  for (NamesDesign& d : varRefDesigns) d = NamesDesign{};
  int curcol[kNameClasses] = {};
  ForEachNamed(main, [&](Obj** decl, int n) {
    const int k = DeclKind(decl);
    if (k < 1 || k > kNameClasses) return false;
    const int32_t w = width(Label(decl));
    const int span = std::max(1, (w + kNameCellWidth + kNameBevel + kNameBorder) / kNameCellWidth);
    Place(varRefDesigns[k - 1], &curcol[k - 1], span, static_cast<uint16_t>(kNameCodeBase + n));
    return false;
  });
  for (int k = 1; k <= kNameClasses; ++k) PlaceNewNameButton(varRefDesigns[k - 1], k);
}

void PublishNamesDesigns() {
  for (int k = 0; k < kNameClasses; ++k) {
    const size_t index = static_cast<size_t>(kNamesPopupIndex + k);
    if (index >= PalettePopups.size()) return;
    const NamesDesign& names = varRefDesigns[k];
    auto d = std::make_unique<paldes>();
    d->rows = kNameRows;
    d->cols = UsedColumns(names);
    d->faceRow = names.currentRow;
    d->faceCol = names.currentCol;
    d->cells.resize(static_cast<size_t>(d->rows * d->cols));
    for (int r = 0; r < kNameRows; ++r)
      for (int c = 0; c < d->cols; ++c) {
        d->at(r, c).code = names.code[r][c];
        d->at(r, c).icon = names.icon[r][c];
      }
    PalettePopups[index] = std::move(d);
  }
}

void LayoutNamesInPalette() {
  LayoutNames(MainTheory, PaletteLabelWidth);
  PublishNamesDesigns();
  if (gNeighbours.InvalidatePalette) gNeighbours.InvalidatePalette();
}

Obj** NameKeyDeclaration(Obj** main, int key) {
  Obj** found = nullptr;
  ForEachNamed(main, [&](Obj** decl, int n) {
    if (n != (key & 0xFF)) return false;
    found = decl;
    return true;
  });
  return found;
}

Obj** GetNameFromKeyNum(int key, bool* isFunction) {
  Obj** decl = NameKeyDeclaration(MainTheory, key);
  if (!decl) {
    LayoutNamesInPalette();
    oError(kErrStaleNameKey);
  }
  if (isFunction) *isFunction = DeclKind(decl) == 5;
  return SubObj(decl, 0);
}

std::string GetNameFromKey(int key, bool* isFunction) { return ObjText(GetNameFromKeyNum(key, isFunction)); }

void DrawVarRefBox(oGraphPort* port, const oZone* zone, const oColor* colour, int key) {
  Obj** decl = NameKeyDeclaration(MainTheory, key);
  if (!decl || !port) return;
  PaletteDrawing drawing(port, colour);
  const std::string label = Label(decl);
  oZone text = *zone;
  text.left += dHalfSize[0];
  text.axis = (zone->bottom - zone->top) / 2;
  DrawTxt(1, dPlain, label.c_str(), &text);
}

void DrawWildcardButton(oGraphPort* port, const oZone* zone, const oColor* colour, int letter) {
  if (!port) return;
  PaletteDrawing drawing(port, colour);
  const char text[2] = {static_cast<char>(letter), 0};
  const int32_t w = TxtWidth(0, dWild, text, 1);
  oZone z = *zone;
  z.axis = (zone->bottom - zone->top) / 2;
  z.left = (zone->left + zone->right - w) / 2;
  z.right = z.left + w;
  DrawWildCard(text, &z, 0);
}


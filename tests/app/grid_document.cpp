// A test document: a labelled grid panorama in a scroll pane.
#include "app/grid_document.h"

#include <cstdio>
#include <cstring>

#include "graphics/fonts/fonts.h"
#include "shell/windows/scroll_pane.h"
#include "shell/windows/window.h"

namespace {

// Opens cascaded windows onto a grid that is computed rather than stored: each draw call works out
// from the zone it is given which lines and cell labels to paint, so the views hold no document
// data.
constexpr int32_t kPanoramaWidth = 2400, kPanoramaHeight = 3200, kCell = 100;
const oColor kGridLine{0xC8, 0xD2, 0xE6, 0xFF};
const oColor kLabel{0x30, 0x40, 0x60, 0xFF};

// The font is created on the first call and its number kept, so repeated drawing doesn't create it
// again.
int labelFont() {
  static int font = [] {
    oFontSpec spec{};
    std::strcpy(spec.name, "Helvetica");
    spec.size = 12;
    return oCreateFont(&spec);
  }();
  return font;
}

// Draws a labelled grid over the panorama, so scrolling shows where the view is.
class GridView : public oScrollPane {
 public:
  void drawPanorama(oZone* z) override {
    eraseZone(z);
    // Rounds down to a multiple of the cell size, so lines keep their panorama positions whatever
    // zone is drawn: a left edge of 250 starts at 200.
    for (int32_t x = (z->left / kCell) * kCell; x < z->right; x += kCell) {
      const oZone line{x, z->top, x + 1, z->bottom, 0, 0};
      paintZone(&line, &kGridLine);
    }
    for (int32_t y = (z->top / kCell) * kCell; y < z->bottom; y += kCell) {
      const oZone line{z->left, y, z->right, y + 1, 0, 0};
      paintZone(&line, &kGridLine);
    }
    for (int32_t y = (z->top / kCell) * kCell; y < z->bottom; y += kCell)
      for (int32_t x = (z->left / kCell) * kCell; x < z->right; x += kCell) {
        char text[32];
        // Column and row, not pixels: the cell at x 300, y 200 reads "3, 2".
        std::snprintf(text, sizeof text, "%d, %d", x / kCell, y / kCell);
        drawDeluxeString(text, labelFont(), x + 6, y + 18, &kLabel, 1);
      }
  }
};

}  // namespace

void OpenStandInDocument() {
  static int count = 0;
  GridView* view = new GridView;
  // The offset uses the count before the increment, the title the count after: the third window is
  // shifted by 48 and named "Untitled 3", and the ninth is back at offset 0.
  const int32_t offset = 24 * (count++ % 8);
  const oZone z{60 + offset, 80 + offset, 700 + offset, 560 + offset, 0, 0};
  view->initScrollPane(count == 1 ? "Untitled" : "Untitled " + std::to_string(count), &z, kDocumentWindowFlags);
  view->setPanorama(kPanoramaWidth, kPanoramaHeight, nullptr);
  view->parent->birth();
}

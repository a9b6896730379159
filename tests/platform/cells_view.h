// A document-like view for window tests: a panorama of labelled 100-unit cells whose labels reach
// past the zone asked for, as text of a real document does.
#pragma once

#include <cstdio>
#include <cstring>

#include "graphics/fonts/fonts.h"
#include "shell/windows/scroll_pane.h"
#include "shell/windows/window.h"

class CellsView : public oScrollPane {
 public:
  void drawPanorama(oZone* z) override {
    static const oColor line{0xC8, 0xD2, 0xE6, 0xFF}, ink{0x30, 0x40, 0x60, 0xFF};
    eraseZone(z);
    for (int32_t x = (z->left / 100) * 100; x < z->right; x += 100) {
      const oZone rule{x, z->top, x + 1, z->bottom, 0, 0};
      paintZone(&rule, &line);
    }
    // Every label whose cell meets z, drawn whole: the clip keeps it inside z.
    for (int32_t y = (z->top / 100) * 100 - 100; y < z->bottom; y += 100)
      for (int32_t x = (z->left / 100) * 100; x < z->right; x += 100) {
        char text[32];
        std::snprintf(text, sizeof text, "cell %d, %d", x / 100, y / 100);
        for (int32_t row = 18; row < 100; row += 20) drawDeluxeString(text, font(), x + 6, y + row, &ink, 1);
      }
  }
  static int font() {
    static int f = [] {
      oFontSpec spec{};
      std::strcpy(spec.name, "Helvetica");
      spec.size = 12;
      return oCreateFont(&spec);
    }();
    return f;
  }
  // A document window at z (global content) over a panorama of w by h.
  static CellsView* open(const oZone& z, int32_t w, int32_t h) {
    auto* view = new CellsView;
    view->initScrollPane("Cells", &z, kDocumentWindowFlags);
    view->setPanorama(w, h, nullptr);
    view->parent->birth();
    return view;
  }
};

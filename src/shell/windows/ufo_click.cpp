// Double clicks on embedded pictures: the movie played in place.
#include "shell/windows/ufo_click.h"

#include "editor/editor_services.h"
#include "editor/embedded_object_services.h"
#include "editor/nodes/ufo.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_clipboard.h"
#include "graphics/pictures/ufo_drawing.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"
#include "shell/windows/platform.h"
#include "shell/loop/yield.h"

namespace {

void followMouseUntilReleased() {
  mPlatform& platform = mThePlatform();
  while (platform.mouseButtonDown()) platform.pumpEvents();
}

// Plays the movie over the picture once the double click's button is up (a button held down
// would stop it at once); afterwards, however it ended, the picture and whatever the movie drew
// over (the window's controls included) are drawn again.
void playInPlace(mUFO* ufo, oGraphPort* pane, int32_t x, int32_t y) {
  const int32_t width = int32_t(ufo->right) - ufo->left, height = int32_t(ufo->bottom) - ufo->top;
  const oZone box{x, y, x + width, y + height, 0, 0};
  struct Redraw {
    oGraphPort* pane;
    oZone box;
    ~Redraw() {
      if (auto* p = dynamic_cast<oPane*>(pane)) p->invalidate(&box);
    }
  } redraw{pane, box};
  followMouseUntilReleased();
  mTheMoviePlayer().play(ufo->movie, pane, box, oUserAnxious);
}

// ---- The editor's services over mUFO records ----

mUFO* asUFO(void* object) { return static_cast<mUFO*>(object); }

}  // namespace

int oClickUFO(mUFO* ufo, oGraphPort* pane, int32_t x, int32_t y) {
  if (!oDoubleClick || !ufo || !pane || !ufo->hasMovie) return 0;
  if (mQuickTimeCapable()) playInPlace(ufo, pane, x, y);
  return 1;
}

void* oDuplicateEmbedded(void* object) { return oDuplicateUFO(asUFO(object)); }

void oDisposeEmbedded(void* object) { oDisposeUFO(asUFO(object)); }

eUFOInfo oEmbeddedInfo(void* object) {
  eUFOInfo info{0, 0, 0};
  oGetUFOInfo(asUFO(object), &info.width, &info.height, &info.baseline, nullptr);
  return info;
}

void oDrawEmbedded(void* object, oGraphPort* port, int32_t left, int32_t top) {
  oDrawUFO(asUFO(object), port, left, top);
}

bool oClickEmbedded(void* object, oGraphPort* widget, int32_t left, int32_t top, oPoint*, void (*)(eExpr*),
                    eExpr*) {
  return oClickUFO(asUFO(object), widget, left, top) != 0;
}

void oCopyEmbedded(void* object, unsigned char cut, int withEncoding) {
  oSetClipboardUFO(asUFO(object), cut, withEncoding);
}

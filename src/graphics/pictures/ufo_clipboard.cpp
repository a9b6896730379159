// Embedded pictures through the installed clipboard host: 'PICT' in and out, a PNG beside it.
#include "graphics/pictures/ufo_clipboard.h"

#include <memory>
#include <string>

#include "foundation/interaction/clipboard.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/shell_services.h"
#include "graphics/animation/frame_pixels.h"
#include "graphics/animation/movie_writer.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/pictures/png_memory.h"
#include "graphics/raster_services.h"
#include "graphics/ports/raster_surface.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_drawing.h"

namespace {

// Highlights the Edit menu's title for as long as it lives, as a Copy does.
struct EditMenuFlash {
  EditMenuFlash() { flash(true); }
  ~EditMenuFlash() { flash(false); }
  static void flash(bool on) {
    if (gShellHooks.flashEditMenu) gShellHooks.flashEditMenu(on);
  }
};

// The picture as PNG for other programs; empty where it cannot be drawn. Only this preview may
// fail quietly: the picture itself is on the clipboard already.
std::string pngOf(const mUFO* ufo) {
  std::string png;
  if (!gRaster.newWorld) return png;
  short code = oCatchError([&] {
    std::unique_ptr<oPixMap> map = oRasterizeUFO(ufo, 16, kPixMap32);
    const oFramePixels px = oGetFramePixels(map.get());
    unsigned char* data = nullptr;
    long length = 0;
    opngEncode(&data, &length, px.bytes.data(), px.width, px.height, px.rowBytes, "");
    png.assign(reinterpret_cast<const char*>(data), size_t(length));
    _oDisposeMem(data);
  });
  if (code != 0) {
    oDropError();
    png.clear();
  }
  return png;
}

}  // namespace

bool mGetAnyQuickTimeData(std::vector<uint8_t>* movie) {
  if (!mQuickTimeCapable()) return false;
  const std::string bytes = oTheClipboard().data(kMovieFlavour);
  if (bytes.empty()) return false;
  movie->assign(bytes.begin(), bytes.end());
  return true;
}

mUFO* oGetClipboardUFO() {
  const std::string bytes = oTheClipboard().data(kPictFlavour);
  if (bytes.empty()) return nullptr;
  std::vector<uint8_t> movie;
  const bool withMovie = mGetAnyQuickTimeData(&movie);
  return mCreateUFO(std::vector<uint8_t>(bytes.begin(), bytes.end()), withMovie ? &movie : nullptr);
}

void oSetClipboardUFO(mUFO* ufo, int, int) {
  EditMenuFlash flash;
  oClipboardHost& clipboard = oTheClipboard();
  clipboard.clear();
  clipboard.put(kPictFlavour, std::string(ufo->picture.begin(), ufo->picture.end()));
  const std::string png = pngOf(ufo);
  if (!png.empty()) clipboard.put(kPNGFlavour, png);
}

int oFlushCopy() { return 1; }

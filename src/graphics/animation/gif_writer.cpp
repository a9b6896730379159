// The animated GIF writer over GIFLIB's encoder, writing through the program's file stream.
#include "graphics/animation/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/animation/color_quantizer.h"
#include "graphics/animation/frame_pixels.h"
#include "graphics/pictures/png_memory.h"

namespace {

// GIFLIB's output function: bytes go to the temporary file; a failure is a short write.
int writeBytes(GifFileType* gif, const GifByteType* bytes, int n) {
  short code = 0;
  try {
    // GIFLIB is C code, so no exception may unwind through it: oCatchError turns a raised error
    // into a code and the outer catch takes whatever else is thrown. GIFLIB sees a count other
    // than n and fails its own call.
    code = oCatchError([&] { static_cast<oOFileStream*>(gif->UserData)->putBytes(reinterpret_cast<const char*>(bytes), n); });
  } catch (...) {
    code = kErrMemoryFull;
  }
  return code ? 0 : n;
}

struct oMapFree {
  void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};
using oColorMap = std::unique_ptr<ColorMapObject, oMapFree>;

// The colour map's size: a power of two holding the target colours and the palette.
int mapSize(long target, long used) {
  // GifMakeMapObject takes only powers of two, so the size doubles until both counts fit and stops
  // at 256. For example, target 100 with 60 used gives 128.
  int size = 2;
  while (size < 256 && (size < target || size < used)) size *= 2;
  return size;
}

// The smallest number of bits that can index size entries, at least 1: 2 gives 1, 256 gives 8.
int bitsOf(int size) {
  int bits = 1;
  while ((1 << bits) < size) ++bits;
  return bits;
}

// A delay in hundredths as the two bytes of a graphic control block can hold it.
int delayFor(float hundredths) {
  return int(std::clamp(hundredths, 0.0f, 65535.0f));
}

}  // namespace

oGifEncoder::oGifEncoder() : quantizer_(std::make_unique<CQuantizer>(256, 8)) {}

// The encoder must be closed while out_ still exists, because EGifCloseFile writes the file's
// trailer through writeBytes. Members are destroyed only after this body has run.
oGifEncoder::~oGifEncoder() { closeGif(); }

void oGifEncoder::closeGif() {
  if (!gif_) return;
  int error = 0;
  EGifCloseFile(gif_, &error);
  // Cleared whatever the result was, so that the handle is not closed twice.
  gif_ = nullptr;
}

// The result is below zero even when GIFLIB recorded no code, so callers can tell it from the 1
// that means success.
int oGifEncoder::fail(int error) { return -(error ? error : E_GIF_ERR_WRITE_FAILED); }

int oGifEncoder::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  // The sizes are stored even when the result is 0; AddFrame later checks each frame against them.
  return width >= 1 && height >= 1;
}

int oGifEncoder::SetFramerate(float rate) {
  rate_ = rate;
  return 1;
}

int oGifEncoder::SetFilename(const oFilename* file) {
  // The path is worked out now and is what Begin opens; the pointer is kept only to be handed back
  // by getFilename.
  path_ = oAnimationPath(file);
  file_ = file;
  return 1;
}

int oGifEncoder::SetTargetColorCount(long n) {
  targetColors_ = n;
  return 1;
}

int oGifEncoder::SetCopyrt(const char* text) {
  comment_ = text ? text : "";
  return 1;
}

int oGifEncoder::AddPause(long ms) {
  // Milliseconds are rounded to the nearest hundredth of a second: 125 becomes 13. The delay is
  // stored low byte first, so 300 is 0x2C, 0x01. It goes out with the next writeDelay, which then
  // returns to the frame rate's delay; Begin overwrites it.
  const long hundredths = (ms + 5) / 10;
  const int delay = int(std::clamp(hundredths, 0L, 65535L));
  graphicControl_[1] = uint8_t(delay & 0xFF);
  graphicControl_[2] = uint8_t(delay >> 8);
  return 1;
}

int oGifEncoder::Begin() {
  // An encoder left open by an earlier run still writes to the old stream, so it is closed before
  // out_ is replaced.
  closeGif();
  out_ = oNewOFileStream(path_);
  int error = 0;
  gif_ = EGifOpen(out_.get(), writeBytes, &error);
  if (!gif_) return fail(error);
  // Delays and looping are GIF89a extensions, and the version has to be set before the screen
  // descriptor writes the signature.
  EGifSetGifVersion(gif_, true);
  // The whole hundredths of one frame: a rate of 40 gives 2.5, stored as 2. The lost half is made
  // up in writeDelay. A rate of zero or less gives no delay.
  const int delay = rate_ > 0 ? delayFor(std::trunc(100 / rate_)) : 0;
  graphicControl_[0] = 0;
  graphicControl_[1] = uint8_t(delay & 0xFF);
  graphicControl_[2] = uint8_t(delay >> 8);
  graphicControl_[3] = 0;
  delayRemainder_ = 0;
  screenWritten_ = 0;
  return 1;
}

int oGifEncoder::AddFrame(const oPixMap* frame) {
  const oFramePixels pixels = oGetFramePixels(frame);
  oCheckFrameSize(pixels, width_, height_);
  return AddImage(pixels.bytes.data(), 32, pixels.rowBytes, nullptr, "");
}

// The logical screen with the first frame's map as the global map, and the looping block.
int oGifEncoder::writeScreen(const ColorMapObject* map) {
  if (EGifPutScreenDesc(gif_, width_, height_, bitsOf(map->ColorCount), 0, map) == GIF_ERROR)
    return fail(gif_->Error);
  if (loopCount_ > 1) {
    static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block id 1, then the loop count low byte first. The extension belongs between the screen
    // descriptor and the first image, which is why it is written here.
    const GifByteType loop[] = {1, GifByteType(loopCount_ & 0xFF), GifByteType((loopCount_ >> 8) & 0xFF)};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
      return fail(gif_->Error);
  }
  // Set only after everything above succeeded; from then on AddImage calls writeDelay instead, and
  // Finish accepts the animation as having content.
  screenWritten_ = 1;
  return 1;
}

// The graphic control block of a later frame, then the next frame's delay with the fraction
// of a hundredth carried over.
int oGifEncoder::writeDelay() {
  // A zero delay needs no control block.
  if (graphicControl_[1] == 0 && graphicControl_[2] == 0) return 1;
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, graphicControl_) == GIF_ERROR)
    return fail(gif_->Error);
  int delay = 0;
  if (rate_ > 0) {
    const float d = 100 / rate_;
    const float whole = std::trunc(d);
    // At rate 40 each frame is 2.5 hundredths. The remainder goes 0.5, 1.0, and on reaching 1 it
    // lengthens the next delay by one, so the delays written are 2, 2, 3, 2, 3 and the average
    // stays near the true rate.
    delayRemainder_ += d - whole;
    delay = delayFor(whole);
    if (delayRemainder_ >= 1) {
      delay = delayFor(whole + 1);
      delayRemainder_ -= 1;
    }
  }
  graphicControl_[1] = uint8_t(delay & 0xFF);
  graphicControl_[2] = uint8_t(delay >> 8);
  return 1;
}

int oGifEncoder::AddImage(const unsigned char* pixels, int bits, int32_t rowBytes,
                          const unsigned char (*colorMap)[3], const char* comment) {
  if (!gif_) oAssertionFailure("oGifEncoder::AddImage before Begin");
  const unsigned char (*fixed)[3] = colorMap;
  // A fixed palette has 256 entries by contract; a quantised one reports its real size below.
  long used = 256;
  if (!fixed) {
    quantizer_->ProcessImage(width_, height_, bits, rowBytes, pixels);
    used = quantizer_->paletteSize();
  }
  // Owned here and freed on every return. GIFLIB makes its own copies of the maps passed to it.
  oColorMap map(GifMakeMapObject(mapSize(targetColors_, used), nullptr));
  if (!map) oError(kErrMemoryFull);
  for (long k = 0; k < used && k < map->ColorCount; ++k) {
    GifColorType& c = map->Colors[k];
    if (fixed) {
      c = {fixed[k][0], fixed[k][1], fixed[k][2]};
    } else {
      c = {quantizer_->red[k], quantizer_->green[k], quantizer_->blue[k]};
    }
  }
  // The screen descriptor waits for the first image because it carries that image's colours as the
  // global map.
  if (!screenWritten_) {
    if (int r = writeScreen(map.get()); r != 1) return r;
  } else if (int r = writeDelay(); r != 1) {
    return r;
  }
  // A quantised image carries its own local map. With a fixed palette there is none, and the image
  // is read through the global map from the first one.
  if (EGifPutImageDesc(gif_, 0, 0, width_, height_, false, fixed ? nullptr : map.get()) == GIF_ERROR)
    return fail(gif_->Error);
  std::vector<GifPixelType> line(static_cast<size_t>(width_));
  for (int32_t i = 0; i < height_; ++i) {
    const int32_t y = topDown_ ? i : height_ - 1 - i;
    if (fixed) {
      for (int32_t x = 0; x < width_; ++x) {
        // At 32 bits the leading filler byte is stepped over, so p points at red in both layouts.
        const unsigned char* p = pixels + size_t(y) * size_t(rowBytes) + size_t(x) * size_t(bits / 8) + (bits == 32);
        // Nearest palette entry by squared distance. The largest possible distance is 3 * 255 *
        // 255 = 195075, well below the starting value, so some entry is always chosen; on a tie
        // the lowest index wins.
        int best = 0, bestDistance = 1 << 30;
        for (int k = 0; k < 256; ++k) {
          const int dr = p[0] - fixed[k][0], dg = p[1] - fixed[k][1], db = p[2] - fixed[k][2];
          if (dr * dr + dg * dg + db * db < bestDistance) bestDistance = dr * dr + dg * dg + db * db, best = k;
        }
        line[size_t(x)] = GifPixelType(best);
      }
    } else {
      // The quantiser's output is one index per pixel with rows packed at width_, unlike the
      // source rows, which are rowBytes apart.
      std::memcpy(line.data(), quantizer_->output().data() + size_t(y) * size_t(width_), size_t(width_));
    }
    if (EGifPutLine(gif_, line.data(), width_) == GIF_ERROR) return fail(gif_->Error);
  }
  if (comment && *comment && EGifPutComment(gif_, comment) == GIF_ERROR) return fail(gif_->Error);
  return 1;
}

int oGifEncoder::Finish() {
  if (!gif_) return 1;
  if (!screenWritten_) {
    // The stream is dropped without close(), so the target is not replaced; the encoder goes first
    // because closing it still writes to the stream.
    closeGif();
    out_.reset();
    oErrorAuxString("the animation has no frames");
    oError(kErrPNG);
  }
  if (!comment_.empty() && EGifPutComment(gif_, comment_.c_str()) == GIF_ERROR) return fail(gif_->Error);
  int error = 0;
  // Closing writes the trailer, so it has to succeed before out_->close() puts the file in place.
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR) {
    out_.reset();
    return fail(error);
  }
  out_->close();
  out_.reset();
  return 1;
}

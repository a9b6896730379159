// The picture recorder: raster operations as PICT version 2 opcodes, with state changes written
// only when they change.
#include "graphics/pictures/pict_recorder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "graphics/fonts/fonts.h"
#include "graphics/ports/patterns.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/raster_services.h"

namespace {

// Values beyond 16 bits are clamped, not wrapped: 40000 is stored as 32767, where a plain cast
// would give -25536 and throw the shape to the other side.
int16_t Narrow(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// A mode of 4 or more takes entry 0, so the table is read only at its first four entries.
int ModeOf(unsigned char mode) { return linemodetab[mode < 4 ? mode : 0]; }

// A pixel of any kind of map as 0x00RRGGBB.
uint32_t PixelOf(oPixMap* pm, const uint8_t* base, int32_t rowBytes, int32_t x, int32_t y) {
  // The pixel is read as one native 32-bit word and its top byte dropped; memcpy keeps the read
  // free of alignment rules.
  if (pm->kind == kPixMap32 || (pm->kind == kPixMapScreen && pm->block.bitsPerPixel == 32)) {
    uint32_t p;
    std::memcpy(&p, base + size_t(y) * size_t(rowBytes) + size_t(x) * 4, 4);
    return p & 0xFFFFFF;
  }
  // A set bit is black. Depths other than 32 and 1 fall through to white.
  if (pm->kind == kPixMapOneBit || pm->block.bitsPerPixel == 1)
    return pm->block.bit(x, y) ? 0 : 0xFFFFFF;
  return 0xFFFFFF;
}

// The pixels of a map, top row first, as 0x00RRGGBB.
std::vector<uint32_t> PixelsOf(oPixMap* pm) {
  uint8_t* base = nullptr;
  int32_t rowBytes = 0;
  if (pm->kind == kPixMap32) {
    // A map that is the current port is reset before its pixels are fetched; the other branch does
    // the same.
    if (currentport == pm) mResetThePort();
    pm->get24Data(&base, &rowBytes, 0);
  } else {
    if (currentport == pm) mResetThePort();
    base = pm->block.bytes.empty() ? nullptr : pm->block.row(0);
    rowBytes = pm->block.bytes.empty() ? 0 : pm->block.rowBytes();
  }
  std::vector<uint32_t> out(size_t(std::max(0, pm->width)) * size_t(std::max(0, pm->height)), 0xFFFFFF);
  // Without pixel data the result stays all white. One-bit maps go on regardless, because PixelOf
  // reads them through the block and not through base.
  if (!base && pm->kind != kPixMapOneBit) return out;
  for (int32_t y = 0; y < pm->height; ++y)
    for (int32_t x = 0; x < pm->width; ++x)
      out[size_t(y) * size_t(pm->width) + size_t(x)] = PixelOf(pm, base, rowBytes, x, y);
  return out;
}

// Weighted brightness: the weights 11, 16 and 5 add up to 32, so the result stays within 0 to 255.
// Pure green gives 255 * 16 / 32 = 127 and counts as dark; yellow gives 215 and counts as light.
bool Dark(uint32_t p) {
  return (int((p >> 16) & 0xFF) * 11 + int((p >> 8) & 0xFF) * 16 + int(p & 0xFF) * 5) / 32 < 128;
}

}  // namespace

// Packs one row by alternating runs and literals. AA AA AA 01 02 becomes FE AA (three times AA),
// then 01 01 02 (two literal bytes). An empty row gives no bytes.
std::vector<uint8_t> oPackBits(const uint8_t* row, size_t n) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      // Runs of 2 to 128 give flags 255 down to 129, and literals give 0 to 127, so the flag 128,
      // which PackBits treats as a no-op, is never written.
      out.push_back(uint8_t(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // A literal ends just before the next pair of equal bytes, so that the next pass can code the
    // pair as a run, or at 128 bytes.
    size_t lit = 1;
    while (i + lit < n && lit < 128 && !(i + lit + 1 < n && row[i + lit] == row[i + lit + 1])) ++lit;
    out.push_back(uint8_t(lit - 1));
    out.insert(out.end(), row + i, row + i + lit);
    i += lit;
  }
  return out;
}

oPictRecorder::oPictRecorder(const oZone& frame, int32_t resolution)
    : frame_(frame), resolution_(resolution) {
  // The clip starts out as the frame, so a first setClip with exactly the frame writes nothing.
  clip_ = {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

// Version 2 opcodes start at even offsets. Operands of odd length, such as text or the face byte,
// are padded here by the next opcode. Parity within ops_ is enough, since picture() puts an even
// 40 bytes in front.
void oPictRecorder::op(uint16_t code) {
  if (ops_.size() & 1) ops_.push_back(0);
  oPutWord(ops_, code);
}

// The vertical coordinate goes first, as QuickDraw stores points; rect relies on this to come out
// as top, left, bottom, right.
void oPictRecorder::point(int64_t x, int64_t y) {
  oPutWord(ops_, Narrow(y));
  oPutWord(ops_, Narrow(x));
}

void oPictRecorder::rect(const oPixelRect& r) {
  point(r.left, r.top);
  point(r.right(), r.bottom());
}

void oPictRecorder::setFore(const oColor& c) {
  if (oSameColor(c, fore_)) return;
  fore_ = c;
  op(kPictRGBFgCol);
  // Multiplying by 257 repeats the byte in both halves of the word: 0x80 becomes 0x8080 and 255
  // becomes 65535, so full intensity stays full.
  for (uint8_t v : {c.r, c.g, c.b}) oPutWord(ops_, v * 257);
}

void oPictRecorder::setBack(const oColor& c) {
  if (oSameColor(c, back_)) return;
  back_ = c;
  op(kPictRGBBkCol);
  for (uint8_t v : {c.r, c.g, c.b}) oPutWord(ops_, v * 257);
}

// Brings the recorded colours, pattern and pen mode in line with the ink before a shape. The
// members mirror what a reader of the opcodes would hold, so each must change together with its
// opcode. An ink without a pattern paints solid with mBlackPat.
void oPictRecorder::setInk(const oInk& ink) {
  setFore(ink.fore);
  setBack(ink.back);
  const oPattern& pat = ink.pattern ? *ink.pattern : mBlackPat;
  if (std::memcmp(pat.data(), pattern_, 8) != 0) {
    std::memcpy(pattern_, pat.data(), 8);
    op(kPictPnPat);
    ops_.insert(ops_.end(), pat.begin(), pat.end());
  }
  const int mode = ModeOf(ink.mode);
  if (mode != penMode_) {
    penMode_ = mode;
    op(kPictPnMode);
    oPutWord(ops_, mode);
  }
}

void oPictRecorder::setClip(const oPixelRect& clip) {
  if (clip.left == clip_.left && clip.top == clip_.top && clip.width == clip_.width &&
      clip.height == clip_.height)
    return;
  clip_ = clip;
  op(kPictClipRgn);
  // A plain rectangular region is 10 bytes: this size word and the 8-byte rectangle.
  oPutWord(ops_, 10);
  rect(clip);
}

void oPictRecorder::fillRect(const oPixelRect& r, const oInk& ink) {
  if (r.empty()) return;
  setInk(ink);
  op(kPictPaintRect);
  rect(r);
}

void oPictRecorder::fillRects(const std::vector<oPixelRect>& rects, const oInk& ink) {
  for (const oPixelRect& r : rects) fillRect(r, ink);
}

void oPictRecorder::fillPolygon(const std::vector<oPoint>& points, const oInk& ink) {
  // A polygon's size is a 16-bit word: 10 bytes and 4 per point.
  if (points.size() < 2 || points.size() > (32767 - 10) / 4) return;
  setInk(ink);
  int64_t l = points[0].x, t = points[0].y, r = l, b = t;
  for (const oPoint& p : points) {
    l = std::min<int64_t>(l, p.x); r = std::max<int64_t>(r, p.x);
    t = std::min<int64_t>(t, p.y); b = std::max<int64_t>(b, p.y);
  }
  op(kPictPaintPoly);
  // The size counts itself and the bounding box as well as the points: a triangle has 10 + 12 =
  // 22. The limit above allows 8189 points, which makes 32766.
  oPutWord(ops_, int32_t(10 + 4 * points.size()));
  point(l, t);
  point(r, b);
  for (const oPoint& p : points) point(p.x, p.y);
}

void oPictRecorder::fillEllipse(const oPixelRect& r, const oInk& ink) {
  if (r.empty()) return;
  setInk(ink);
  op(kPictPaintOval);
  rect(r);
}

void oPictRecorder::strokeThin(const std::vector<oPoint>& points, bool closed, const oInk& ink) {
  if (points.empty()) return;
  setInk(ink);
  // The pen size is written once, ahead of the first line, and holds for the lines that follow.
  if (!penSized_) {
    penSized_ = true;
    op(kPictPnSize);
    point(1, 1);
  }
  // A closed outline gets one more segment, from the last point back to the first through the
  // modulo below: three points give three lines closed and two open. A single open point has no
  // segment and is recorded as a line of zero length.
  const size_t n = points.size(), segments = closed ? n : n - 1;
  if (segments == 0) {
    op(kPictLine);
    point(points[0].x, points[0].y);
    point(points[0].x, points[0].y);
  }
  for (size_t i = 0; i < segments; ++i) {
    const oPoint& a = points[i];
    const oPoint& b = points[(i + 1) % n];
    op(kPictLine);
    point(a.x, a.y);
    point(b.x, b.y);
  }
}

void oPictRecorder::drawText(oPoint at, const oTextSettings& text, const char* s, size_t n,
                             const oColor& colour, bool opaque) {
  if (n == 0) return;
  // The name is recorded once per family, before the family number is first selected.
  if (!named_.count(text.family)) {
    named_.insert(text.family);
    const std::string name = mFamilyName(text.family).substr(0, 255);
    op(kPictFontName);
    // The length covers the family word, the length byte and the name, so a six-letter name gives
    // 9. The cut to 255 keeps the name's length within its byte.
    oPutWord(ops_, int32_t(3 + name.size()));
    oPutWord(ops_, text.family);
    ops_.push_back(uint8_t(name.size()));
    ops_.insert(ops_.end(), name.begin(), name.end());
  }
  if (text.family != family_) {
    family_ = text.family;
    op(kPictTxFont);
    oPutWord(ops_, text.family);
  }
  if ((text.style & 0x7F) != face_) {
    face_ = text.style & 0x7F;
    op(kPictTxFace);
    ops_.push_back(uint8_t(face_));
  }
  if (text.size != size_) {
    size_ = text.size;
    op(kPictTxSize);
    oPutWord(ops_, Narrow(text.size));
  }
  const int mode = opaque ? kSrcCopy : kSrcOr;
  if (mode != textMode_) {
    textMode_ = mode;
    op(kPictTxMode);
    oPutWord(ops_, mode);
  }
  setFore(colour);
  setBack(background);
  int64_t x = at.x;
  // A text opcode holds at most 255 bytes, so 600 bytes go out as 255, 255 and 90. Each piece has
  // its own absolute position, so x moves on by the measured width of the piece before.
  for (size_t done = 0; done < n;) {
    const size_t count = std::min<size_t>(255, n - done);
    op(kPictLongText);
    point(x, at.y);
    ops_.push_back(uint8_t(count));
    ops_.insert(ops_.end(), s + done, s + done + count);
    x += gFontEngine->textWidth(text, s + done, count);
    done += count;
  }
}

// Records 0x00RRGGBB pixels, top row first, as a direct-colour map copied over dest. The array
// must hold w * h entries, as rows are found by the full w even when the map is cut.
void oPictRecorder::pixels(const oPixelRect& dest, int32_t w, int32_t h,
                           const std::vector<uint32_t>& argb) {
  // Row bytes are 14 bits in a picture; wider maps are cut at the right.
  const int32_t width = std::min(w, 0x3FFF / 4);
  if (width <= 0 || h <= 0 || dest.empty()) return;
  const int32_t rowBytes = width * 4;
  op(kPictDirectBitsRect);
  oPutLong(ops_, 0xFF);                 // base address
  // The high bit marks a pixel map as opposed to a bitmap.
  oPutWord(ops_, 0x8000 | rowBytes);
  point(0, 0);
  point(width, h);
  oPutWord(ops_, 0);                    // version
  oPutWord(ops_, rowBytes < 8 ? 1 : 4); // pack type: by component planes
  oPutLong(ops_, 0);                    // pack size
  oPutLong(ops_, 72 << 16);
  oPutLong(ops_, 72 << 16);
  oPutWord(ops_, 16);                   // direct pixels
  oPutWord(ops_, 32);
  oPutWord(ops_, 3);
  oPutWord(ops_, 8);
  oPutLong(ops_, 0);
  oPutLong(ops_, 0);
  oPutLong(ops_, 0);
  point(0, 0);
  point(width, h);
  // The destination shrinks with a cut map to keep the scale: for w = 8190 only 4095 columns are
  // kept, and a dest 1000 wide becomes 500.
  rect({dest.left, dest.top, dest.width * width / w, dest.height});
  oPutWord(ops_, kSrcCopy);
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* in = argb.data() + size_t(y) * size_t(w);
    // Only a map one pixel wide has rows under 8 bytes; its pixels are stored unpacked, matching
    // pack type 1 above.
    if (rowBytes < 8) {
      for (int32_t x = 0; x < width; ++x) oPutLong(ops_, in[x] & 0xFFFFFF);
      continue;
    }
    // The row is split into all reds, then all greens, then all blues: 112233 445566 becomes 11 44
    // 22 55 33 66. Even areas then give long runs for oPackBits.
    for (int32_t x = 0; x < width; ++x) {
      row[size_t(x)] = uint8_t(in[x] >> 16);
      row[size_t(width + x)] = uint8_t(in[x] >> 8);
      row[size_t(2 * width + x)] = uint8_t(in[x]);
    }
    const std::vector<uint8_t> packed = oPackBits(row.data(), row.size());
    if (rowBytes > 250) oPutWord(ops_, int32_t(packed.size()));
    else ops_.push_back(uint8_t(packed.size()));
    ops_.insert(ops_.end(), packed.begin(), packed.end());
  }
}

void oPictRecorder::bits(const oPixelRect& dest, int32_t w, int32_t h, const std::vector<bool>& dark,
                         uint16_t mode) {
  const int32_t width = std::min(w, 0x3FFF * 8);
  if (width <= 0 || h <= 0 || dest.empty()) return;
  // Rows are padded to whole 16-bit words: 17 pixels take 4 bytes.
  const int32_t rowBytes = (width + 15) / 16 * 2;
  op(kPictPackBitsRect);
  oPutWord(ops_, rowBytes);
  point(0, 0);
  point(width, h);
  point(0, 0);
  point(width, h);
  rect({dest.left, dest.top, dest.width * width / w, dest.height});
  oPutWord(ops_, mode);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  for (int32_t y = 0; y < h; ++y) {
    // The row buffer is reused and bits are only ever set below, so it must be cleared for each
    // row.
    std::fill(row.begin(), row.end(), 0);
    for (int32_t x = 0; x < width; ++x)
      if (dark[size_t(y) * size_t(w) + size_t(x)]) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    if (rowBytes < 8) {
      ops_.insert(ops_.end(), row.begin(), row.end());
      continue;
    }
    const std::vector<uint8_t> packed = oPackBits(row.data(), row.size());
    if (rowBytes > 250) oPutWord(ops_, int32_t(packed.size()));
    else ops_.push_back(uint8_t(packed.size()));
    ops_.insert(ops_.end(), packed.begin(), packed.end());
  }
}

void oPictRecorder::drawPixMap(const oPixelRect& dest, oPixMap* pm) {
  if (pm->kind == kPixMapOneBit) {
    drawPixMapColorized(dest, pm, oBlack, &oWhite);
    return;
  }
  pixels(dest, pm->width, pm->height, PixelsOf(pm));
}

// Reduces the map to dark and light pixels by Dark. With a back colour both are painted; without
// one the mode is kSrcOr, so light pixels leave what lies beneath.
void oPictRecorder::drawPixMapColorized(const oPixelRect& dest, oPixMap* pm, const oColor& fore,
                                        const oColor* back) {
  const std::vector<uint32_t> argb = PixelsOf(pm);
  std::vector<bool> dark(argb.size());
  for (size_t i = 0; i < argb.size(); ++i) dark[i] = Dark(argb[i]);
  setFore(fore);
  if (back) setBack(*back);
  bits(dest, pm->width, pm->height, dark, back ? kSrcCopy : kSrcOr);
}

// The surface is made on first use and then kept. It may be null, which callers must check.
oRasterSurface* oPictRecorder::images() {
  if (!images_ && gRaster.newSurface) images_.reset(gRaster.newSurface());
  return images_.get();
}

void oPictRecorder::imageSize(int32_t id, int32_t* width, int32_t* height) {
  if (oRasterSurface* s = images()) s->imageSize(id, width, height);
  else *width = *height = 0;
}

bool oPictRecorder::imageIsPicture(int32_t id) {
  oRasterSurface* s = images();
  return s && s->imageIsPicture(id);
}

// The image is drawn off-screen at its own size and recorded as pixels.
void oPictRecorder::drawImagePart(int32_t id, const oPixelRect& src, const oPixelRect& dest,
                                  const oColor* fore, const oColor* back) {
  if (!gRaster.newWorld || src.empty() || dest.empty()) return;
  const oZone z{0, 0, src.width, src.height, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
  pm->eraseZone(&z);
  mResetThePort();
  pm->setPort();
  pm->surface()->drawImagePart(id, src, {0, 0, src.width, src.height}, fore, back);
  pm->unsetPort();
  // The whole off-screen map is recorded, so spots the image left blank also replace what lies
  // under dest.
  pixels(dest, pm->width, pm->height, PixelsOf(pm.get()));
}

void oPictRecorder::longComment(uint16_t kind, const uint8_t* data, size_t n) {
  // Data past 32767 bytes is dropped, so longer content must be split by the caller, as
  // postScriptText does.
  n = std::min<size_t>(n, 0x7FFF);
  op(kPictLongComment);
  oPutWord(ops_, kind);
  oPutWord(ops_, int32_t(n));
  ops_.insert(ops_.end(), data, data + n);
}

// Builds the finished picture from the frame, the header and a copy of the opcodes. The recorder
// itself is left as it was, so recording could go on afterwards.
std::vector<uint8_t> oPictRecorder::picture() const {
  std::vector<uint8_t> out;
  oPutWord(out, 0);
  const oPixelRect f{frame_.left, frame_.top, frame_.right - frame_.left, frame_.bottom - frame_.top};
  auto putRect = [&out](const oPixelRect& r) {
    for (int64_t v : {int64_t(r.top), int64_t(r.left), r.bottom(), r.right()}) oPutWord(out, Narrow(v));
  };
  putRect(f);
  oPutWord(out, kPictVersion);
  oPutWord(out, kPictVersion2);
  oPutWord(out, kPictHeader);
  oPutWord(out, -2);
  oPutWord(out, 0);
  // Resolutions are 16.16 fixed point: 72 is written as 0x00480000.
  oPutLong(out, int64_t(resolution_) << 16);
  oPutLong(out, int64_t(resolution_) << 16);
  putRect(f);
  oPutLong(out, 0);
  out.insert(out.end(), ops_.begin(), ops_.end());
  if (out.size() & 1) out.push_back(0);
  oPutWord(out, kPictEnd);
  // The size is known only now, so it replaces the zero word written first. It keeps just the low
  // 16 bits: a picture of 70000 bytes says 4464, so readers need the real length from elsewhere.
  out[0] = uint8_t((out.size() >> 8) & 0xFF);
  out[1] = uint8_t(out.size() & 0xFF);
  return out;
}

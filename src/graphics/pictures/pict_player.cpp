// The PICT player: a bounds-checked reader of version 1 and 2 opcodes that draws through a native
// port's surface, mapping the picture's frame onto a zone.
#include "graphics/pictures/pict_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/native_drawing.h"
#include "graphics/ports/patterns.h"
#include "graphics/pictures/pict_format.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/raster_services.h"

namespace {

// Plays a picture by reading one opcode after another, keeping pen, colours, font and clip in a
// Player, and drawing on the port's surface with coordinates mapped from the picture's frame to
// the destination. An opcode has to consume its data even when nothing is drawn, or the next one
// would be read from the wrong place. Reader throws Damaged when a read would pass the end, and
// the entry functions turn that into kErrBadInput. Without a port the same pass serves to check a
// picture or to collect its comments.
struct Damaged {};

// Largest bitmap the player decodes (pixels a side).
constexpr int32_t kMaxSide = 16384;
// This limit comes on top of the one for the sides: 8192 by 8192 is exactly 2^26 and passes, 16384
// by 16384 does not.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

// A big-endian cursor over bytes it does not own: the buffer must outlive the reader and the
// pointers it returns. pos_ never passes n_, because each move goes through need.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  void need(size_t k) const {
    // Written as a subtraction because pos_ + k could overflow for a huge length taken from the
    // picture, while n_ - pos_ cannot go below zero.
    if (k > n_ - pos_) throw Damaged{};
  }
  uint8_t u8() { need(1); return p_[pos_++]; }
  uint16_t u16() { need(2); const uint16_t v = uint16_t(p_[pos_] << 8 | p_[pos_ + 1]); pos_ += 2; return v; }
  int16_t s16() { return int16_t(u16()); }
  // The high half gets a statement of its own, because the two reads would have no fixed order
  // within one expression.
  uint32_t u32() { const uint32_t hi = u16(); return hi << 16 | u16(); }
  // Gives a pointer into the picture, not a copy.
  const uint8_t* bytes(size_t k) { need(k); const uint8_t* q = p_ + pos_; pos_ += k; return q; }
  void skip(size_t k) { bytes(k); }
  // Evenness counts from the start of the picture. At the very end the missing pad byte is no
  // error: the skip is then of 0 bytes.
  void align() { if (pos_ & 1) skip(std::min<size_t>(1, n_ - pos_)); }
  size_t pos() const { return pos_; }
  size_t left() const { return n_ - pos_; }

 private:
  const uint8_t* p_;
  size_t n_, pos_ = 0;
};

struct Rect {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
};

// The stored order is top, left, bottom, right, so the reads must not be rearranged.
Rect ReadRect(Reader& in) {
  Rect r;
  r.top = in.s16();
  r.left = in.s16();
  r.bottom = in.s16();
  r.right = in.s16();
  return r;
}

oColor Rgb(Reader& in) {
  const uint16_t r = in.u16(), g = in.u16(), b = in.u16();
  // Keeps the high byte of each 16-bit component: 0x80FF becomes 0x80.
  return {uint8_t(r >> 8), uint8_t(g >> 8), uint8_t(b >> 8), 0xFF};
}

// The eight old QuickDraw colours of FgColor and BkColor.
oColor OldColor(uint32_t c) {
  switch (c) {
    case 30: return oWhite;
    case 205: return oRed;
    case 341: return oGreen;
    case 409: return oBlue;
    case 273: return oCyan;
    case 137: return oMagenta;
    case 69: return oYellow;
    default: return oBlack;
  }
}

unsigned char ModeOf(uint16_t m) {
  // Only the low six bits choose the mode. Modes without a case of their own draw as a plain copy.
  switch (m & 0x3F) {
    case kPatOr: case kSrcOr: return kModeOr;
    case kSubPinMode: return kModeSubtract;
    case kBlendMode: return kModeBlend;
    default: return kModeCopy;
  }
}

// Unpacks one PackBits row (bytes or, for 16-bit pixels, words) into exactly out.size() bytes.
void Unpack(const uint8_t* in, size_t n, std::vector<uint8_t>& out, size_t unit) {
  // i counts input bytes and o output bytes. With unit 1, a flag of 2 copies three bytes, 254
  // repeats the next byte 257 - 254 = 3 times, and 128 does nothing.
  size_t i = 0, o = 0;
  while (i < n) {
    const uint8_t f = in[i++];
    if (f < 128) {
      const size_t k = (size_t(f) + 1) * unit;
      // Both ends are checked before the copy, so a bad count cannot read past the input or write
      // past the row.
      if (k > n - i || k > out.size() - o) throw Damaged{};
      std::memcpy(out.data() + o, in + i, k);
      i += k;
      o += k;
    } else if (f > 128) {
      const size_t times = 257 - size_t(f);
      if (unit > n - i || times * unit > out.size() - o) throw Damaged{};
      for (size_t t = 0; t < times; ++t) std::memcpy(out.data() + o + t * unit, in + i, unit);
      i += unit;
      o += times * unit;
    }
  }
  // A row that unpacks short is not damaged: the rest of it becomes zero.
  std::fill(out.begin() + long(o), out.end(), 0);
}

// One object plays one picture once, since the read position and drawing state are not reset. The
// port is borrowed and may be null.
class Player {
 public:
  Player(const uint8_t* p, size_t n, oNativePort* port, const oZone* dest) : in_(p, n), port_(port) {
    // Without a port dest_ stays one unit square, which still gives the mapping valid numbers.
    if (port_) dest_ = port_->toPlatform(*dest);
  }
  void run();
  // Long comments are collected here while it is set.
  std::vector<oPictComment>* comments = nullptr;

 private:
  // Version 1 opcodes are single bytes without padding. Version 2 opcodes are words at even
  // positions, so data of odd length is followed by a byte to skip.
  uint16_t opcode() {
    if (!v2_) return in_.u8();
    in_.align();
    return in_.u16();
  }
  void header();
  bool step(uint16_t op);
  void shape(uint16_t op);
  void text(int64_t x, int64_t y);
  void bits(uint16_t op);
  void region(Rect* bbox);
  std::vector<oPoint> polygon(Rect* bbox);
  void skipWordData() { in_.skip(in_.u16()); }
  void longComment() {
    // The data is read even when nobody collects it, to reach the next opcode. What is kept is a
    // copy, independent of the picture's buffer.
    const uint16_t kind = in_.u16(), n = in_.u16();
    const uint8_t* data = in_.bytes(n);
    if (comments) comments->push_back({kind, std::string(reinterpret_cast<const char*>(data), n), opsBefore_});
  }
  // Counts the opcodes played so far without the comments, so comments that follow each other
  // directly carry the same number.
  size_t opsBefore_ = 0;

  // With a frame 200 wide from 0 and a destination 100 wide at 10, x = 50 lands at 10 + 50 * 100 /
  // 200 = 35. The product is 64-bit, so far coordinates do not overflow it.
  int64_t X(int64_t x) const { return dest_.left + (x - frame_.left) * dest_.width / std::max(1, frame_.right - frame_.left); }
  int64_t Y(int64_t y) const { return dest_.top + (y - frame_.top) * dest_.height / std::max(1, frame_.bottom - frame_.top); }
  oPoint P(int64_t x, int64_t y) const { return {mFarClamp(X(x)), mFarClamp(Y(y))}; }
  // The size comes from the two mapped corners, not from a scaled width, so rectangles that share
  // an edge in the picture also share it on the port.
  oPixelRect R(const Rect& r) const {
    const oPoint a = P(r.left, r.top), b = P(r.right, r.bottom);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  // A pattern of all 0xFF bytes is passed as null, meaning solid. Otherwise the ink points at the
  // pattern it was given and must not outlive it.
  oInk ink(const oPattern& pat, oColor colour, unsigned char mode) const {
    const bool solid = std::all_of(pat.begin(), pat.end(), [](uint8_t b) { return b == 0xFF; });
    return {colour, back_, solid ? nullptr : &pat, mode};
  }
  oRasterSurface* surface() const { return port_ ? port_->surface() : nullptr; }
  void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  void setClip(const Rect& r);

  Reader in_;
  oNativePort* port_;
  oPixelRect dest_{0, 0, 1, 1};
  // The surface's drawable area when playing starts: the picture's clips are cut to it, and it is
  // set again at the end.
  oPixelRect portClip_{};
  bool v2_ = false;
  Rect frame_;
  oColor fore_ = oBlack, back_ = oWhite;
  oPattern pen_ = mBlackPat, fill_ = mBlackPat;
  uint16_t penMode_ = kPatCopy;
  int32_t penW_ = 1, penH_ = 1;
  // Positions stay in picture units, so relative moves add up before scaling and rounding.
  int64_t penX_ = 0, penY_ = 0, textX_ = 0, textY_ = 0;
  int16_t font_ = 0, size_ = 12, mode_ = kSrcOr;
  uint8_t face_ = 0;
  std::map<int16_t, std::string> fontNames_;
  Rect lastRect_, lastPolyBox_;
  std::vector<oPoint> lastPoly_;
};

void Player::header() {
  in_.u16();  // the size word: wrong for pictures over 64 KB, so not trusted
  frame_ = ReadRect(in_);
  // A frame without width or height could not be mapped onto anything.
  if (frame_.right <= frame_.left || frame_.bottom <= frame_.top) throw Damaged{};
  const uint8_t a = in_.u8(), b = in_.u8();
  // Version 1 continues with the bytes 11 01, version 2 with 00 11 02 FF.
  if (a == 0x11 && b == 0x01) return;  // version 1: byte opcodes
  if (a != 0x00 || b != 0x11 || in_.u16() != kPictVersion2) throw Damaged{};
  v2_ = true;
}

void Player::setClip(const Rect& r) {
  if (!surface()) return;
  const oPixelRect c = R(r);
  // Intersects the clip with the port's area: a clip from 50 to 150 in an area from 0 to 100
  // leaves 50 to 100. When the two do not meet, the size is held at 0 instead of going negative.
  const int64_t l = std::max<int64_t>(c.left, portClip_.left), t = std::max<int64_t>(c.top, portClip_.top);
  const int64_t rr = std::min<int64_t>(c.right(), portClip_.right()), bb = std::min<int64_t>(c.bottom(), portClip_.bottom());
  surface()->setClip({int32_t(l), int32_t(t), int32_t(std::max<int64_t>(0, rr - l)), int32_t(std::max<int64_t>(0, bb - t))});
}

void Player::region(Rect* bbox) {
  // The size counts itself and the box, so 10 is the least, a plain rectangle. The outline data
  // after the box is skipped, so a region acts as its bounding box.
  const uint16_t size = in_.u16();
  if (size < 10) throw Damaged{};
  *bbox = ReadRect(in_);
  in_.skip(size - 10u);
}

std::vector<oPoint> Player::polygon(Rect* bbox) {
  const uint16_t size = in_.u16();
  // Each point takes four bytes after the first ten: size 22 means three points.
  if (size < 10 || (size - 10) % 4 != 0) throw Damaged{};
  *bbox = ReadRect(in_);
  std::vector<oPoint> pts;
  for (int i = 0; i < (size - 10) / 4; ++i) {
    // The vertical coordinate is stored first. The points returned are already in port
    // coordinates.
    const int16_t v = in_.s16(), h = in_.s16();
    pts.push_back(P(h, v));
  }
  return pts;
}

void Player::line(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  // The pen moves even when nothing is drawn, because the next line may start from it.
  penX_ = x1;
  penY_ = y1;
  if (!port_) return;
  // A thin pen stays visible when the picture shrinks: width 1 at half size would be 0 and becomes
  // 1.
  const int32_t w = std::max<int32_t>(1, int32_t(int64_t(penW_) * dest_.width / std::max(1, frame_.right - frame_.left)));
  const int32_t h = std::max<int32_t>(1, int32_t(int64_t(penH_) * dest_.height / std::max(1, frame_.bottom - frame_.top)));
  // The pen as stored is tested here, since the scaled sizes above are at least 1 even for an
  // empty pen.
  if (penW_ <= 0 || penH_ <= 0) return;
  mPaintSegment(port_, P(x0, y0), P(x1, y1), w, h, ink(pen_, fore_, ModeOf(penMode_)));
}

void Player::text(int64_t x, int64_t y) {
  const uint8_t n = in_.u8();
  const uint8_t* s = in_.bytes(n);
  // The start of this text is the base for the next relative text move, not its end, and it is
  // kept even when nothing is drawn.
  textX_ = x;
  textY_ = y;
  if (!surface() || n == 0) return;
  oTextSettings t;
  int16_t family = 0;
  // A name recorded for the font number comes first, because numbers can differ between systems.
  // Then the number itself is tried, and Times is the last resort.
  if (auto it = fontNames_.find(font_); it != fontNames_.end()) family = mFamilyNumber(it->second);
  if (family == 0 && !mFamilyName(font_).empty()) family = font_;
  t.family = family ? family : TimesID;
  // A tiny frame drawn into a large zone would scale the text past anything a font can draw.
  const int64_t scaled = int64_t(size_ ? size_ : 12) * dest_.height / std::max(1, frame_.bottom - frame_.top);
  t.size = int32_t(std::clamp<int64_t>(scaled, 1, kMaxTextSize));
  t.style = face_;
  surface()->drawText(P(x, y), t, reinterpret_cast<const char*>(s), n, fore_, (mode_ & 0x3F) == kSrcCopy);
}

// Rectangles, rounded rectangles, ovals, arcs, polygons and regions: frame, paint, erase, invert, fill.
void Player::shape(uint16_t op) {
  // Opcode 0x51 splits into kind 5 and verb 1, a painted oval; 0x59 is the same with bit 8 set,
  // which reuses the last rectangle.
  const int kindOf = (op >> 4) & 0xF;  // 3 rect, 4 round rect, 5 oval, 6 arc, 7 poly, 8 region
  const int verb = op & 7;
  const bool same = (op & 8) != 0;
  if (verb > 4) {  // reserved: data as the family's, then nothing
    if (!same) {
      if (kindOf <= 5) in_.skip(8);
      else if (kindOf == 6) in_.skip(12);
      else if (kindOf == 7) { Rect b; polygon(&b); }
      else { Rect b; region(&b); }
    } else if (kindOf == 6) {
      // The two angles of an arc are present even when its rectangle is not repeated.
      in_.skip(4);
    }
    return;
  }
  Rect r = lastRect_;
  std::vector<oPoint> poly;
  if (kindOf <= 6) {
    // The last rectangle is shared between the kinds: 0x59 after a painted rectangle draws an oval
    // in that rectangle's box.
    if (!same) r = lastRect_ = ReadRect(in_);
    if (kindOf == 6) in_.skip(4);
  } else if (kindOf == 7) {
    if (same) return;
    poly = polygon(&r);
  } else {
    if (same) return;
    region(&r);
  }
  // The shape's data has been consumed by now, so leaving here keeps the reader in step.
  if (!surface() || verb == 3) return;  // inverting has no ink here
  const oPixelRect pr = R(r);
  // Erasing uses the background colour without a pattern, filling uses the fill pattern as a plain
  // copy, and only framing and painting follow the pen's pattern and mode.
  oInk k = verb == 2 ? oInk{back_, back_, nullptr, kModeCopy}
                     : verb == 4 ? ink(fill_, fore_, kModeCopy) : ink(pen_, fore_, ModeOf(penMode_));
  if (verb == 0) {  // frame: the outline with the pen
    if (kindOf == 7) {
      // The last point is not joined to the first, so the outline closes only when the data
      // repeats the first point. An empty polygon draws nothing.
      for (size_t i = 0; i + 1 < poly.size(); ++i) mPaintSegment(port_, poly[i], poly[i + 1], 1, 1, k);
      return;
    }
    if (kindOf == 5 || kindOf == 6) {
      std::vector<oPoint> ring;
      // The oval is drawn as a closed ring of 64 points, starting at the middle of the right side.
      for (int i = 0; i < 64; ++i) {
        const double a = i * 2 * M_PI / 64;
        ring.push_back({int32_t(pr.left + pr.width / 2.0 * (1 + std::cos(a))), int32_t(pr.top + pr.height / 2.0 * (1 + std::sin(a)))});
      }
      surface()->strokeThin(ring, true, k);
      return;
    }
    // The border is held to the smaller side of the box, and to at least 1, so its strips do not
    // reach outside a small box.
    const int32_t t = std::max(1, std::min({penW_, pr.width, pr.height}));
    surface()->fillRects({{pr.left, pr.top, pr.width, t}, {pr.left, int32_t(pr.bottom() - t), pr.width, t},
                          {pr.left, pr.top, t, pr.height}, {int32_t(pr.right() - t), pr.top, t, pr.height}}, k);
    return;
  }
  // Whatever is neither oval nor polygon is filled as its box.
  if (kindOf == 5) surface()->fillEllipse(pr, k);
  else if (kindOf == 7) surface()->fillPolygon(poly, k);
  else surface()->fillRect(pr, k);
}

// BitsRect, BitsRgn, PackBitsRect, PackBitsRgn, DirectBitsRect, DirectBitsRgn.
void Player::bits(uint16_t op) {
  const bool direct = op >= kPictDirectBitsRect;
  const bool withRegion = (op & 1) != 0;
  if (direct) in_.skip(4);
  const uint16_t rbWord = in_.u16();
  // The top bit of the row word marks a pixel map and the low 14 bits are the row length: 0x8010
  // is a pixel map with 16 bytes a row.
  const bool pixMap = direct || (rbWord & 0x8000);
  const int32_t rb = rbWord & 0x3FFF;
  const Rect bounds = ReadRect(in_);
  int pixelSize = 1, packType = 0, cmpCount = 1;
  // Used when no colour table is read: 0 is white and 1 black.
  std::vector<uint32_t> table = {0xFFFFFF, 0x000000};
  if (pixMap) {
    in_.u16();
    packType = in_.u16();
    in_.skip(12);  // pack size, resolutions
    in_.u16();     // pixel type
    pixelSize = in_.u16();
    cmpCount = in_.u16();
    in_.skip(14);  // component size, plane bytes, table, reserved
    if (!direct) {
      in_.u32();
      const uint16_t flags = in_.u16();
      // The stored count is one less than the number of entries: 255 means 256.
      const int n = in_.u16() + 1;
      if (n > 256) throw Damaged{};
      // All 256 places exist, so an index cut to a byte stays inside; colours not listed are
      // black.
      table.assign(256, 0);
      for (int i = 0; i < n; ++i) {
        const uint16_t value = in_.u16();
        const oColor c = Rgb(in_);
        // With the top flag bit set, entries count in order and their value is ignored; otherwise
        // the value says which place an entry fills.
        const int index = (flags & 0x8000) ? i : (value & 0xFF);
        table[size_t(index)] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      }
    }
  }
  const Rect src = ReadRect(in_), dst = ReadRect(in_);
  const uint16_t mode = in_.u16();
  // The region is read only to get past it.
  if (withRegion) { Rect b; region(&b); }
  // Widened before subtracting, since a span can reach 65535, more than 16 bits with a sign can
  // hold.
  const int32_t w = int32_t(bounds.right) - bounds.left, h = int32_t(bounds.bottom) - bounds.top;
  const bool sizeOk = pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8 ||
                      pixelSize == 16 || pixelSize == 32;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxPixels || !sizeOk ||
      cmpCount < 1 || cmpCount > 4)
    throw Damaged{};
  if (int64_t(rb) * 8 < int64_t(w) * (pixelSize == 32 && packType == 2 ? 24 : pixelSize)) throw Damaged{};
  const bool raw = rb < 8 || packType == 1;
  const bool rgb24 = !raw && packType == 2 && pixelSize == 32;
  const bool planes = !raw && !rgb24 && pixelSize == 32 && packType == 4;
  std::vector<uint8_t> row(planes ? size_t(w) * size_t(cmpCount) : rgb24 ? size_t(w) * 3 : size_t(rb));
  // Every row takes input (its bytes, or at least its packed byte count): bits too short for their
  // rows are damaged, found before the pixel buffer is made (a few damaged bytes must not cost a
  // buffer of the largest size).
  const size_t leastPerRow = raw || rgb24 ? std::max<size_t>(row.size(), 1) : rb > 250 ? 2 : 1;
  // For example, 100 packed rows of 300 bytes each need at least 200 bytes left.
  if (in_.left() / leastPerRow < size_t(h)) throw Damaged{};
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y) {
    if (raw || rgb24) {
      std::memcpy(row.data(), in_.bytes(row.size()), row.size());
    } else {
      // The packed length is a word for rows over 250 bytes and a byte otherwise; a wrong choice
      // would shift all the rows after it.
      const size_t count = rb > 250 ? in_.u16() : in_.u8();
      Unpack(in_.bytes(count), count, row, pixelSize == 16 && packType == 3 ? 2 : 1);
    }
    for (int32_t x = 0; x < w; ++x) {
      uint32_t c;
      if (pixelSize <= 8) {
        const int per = 8 / pixelSize;
        // The leftmost pixel sits in the highest bits: at 4 bits a pixel the shift is 4 for x = 0
        // and 0 for x = 1.
        const int shift = 8 - pixelSize * (x % per + 1);
        const uint32_t index = (row[size_t(x / per)] >> shift) & ((1u << pixelSize) - 1);
        // An index past the table takes its last colour, which matters when only the two default
        // colours are there.
        c = table[std::min<size_t>(index, table.size() - 1)];
      } else if (pixelSize == 16) {
        const uint32_t v = uint32_t(row[size_t(2 * x)] << 8 | row[size_t(2 * x + 1)]);
        // Stretches five bits to eight: 31 becomes 255 and 16 becomes 131.
        c = ((v >> 10) & 31) * 255 / 31 << 16 | ((v >> 5) & 31) * 255 / 31 << 8 | (v & 31) * 255 / 31;
      } else if (planes) {
        const size_t o = cmpCount == 4 ? size_t(w) : 0;
        c = uint32_t(row[o + size_t(x)]) << 16 | uint32_t(row[o + size_t(w) + size_t(x)]) << 8 | row[o + 2 * size_t(w) + size_t(x)];
      } else if (rgb24) {
        c = uint32_t(row[size_t(3 * x)]) << 16 | uint32_t(row[size_t(3 * x + 1)]) << 8 | row[size_t(3 * x + 2)];
      } else {
        c = uint32_t(row[size_t(4 * x + 1)]) << 16 | uint32_t(row[size_t(4 * x + 2)]) << 8 | row[size_t(4 * x + 3)];
      }
      pixels[size_t(y) * size_t(w) + size_t(x)] = c;
    }
  }
  // The rows have been decoded even when there is nowhere to draw, so a checking pass finds damage
  // in them too.
  if (!surface() || !gRaster.newWorld) return;
  // The source rectangle within the bounds, drawn over the destination.
  const int32_t sl = std::clamp<int32_t>(src.left - bounds.left, 0, w), st = std::clamp<int32_t>(src.top - bounds.top, 0, h);
  // The lower limits are sl and st, so the part cannot turn inside out. With bounds 0 to 100 and a
  // source of 20 to 120, columns 20 to 99 remain.
  const int32_t sr = std::clamp<int32_t>(src.right - bounds.left, sl, w), sb = std::clamp<int32_t>(src.bottom - bounds.top, st, h);
  if (sr <= sl || sb <= st) return;
  const oZone z{0, 0, sr - sl, sb - st, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
  uint8_t* base = nullptr;
  int32_t rowBytes = 0;
  pm->get24Data(&base, &rowBytes, 0);
  for (int32_t y = st; y < sb; ++y)
    for (int32_t x = sl; x < sr; ++x) {
      // Stored pixels have no alpha, so each one is made opaque here.
      const uint32_t p = 0xFF000000u | pixels[size_t(y) * size_t(w) + size_t(x)];
      std::memcpy(base + size_t(y - st) * size_t(rowBytes) + size_t(x - sl) * 4, &p, 4);
    }
  const oPixelRect d = R(dst);
  // A one-bit map takes the current foreground colour; the background colour is passed only in
  // modes other than source-or.
  if (!pixMap && (mode & 0x3F) == kSrcOr) surface()->drawPixMapColorized(d, pm.get(), fore_, nullptr);
  else if (!pixMap) surface()->drawPixMapColorized(d, pm.get(), fore_, &back_);
  else surface()->drawPixMap(d, pm.get());
}

// False comes only from the end opcode. A picture that stops without one makes the next read fail
// and counts as damaged.
bool Player::step(uint16_t op) {
  switch (op) {
    case kPictEnd: return false;
    case kPictNop: case 0x0017: case 0x0018: case 0x0019: case 0x001C: case 0x001E: return true;
    case kPictClipRgn: { Rect b; region(&b); setClip(b); return true; }
    case kPictBkPat: in_.skip(8); return true;
    case kPictTxFont: font_ = in_.s16(); return true;
    case kPictTxFace: face_ = in_.u8(); return true;
    case kPictTxMode: mode_ = in_.s16(); return true;
    case 0x0006: in_.skip(4); return true;
    // The height is stored before the width.
    case kPictPnSize: penH_ = in_.s16(); penW_ = in_.s16(); return true;
    case kPictPnMode: penMode_ = in_.u16(); return true;
    case kPictPnPat: std::memcpy(pen_.data(), in_.bytes(8), 8); return true;
    case kPictFillPat: std::memcpy(fill_.data(), in_.bytes(8), 8); return true;
    case kPictOvSize: case kPictOrigin: in_.skip(4); return true;
    case kPictTxSize: size_ = in_.s16(); return true;
    case kPictFgColor: fore_ = OldColor(in_.u32()); return true;
    case kPictBkColor: back_ = OldColor(in_.u32()); return true;
    case 0x0010: in_.skip(8); return true;
    case kPictVersion: in_.skip(v2_ ? 2 : 1); return true;
    case kPictBkPixPat: case kPictPnPixPat: case kPictFillPixPat: {
      const uint16_t type = in_.u16();
      const uint8_t* pat = in_.bytes(8);
      // The plain 8-byte pattern stands in for the colour one; for the background it is read and
      // dropped.
      if (op == kPictPnPixPat) std::memcpy(pen_.data(), pat, 8);
      if (op == kPictFillPixPat) std::memcpy(fill_.data(), pat, 8);
      if (type == 2) in_.skip(6);
      else if (type == 1) throw Damaged{};  // full pixel patterns are not written by anyone we read
      return true;
    }
    case 0x0015: case 0x0016: in_.skip(2); return true;
    case kPictRGBFgCol: fore_ = Rgb(in_); return true;
    case kPictRGBBkCol: back_ = Rgb(in_); return true;
    case 0x001D: case 0x001F: in_.skip(6); return true;
    // The numbers go into variables first because the evaluation order of call arguments is not
    // fixed. The vertical one is stored first and passed second.
    case kPictLine: { const int16_t v0 = in_.s16(), h0 = in_.s16(), v1 = in_.s16(), h1 = in_.s16(); line(h0, v0, h1, v1); return true; }
    case kPictLineFrom: { const int16_t v = in_.s16(), h = in_.s16(); line(penX_, penY_, h, v); return true; }
    case kPictShortLine: {
      const int16_t v = in_.s16(), h = in_.s16();
      // Short line moves are signed, so 0xFF means -1.
      const int8_t dh = int8_t(in_.u8()), dv = int8_t(in_.u8());
      line(h, v, h + dh, v + dv);
      return true;
    }
    case kPictShortLineFrom: { const int8_t dh = int8_t(in_.u8()), dv = int8_t(in_.u8()); line(penX_, penY_, penX_ + dh, penY_ + dv); return true; }
    case kPictLongText: { const int16_t v = in_.s16(), h = in_.s16(); text(h, v); return true; }
    // Text moves are unsigned, 0 to 255, and count from the start of the last text.
    case kPictDHText: { const uint8_t dh = in_.u8(); text(textX_ + dh, textY_); return true; }
    case kPictDVText: { const uint8_t dv = in_.u8(); text(textX_, textY_ + dv); return true; }
    case kPictDHDVText: { const uint8_t dh = in_.u8(), dv = in_.u8(); text(textX_ + dh, textY_ + dv); return true; }
    case kPictFontName: {
      const uint16_t n = in_.u16();
      // A reader limited to this record makes a name length larger than the record count as
      // damage, while the main reader already stands behind it.
      Reader data(in_.bytes(n), n);
      const int16_t id = data.s16();
      const uint8_t len = data.u8();
      fontNames_[id] = std::string(reinterpret_cast<const char*>(data.bytes(len)), len);
      return true;
    }
    case kPictBitsRect: case kPictBitsRgn: case kPictPackBitsRect: case kPictPackBitsRgn:
    case kPictDirectBitsRect: case kPictDirectBitsRgn:
      bits(op);
      return true;
    case kPictShortComment: in_.skip(2); return true;
    case kPictLongComment: longComment(); return true;
    default: break;
  }
  // The high digit of these opcodes is the kind of shape, 3 to 8, which shape relies on.
  if (op >= 0x30 && op <= 0x8F) { shape(op); return true; }
  // Unknown opcodes, by the format's length rules.
  if (op <= 0x00AF) { skipWordData(); return true; }   // reserved with a length word
  if (op <= 0x00CF) return true;
  if (op <= 0x00FE) { in_.skip(in_.u32()); return true; }
  // The high byte counts words of data: the header opcode 0x0C00 has 12 * 2 = 24 bytes, skipped
  // here.
  if (op <= 0x7FFF) { in_.skip(size_t(op >> 8) * 2); return true; }
  if (op <= 0x80FF) return true;
  in_.skip(in_.u32());
  return true;
}

void Player::run() {
  header();
  // This must come before the first opcode, because a clip opcode is cut to this area.
  if (surface()) portClip_ = surface()->drawable();
  struct Restore {
    Player* p;
    // As a destructor this also runs when Damaged is thrown, so a broken picture does not leave
    // its clip on the port.
    ~Restore() { if (p->surface()) p->surface()->setClip(p->portClip_); }
  } restore{this};
  // Reserved opcodes 0x17-0x19, 0x24-0x27, 0x2D-0x2F and the like are read by the rules above.
  for (uint16_t op = opcode(); step(op); op = opcode())
    if (op != kPictLongComment && op != kPictShortComment) ++opsBefore_;
}

}  // namespace

// Gives 0, or kErrBadInput for damaged data; whatever was drawn before the damage stays on the
// port.
int mDrawPicture(oNativePort* port, const uint8_t* pict, size_t length, const oZone* dest) {
  if (port) mSetThePort(port);
  try {
    Player(pict, length, port, dest).run();
  } catch (const Damaged&) {
    return kErrBadInput;
  }
  return 0;
}

// The list is emptied first; if the picture turns out damaged, it still holds the comments found
// before that point.
int oPictureComments(const uint8_t* pict, size_t length, std::vector<oPictComment>* out) {
  out->clear();
  const oZone none{};
  Player player(pict, length, nullptr, &none);
  player.comments = out;
  try {
    player.run();
  } catch (const Damaged&) {
    return kErrBadInput;
  }
  return 0;
}

// Runs the same player as drawing does, so both follow the same rules for what counts as damaged.
int oCheckPicture(const uint8_t* pict, size_t length) {
  const oZone none{};
  return mDrawPicture(nullptr, pict, length, &none);
}

// EPS previews: a baseline TIFF of the preview pixels inside a DOS EPS binary header, the form
// other programs read for a preview where there are no resource forks.
#include "graphics/postscript/eps_preview.h"

#include <cstring>
#include <memory>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/animation/frame_pixels.h"

namespace {

// The largest TIFF body kept: offsets and the header's lengths are 32-bit.
constexpr uint64_t kMaxTiffBytes = 0x7FFFFFFF - 4096;
// An EPS read back for its preview is our own file; anything beyond this is not.
constexpr uintmax_t kMaxEpsBytes = 512u << 20;

void Put16(std::string& out, uint32_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | uint8_t(s[at + size_t(k)]);
  return v;
}

// TIFF field types.
constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;

struct TiffEntry {
  uint16_t tag, type;
  uint32_t count, value;
};

}  // namespace

std::string oTiffImage(const uint8_t* rgb, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) oError(kErrBadInput);
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * 3;
  if (bytes > kMaxTiffBytes) oError(kErrBadInput);
  // Header 8, the directory of 12 entries (2 + 12 x 12 + 4), then the three bit counts, the two
  // resolutions and the pixels.
  constexpr uint32_t kEntries = 12, kDirectory = 8, kBits = kDirectory + 2 + kEntries * 12 + 4,
                     kXRes = kBits + 6, kYRes = kXRes + 8, kPixels = kYRes + 8;
  const TiffEntry entries[kEntries] = {
      {256, kLong, 1, uint32_t(width)},   {257, kLong, 1, uint32_t(height)},
      {258, kShort, 3, kBits},            {259, kShort, 1, 1},  // no compression
      {262, kShort, 1, 2},                // RGB
      {273, kLong, 1, kPixels},           {277, kShort, 1, 3},
      {278, kLong, 1, uint32_t(height)},  {279, kLong, 1, uint32_t(bytes)},
      {282, kRational, 1, kXRes},         {283, kRational, 1, kYRes},
      {296, kShort, 1, 2},                // inches
  };
  std::string out("II*\0", 4);
  Put32(out, kDirectory);
  Put16(out, kEntries);
  for (const TiffEntry& e : entries) {
    Put16(out, e.tag);
    Put16(out, e.type);
    Put32(out, e.count);
    // A lone short sits in the first half of the value field.
    if (e.type == kShort && e.count == 1) {
      Put16(out, e.value);
      Put16(out, 0);
    } else {
      Put32(out, e.value);
    }
  }
  Put32(out, 0);  // no further directory
  for (int k = 0; k < 3; ++k) Put16(out, 8);
  for (int k = 0; k < 2; ++k) {
    Put32(out, 72);
    Put32(out, 1);
  }
  out.append(reinterpret_cast<const char*>(rgb), size_t(bytes));
  return out;
}

std::string oTiffOfPixMap(const oPixMap* pm) {
  const oFramePixels px = oGetFramePixels(pm);
  if (px.width <= 0 || px.height <= 0) oError(kErrBadInput);
  std::string rgb;
  rgb.reserve(size_t(px.width) * size_t(px.height) * 3);
  for (int32_t y = 0; y < px.height; ++y) {
    const unsigned char* row = px.bytes.data() + size_t(y) * size_t(px.rowBytes);
    for (int32_t x = 0; x < px.width; ++x) rgb.append(reinterpret_cast<const char*>(row + 4 * x + 1), 3);
  }
  return oTiffImage(reinterpret_cast<const uint8_t*>(rgb.data()), px.width, px.height);
}

std::string oDosEps(const std::string& postscript, const std::string& tiff) {
  if (uint64_t(postscript.size()) + tiff.size() + kDosEpsHeaderBytes > 0xFFFFFFFFull) oError(kErrBadInput);
  std::string out;
  Put32(out, kDosEpsMagic);
  Put32(out, uint32_t(kDosEpsHeaderBytes));
  Put32(out, uint32_t(postscript.size()));
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, uint32_t(kDosEpsHeaderBytes + postscript.size()));
  Put32(out, uint32_t(tiff.size()));
  Put16(out, 0xFFFF);
  out += postscript;
  out += tiff;
  return out;
}

void mAttachMacPreview(const std::string& path, const oPixMap* pm) {
  const std::string tiff = oTiffOfPixMap(pm);
  std::string eps;
  {
    std::unique_ptr<oIFileStream> in = oNewIFileStream(path);
    eps = in->getAllBinaryData();
    in->close();
  }
  if (eps.size() > kMaxEpsBytes) oError(kErrBadInput);
  // A DOS EPS already: only its PostScript section is kept.
  if (eps.size() >= kDosEpsHeaderBytes && Get32(eps, 0) == kDosEpsMagic) {
    const uint64_t at = Get32(eps, 4), n = Get32(eps, 8);
    if (at + n > eps.size()) oError(kErrBadInput);
    eps = eps.substr(size_t(at), size_t(n));
  }
  const std::string out = oDosEps(eps, tiff);
  std::unique_ptr<oOFileStream> file = oNewOFileStream(path);
  file->putBytes(out.data(), long(out.size()));
  file->close();
}

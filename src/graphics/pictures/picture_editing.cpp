// Edit requests for pictures made by other programs: the tag search and the table of requests
// outstanding (no request is sent on Linux).
#include "graphics/pictures/picture_editing.h"

#include <algorithm>
#include <cstring>


std::vector<oOutstandingEdit> OutstandingEdits;

namespace {

constexpr uint8_t kEditorTag[8] = {0x47, 0x72, 0x89, 0x70, 0x68, 0xAF, 0x62, 0x6A};  // GrâphØbj
constexpr size_t kTagSearchBytes = 1024;
constexpr size_t kSignatureBeforeTag = 14;

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

uint32_t oPictEditorSignature(const uint8_t* picture, size_t length) {
  const size_t searched = std::min(length, kTagSearchBytes);
  for (size_t i = kSignatureBeforeTag; i + sizeof kEditorTag <= searched; ++i) {
    if (std::memcmp(picture + i, kEditorTag, sizeof kEditorTag) == 0)
      return bigEndian32(picture + i - kSignatureBeforeTag);
  }
  return 0;
}

int mSendPictForEditing(const std::vector<uint8_t>&, const oPictFrame&, mUFO*, oEditDoneProc, void*) {
  // No program on Linux is addressed by a four-byte signature: nothing is sent, and the double
  // click goes on to the movie.
  return 0;
}

const oOutstandingEdit* oFindOutstandingEdit(uint32_t requestId) {
  for (const oOutstandingEdit& e : OutstandingEdits)
    if (e.requestId == requestId) return &e;
  return nullptr;
}

bool oEndOutstandingEdit(uint32_t requestId) {
  const auto before = OutstandingEdits.size();
  std::erase_if(OutstandingEdits, [&](const oOutstandingEdit& e) { return e.requestId == requestId; });
  return OutstandingEdits.size() != before;
}

void oForgetOutstandingEdits(const mUFO* ufo) {
  std::erase_if(OutstandingEdits, [&](const oOutstandingEdit& e) { return e.ufo == ufo; });
}

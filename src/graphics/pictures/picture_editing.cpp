// Edit requests for pictures made by other programs: the tag search, the request, the launch
// question and the table of requests outstanding.
#include "graphics/pictures/picture_editing.h"

#include <algorithm>
#include <cstring>

#include "foundation/objects/errors.h"
#include "graphics/pict_edit_services.h"

oPictEditServices gPictEditServices;
std::vector<oOutstandingEdit> OutstandingEdits;

namespace {

constexpr uint8_t kEditorTag[8] = {0x47, 0x72, 0x89, 0x70, 0x68, 0xAF, 0x62, 0x6A};  // GrâphØbj
constexpr size_t kTagSearchBytes = 1024;
constexpr size_t kSignatureBeforeTag = 14;

uint32_t gLastRequestId = 0;

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool hasRequestFor(void* argument) {
  return std::any_of(OutstandingEdits.begin(), OutstandingEdits.end(),
                     [&](const oOutstandingEdit& e) { return e.argument == argument; });
}

oPictEditRequest makeRequest(const std::vector<uint8_t>& picture, const oPictFrame& frame,
                             uint32_t signature) {
  oPictEditRequest r;
  r.signature = signature;
  r.picture = picture.data();
  r.length = picture.size();
  r.requestId = ++gLastRequestId;
  for (int i = 0; i < 4; ++i) r.reference[i] = uint8_t(r.requestId >> (24 - 8 * i));
  r.frame = frame;
  return r;
}

// Sends; when the program is not running and the user agrees, launches it and sends again.
void sendOrLaunch(const oPictEditRequest& request) {
  if (gPictEditServices.send(request) != kErrProgramNotRunning) return;
  if (!gPictEditServices.askLaunch || !gPictEditServices.askLaunch(request.signature)) return;
  if (!gPictEditServices.launch) oError(kErrProgramNotRunning);
  if (short code = gPictEditServices.launch(request.signature)) oError(code);
  if (int code = gPictEditServices.send(request)) oError(short(code));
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

int mSendPictForEditing(const std::vector<uint8_t>& picture, const oPictFrame& frame, mUFO* ufo,
                        oEditDoneProc callback, void* argument) {
  if (hasRequestFor(argument)) return 0;
  const uint32_t signature = oPictEditorSignature(picture.data(), picture.size());
  if (signature == 0 || !gPictEditServices.send) return 0;
  const oPictEditRequest request = makeRequest(picture, frame, signature);
  sendOrLaunch(request);
  if (OutstandingEdits.size() < size_t(kMaxOutstandingEdits))
    OutstandingEdits.push_back({request.requestId, ufo, callback, argument, signature});
  return 1;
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

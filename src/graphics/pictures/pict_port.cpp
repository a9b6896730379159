// The picture port: a native port whose surface records, its factory, finish and comments.
#include "graphics/pictures/pict_port.h"

#include <algorithm>
#include <cstring>

#include "graphics/fonts/fonts.h"
#include "graphics/pictures/pict_recorder.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/pictures/ufo.h"

oPictPort::~oPictPort() {
  // Deleted without finish, the picture is dropped with its recorder.
  if (currentport == this) currentport = nullptr;
  if (mThePlatformPort == recorder_.get()) mThePlatformPort = nullptr;
  nativePort = nullptr;
}

oPictRecorder* oPictPort::recorder() const { return recorder_.get(); }

std::vector<uint8_t> oPictPort::finish() {
  if (currentport == this) mResetThePort();
  std::vector<uint8_t> picture = recorder_->picture();
  delete this;
  return picture;
}

mUFO* oPictPort::finishUFO() { return mCreateUFO(finish(), nullptr); }

void oPictPort::comment(int size, const void* data) {
  // All of the data is kept (the original's 30-byte buffer overflowed beyond that).
  const size_t n = data ? size_t(std::max(size, 0)) : 0;
  recorder_->longComment(kPictDataComment, static_cast<const uint8_t*>(data), n);
}

void oPictPort::postScriptBegin() { recorder_->longComment(kPictPostScriptBegin, nullptr, 0); }

void oPictPort::postScriptEnd() { recorder_->longComment(kPictPostScriptEnd, nullptr, 0); }

void oPictPort::postScriptText(const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t at = 0; at < text.size(); at += kPictPostScriptChunk)
    recorder_->longComment(kPictPostScriptHandle, bytes + at, std::min(kPictPostScriptChunk, text.size() - at));
}

void oPictPort::postScriptTriple(const std::string& text) {
  postScriptBegin();
  postScriptText(text);
  postScriptEnd();
}

oPictPort* oNewPictPort(const oZone* zone, int32_t kind, bool withComment, int32_t baseline,
                        int32_t resolution) {
  if (resolution <= 0) resolution = 72;
  auto* port = new oPictPort;
  port->kind = kind;
  port->scale = resolution == 72 ? 16 : (2 * resolution + 4) / 9;
  port->unit = (port->scale + 8) / 16;
  port->originX = port->originY = 0;
  port->zone = *zone;
  port->width = zone->right - zone->left;
  port->height = zone->bottom - zone->top;
  port->measureOnly = false;
  port->fore = oBlack;
  port->back = oWhite;
  // Drawing that overhangs the frame is kept: the clip reaches a quarter further on every side.
  const int32_t dx = port->width / 4 + 5, dy = port->height / 4 + 5;
  port->clipZone = {zone->left - dx, zone->top - dy, zone->right + dx, zone->bottom + dy, 0, 0};
  port->recorder_ = std::make_unique<oPictRecorder>(*zone, resolution);
  port->nativePort = port->recorder_.get();
  port->recorder_->setClip(port->toPlatform(port->clipZone));
  // The picture names every font of the current PostScript job.
  for (const oDocFont& f : opsDocFonts) port->drawDeluxeString(" ", f.font, zone->left, zone->top, &oBlack, kModeOr);
  if (withComment) {
    // The expression header: signature, baseline (a long), frame and object tag.
    uint8_t header[24] = {};
    std::memcpy(header, kBaselineTag, 4);
    const int32_t b = std::clamp(baseline, 0, 0x7FFF);
    header[6] = uint8_t(b >> 8);
    header[7] = uint8_t(b);
    const int32_t frame[4] = {zone->top, zone->left, zone->bottom, zone->right};
    for (int i = 0; i < 4; ++i) {
      const int16_t v = int16_t(std::clamp(frame[i], -32768, 32767));
      header[8 + 2 * i] = uint8_t(uint16_t(v) >> 8);
      header[9 + 2 * i] = uint8_t(v);
    }
    std::memcpy(header + 16, "Gr\x89ph\xAF" "bj", 8);
    port->recorder_->longComment(kPictBaselineComment, header, sizeof header);
  }
  return port;
}

// Output ports: PostScript fragments embedded in a print job through an EmbedStream.
#include "graphics/ports/output_port.h"

#include <string>

#include "foundation/objects/errors.h"
#include "graphics/print_backend_services.h"
#include "graphics/print/print_session.h"
#include "graphics/postscript/ps_port.h"

EmbedStream::EmbedStream(oOutputPort* o) : owner(o) { buffer.reserve(capacity); }

void EmbedStream::bufferFull(size_t needed) {
  mSetThePort(owner);
  if (!buffer.empty() && gPrintBackend.postScriptData)
    if (int err = gPrintBackend.postScriptData(buffer.data(), buffer.size())) gPrintError = gPrintError ? gPrintError : err;
  buffer.clear();
  if (capacity < needed) {
    capacity = needed + 1024;
    buffer.reserve(capacity);
  }
}

void EmbedStream::putText(const char* text, long n) {
  if (n <= 0) return;
  count += n;
  if (buffer.size() + size_t(n) > capacity) bufferFull(size_t(n));
  buffer.append(text, size_t(n));
}

void EmbedStream::close() {
  if (closed) return;
  closed = true;
  bufferFull(0);
  std::string().swap(buffer);
}

oOutputPort::~oOutputPort() { closePostScriptPort(); }

oPostScriptPort* oOutputPort::newPostScriptPort(const oZone* zone, const oPoint* origin,
                                                int32_t resolution, int32_t rotation) {
  closePostScriptPort();
  embed = new EmbedStream(this);
  mSetThePort(this);
  // The hand-off: the page's PostScript starts at the place of the port's origin on the paper
  // (origin: points from the paper's top-left), as the job's own drawing would.
  if (origin) {
    const std::string place = std::to_string(origin->x) + " " + std::to_string(origin->y) + " translate\n";
    embed->putText(place.data(), long(place.size()));
  }
  postscript = oNewPostScriptPort(embed, zone, origin, nullptr, resolution, rotation, 0, 1, 0);
  return postscript;
}

void oOutputPort::closePostScriptPort() {
  if (postscript) {
    oPostScriptPort* p = postscript;
    postscript = nullptr;
    if (currentport == p) currentport = nullptr;
    delete p;  // writes the trailer into the stream
  }
  if (embed) {
    embed->close();
    delete embed;
    embed = nullptr;
  }
}

void oOutputPort::startNonPostScript() {
  mSetThePort(this);
}

void oOutputPort::endNonPostScript() {
  mSetThePort(this);
}

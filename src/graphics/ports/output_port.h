// Output ports: native ports that can switch to embedded PostScript (printer pages and pictures),
// and the stream that carries that PostScript into the print session.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/streams/streams.h"
#include "graphics/ports/native_port.h"

class oPostScriptPort;
class oOutputPort;

// Buffers PostScript text (1024 bytes at first) and hands it to the print session when full and
// on close.
class EmbedStream : public oOStream {
 public:
  explicit EmbedStream(oOutputPort* owner);
  void putText(const char* text, long n) override;
  void close() override;
  void bufferFull(size_t needed);

  oOutputPort* owner;
  std::string buffer;
  size_t capacity = 1024;
  bool closed = false;
};

class oOutputPort : public oNativePort {
 public:
  ~oOutputPort() override;
  // A PostScript port whose text goes into the print session; closePostScriptPort ends it.
  virtual oPostScriptPort* newPostScriptPort(const oZone* zone, const oPoint* origin,
                                             int32_t resolution, int32_t rotation);
  virtual void closePostScriptPort();
  // The bracket around drawing that is not PostScript, after a PostScript fragment.
  virtual void startNonPostScript();
  virtual void endNonPostScript();

  oPostScriptPort* postscript = nullptr;
  EmbedStream* embed = nullptr;
};

// The printer port of the running job: kind 1 when the page's pixels are colour.
class PrinterPort : public oOutputPort {
 public:
  int32_t kind = 1;
};

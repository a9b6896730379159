// The picture port: drawing recorded as a PICT version 2 picture, taken out as bytes or as an
// embedded-object record with its frame and baseline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ports/output_port.h"

class mUFO;
class oPictRecorder;

class oPictPort : public oOutputPort {
 public:
  ~oPictPort() override;
  // Ends the recording, deletes the port and returns the picture.
  virtual std::vector<uint8_t> finish();
  // finish, as an embedded-object record (owned by the caller).
  virtual mUFO* finishUFO();
  // A comment of kind 0x5745 with size bytes of data, all of them kept.
  virtual void comment(int size, const void* data);
  // PostScript comments: a begin (190) or end (191) without data; text as handle comments (192)
  // of at most kPictPostScriptChunk bytes each, the last holding what remains.
  void postScriptBegin();
  void postScriptEnd();
  void postScriptText(const std::string& text);
  // A begin, the text, an end.
  void postScriptTriple(const std::string& text);

  int32_t kind = 0;
  oPictRecorder* recorder() const;

 private:
  friend oPictPort* oNewPictPort(const oZone* zone, int32_t kind, bool withComment,
                                 int32_t baseline, int32_t resolution);
  std::unique_ptr<oPictRecorder> recorder_;
};

// A picture port recording the zone at a resolution in dots per inch (0 means 72). With the
// comment flag, the baseline is recorded as the kind-100 baseline comment.
oPictPort* oNewPictPort(const oZone* zone, int32_t kind, bool withComment, int32_t baseline,
                        int32_t resolution);

// Picture files from embedded objects.
#include "shell/files/picture_file.h"

#include <algorithm>
#include <memory>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/pictures/ufo.h"
#include "shell/files/file_types.h"

namespace {

// Takes charge of an embedded object, turns away too short a picture before any stream is opened,
// then sends header and picture through one output stream and sets the file's kind once it is
// closed.
constexpr size_t kMinPictureBytes = 25;
constexpr size_t kFileHeaderBytes = 512;
constexpr size_t kWriteChunk = 16384;
constexpr unsigned char kPictureFileType = 0xB9;

struct DisposeUFO {
  void operator()(mUFO* ufo) const { oDisposeUFO(ufo); }
};

}  // namespace

void oMakeUFOFile(const oFilename& file, mUFO* ufo) {
  // Ownership is taken before the size check, so each error raised below still disposes of the
  // object.
  std::unique_ptr<mUFO, DisposeUFO> owned(ufo);
  const std::vector<uint8_t>& picture = ufo->picture;
  if (picture.size() < kMinPictureBytes) oError(kErrMemoryFull);
  std::unique_ptr<oOFileStream> out = oNewOFileStream(file.path());
  const char zeros[kFileHeaderBytes] = {};
  out->putBytes(zeros, long(kFileHeaderBytes));
  // A picture of 40000 bytes goes out in pieces of 16384, 16384 and 7232.
  for (size_t at = 0; at < picture.size(); at += kWriteChunk) {
    const size_t n = std::min(kWriteChunk, picture.size() - at);
    out->putBytes(reinterpret_cast<const char*>(picture.data() + at), long(n));
  }
  out->close();
  oSetFileType(file, kPictureFileType, 't');
}

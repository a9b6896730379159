// The MNG writer: libmng with the program's memory and in-memory stream callbacks.
#include "graphics/animation/mng_writer.h"

// The shared library is built with writing and chunk access; its header shows them so.
#define MNG_USE_SO
#include <libmng.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/streams/streams.h"
#include "graphics/animation/frame_pixels.h"
#include "graphics/pictures/png_memory.h"

namespace {

mng_ptr MNG_DECL allocMemory(mng_size_t length) {
  // Zero and oversized requests are refused before the length is narrowed to long.
  if (length == 0 || length >= mng_size_t(kMaxRawAlloc)) return nullptr;
  unsigned char* p = nullptr;
  try {
    // libmng is C code and expects a null pointer on failure, so raised errors and other
    // exceptions both end here.
    if (oCatchError([&] { p = oAllocMem(long(length)); })) return nullptr;
  } catch (...) {
    return nullptr;
  }
  // libmng relies on its allocation callback returning zeroed memory.
  std::memset(p, 0, length);
  return p;
}

void MNG_DECL freeMemory(mng_ptr p, mng_size_t length) {
  // Mirrors allocMemory, which never hands out a block for length 0.
  if (p && length) _oDisposeMem(static_cast<unsigned char*>(p));
}

mng_handle handleOf(void* h) { return static_cast<mng_handle>(h); }

// PNG stores its numbers high byte first: the bytes 49 45 4E 44 give 0x49454E44, the tag IEND.
uint32_t bigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Frees a PNG buffer from opngEncode on every way out.
struct oPNGBuffer {
  unsigned char* data = nullptr;
  long length = 0;
  ~oPNGBuffer() {
    if (data) _oDisposeMem(data);
  }
};

}  // namespace

// The stream callbacks libmng calls with the manager as its user data.
struct oMNGCallbacks {
  static oPNGManager* manager(mng_handle h) { return static_cast<oPNGManager*>(mng_get_userdata(h)); }
  static mng_bool MNG_DECL openStream(mng_handle h) {
    // Each write starts from nothing, so the blocks and their total describe only the latest
    // stream.
    manager(h)->blocks_.clear();
    manager(h)->total_ = 0;
    return MNG_TRUE;
  }
  static mng_bool MNG_DECL closeStream(mng_handle) { return MNG_TRUE; }
  static mng_bool MNG_DECL writeData(mng_handle h, mng_ptr buffer, mng_uint32 length, mng_uint32p written) {
    oPNGManager* m = manager(h);
    try {
      // The buffer belongs to libmng, so its bytes are copied into a block of their own. An
      // exception must not pass through the library; it becomes a false result with nothing
      // written.
      m->blocks_.emplace_back(static_cast<const char*>(buffer), length);
    } catch (...) {
      *written = 0;
      return MNG_FALSE;
    }
    // Counted only after the block is stored, which keeps total_ equal to the sum of the block
    // sizes that GetStream relies on.
    m->total_ += long(length);
    *written = length;
    return MNG_TRUE;
  }
};

// ---- oPNGManager ----

oPNGManager::oPNGManager() {
  // Passing this as the user data is what lets the static callbacks find their manager.
  handle_ = mng_initialize(this, allocMemory, freeMemory, MNG_NULL);
  if (!handle_) {
    oErrorAuxString("libmng could not start (mng_initialize)");
    oError(kErrPNG);
  }
  check(mng_setcb_openstream(handleOf(handle_), oMNGCallbacks::openStream), "mng_setcb_openstream");
  check(mng_setcb_closestream(handleOf(handle_), oMNGCallbacks::closeStream), "mng_setcb_closestream");
  check(mng_setcb_writedata(handleOf(handle_), oMNGCallbacks::writeData), "mng_setcb_writedata");
  check(mng_set_storechunks(handleOf(handle_), MNG_FALSE), "mng_set_storechunks");
}

oPNGManager::~oPNGManager() {
  if (handle_) {
    mng_handle h = handleOf(handle_);
    mng_cleanup(&h);
    handle_ = nullptr;
  }
  blocks_.clear();
}

void oPNGManager::check(int status, const char* step) {
  // Recorded before the test, so lastStatus_ also holds the code of a failed step after the error
  // is raised.
  lastStatus_ = status;
  if (status == MNG_NOERROR) return;
  const std::string detail = std::string("libmng: ") + step + " failed with code " + std::to_string(status);
  oErrorAuxString(detail.c_str());
  oError(kErrPNG);
}

int oPNGManager::Begin() {
  // Opens the building phase: chunks can be put from here until Finish has libmng write them.
  check(mng_create(handleOf(handle_)), "mng_create");
  return 1;
}

int oPNGManager::Finish() {
  // libmng now sends the chunks it was given through writeData, which fills blocks_.
  check(mng_write(handleOf(handle_)), "mng_write");
  return 1;
}

unsigned char* oPNGManager::GetStream() {
  // An empty stream still gets a one-byte block, so the caller has a pointer to free.
  unsigned char* out = oAllocMem(total_ > 0 ? total_ : 1);
  long at = 0;
  for (const std::string& b : blocks_) {
    std::memcpy(out + at, b.data(), b.size());
    at += long(b.size());
  }
  return out;
}

void oPNGManager::GetStream(bool (*callback)(const unsigned char*, long, void*), void* user) {
  for (const std::string& b : blocks_)
    if (!callback(reinterpret_cast<const unsigned char*>(b.data()), long(b.size()), user)) return;
}

void oPNGManager::AddChunkedBuffer(const unsigned char* buffer, long length, long start, uint32_t stopTag) {
  long at = start;
  // A chunk is a 4-byte size, a 4-byte tag, the data and a 4-byte CRC, 12 bytes more than its
  // data. An IHDR with 13 data bytes at offset 8 is followed by the next chunk at 33. Fewer than 8
  // bytes left end the walk quietly.
  while (at + 8 <= length) {
    const uint32_t size = bigEndian32(buffer + at), tag = bigEndian32(buffer + at + 4);
    // The first test guarantees that length - at - 12 is not negative, so the second can compare
    // it unsigned without wrapping.
    if (at + 12 > length || size > uint32_t(length - at - 12)) {
      oErrorAuxString("a PNG chunk runs past the end of its data");
      oError(kErrPNG);
    }
    // Only tag and data are passed; libmng computes the CRC again when it writes.
    check(mng_putchunk_unknown(handleOf(handle_), tag, size, const_cast<unsigned char*>(buffer + at + 8)),
          "mng_putchunk_unknown");
    at += 12 + long(size);
    // Tested after the chunk was passed on, so the stop chunk itself is included.
    if (tag == stopTag) return;
  }
}

// ---- oMNGManager ----

oMNGManager::oMNGManager() = default;
oMNGManager::~oMNGManager() = default;

int oMNGManager::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  return 1;
}

int oMNGManager::SetFramerate(float rate) {
  // Written this way round so that NaN is refused as well; the previous rate then stays.
  if (!(rate > 0)) return 0;
  rate_ = rate;
  return 1;
}

int oMNGManager::SetFilename(const oFilename* file) {
  // The stream is opened here, so a file that cannot be made is reported before any frame is
  // encoded.
  out_ = oNewOFileStream(oAnimationPath(file));
  file_ = file;
  return 1;
}

// Pauses have no effect in this format's writer; the call still reports success.
int oMNGManager::AddPause(long) { return 1; }

int oMNGManager::Begin() {
  oPNGManager::Begin();
  // The header takes whole ticks per second, so 12.5 becomes 12. The cap keeps the conversion
  // within 32 bits.
  const float ticks = std::floor(std::fmin(rate_, 4.0e9f));
  // MHDR has to be the first chunk. The zeros leave the layer count, frame count and play time
  // unspecified, since the number of frames is not known yet.
  check(mng_putchunk_mhdr(handleOf(handle_), mng_uint32(width_), mng_uint32(height_), mng_uint32(ticks), 0, 0, 0, 1),
        "mng_putchunk_mhdr");
  check(mng_putchunk_term(handleOf(handle_), 3, 0, 0, 1000), "mng_putchunk_term");
  return 1;
}

int oMNGManager::AddFrame(const oPixMap* frame) {
  const oFramePixels pixels = oGetFramePixels(frame);
  oPNGBuffer png;
  opngEncode(&png.data, &png.length, pixels.bytes.data(), pixels.width, pixels.height, pixels.rowBytes, "");
  // Starting at 8 skips the PNG signature, which an embedded image does not have. IEND is passed
  // on too, as it closes that image inside the MNG.
  AddChunkedBuffer(png.data, png.length, 8, 0x49454E44u /* IEND */);
  return 1;
}

int oMNGManager::Finish() {
  // MEND ends the datastream and must be put before the base class has libmng write it; only after
  // that do the blocks exist to be copied to the file.
  check(mng_putchunk_mend(handleOf(handle_)), "mng_putchunk_mend");
  oPNGManager::Finish();
  // Without a filename the result stays in memory, where GetStream can fetch it.
  if (out_) {
    GetStream(
        [](const unsigned char* data, long size, void* user) {
          static_cast<oOFileStream*>(user)->putBytes(reinterpret_cast<const char*>(data), size);
          return true;
        },
        out_.get());
    out_->close();
    out_.reset();
    file_ = nullptr;
  }
  return 1;
}

// PNG in memory through libpng with the program's allocator, error and input/output callbacks.
//
// libpng reports failures by a non-local jump. Every jump lands in one of the two run functions
// below, which hold no C++ objects, and the callbacks it may leave through hold none either once
// they jump; so nothing with a destructor is ever skipped. The public functions then free
// everything and raise 13154 (or the abort code a row yield raised).
#include "graphics/pictures/png_memory.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <zlib.h>
#include <string>
#include <vector>

#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "foundation/png_codec_services.h"
#include "foundation/shell_services.h"

namespace {

// One piece of encoder output; the bytes follow the header in the same allocation.
struct oPNGBlock {
  oPNGBlock* next;
  long used;
  long capacity;
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
};

constexpr long kFirstBlockBytes = 1024;
constexpr long kBlockSlack = 4096;

// The state of the one conversion in progress.
struct oPNGState {
  png_structp write_ptr = nullptr;
  png_infop write_info_ptr = nullptr;
  png_structp read_ptr = nullptr;
  png_infop read_info_ptr = nullptr;
  png_infop end_info_ptr = nullptr;
  png_bytepp rowPointers = nullptr;
  oPNGBlock* savedBlocks = nullptr;
  oPNGBlock* lastBlock = nullptr;
  long savedBytes = 0;
  const unsigned char* inData = nullptr;
  long inLength = 0;
  long inProgress = 0;
  short code = kErrPNG;
  char detail[200] = {};
};

oPNGState* stateOf(png_structp png) { return static_cast<oPNGState*>(png_get_io_ptr(png)); }

void setDetail(oPNGState* st, const char* text) {
  std::strncpy(st->detail, text ? text : "", sizeof st->detail - 1);
  st->detail[sizeof st->detail - 1] = 0;
}

// ---- Callbacks (none lets a C++ exception into libpng) ----

// Runs body in its own error frame: 0, or the code it raised (any other exception: -108).
template <class Body>
short catchAll(Body&& body) {
  try {
    return oCatchError(body);
  } catch (...) {
    return kErrMemoryFull;
  }
}

png_voidp allocCallback(png_structp, png_alloc_size_t size) {
  if (size == 0 || size >= png_alloc_size_t(kMaxRawAlloc)) return nullptr;
  unsigned char* p = nullptr;
  if (catchAll([&] { p = oAllocMem(long(size)); })) return nullptr;
  return p;
}

void freeCallback(png_structp, png_voidp p) {
  if (p) _oDisposeMem(static_cast<unsigned char*>(p));
}

void errorCallback(png_structp png, png_const_charp message) {
  setDetail(static_cast<oPNGState*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

void warningCallback(png_structp, png_const_charp) {}

// The yield after every row; an abort leaves libpng by its own error path.
void rowCallback(png_structp png, png_uint_32, int) {
  oPNGState* st = static_cast<oPNGState*>(png_get_error_ptr(png));
  const short raised = catchAll([] { oTakeABreath(); });
  if (raised) {
    st->code = raised;
    png_error(png, "stopped");
  }
}

oPNGBlock* newBlock(long capacity) {
  if (capacity >= kMaxRawAlloc - long(sizeof(oPNGBlock))) return nullptr;
  oPNGBlock* b = nullptr;
  if (catchAll([&] { b = reinterpret_cast<oPNGBlock*>(oAllocMem(long(sizeof(oPNGBlock)) + capacity)); }))
    return nullptr;
  b->next = nullptr;
  b->used = 0;
  b->capacity = capacity;
  return b;
}

void writeCallback(png_structp png, png_bytep data, size_t length) {
  oPNGState* st = stateOf(png);
  const long n = long(length);
  oPNGBlock* last = st->lastBlock;
  if (!last || last->capacity - last->used < n) {
    oPNGBlock* b = newBlock(last ? n + kBlockSlack : std::max(kFirstBlockBytes, n));
    if (!b) png_error(png, "out of memory for the PNG data");
    (last ? last->next : st->savedBlocks) = b;
    st->lastBlock = last = b;
  }
  std::memcpy(last->bytes() + last->used, data, length);
  last->used += n;
  st->savedBytes += n;
}

void flushCallback(png_structp) {}

void readCallback(png_structp png, png_bytep data, size_t length) {
  oPNGState* st = stateOf(png);
  if (length > size_t(st->inLength - st->inProgress)) png_error(png, "the PNG data end too early");
  std::memcpy(data, st->inData + st->inProgress, length);
  st->inProgress += long(length);
}

// ---- The two runs: the only places libpng jumps to ----

bool runEncode(oPNGState* st, const unsigned char* pixels, int32_t width, int32_t height,
               int32_t rowBytes, const char* text) {
  st->write_ptr = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, st, errorCallback,
                                            warningCallback, st, allocCallback, freeCallback);
  if (!st->write_ptr) return setDetail(st, "create_write failed"), false;
  st->write_info_ptr = png_create_info_struct(st->write_ptr);
  if (!st->write_info_ptr) return setDetail(st, "create_write_info failed"), false;
  if (setjmp(png_jmpbuf(st->write_ptr))) return false;
  png_set_write_fn(st->write_ptr, st, writeCallback, flushCallback);
  png_set_write_status_fn(st->write_ptr, rowCallback);
  png_text entry;
  std::memset(&entry, 0, sizeof entry);
  entry.compression = PNG_TEXT_COMPRESSION_zTXt;
  entry.key = const_cast<png_charp>("ExprEncoding");
  entry.text = const_cast<png_charp>(text ? text : "");
  entry.text_length = std::strlen(entry.text);
  png_set_text(st->write_ptr, st->write_info_ptr, &entry, 1);
  png_set_IHDR(st->write_ptr, st->write_info_ptr, png_uint_32(width), png_uint_32(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Every row is written as its difference from the row above and the compressor looks for runs
  // only: a drawn graph or a photograph writes in a third to a fifth of the time libpng's defaults
  // take (the best of five filters tried on every row, full matching), for files a few percent
  // larger.
  png_set_filter(st->write_ptr, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_strategy(st->write_ptr, Z_RLE);
  png_write_info(st->write_ptr, st->write_info_ptr);
  opngMDWriteOptions(st->write_ptr);
  st->rowPointers = static_cast<png_bytepp>(png_malloc(st->write_ptr, sizeof(png_bytep) * size_t(height)));
  for (int32_t i = 0; i < height; ++i)
    st->rowPointers[i] = const_cast<png_bytep>(pixels) + size_t(i) * size_t(rowBytes);
  png_write_image(st->write_ptr, st->rowPointers);
  png_write_end(st->write_ptr, st->write_info_ptr);
  return true;
}

bool runDecode(oPNGState* st, unsigned char* pixels, int32_t width, int32_t height, int32_t rowBytes) {
  st->read_ptr = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, st, errorCallback,
                                          warningCallback, st, allocCallback, freeCallback);
  if (!st->read_ptr) return setDetail(st, "png_create_read_struct failed"), false;
  st->read_info_ptr = png_create_info_struct(st->read_ptr);
  if (!st->read_info_ptr) return setDetail(st, "read_info_ptr failed"), false;
  st->end_info_ptr = png_create_info_struct(st->read_ptr);
  if (!st->end_info_ptr) return setDetail(st, "end_info_ptr failed"), false;
  if (setjmp(png_jmpbuf(st->read_ptr))) return false;
  png_set_read_fn(st->read_ptr, st, readCallback);
  png_set_read_status_fn(st->read_ptr, rowCallback);
  png_read_info(st->read_ptr, st->read_info_ptr);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colourType = 0;
  png_get_IHDR(st->read_ptr, st->read_info_ptr, &w, &h, &depth, &colourType, nullptr, nullptr, nullptr);
  if (depth != 8 || colourType != PNG_COLOR_TYPE_RGB)
    return setDetail(st, "bit depth or color type unusable"), false;
  if (w != png_uint_32(width) || h != png_uint_32(height))
    return setDetail(st, "height or width don't conform to other clues"), false;
  opngMDReadOptions(st->read_ptr);
  st->rowPointers = static_cast<png_bytepp>(png_malloc(st->read_ptr, sizeof(png_bytep) * size_t(height)));
  for (int32_t i = 0; i < height; ++i) st->rowPointers[i] = pixels + size_t(i) * size_t(rowBytes);
  png_read_image(st->read_ptr, st->rowPointers);
  png_read_end(st->read_ptr, st->end_info_ptr);
  return true;
}

void cleanUp(oPNGState* st) {
  if (st->write_ptr) {
    if (st->rowPointers) png_free(st->write_ptr, st->rowPointers);
    png_destroy_write_struct(&st->write_ptr, &st->write_info_ptr);
  } else if (st->read_ptr) {
    if (st->rowPointers) png_free(st->read_ptr, st->rowPointers);
    png_destroy_read_struct(&st->read_ptr, &st->read_info_ptr, &st->end_info_ptr);
  }
  for (oPNGBlock* b = st->savedBlocks; b;) {
    oPNGBlock* next = b->next;
    _oDisposeMem(reinterpret_cast<unsigned char*>(b));
    b = next;
  }
  *st = oPNGState{};
}

// Frees the conversion on every way out of the public functions.
struct oPNGCleanUp {
  oPNGState* st;
  ~oPNGCleanUp() { cleanUp(st); }
};

[[noreturn]] void fail(const char* detail, short code = kErrPNG) {
  oErrorAuxString(detail);
  oError(code);
}

// The pixel sizes both directions accept: a row must hold width 4-byte pixels.
void checkLayout(const unsigned char* pixels, int32_t width, int32_t height, int32_t rowBytes) {
  if (!pixels || width < 1 || height < 1 || int64_t(rowBytes) < int64_t(width) * 4)
    fail("height or width don't conform to other clues");
}

}  // namespace

void opngMDWriteOptions(png_struct* write) { png_set_filler(write, 0, PNG_FILLER_BEFORE); }
void opngMDReadOptions(png_struct* read) { png_set_filler(read, 0, PNG_FILLER_BEFORE); }

void opngEncode(unsigned char** data, long* length, const unsigned char* pixels, int32_t width,
                int32_t height, int32_t rowBytes, const char* text) {
  checkLayout(pixels, width, height, rowBytes);
  oPNGState st;
  oPNGCleanUp guard{&st};
  if (!runEncode(&st, pixels, width, height, rowBytes, text)) {
    const std::string detail = st.detail;
    const short code = st.code;
    cleanUp(&st);
    fail(detail.c_str(), code);
  }
  if (st.savedBytes >= kMaxRawAlloc) oError(kErrOutOfMemory);
  unsigned char* out = oAllocMem(st.savedBytes);
  long at = 0;
  for (oPNGBlock* b = st.savedBlocks; b; b = b->next) {
    std::memcpy(out + at, b->bytes(), size_t(b->used));
    at += b->used;
  }
  *data = out;
  *length = st.savedBytes;
}

void opngDecodeOLD(unsigned char* pixels, int32_t width, int32_t height, int32_t rowBytes,
                   const unsigned char* data, long length) {
  checkLayout(pixels, width, height, rowBytes);
  if (!data || length < 0) fail("the PNG data end too early");
  oPNGState st;
  oPNGCleanUp guard{&st};
  st.inData = data;
  st.inLength = length;
  if (!runDecode(&st, pixels, width, height, rowBytes)) {
    const std::string detail = st.detail;
    const short code = st.code;
    cleanUp(&st);
    fail(detail.c_str(), code);
  }
}

// ---- The embedded objects' coder: three-byte RGB rows to and from the four-byte layout ----

void EncodeImagePNG(std::string* png, const oRGBImage& image, const char* text) {
  std::vector<unsigned char> wide(size_t(image.width) * size_t(image.height) * 4, 0);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      std::memcpy(&wide[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 1],
                  &image.pixels[size_t(y) * size_t(image.rowBytes) + size_t(x) * 3], 3);
  unsigned char* data = nullptr;
  long length = 0;
  opngEncode(&data, &length, wide.data(), image.width, image.height, image.width * 4, text);
  png->assign(reinterpret_cast<const char*>(data), size_t(length));
  _oDisposeMem(data);
}

void DecodeImagePNG(oRGBImage* image, const unsigned char* png, long length) {
  std::vector<unsigned char> wide(size_t(image->width) * size_t(image->height) * 4, 0);
  opngDecodeOLD(wide.data(), image->width, image->height, image->width * 4, png, length);
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x)
      std::memcpy(&image->pixels[size_t(y) * size_t(image->rowBytes) + size_t(x) * 3],
                  &wide[(size_t(y) * size_t(image->width) + size_t(x)) * 4 + 1], 3);
}

// The QuickTime movie file writer: 'rle ' samples in a scratch file, then ftyp, mdat and moov.
#include "graphics/animation/movie_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/pictures/png_memory.h"

namespace {

[[noreturn]] void fail(const char* detail) {
  oErrorAuxString(detail);
  oError(kErrPNG);
}

// A short read at the end of a file may leave errno at 0, so EIO stands in to make sure an error
// is raised.
[[noreturn]] void systemFail() { oError(oSystemErrorCode(errno ? errno : EIO)); }

// Big-endian atoms built in memory; begin and end nest, end fills in the size.
class oAtoms {
 public:
  std::string bytes;
  void u8(uint32_t v) { bytes += char(v & 0xFF); }
  // High byte first: 0x1234 is appended as 12 34.
  void u16(uint32_t v) { u8(v >> 8), u8(v); }
  void u32(uint32_t v) { u16(v >> 16), u16(v); }
  void type(const char* t) { bytes.append(t, 4); }
  void zeros(size_t n) { bytes.append(n, '\0'); }
  // The size is not known yet, so four zero bytes hold its place and their offset is remembered
  // until the matching end.
  void begin(const char* t) {
    open_.push_back(bytes.size());
    u32(0);
    type(t);
  }
  // A full atom: version 0 and flags.
  void beginFull(const char* t, uint32_t flags) {
    begin(t);
    u32(flags);
  }
  void end() {
    // The innermost open atom is closed, so calls must pair up. The size counts the atom's own
    // header: an stco with one offset is 8 + 4 + 4 + 4 = 20 bytes.
    const size_t at = open_.back();
    open_.pop_back();
    const uint32_t size = uint32_t(bytes.size() - at);
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(size >> (24 - 8 * i));
  }
  // The identity matrix. The first two columns are 16.16 fixed point, where 1 is 0x10000; the last
  // is 2.30, where 1 is 0x40000000.
  void matrix() {
    const uint32_t m[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (uint32_t v : m) u32(v);
  }
  // A counted string of at most 31 characters in a field of 32 bytes.
  void name32(const char* s) {
    const size_t n = std::strlen(s);
    // "Animation" takes 1 length byte, 9 characters and 22 zeros. A name over 31 characters would
    // make 31 - n wrap round.
    u8(uint32_t(n));
    bytes.append(s, n);
    zeros(31 - n);
  }

 private:
  std::vector<size_t> open_;
};

void handler(oAtoms& a, const char* component, const char* subtype, const char* name) {
  a.beginFull("hdlr", 0);
  a.type(component);
  a.type(subtype);
  a.zeros(12);  // manufacturer, flags, flags mask
  // QuickTime wants a counted string here, so the name may not exceed 255 bytes.
  a.u8(uint32_t(std::strlen(name)));
  a.bytes += name;
  a.end();
}

void sampleDescription(oAtoms& a, const oMovieFormat& f) {
  a.beginFull("stsd", 0);
  a.u32(1);
  a.begin("rle ");
  a.zeros(6);
  a.u16(1);            // data reference index
  a.u16(0), a.u16(0);  // version, revision
  a.u32(0);            // vendor
  a.u32(0);            // temporal quality
  a.u32(0x200);        // spatial quality: normal
  // These fields have 16 bits, which is why the oMovieFile constructor refuses sizes above 0xFFFF.
  a.u16(uint32_t(f.width)), a.u16(uint32_t(f.height));
  a.u32(0x480000), a.u32(0x480000);  // 72 dpi
  a.u32(0);                          // data size
  a.u16(1);                          // frames per sample
  a.name32("Animation");
  a.u16(24);      // depth
  a.u16(0xFFFF);  // no colour table
  a.end();
  a.end();
}

// Builds the whole movie header from the sample sizes in file order; dataOffset is the file
// position of the first sample.
std::string movieAtom(const oMovieFormat& f, const std::vector<uint32_t>& sizes, uint32_t dataOffset) {
  const uint32_t count = uint32_t(sizes.size());
  // Multiplied in 64 bits and capped at the largest value the 32-bit fields hold. Ten frames of
  // duration 1 at scale 30 make 10 units, a third of a second.
  const uint32_t duration = uint32_t(std::min<uint64_t>(uint64_t(count) * f.sampleDuration, 0xFFFFFFFFu));
  oAtoms a;
  a.begin("moov");
  a.beginFull("mvhd", 0);
  a.u32(0), a.u32(0);  // created, modified
  // The movie uses the same time scale as its media, so one duration serves mvhd, tkhd, elst and
  // mdhd.
  a.u32(f.timeScale), a.u32(duration);
  a.u32(0x10000), a.u16(0x100);  // rate 1, volume 1
  a.zeros(10);
  a.matrix();
  a.zeros(24);  // preview, poster, selection, current time
  a.u32(2);     // next track id
  a.end();
  a.begin("trak");
  a.beginFull("tkhd", 0x3);  // enabled, in the movie
  a.u32(0), a.u32(0);
  a.u32(1), a.u32(0);  // track id, reserved
  a.u32(duration);
  a.zeros(8);
  a.u16(0), a.u16(0), a.u16(0), a.u16(0);  // layer, group, volume 0, reserved
  a.matrix();
  // Track sizes are 16.16 fixed point, hence the shift.
  a.u32(uint32_t(f.width) << 16), a.u32(uint32_t(f.height) << 16);
  a.end();
  a.begin("edts");
  a.beginFull("elst", 0);
  a.u32(1);
  a.u32(duration), a.u32(0), a.u32(0x10000);  // the whole media at time 0, rate 1
  a.end();
  a.end();
  a.begin("mdia");
  a.beginFull("mdhd", 0);
  a.u32(0), a.u32(0);
  a.u32(f.timeScale), a.u32(duration);
  a.u16(0), a.u16(0);  // language, quality
  a.end();
  handler(a, "mhlr", "vide", "Video Media Handler");
  a.begin("minf");
  a.beginFull("vmhd", 0x1);
  a.u16(0x40), a.u16(0x8000), a.u16(0x8000), a.u16(0x8000);  // dither copy
  a.end();
  handler(a, "dhlr", "alis", "Alias Data Handler");
  a.begin("dinf");
  a.beginFull("dref", 0);
  a.u32(1);
  a.beginFull("alis", 0x1);  // the data are in this file
  a.end();
  a.end();
  a.end();
  a.begin("stbl");
  sampleDescription(a, f);
  a.beginFull("stts", 0);
  // A single entry covers all samples, since each lasts equally long. No sync sample table is
  // written, which means that every sample is a key frame; that holds because each one codes the
  // whole picture.
  a.u32(1), a.u32(count), a.u32(f.sampleDuration);
  a.end();
  a.beginFull("stsc", 0);
  // With all samples in one chunk, a player finds each by adding the stsz sizes to the single stco
  // offset, so the sizes must be in the order the data were written.
  a.u32(1), a.u32(1), a.u32(count), a.u32(1);  // one chunk of every sample
  a.end();
  a.beginFull("stsz", 0);
  a.u32(0), a.u32(count);
  for (uint32_t s : sizes) a.u32(s);
  a.end();
  a.beginFull("stco", 0);
  a.u32(1), a.u32(dataOffset);
  a.end();
  a.end();  // stbl
  a.end();  // minf
  a.end();  // mdia
  a.end();  // trak
  a.end();  // moov
  return a.bytes;
}

// Starts one byte in to leave out the filler; samePixel ignores it likewise.
void put24(std::string& out, const unsigned char* p) { out.append(reinterpret_cast<const char*>(p + 1), 3); }

bool samePixel(const unsigned char* a, const unsigned char* b) { return std::memcmp(a + 1, b + 1, 3) == 0; }

// Codes one row. A negative count repeats the one pixel after it, a positive count is followed by
// that many pixels. The row A A A B C becomes 1, -3, A, 2, B, C, -1.
void encodeLine(std::string& out, const unsigned char* row, int32_t width) {
  out += char(1);  // no pixels skipped
  int32_t x = 0;
  while (x < width) {
    int32_t run = 1;
    while (x + run < width && run < 128 && samePixel(row + 4 * (x + run), row + 4 * x)) ++run;
    // A run has 2 to 128 pixels, so its code lies between -2 and -128 and cannot be mistaken for
    // the -1 that ends the line.
    if (run >= 2) {
      out += char(-run);
      put24(out, row + 4 * x);
      x += run;
      continue;
    }
    // The stretch stops before two equal pixels, which the next pass codes as a run. The first
    // pixel is known to differ from its neighbour or to be the last, so the count is at least 1; a
    // 0 would have another meaning to the decoder.
    const int32_t start = x;
    while (x < width && x - start < 127 && !(x + 1 < width && samePixel(row + 4 * x, row + 4 * (x + 1)))) ++x;
    out += char(x - start);
    for (int32_t i = start; i < x; ++i) put24(out, row + 4 * i);
  }
  out += char(-1);  // end of line
}

}  // namespace

std::string oEncodeRLEFrame(const unsigned char* pixels, int32_t width, int32_t height, int32_t rowBytes) {
  // Room for the sample's size, filled in at the end and counting itself. A frame of one pixel
  // takes 4 + 2 + 6 = 12 bytes.
  std::string out(4, '\0');
  out += std::string(2, '\0');  // header: every line
  for (int32_t y = 0; y < height; ++y) encodeLine(out, pixels + size_t(y) * size_t(rowBytes), width);
  const uint32_t size = uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[size_t(i)] = char(size >> (24 - 8 * i));
  return out;
}

oMovieFile::oMovieFile(const std::string& path, const oMovieFormat& format) : format_(format) {
  // Checked before any file is made.
  if (format.width < 1 || format.height < 1 || format.width > 0xFFFF || format.height > 0xFFFF ||
      format.timeScale == 0 || format.sampleDuration == 0)
    fail("the movie's frame size or timing is unusable");
  out_ = oNewOFileStream(path);
  // The system deletes this file when it is closed, so the destructor's fclose is all the cleanup
  // it needs.
  samples_ = std::tmpfile();
  if (!samples_) systemFail();
}

oMovieFile::~oMovieFile() {
  // If finish was not reached, out_ is destroyed without being closed and the target stays as it
  // was.
  if (samples_) std::fclose(samples_);
}

void oMovieFile::addFrame(const unsigned char* pixels, int32_t rowBytes) {
  // out_ doubles as the mark of an open movie, since finish resets it.
  if (!out_) oAssertionFailure("oMovieFile::addFrame after finish");
  const std::string sample = oEncodeRLEFrame(pixels, format_.width, format_.height, rowBytes);
  // The mdat size and the chunk offset are 32-bit fields. The limit leaves room for the 8-byte
  // mdat header that finish adds to sampleBytes_.
  if (sampleBytes_ + sample.size() > 0xFFFFFFF0u - 8 || sampleSizes_.size() >= 0x7FFFFFF)
    fail("the movie is too large");
  if (std::fwrite(sample.data(), 1, sample.size(), samples_) != sample.size()) systemFail();
  // Size and total are recorded only after the write succeeded.
  sampleSizes_.push_back(uint32_t(sample.size()));
  sampleBytes_ += sample.size();
}

void oMovieFile::finish() {
  if (!out_) return;
  oAtoms head;
  head.begin("ftyp");
  head.type("qt  ");
  head.u32(0x200);
  head.type("qt  ");
  head.end();
  // The samples wait in the scratch file so that this size is known before the data are written.
  head.u32(uint32_t(sampleBytes_ + 8));
  head.type("mdat");
  out_->putBytes(head.bytes.data(), long(head.bytes.size()));
  // The C library requires a reposition between writing and reading the same stream.
  if (std::fflush(samples_) != 0 || std::fseek(samples_, 0, SEEK_SET) != 0) systemFail();
  std::vector<char> buffer(1 << 16);
  for (uint64_t left = sampleBytes_; left > 0;) {
    const size_t n = std::fread(buffer.data(), 1, size_t(std::min<uint64_t>(left, buffer.size())), samples_);
    // More bytes are still due, so reading none is an error and not the end of the copy.
    if (n == 0) systemFail();
    out_->putBytes(buffer.data(), long(n));
    left -= n;
  }
  // The samples follow directly on the head, so its length is their offset: 20 bytes of ftyp and 8
  // of mdat header give 28.
  const std::string moov = movieAtom(format_, sampleSizes_, uint32_t(head.bytes.size()));
  out_->putBytes(moov.data(), long(moov.size()));
  out_->close();
  out_.reset();
}

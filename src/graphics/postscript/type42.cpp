// The TrueType to Type 42 converter: reads 'maxp', 'head', 'post' and 'name' with every offset and
// length checked, and writes the font dictionary with the file itself as its sfnts strings.
#include "graphics/postscript/type42.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "foundation/shell_services.h"
#include "graphics/postscript/ps_names.h"

namespace {

// With that zero byte a string is at most 65535 bytes, the PostScript limit on string length. The
// value must stay even, so that a string cut at the limit leaves the next one starting at an even
// offset.
constexpr size_t kMaxString = 65534;  // data bytes per sfnts string, before its closing zero byte

struct Table {
  size_t offset = 0, length = 0;
  bool present = false;
};

// Reads big-endian numbers out of the file's bytes. Only has() tests a range; the number readers
// test nothing, so a caller must first have checked the offset against the file or a table's
// length. It keeps a reference, so the string must outlive it.
class Reader {
 public:
  explicit Reader(const std::string& b) : b_(b) {}
  // Written as a subtraction because off + n could wrap around for huge values; the first test
  // keeps the subtraction from going below zero.
  bool has(size_t off, size_t n) const { return off <= b_.size() && n <= b_.size() - off; }
  uint16_t u16(size_t off) const {
    // The casts to uint8_t stop bytes of 0x80 and above from being sign-extended where char is
    // signed. Bytes 01 02 give 258.
    return static_cast<uint16_t>(uint8_t(b_[off]) << 8 | uint8_t(b_[off + 1]));
  }
  int16_t s16(size_t off) const { return static_cast<int16_t>(u16(off)); }
  uint32_t u32(size_t off) const { return uint32_t(u16(off)) << 16 | u16(off + 2); }
  const std::string& bytes() const { return b_; }

 private:
  const std::string& b_;
};

struct Font {
  std::map<std::string, Table> tables;
  int glyphs = 0;
  uint16_t revHigh = 0, revLow = 0, upem = 0;
  int16_t bbox[4] = {0, 0, 0, 0};
  int postFormat = 0;  // 1, 2, 3 or 0 for any other
  int16_t underlinePos = 0, underlineThick = 0;
  uint32_t fixedPitch = 0, minMem = 0, maxMem = 0;
  std::vector<std::string> glyphNames;  // format 2.0: a name per glyph ("" for index 0)
  std::string names[8];
  bool hasName[8] = {};
};

// Returns nothing, so callers write "return fail(...), false": the comma operator logs first and
// then yields false.
void fail(const char* what) { std::fprintf(stderr, "Type 42 conversion: %s\n", what); }

// Fills the table map that the later readers depend on. An entry is stored only if its whole range
// lies inside the file, so those readers need to compare only with a table's own length.
bool readDirectory(const Reader& r, Font* f) {
  if (!r.has(0, 12)) return fail("no offset table"), false;
  const int count = r.u16(4);
  if (!r.has(12, size_t(count) * 16)) return fail("truncated table directory"), false;
  for (int i = 0; i < count; ++i) {
    const size_t e = 12 + size_t(i) * 16;
    const std::string tag = r.bytes().substr(e, 4);
    // An entry is 16 bytes: tag, checksum, offset, length. The checksum at e + 4 is not read.
    Table t{r.u32(e + 8), r.u32(e + 12), true};
    if (!r.has(t.offset, t.length)) return fail("a table lies outside the file"), false;
    // When a tag occurs twice, the later entry replaces the earlier one.
    f->tables[tag] = t;
  }
  return true;
}

// Gives null both for an absent table and for one shorter than minLength. A caller passes the size
// of the fixed part it is about to read, which makes its unchecked reads stay in range. The
// pointer refers into the font's map.
const Table* table(const Font& f, const char* tag, size_t minLength) {
  auto it = f.tables.find(tag);
  if (it == f.tables.end() || it->second.length < minLength) return nullptr;
  return &it->second;
}

bool readMaxpHead(const Reader& r, Font* f) {
  const Table* maxp = table(*f, "maxp", 6);
  // 54 bytes is the whole 'head' table; breakPoints also relies on it when it reads the field at
  // offset 50.
  const Table* head = table(*f, "head", 54);
  if (!maxp || !head) return fail("'maxp' or 'head' is missing or short"), false;
  f->glyphs = r.u16(maxp->offset + 4);
  const size_t h = head->offset;
  f->revHigh = r.u16(h + 4);
  f->revLow = r.u16(h + 6);
  f->upem = r.u16(h + 18);
  for (int i = 0; i < 4; ++i) f->bbox[i] = r.s16(h + 36 + 2 * size_t(i));
  return true;
}

// Format 2.0 glyph names; a short or inconsistent table leaves the names it could not read empty.
void readPostNames(const Reader& r, const Table& post, Font* f) {
  // The names follow the 32-byte header that readPost has already required, so p cannot start
  // beyond end.
  size_t p = post.offset + 32;
  const size_t end = post.offset + post.length;
  if (p + 2 > end) return;
  const int n = r.u16(p);
  p += 2;
  if (p + size_t(n) * 2 > end) return;
  std::vector<int> index(static_cast<size_t>(n), 0);
  // The highest index among the table's own names that a glyph uses, or -1 when all glyphs use
  // standard names, in which case no string is read below. A largest glyph index of 260 gives 2,
  // so three strings are read.
  int own = -1;
  for (int i = 0; i < n; ++i) {
    index[size_t(i)] = r.u16(p + 2 * size_t(i));
    if (index[size_t(i)] > 257) own = std::max(own, index[size_t(i)] - 258);
  }
  p += size_t(n) * 2;
  std::vector<std::string> ownNames;
  for (int k = 0; k <= own && p < end; ++k) {
    const size_t len = uint8_t(r.bytes()[p]);
    // Each string is a length byte and then its characters. One that runs past the table ends the
    // reading, but the names before it remain usable.
    if (p + 1 + len > end) break;
    ownNames.push_back(r.bytes().substr(p + 1, len));
    p += 1 + len;
  }
  // The smaller count keeps index[i] in range when 'post' lists fewer glyphs than 'maxp', and
  // drops the surplus when it lists more.
  f->glyphNames.assign(size_t(std::min(n, f->glyphs)), "");
  for (size_t i = 0; i < f->glyphNames.size(); ++i) {
    const int k = index[i];
    if (k <= 257) {
      // Index 0 is .notdef and stays empty: writeCharStrings defines that name itself for glyph 0
      // and skips empty names, so other glyphs cannot redefine it.
      if (k != 0) f->glyphNames[i] = macGlyphEncoding[k];
    } else if (size_t(k - 258) < ownNames.size()) {
      f->glyphNames[i] = oPSNameToken(ownNames[size_t(k - 258)]);
    }
  }
}

void readPost(const Reader& r, Font* f) {
  const Table* post = table(*f, "post", 32);
  if (!post) return;
  const size_t p = post->offset;
  const uint16_t major = r.u16(p);
  f->postFormat = major >= 1 && major <= 3 ? major : 0;
  f->underlinePos = r.s16(p + 8);
  f->underlineThick = r.s16(p + 10);
  f->fixedPitch = r.u32(p + 12);
  f->minMem = r.u32(p + 16);
  f->maxMem = r.u32(p + 20);
  if (major == 2) readPostNames(r, *post, f);
}

void readNames(const Reader& r, Font* f) {
  const Table* name = table(*f, "name", 6);
  if (!name) return;
  const size_t base = name->offset, end = name->offset + name->length;
  const int count = r.u16(base + 2);
  const size_t storage = base + r.u16(base + 4);
  for (int i = 0; i < count; ++i) {
    const size_t rec = base + 6 + size_t(i) * 12;
    // A record past the table's end stops the loop, since later ones lie further out still; a bad
    // string range below skips only its own record.
    if (rec + 12 > end) break;
    const int id = r.u16(rec + 6);
    // Accepts only Windows platform, Unicode BMP, US English records. The test on id also keeps
    // the index inside the eight-element arrays.
    if (r.u16(rec) != 3 || r.u16(rec + 2) != 1 || r.u16(rec + 4) != 1033 || id >= 8) continue;
    const size_t off = storage + r.u16(rec + 10), len = r.u16(rec + 8);
    if (off > end || len > end - off) continue;
    std::string s;
    // The text is UTF-16, high byte first. Units with a nonzero high byte are dropped and an odd
    // last byte is ignored: 00 41 01 52 00 42 gives "AB".
    for (size_t k = 0; k + 1 < len; k += 2)
      if (r.bytes()[off + k] == 0) s += r.bytes()[off + k + 1];
    f->names[id] = s;
    f->hasName[id] = true;
  }
}

// String text of FontInfo: printable bytes as they are, others and parentheses in octal.
std::string psText(const std::string& s) {
  std::string out;
  char buf[8];
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '(' && c != ')' && c != '\\') {
      out += char(c);
    } else {
      // Always three digits, so that a digit following in the text is not taken as part of the
      // escape; "(" becomes \050.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out;
}

// Where sfnts strings may end: table starts and ends, and glyph starts inside 'glyf' (from 'loca').
std::vector<size_t> breakPoints(const Reader& r, const Font& f) {
  // The file's end is always a point, and the filter for even offsets below spares it, so the last
  // string can reach the end of a file of odd length.
  std::vector<size_t> points{r.bytes().size()};
  for (const auto& [tag, t] : f.tables) {
    points.push_back(t.offset);
    points.push_back(t.offset + t.length);
  }
  const Table* glyf = table(f, "glyf", 0);
  const Table* loca = table(f, "loca", 0);
  const Table* head = table(f, "head", 54);
  if (glyf && loca && head) {
    const bool longOffsets = r.s16(head->offset + 50) != 0;
    const size_t step = longOffsets ? 4 : 2;
    // 'loca' has one entry more than there are glyphs, hence <=. The second condition stops at the
    // last entry that lies wholly inside the table.
    for (size_t i = 0; i <= size_t(f.glyphs) && (i + 1) * step <= loca->length; ++i) {
      const size_t at = loca->offset + i * step;
      // The short form stores half the real offset, so it is doubled.
      const size_t off = longOffsets ? r.u32(at) : size_t(r.u16(at)) * 2;
      if (off <= glyf->length) points.push_back(glyf->offset + off);
    }
  }
  // Sorting serves both unique, which removes only neighbouring duplicates, and the binary search
  // in writeSfnts.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  // A string must hold an even number of bytes: breaks only at even offsets.
  points.erase(std::remove_if(points.begin(), points.end(),
                              [&](size_t p) { return p % 2 && p != r.bytes().size(); }),
               points.end());
  return points;
}

void writeSfnts(const Reader& r, const Font& f, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::vector<size_t> points = breakPoints(r, f);
  const size_t size = r.bytes().size();
  *out += "/sfnts [";
  size_t start = 0;
  do {
    // The farthest break within one string; a single table or glyph too large is cut.
    size_t end = start + std::min(kMaxString, size - start);
    // upper_bound finds the first point beyond end, so the one before it is the farthest that
    // fits. With points 0, 40000 and 70000 in a file of 70000 bytes, the first string ends at
    // 40000 and the second at 70000. If no point lies after start, end stays at the limit.
    auto it = std::upper_bound(points.begin(), points.end(), end);
    if (it != points.begin() && *(it - 1) > start) end = *(it - 1);
    *out += "\n<";
    for (size_t i = start; i < end; ++i) {
      // Breaks the line after 36 bytes, or 72 hex digits; PostScript ignores white space inside a
      // hex string.
      if (i > start && (i - start) % 36 == 0) *out += '\n';
      const auto c = uint8_t(r.bytes()[i]);
      *out += kHex[c >> 4];
      *out += kHex[c & 15];
    }
    *out += "00>";
    start = end;
  } while (start < size);
  *out += "\n] def\n";
}

// Must run last: its closing line ends the font dictionary that writeHeader opened and registers
// it with definefont.
void writeCharStrings(const Font& f, std::string* out) {
  // Never holds more entries than the font has glyphs, so the dictionary size written below is
  // sufficient.
  std::vector<std::pair<std::string, int>> entries;
  if (f.postFormat == 2 && !f.glyphNames.empty()) {
    entries.emplace_back(".notdef", 0);
    for (size_t i = 1; i < f.glyphNames.size(); ++i)
      if (!f.glyphNames[i].empty()) entries.emplace_back(f.glyphNames[i], int(i));
  } else {
    // Without format 2.0 names, glyphs are named in the standard Macintosh order, capped at the
    // 258 names that the array holds.
    for (int i = 0; i < std::min(f.glyphs, 258); ++i) entries.emplace_back(macGlyphEncoding[i], i);
  }
  *out += "/CharStrings " + std::to_string(std::max(f.glyphs, 1)) + " dict dup begin\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    *out += "/" + entries[i].first + " " + std::to_string(entries[i].second) + " def ";
    if (i % 4 == 3) *out += '\n';
  }
  *out += "end readonly def\nFontName currentdict end definefont pop\n";
}

// Converts font units to thousandths of the em, rounding toward zero: -443 at 2048 units gives
// -216. Callers must rule out an upem of zero, which would divide by zero.
std::string scaled(int32_t v, uint16_t upem) { return std::to_string(int64_t(v) * 1000 / upem); }

void writeHeader(const Font& f, const std::string& name, std::string* out) {
  std::string& o = *out;
  o += "%!PS-TrueTypeFont\n";
  if (f.maxMem != 0)
    o += "%%VMUsage: " + std::to_string(f.minMem) + " " + std::to_string(f.maxMem) + "\n";
  // The writers put at most nine keys in this dictionary, and definefont may add FID; a new key
  // must still fit in the 11.
  o += "11 dict begin\n/FontName /" + name + " def\n";
  o += "/Encoding StandardEncoding def\n/PaintType 0 def\n/FontMatrix [1 0 0 1 0 0] def\n";
  if (f.upem != 0)
    o += "/FontBBox [" + scaled(f.bbox[0], f.upem) + " " + scaled(f.bbox[1], f.upem) + " " +
         scaled(f.bbox[2], f.upem) + " " + scaled(f.bbox[3], f.upem) + "] def\n";
  o += "/FontType 42 def\n/FontInfo 8 dict dup begin\n";
  o += "/version (" + std::to_string(f.revHigh) + "." + std::to_string(f.revLow) + ") def\n";
  const std::pair<int, const char*> infos[] = {{0, "Notice"}, {4, "FullName"}, {1, "FamilyName"}};
  for (const auto& [id, key] : infos)
    if (f.hasName[id]) o += std::string("/") + key + " (" + psText(f.names[id]) + ") def\n";
  o += std::string("/isFixedPitch ") + (f.fixedPitch ? "true" : "false") + " def\n";
  if (f.upem != 0) {
    o += "/UnderlinePosition " + scaled(f.underlinePos, f.upem) + " def\n";
    o += "/UnderlineThickness " + scaled(f.underlineThick, f.upem) + " def\n";
  }
  o += "end readonly def\n";
}

}  // namespace

oType42Result oConvertTTBytes(const std::string& bytes, const std::string& fontName,
                              bool nameOnly) {
  oType42Result result;
  Reader r(bytes);
  Font f;
  if (!readDirectory(r, &f) || !readMaxpHead(r, &f)) return result;
  readPost(r, &f);
  readNames(r, &f);
  // From here on the font counts as readable: a missing 'post' or 'name' table only leaves its
  // fields at their defaults.
  result.ok = true;
  if (f.hasName[6]) result.psName = oPSNameToken(f.names[6]);
  if (nameOnly) return result;
  std::string name = oPSNameToken(fontName);
  if (name.empty()) name = result.psName.empty() ? "Unknown" : result.psName;
  writeHeader(f, name, &result.program);
  oTakeABreath();
  writeSfnts(r, f, &result.program);
  oTakeABreath();
  writeCharStrings(f, &result.program);
  return result;
}

bool oReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // An empty file sets the fail state on s, not on in, so it counts as read and yields an empty
  // string.
  s << in.rdbuf();
  *out = s.str();
  return !in.bad();
}

bool oWriteFileAtomically(const std::string& path, const std::string& bytes) {
  // The temporary file sits beside the target, so the rename stays within one file system and
  // replaces the target in one step.
  std::string temp = path + ".XXXXXX";
  // mkstemp overwrites the X's in place, so afterwards temp holds the real name that rename and
  // unlink need.
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    // write may accept fewer bytes than asked, so done advances by what was taken and the loop
    // goes on from there.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  // close comes first in the condition so that the descriptor is released even after a failed
  // write.
  ok = close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

int oConvertTTtoPS(const char* fontPath, const char* outPath, char* nameBuffer, bool nameOnly) {
  std::string bytes;
  if (!oReadWholeFile(fontPath, &bytes)) {
    fail("the font file cannot be read");
    return 0;
  }
  // nameBuffer has two roles: the requested font name as input in a full conversion, and the
  // output in name-only mode, where its old content is ignored.
  const std::string given = !nameOnly && nameBuffer ? nameBuffer : "";
  oType42Result r = oConvertTTBytes(bytes, given, nameOnly);
  if (r.ok && !nameOnly && outPath && !oWriteFileAtomically(outPath, r.program))
    fail("the converted font cannot be written");
  if (nameOnly && nameBuffer && !r.psName.empty()) {
    // strncpy adds no terminator when the name has 255 bytes or more, hence the next line. The
    // buffer must have room for 256 bytes.
    std::strncpy(nameBuffer, r.psName.c_str(), 255);
    nameBuffer[255] = 0;
  }
  return r.psName.empty() ? 0 : 1;
}

// The notebook-file records of comments: "~Q" (expression encoding or old styled text), the old
// font-number map "~m", old picture comments "~P" and their movies.
#include "notebook/comments/comment_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/encoding/encoding_reader.h"
#include "editor/encoding/encoding_writer.h"
#include "editor/nodes/type_style.h"
#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/type_style.h"
#include "editor/nodes/ufo.h"
#include "foundation/objects/errors.h"
#include "graphics/ports/colors.h"
#include "graphics/pictures/ufo.h"
#include "notebook/comments/comments.h"
#include "notebook/file/file_format.h"
#include "notebook/file/prefs.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/text_writer.h"

namespace {

// Old font numbers and their family names, in the order read.
std::vector<std::pair<int, std::string>> gCompatFonts;

constexpr int kCompatNameLength = 50;
constexpr int32_t kMaxRawBytes = 16'000'000;
constexpr size_t kStyleRunBytes = 20;

uint32_t BigEndian(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

std::string ReadRawBytes(int32_t n) {
  if (ReadingPastedText() && n > kMaxPastedBytes) oError(kErrBadInput);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int c = getstream->getRawByte();
    if (c == oEndOfStream) oError(kErrBadInput);
    bytes += static_cast<char>(c);
  }
  return bytes;
}

struct StyleRun {
  uint32_t start;
  tsts style;
  unsigned char colour;
};

unsigned char ColourByte(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<unsigned char>(((r >> 8) & 0xE0) | (((g >> 8) & 0xE0) >> 3) | ((b >> 8) >> 6));
}

// The runs of a 'styl' scrap, their starts clamped into the text and kept in order.
// A plain run in the notebook's text font, for text its scrap leaves unstyled.
StyleRun PlainRun(uint32_t start) {
  StyleRun run{start, TheZeroTypeStyle, 0};
  std::snprintf(run.style.family, sizeof run.style.family, "*");
  run.style.size = 12;
  run.style.bold = run.style.italic = run.style.underline = 0;
  run.style.setVariation(0);
  return run;
}

std::vector<StyleRun> StyleRuns(const std::string& scrap, uint32_t textLength) {
  std::vector<StyleRun> runs;
  if (scrap.size() < 2) return runs;
  const size_t stated = BigEndian(scrap, 0, 2);
  const size_t count = std::min(stated, (scrap.size() - 2) / kStyleRunBytes);
  uint32_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 2 + i * kStyleRunBytes;
    StyleRun run = PlainRun(std::clamp(BigEndian(scrap, at, 4), previous, textLength));
    std::snprintf(run.style.family, sizeof run.style.family, "Times");
    previous = run.start;
    const int font = static_cast<int16_t>(BigEndian(scrap, at + 8, 2));
    const uint32_t face = BigEndian(scrap, at + 10, 1);
    run.style.size = static_cast<int32_t>(BigEndian(scrap, at + 12, 2));
    run.style.bold = face & 1;
    run.style.italic = (face >> 1) & 1;
    run.style.setVariation((face >> 1) & 1);
    run.style.underline = (face >> 2) & 1;
    run.colour = ColourByte(BigEndian(scrap, at + 14, 2), BigEndian(scrap, at + 16, 2), BigEndian(scrap, at + 18, 2));
    const auto named = std::find_if(gCompatFonts.begin(), gCompatFonts.end(), [&](auto& e) { return e.first == font; });
    if (named != gCompatFonts.end()) std::snprintf(run.style.family, sizeof run.style.family, "%s", named->second.c_str());
    // The default family is kept as "*", as the expression reader keeps it, so a re-save is the same.
    const bool isDefault = std::strcmp(run.style.family, TheTypeStyles[0].family) == 0 ||
                           (ThePrefs && std::strcmp(run.style.family, ThePrefs->fontName) == 0);
    if (isDefault) std::strcpy(run.style.family, "*");
    // A run that changes nothing continues the one before: as a run of its own it would cut a
    // word in two, which the encoding writes, and reads back, as one.
    if (!runs.empty() && run.colour == runs.back().colour && SameTypeStyle(&run.style, &runs.back().style)) continue;
    runs.push_back(run);
  }
  return runs;
}

// The paragraphs of old styled text: cut at line feeds, each piece in its run's style.
eExpr* FormDx(const std::string& raw, const std::string& scrap, int32_t width) {
  // Control bytes other than line ends are no text a comment shows, and a word of them does not
  // save and read back as itself: each stands as a blank (the runs' offsets stay as they are).
  std::string text = raw;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') c = ' ';
  std::vector<StyleRun> runs = StyleRuns(scrap, static_cast<uint32_t>(text.size()));
  if (runs.empty() || runs[0].start > 0) runs.insert(runs.begin(), PlainRun(0));
  std::vector<eDxString*> paragraphs;
  std::vector<eExpr*> nodes;
  for (size_t r = 0; r < runs.size(); ++r) {
    const size_t end = r + 1 < runs.size() ? runs[r + 1].start : text.size();
    for (size_t from = runs[r].start; from < end;) {
      // The text is raw bytes: a paragraph ends at CR, LF or a CR LF pair.
      const size_t lf = std::min(text.find_first_of("\r\n", from), end);
      for (eExpr* node : CommentWords(std::string_view(text).substr(from, lf - from), &runs[r].style, runs[r].colour))
        nodes.push_back(node);
      if (lf == end) break;
      paragraphs.push_back(NewParagraph(nodes, width));
      nodes.clear();
      from = lf + (text[lf] == '\r' && lf + 1 < end && text[lf + 1] == '\n' ? 2 : 1);
    }
  }
  paragraphs.push_back(NewParagraph(nodes, width));
  if (paragraphs.size() == 1) return paragraphs[0];
  eSimpMatrix* matrix = eNewMatrix(static_cast<int>(paragraphs.size()), 1);
  for (size_t i = 0; i < paragraphs.size(); ++i) matrix->set(static_cast<int>(i), paragraphs[i]);
  return NewParagraph({matrix}, width);
}

}  // namespace

void txCommData(Obj** comment) {
  const CommData* data = CommentData(comment);
  if (data->style == 'c') putstream->putString("~Q\n");
  else putstream->putF("~Q%c ? ? ?\n", data->style);
  oColor background{255, 255, 255, 0};
  if (data->backColor != -1) oUnpackColor(&background, data->backColor);
  WriteEncoding(putstream, CommentRoot(comment), "\n  ", &background, 0, 1, 1, 0);
  WriteInfo(comment);
}

Obj** ReadCommentRecord() {
  char style = 'c';
  int ch = GetRawChar();
  if (ch >= 'a' && ch <= 'z') {
    style = static_cast<char>(ch);
    for (int i = 0; i < 3; ++i) GetLong(-16000000, 16000000);
    ch = GetRawChar();
  }
  if (ch == '\n') ch = GetRawChar();
  getstream->unGetChar(ch);
  if (ch == ']') {
    eExpr* row = ReadEncoding(getstream);
    const unsigned char* c = DecodedBackColor;
    // White is what the writer gives a comment without a background: it reads back as none.
    const bool white = c[0] == 255 && c[1] == 255 && c[2] == 255;
    return NewCommentFromExpr(row, style, white ? -1 : (c[0] << 16 | c[1] << 8 | c[2]));
  }
  GetShort(0, 30000);
  const int32_t width = GetShort(0, 30000);
  const int32_t textLength = GetLong(0, kMaxRawBytes);
  const int32_t scrapLength = GetLong(0, kMaxRawBytes);
  const std::string text = ReadRawBytes(textLength);
  const std::string scrap = ReadRawBytes(scrapLength);
  return NewCommentFromExpr(FormDx(text, scrap, width), 'c');
}

void ReadCompatFontMap() {
  ResetCompatFontMap();
  for (int number = GetShort(-32768, 32767); number != -1; number = GetShort(-32768, 32767))
    gCompatFonts.emplace_back(number, LayoutString(kCompatNameLength));
}

void ResetCompatFontMap() { gCompatFonts.clear(); }

std::string CompatFontName(int number) {
  for (const auto& [n, name] : gCompatFonts)
    if (n == number) return name;
  return {};
}

Obj** ReadPictureRecord() {
  const std::string bytes = ReadRawBytes(GetLong(10, kMaxRawBytes));
  // The picture is owned here until its node holds it, and the node until the comment does.
  struct UFODisposer {
    void operator()(mUFO* ufo) const { oDisposeUFO(ufo); }
  };
  std::unique_ptr<mUFO, UFODisposer> ufo(mGetUFOFromBin(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  int32_t width = 0, height = 0, ascent = 0;
  oGetUFOInfo(ufo.get(), &width, &height, &ascent, nullptr);
  std::unique_ptr<eExpr> node(eNewUFO(ufo.get(), nullptr, 0));
  ufo.release();
  eDxString* row = NewParagraph({node.get()}, width + 10);
  node.release();
  return NewCommentFromExpr(row, 'c');
}

void ReadMovieRecord(Obj** comment) {
  const std::string bytes = ReadRawBytes(GetLong(10, kMaxRawBytes));
  if (!IsComment(comment)) oError(kErrBadInput);
  eExpr* root = CommentRoot(comment);
  auto* node = root->count == 1 ? dynamic_cast<eUFO*>(root->get(0)) : nullptr;
  if (!node || !node->object) oError(kErrBadInput);
  mAttachQuickTime(static_cast<mUFO*>(node->object), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

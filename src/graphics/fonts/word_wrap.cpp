// Word wrap: lines end at a blank or a line end; a word wider than the line is split in proportion.
#include "graphics/fonts/word_wrap.h"

#include <functional>
#include <string>

#include "graphics/fonts/fonts.h"
#include "graphics/ports/ports.h"

int32_t odwwHeight = 0;

namespace {

constexpr int kMaxLines = 100;

using DrawLine = std::function<void(const char* line, int32_t x, int32_t y)>;

bool isBreak(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\0'; }

// End of a line that overflows at q (its measured part p..q is `measured` units wide).
size_t overflowEnd(const std::string& t, size_t p, size_t q, int32_t available, int32_t measured) {
  for (size_t b = q; b-- > p + 1;)
    if (t[b] == ' ') return b;
  const size_t length = q - p;
  // A zone of no width (or an inverted one) has no room to share out.
  const int64_t share =
      available > 0 && measured > 0 ? int64_t(available) * int64_t(length) / measured : 0;
  size_t cut = static_cast<size_t>(share) & ~size_t(1);
  // A zone narrower than one character still takes one character (two for a two-byte one) per
  // line, so the text cannot vanish into empty lines.
  if (cut == 0) cut = oFirstAsianByte(t[p]) && length > 1 ? 2 : 1;
  return p + cut;
}

void wrap(oGraphPort* port, const char* text, int font, const oZone* z, const DrawLine& draw) {
  const oFontMetrics m = *oGetMetrics(font, port->scale);
  const int32_t available = z->right - z->left;
  const std::string t(text);
  auto drawAt = [&](size_t from, size_t to, int line) {
    draw(t.substr(from, to - from).c_str(), z->left, z->top + line * m.lineSpacing + m.ascent);
  };
  size_t p = 0;
  for (int line = 0;; ++line) {
    size_t end = p;
    for (size_t q = p;; ++q) {
      const char c = q < t.size() ? t[q] : '\0';
      if (!isBreak(c)) continue;
      const int32_t w = port->stringWidth(t.substr(p, q - p).c_str(), font);
      if (w > available) {
        end = overflowEnd(t, p, q, available, w);
        break;
      }
      if (c == '\0' || c == '\r' || c == '\n') {
        end = q;
        break;
      }
    }
    if (end >= t.size()) {
      drawAt(p, t.size(), line);
      odwwHeight = z->top + (line + 3) * m.lineSpacing;
      return;
    }
    drawAt(p, end, line);
    p = end;
    while (p < t.size() && t[p] == ' ') ++p;
    if (p < t.size() && t[p] == '\r') {
      ++p;
      if (p < t.size() && t[p] == '\n') ++p;
    } else if (p < t.size() && t[p] == '\n') {
      ++p;
    }
    if (line + 1 == kMaxLines) {
      odwwHeight = z->top + (kMaxLines + 3) * m.lineSpacing;
      return;
    }
  }
}

}  // namespace

void oDrawWordWrap(oGraphPort* port, const char* text, int font, const oZone* z) {
  wrap(port, text, font, z,
       [&](const char* line, int32_t x, int32_t y) { port->drawString(line, font, x, y); });
}

void oDrawWordWrapDeluxe(oGraphPort* port, const char* text, int font, const oZone* z,
                         const oColor* colour, unsigned char mode) {
  wrap(port, text, font, z, [&](const char* line, int32_t x, int32_t y) {
    port->drawDeluxeString(line, font, x, y, colour, mode);
  });
}

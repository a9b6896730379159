// Finding an expression encoding inside pasted text: plain, inside HTML attribute text, or
// wrapped in Base64.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "editor/encoding/encoding_format.h"
#include "editor/encoding/encoding_reader.h"
#include "foundation/objects/errors.h"

namespace {

constexpr std::string_view kBase64Mark = "B64";

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when the encoding starting at start is the quoted value of an attribute inside an HTML
// tag (<img exprcode="]|Expr|[...): a quote just before it, an '=' before that, and a '<' and a
// tag name before both with no '>' between. Words in plain text decide nothing.
bool insideHTMLAttribute(std::string_view all, size_t start) {
  if (start < 2 || (all[start - 1] != '"' && all[start - 1] != '\'')) return false;
  size_t i = start - 1;
  while (i > 0 && isWhitespace(all[i - 1])) --i;
  if (i == 0 || all[i - 1] != '=') return false;
  const size_t open = all.rfind('<', i);
  if (open == std::string_view::npos || all.find('>', open) < start) return false;
  return std::isalpha(static_cast<unsigned char>(all[open + 1])) != 0;
}

struct Entity {
  std::string_view name;  // '&' name ';'
  char ch;
};
constexpr Entity kEntities[] = {{"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}, {"&quot;", '"'}};

// The text from the start marker on with the HTML entities decoded and CR, LF and '\' dropped;
// any other '&' sequence ends it. A doubled backslash stands for one, so that an encoding whose
// text holds a backslash (an escaped '<' is ",\") survives when its embedder escaped it.
std::string fromHTML(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (c == '\\') {
      if (i + 1 < text.size() && text[i + 1] == '\\') out += text[++i];
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    const Entity* found = nullptr;
    for (const Entity& e : kEntities)
      if (text.substr(i, e.name.size()) == e.name) found = &e;
    if (!found) break;
    out += found->ch;
    i += found->name.size() - 1;
  }
  return out;
}

// A Base64 digit; '@', '/' and any other character outside the alphabet count as 63.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  return 63;
}


// Four digits give three bytes, most significant bits first; '=' in the third or fourth place
// of a quadruple ends the data. Whitespace (line wrapping) is skipped.
std::string fromBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int held = 0;
  for (char c : text) {
    if (isWhitespace(c)) continue;
    if (c == '=' && held >= 2) break;
    bits = bits << 6 | static_cast<uint32_t>(base64Value(c));
    if (++held == 4) {
      for (int shift = 16; shift >= 0; shift -= 8) out += static_cast<char>(bits >> shift);
      bits = 0;
      held = 0;
    }
  }
  // A last partial quadruple of two or three digits gives one or two bytes.
  for (int k = 0; k < held - 1; ++k) out += static_cast<char>(bits >> (6 * held - 8 * (k + 1)));
  return out;
}

// Runs read inside an error frame: its tree, or null when it raised.
template <class Read>
eExpr* treeOrNull(Read&& read) {
  eExpr* tree = nullptr;
  if (oCatchError([&] { tree = read(); }) != 0) {
    oDropError();
    return nullptr;
  }
  return tree;
}

}  // namespace

eExpr* TextToTree(const char* text, long length) {
  if (!text || length <= 0) return nullptr;
  const std::string_view all(text, static_cast<size_t>(length));
  const std::string_view startMarker(kEncStartMarker), endMarker(kEncEndMarker);
  const size_t start = all.find(startMarker);
  if (start == std::string_view::npos) return nullptr;
  const size_t afterStart = start + startMarker.size();
  const size_t end = all.find(endMarker, afterStart);
  if (end == std::string_view::npos) return nullptr;
  if (insideHTMLAttribute(all, start)) {
    const std::string decoded = fromHTML(all.substr(start));
    return EncodingToTree(decoded.data(), static_cast<long>(decoded.size()));
  }
  if (all.substr(afterStart, kBase64Mark.size()) == kBase64Mark) {
    const size_t payload = afterStart + kBase64Mark.size();
    const std::string decoded = fromBase64(all.substr(payload, end - std::min(end, payload)));
    return treeOrNull([&] { return TextToTree(decoded.c_str(), static_cast<long>(decoded.size())); });
  }
  const std::string_view encoding = all.substr(start, end + endMarker.size() - start);
  return treeOrNull([&] { return EncodingToTree(encoding.data(), static_cast<long>(encoding.size())); });
}

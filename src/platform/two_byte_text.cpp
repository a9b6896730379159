// Converting two-byte script text to and from Unicode with iconv, one character at a time.
#include "platform/two_byte_text.h"

#include <iconv.h>

#include "editor/nodes/type_style.h"

namespace {

// An iconv descriptor that closes itself.
struct Converter {
  iconv_t cd;
  // iconv_open reports failure as (iconv_t)-1, not null, so both ok() and the destructor test for
  // that value.
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
  // Converts in into out; false when iconv cannot.
  bool run(const std::string& in, std::string* out) {
    // A call with null buffers puts the descriptor back in its initial state, so a character that
    // failed before cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Room for one character's output; a longer result makes iconv fail and run return false,
    // leaving out untouched.
    char buffer[16];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    out->assign(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }
};

// Low byte first, as "UTF-16LE" expects: U+3042 becomes the bytes 42 30.
std::string utf16le(char16_t c) { return std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)}; }

}  // namespace

const char* mTwoByteEncoding(int32_t script) {
  switch (script) {
    case 1: return "SHIFT_JIS";
    case 3: return "EUC-KR";
    default: return nullptr;
  }
}

std::vector<unsigned short> mUnicodeToTwoByte(const std::u16string& text, int32_t script) {
  std::vector<unsigned short> out;
  const char* encoding = mTwoByteEncoding(script);
  if (!encoding) return out;
  Converter c(encoding, "UTF-16LE");
  if (!c.ok()) return out;
  for (char16_t ch : text) {
    if (ch >= 0xD800 && ch < 0xE000) continue;  // no two-byte script holds characters beyond the BMP
    std::string bytes;
    // A character iconv rejects is dropped and the loop goes on, so the result can be shorter than
    // text.
    if (!c.run(utf16le(ch), &bytes) || bytes.empty() || bytes.size() > 2) continue;
    const auto hi = static_cast<unsigned char>(bytes[0]);
    // In Shift_JIS, U+3042 converts to the bytes 82 A0 and is stored as 0x82A0; "A" stays 0x41.
    out.push_back(bytes.size() == 1 ? hi : static_cast<unsigned short>(hi << 8 | static_cast<unsigned char>(bytes[1])));
  }
  return out;
}

std::u16string mTwoByteToUnicode(const unsigned short* codes, int32_t script) {
  std::u16string out;
  const char* encoding = mTwoByteEncoding(script);
  // If this descriptor cannot be opened, the loop still runs and gives one U+FFFD per code.
  Converter c("UTF-16LE", encoding ? encoding : "MACINTOSH");
  for (const unsigned short* p = codes; p && *p; ++p) {
    std::string in;
    // A code up to 0xFF goes in as a single byte; a leading zero byte would be read as a character
    // of its own.
    if (*p > 0xFF) in += static_cast<char>(*p >> 8);
    in += static_cast<char>(*p & 0xFF);
    std::string bytes;
    if (!c.ok() || !c.run(in, &bytes) || bytes.size() < 2) {
      out += u'\uFFFD';
      continue;
    }
    // One code may decode to several UTF-16 units, so each pair of bytes is joined, low byte
    // first.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return out;
}

std::u16string mInterfaceTwoByteText(const unsigned short* codes, size_t n) {
  // The copy supplies the terminating zero that mTwoByteToUnicode stops at; a zero among the n
  // codes ends the text there.
  std::vector<unsigned short> z(codes, codes + n);
  z.push_back(0);
  return mTwoByteToUnicode(z.data(), oCurrentTextEncoding);
}

// The operations every stream kind shares: formatted text, compact integers, hexadecimal forms,
// lines and the push-back slot.
#include "foundation/streams/streams.h"

#include <cerrno>
#include <cstring>

#include "foundation/streams/c_locale.h"
#include "foundation/objects/errors.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The end of the stream (-1) also gives 0, so hexadecimal read past the end yields zero bytes and
// raises nothing.
int hexNibble(int ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return 0;
}

// Digits after the lead letter of a compact integer, by the range of |v|.
struct CompactForm {
  // Six bits per digit with one bit for the sign: two digits hold 12 bits, hence 0x7FF.
  int64_t maxMagnitude;
  char lead;
  int digits;
};

// Must stay in ascending order, since putInt takes the first form that fits; the INT64_MAX entry
// ends that search.
constexpr CompactForm kCompactForms[] = {
    {0x7FF, 'b', 2}, {0x1FFFF, 'c', 3}, {0x7FFFFF, 'd', 4}, {0x1FFFFFFF, 'e', 5}, {INT64_MAX, 'f', 6},
};

// A digit of a compact integer after its lead: characters 32..96, as written (96 reads as 0).
int compactDigit(int ch) {
  // The end of the stream is below 32 too, so an integer cut short raises here.
  if (ch < 32 || ch > 96) oError(kErrBadInput);
  return ch;
}

}  // namespace

// ---- Output ----

void oOStream::putText(const char*, long n) { count += n; }

void oOStream::putString(const char* s) { putText(s, static_cast<long>(std::strlen(s))); }

// Goes through putText, so a kind that overrides only putText still maps a line end written this
// way.
void oOStream::putChar(char ch) { putText(&ch, 1); }

std::string oOStream::format(const char* format, va_list args) {
  oCLocaleScope cLocale;
  va_list again;
  // The first vsnprintf uses up args, so a second pass over a long text needs its own copy.
  va_copy(again, args);
  char small[260];
  int n = std::vsnprintf(small, sizeof small, format, args);
  std::string text;
  if (n < 0) {
    va_end(again);
    return text;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else {
    // One extra byte for the NUL that vsnprintf writes, trimmed off again afterwards.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return text;
}

void oOStream::putV(const char* fmt, va_list args) {
  std::string text = format(fmt, args);
  putText(text.data(), static_cast<long>(text.size()));
}

void oOStream::close() { oAssertionFailure("stream::close"); }

void oOStream::putF(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  putV(fmt, args);
  va_end(args);
}

void oOStream::putFLine(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = format(fmt, args);
  va_end(args);
  // On a file stream this path maps CR and LF inside the text, whereas putF goes through that
  // kind's putV and writes them raw.
  putText(text.data(), static_cast<long>(text.size()));
  putChar('\n');
}

void oOStream::putLine(const char* s) {
  putString(s);
  putChar('\n');
}

void oOStream::putInt(int32_t v) {
  if (v >= -31 && v <= 31) {
    // Two's complement in six bits: 5 becomes "%" (37) and -1 becomes "_" (95).
    putChar(static_cast<char>((v & 63) + 32));
    return;
  }
  // Widened before negating, because -INT32_MIN does not fit 32 bits.
  const int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
  const CompactForm* form = kCompactForms;
  while (magnitude > form->maxMagnitude) ++form;
  putChar(form->lead);
  for (int digit = form->digits - 1; digit >= 0; --digit) {
    // Highest digit first, with the sign carried by the shift: 100 gives digits 1 and 36, written
    // "b!D"; -100 gives 62 and 28, written "b^<".
    putChar(static_cast<char>(((v >> (6 * digit)) & 63) + 32));
  }
}

void oOStream::putHexUINT8(uint8_t b) {
  const char text[2] = {kHexDigits[b >> 4], kHexDigits[b & 15]};
  putText(text, 2);
}

void oOStream::putHexUINT16(uint16_t v) {
  // Low byte first: 0x1234 is written "3412".
  putHexUINT8(static_cast<uint8_t>(v & 0xFF));
  putHexUINT8(static_cast<uint8_t>(v >> 8));
}

void oOStream::putHexUINT32(uint32_t v) {
  putHexUINT16(static_cast<uint16_t>(v & 0xFFFF));
  putHexUINT16(static_cast<uint16_t>(v >> 16));
}

void oOStream::putHexUINT64(uint32_t first, uint32_t second) {
  putHexUINT32(first);
  putHexUINT32(second);
}

void oOStream::putHexText(const char* bytes, unsigned long n) {
  oCatchError([&] {
    for (unsigned long i = 0; i < n; ++i) putHexUINT8(static_cast<uint8_t>(bytes[i]));
  });
  oDropError();
}

// ---- Input ----

int oIStream::takePushedBack() {
  int ch = pushedBack_;
  pushedBack_ = kNone;
  return ch;
}

long oIStream::takePushedBackInto(unsigned char* buf, long n) {
  if (!hasPushedBack() || n <= 0) return 0;
  int ch = takePushedBack();
  // A pushed-back end of stream is dropped from the slot and stores nothing.
  if (ch < 0) return 0;
  buf[0] = static_cast<unsigned char>(ch);
  return 1;
}

// Any negative value becomes -1, which keeps it apart from the empty-slot mark -2. There is one
// slot, so a second push replaces the first.
void oIStream::unGetChar(int ch) { pushedBack_ = ch < 0 ? oEndOfStream : (ch & 0xFF); }

void oIStream::getBinary(unsigned char*, long, long*) { oAssertionFailure("oIStream::getBinary"); }

long oIStream::tell() { oAssertionFailure("oIStream::tell"); }

void oIStream::seek(long) { oAssertionFailure("oIStream::seek"); }

void oIStream::getText(char* buf, long n, long* got) {
  long stored = 0;
  while (stored < n) {
    int ch = getChar();
    if (ch < 0) break;
    buf[stored++] = static_cast<char>(ch);
  }
  *got = stored;
}

int oIStream::getLine(char* buf, int size, char endChar) {
  if (size < 1) return 0;
  const int end = static_cast<unsigned char>(endChar);
  int stored = 0;
  // Leaves room for the NUL. When the buffer fills first, endChar is still unread and the next
  // call continues the same line.
  while (stored < size - 1) {
    int ch = getChar();
    if (ch < 0 || ch == end) break;
    buf[stored++] = static_cast<char>(ch);
  }
  buf[stored] = 0;
  return stored;
}

int32_t oIStream::getInt() {
  const int ch = getChar();
  if (ch == 0 || ch == '}') {
    // Left in place, so that further getInt calls at the same terminator also return 0.
    unGetChar(ch);
    return 0;
  }
  if (ch >= 32 && ch <= 96) return (ch & 63) - 32;
  if (ch < 'b' || ch > 'f') oError(kErrBadInput);
  // The first digit carries the sign; accumulate wide so a damaged record cannot overflow.
  int64_t r = (compactDigit(getChar()) & 63) - 32;
  // The lead sets the number of further digits: one for "b", up to five for "f". In "b!D" the
  // first digit is 1, then 1 * 64 + 36 = 100.
  for (int lead = ch; lead >= 'b'; --lead) r = r * 64 + ((compactDigit(getChar()) - 32) & 63);
  // Six digits carry 36 bits, so an "f" form can exceed 32 bits.
  if (r < INT32_MIN || r > INT32_MAX) oError(kErrBadInput);
  return static_cast<int32_t>(r);
}

void oIStream::skipToChar(char ch) {
  // getChar returns 0..255, so a character above 127 held in a signed char would otherwise never
  // match.
  const int wanted = static_cast<unsigned char>(ch);
  for (;;) {
    int c = getChar();
    if (c < 0) oError(kErrBadInput);
    if (c == wanted) return;
  }
}

void oIStream::getHexUINT8(uint8_t* b) {
  // Two statements fix the order of the reads; operands of a single expression could be evaluated
  // either way round.
  int high = hexNibble(getChar());
  int low = hexNibble(getChar());
  *b = static_cast<uint8_t>(high << 4 | low);
}

void oIStream::getHexUINT16(uint16_t* v) {
  uint8_t low, high;
  getHexUINT8(&low);
  getHexUINT8(&high);
  *v = static_cast<uint16_t>(high << 8 | low);
}

void oIStream::getHexUINT32(uint32_t* v) {
  uint16_t low, high;
  getHexUINT16(&low);
  getHexUINT16(&high);
  *v = static_cast<uint32_t>(high) << 16 | low;
}

void oIStream::getHexUINT64(uint32_t* first, uint32_t* second) {
  getHexUINT32(first);
  getHexUINT32(second);
}

void oIStream::getHexText(char* bytes, unsigned long n) {
  oCatchError([&] {
    // After a failure the remaining bytes keep their earlier contents.
    for (unsigned long i = 0; i < n; ++i) {
      uint8_t b;
      getHexUINT8(&b);
      bytes[i] = static_cast<char>(b);
    }
  });
  oDropError();
}

short oSystemErrorCode(int error) {
  if (error == 0 || error == -1 || error == ENOENT) return kErrFileNotFound;
  // The mask keeps the code within a positive short; a small number such as 13 passes unchanged.
  return static_cast<short>(error & 0x7FFF);
}

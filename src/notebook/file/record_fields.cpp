// The reader's push-back stream and the field readers of notebook records.
#include "notebook/file/record_fields.h"

#include <algorithm>

#include "foundation/objects/errors.h"
#include "foundation/objects/zone.h"

NbInStream* getstream = nullptr;
bool LenientReading = false;

int NbInStream::getChar() { return get(false); }

int NbInStream::getByteOrNul() { return get(true); }

int NbInStream::get(bool nulAllowed) {
  int ch;
  // Pushed-back characters come first, the last one pushed leading, and pass no NUL check, so a 0
  // once admitted can be read again.
  if (!pushed_.empty()) {
    ch = pushed_.back();
    pushed_.pop_back();
  } else {
    // A nested reader's own getChar would raise on a NUL, so the permission has to be handed down
    // to it.
    auto* nested = nulAllowed ? dynamic_cast<NbInStream*>(source_) : nullptr;
    ch = nested ? nested->getByteOrNul() : source_->getChar();
    // No notebook text holds a NUL byte but where a record says so: elsewhere it is damage.
    if (ch == 0 && !nulAllowed) oError(kErrBadInput);
  }
  if (recording_) recorded_.push_back(ch);
  return ch;
}

int NbInStream::getRawByte() {
  int ch;
  if (!pushed_.empty()) {
    ch = pushed_.back();
    pushed_.pop_back();
  } else if (auto* nested = dynamic_cast<NbInStream*>(source_)) {
    ch = nested->getRawByte();
  } else {
    // getBinary reports how many bytes it delivered; anything but 1 counts as the end of input.
    unsigned char byte = 0;
    long got = 0;
    source_->getBinary(&byte, 1, &got);
    ch = got == 1 ? byte : oEndOfStream;
  }
  if (recording_) recorded_.push_back(ch);
  return ch;
}

// A character put back also leaves the recording, or rewind would deliver it twice: after reading
// a and b and putting back b, only a is recorded, and rewind stacks it above b.
void NbInStream::unGetChar(int ch) {
  pushed_.push_back(ch < 0 ? oEndOfStream : (ch & 0xFF));
  if (recording_ && !recorded_.empty()) recorded_.pop_back();
}

void NbInStream::mark() {
  recorded_.clear();
  recording_ = true;
}

void NbInStream::rewind() {
  // Pushed in reverse, so the first character recorded ends on top of the stack. The list is then
  // emptied because, while recording is on, reading them again records them anew.
  for (auto it = recorded_.rbegin(); it != recorded_.rend(); ++it) pushed_.push_back(*it);
  recorded_.clear();
}

void NbInStream::unmark() {
  recording_ = false;
  recorded_.clear();
}

namespace {

bool IsSeparator(int ch) { return ch == ' ' || ch == '\n' || ch == '\r'; }

// Skips separators; the first other character is left unread. False at the end of input.
bool SkipSeparators() {
  for (;;) {
    const int ch = getstream->getChar();
    if (ch == oEndOfStream) return false;
    if (!IsSeparator(ch)) {
      getstream->unGetChar(ch);
      return true;
    }
  }
}

// Skips the rest of a token that was cut.
void SkipRestOfToken() {
  for (int ch = getstream->getChar(); ch != oEndOfStream && !IsSeparator(ch); ch = getstream->getChar()) {
  }
}

// The integer of a token: an optional sign and 1..18 digits; false for anything else.
bool ParseInteger(const std::string& token, int64_t* value) {
  // The token must not be empty; GetNumber tests that first. Eighteen digits at most stay below
  // 2^63, so v cannot overflow.
  size_t i = token[0] == '-' || token[0] == '+' ? 1 : 0;
  if (i >= token.size() || token.size() - i > 18) return false;
  int64_t v = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    v = v * 10 + (token[i] - '0');
  }
  *value = token[0] == '-' ? -v : v;
  return true;
}

int64_t GetNumber(int max, int64_t low, int64_t high) {
  const std::string token = GetToken(max);
  if (token == "?") return low;
  int64_t v = 0;
  // Text that is no number fails even in a lenient read; leniency covers only the range and the
  // length.
  if (token.empty() || !ParseInteger(token, &v)) oError(kErrBadInput);
  if (v < low || v > high) {
    if (!LenientReading) oError(kErrBadInput);
    v = std::clamp(v, low, high);
  }
  return v;
}

}  // namespace

std::string GetToken(int max) {
  std::string token;
  if (!SkipSeparators()) return token;
  for (;;) {
    const int ch = getstream->getChar();
    if (ch == oEndOfStream || IsSeparator(ch)) return token;
    // Tested after the separator, so a token of exactly max characters still passes.
    if (static_cast<int>(token.size()) >= max) {
      if (!LenientReading) oError(kErrBadInput);
      getstream->unGetChar(ch);
      SkipRestOfToken();
      return token;
    }
    token += static_cast<char>(ch);
  }
}

int16_t GetShort(int low, int high) {
  // The limits are narrowed to 16 bits before the read, so the cast cannot change the value.
  return static_cast<int16_t>(GetNumber(kShortTokenSize, std::max(low, -32768), std::min(high, 32767)));
}

int32_t GetLong(int64_t low, int64_t high) {
  return static_cast<int32_t>(GetNumber(kLongTokenSize, std::max<int64_t>(low, INT32_MIN), std::min<int64_t>(high, INT32_MAX)));
}

void GetRect(oZone* z) {
  z->top = GetShort(-3000, 10000);
  z->left = GetShort(-3000, 10000);
  z->bottom = GetShort(-3000, 10000);
  z->right = GetShort(-3000, 10000);
}

std::string LayoutString(int size) {
  std::string s;
  if (!SkipSeparators()) return s;
  int ch = getstream->getChar();
  const bool quoted = ch == '"';
  if (quoted) ch = getstream->getChar();
  for (;; ch = getstream->getChar()) {
    if (ch == oEndOfStream) {
      if (quoted) oError(kErrBadInput);
      return s;
    }
    // Inside quotes, blanks and line ends belong to the string and only the next quote ends it.
    if (quoted ? ch == '"' : IsSeparator(ch)) break;
    // Leniency does not apply here: an overlong string fails rather than being cut.
    if (static_cast<int>(s.size()) >= size) oError(kErrBadInput);
    s += static_cast<char>(ch);
  }
  if (quoted) getstream->getChar();
  return s;
}

std::string LayoutFields(int count, int size) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (!SkipSeparators()) break;
    std::string token;
    int ch = getstream->getChar();
    for (; ch != oEndOfStream && !IsSeparator(ch); ch = getstream->getChar()) {
      if (static_cast<int>(token.size()) >= size - 3) {
        if (!LenientReading) oError(kErrBadInput);
        return out + token;
      }
      token += static_cast<char>(ch);
    }
    out += token;
    // The separator itself is kept, so "12 7" and a line end, read with count 2, come back as the
    // same five characters; further separators before a token are dropped.
    if (ch != oEndOfStream) out += static_cast<char>(ch);
  }
  return out;
}

int GetRawChar() { return getstream->getChar(); }

std::string ReadNewData(int n) {
  std::vector<int> read;
  std::string data;
  int colons = 0;
  while (colons < n && static_cast<int>(read.size()) < kLookAheadSize) {
    const int ch = getstream->getChar();
    read.push_back(ch);
    if (ch == oEndOfStream) break;
    if (ch == ':') ++colons;
    if (!IsSeparator(ch) && ch != '~') data += static_cast<char>(ch);
  }
  // The last character read goes back first, so the stack returns them in order, an end of input
  // included. With n = 1, "~A 1:2" yields "A1:" and all of it is still unread.
  for (auto it = read.rbegin(); it != read.rend(); ++it) getstream->unGetChar(*it);
  return data;
}

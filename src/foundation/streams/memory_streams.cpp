// Streams over memory: output into a growing buffer with CR line ends, input over a caller's bytes.
#include "foundation/streams/streams.h"

#include <algorithm>
#include <cstring>

#include "foundation/objects/errors.h"

// ---- Output ----

oOMemoryStream::oOMemoryStream(long capacity) {
  buffer_.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 32);
}

void oOMemoryStream::putText(const char* text, long n) {
  if (n <= 0) return;
  // Taken before the append, so that the mapping below scans just the new bytes.
  const size_t used = buffer_.size();
  // Grow to twice the capacity plus what is needed, so writing n bytes costs O(n).
  if (used + n > buffer_.capacity()) buffer_.reserve(2 * buffer_.capacity() + n);
  buffer_.append(text, static_cast<size_t>(n));
  // One byte replaces one byte, so the length stays n; a CR LF in the text is stored as two CRs.
  std::replace(buffer_.begin() + used, buffer_.end(), '\n', '\r');
  count += n;
}

void oOMemoryStream::close() { oAssertionFailure("oOMemoryStream::close"); }

// The swap leaves buffer_ empty, while count is not reset and keeps running over later output.
std::string oOMemoryStream::finish() {
  std::string text;
  text.swap(buffer_);
  return text;
}

// ---- Input ----

oIMemoryStream::oIMemoryStream(const char* buf, long length)
    : start_(reinterpret_cast<const unsigned char*>(buf)),
      cur_(start_),
      end_(start_ + std::max(length, 0L)) {}

int oIMemoryStream::getChar() {
  if (hasPushedBack()) return takePushedBack();
  if (cur_ >= end_) return oEndOfStream;
  // The bytes are unsigned, so 0xFF comes out as 255 and cannot be taken for oEndOfStream.
  int ch = *cur_++;
  if (ch == '\r') {
    if (cur_ < end_ && *cur_ == '\n') ++cur_;
    return '\n';
  }
  return ch;
}

void oIMemoryStream::getBinary(unsigned char* buf, long n, long* got) {
  const long copied = takePushedBackInto(buf, n);
  // A pushed-back byte has already used one place of n. The lower bound turns a negative n into 0,
  // the upper one stops at the end of the buffer.
  long take = std::clamp(n - copied, 0L, static_cast<long>(end_ - cur_));
  std::memcpy(buf + copied, cur_, static_cast<size_t>(take));
  cur_ += take;
  *got = copied + take;
}

long oIMemoryStream::tell() {
  return std::max(0L, static_cast<long>(cur_ - start_) - (hasPushedBack() ? 1 : 0));
}

void oIMemoryStream::seek(long position) {
  // The pushed-back character belongs to the old position and would otherwise be read first at the
  // new one.
  clearPushedBack();
  cur_ = start_ + std::clamp(position, 0L, static_cast<long>(end_ - start_));
}

std::unique_ptr<oOMemoryStream> oNewOMemoryStream(long capacity) {
  return std::make_unique<oOMemoryStream>(capacity);
}

std::unique_ptr<oIMemoryStream> oNewIMemoryStream(const char* buf, long length) {
  return std::make_unique<oIMemoryStream>(buf, length);
}

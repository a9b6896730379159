// The input of the notebook reader and the field readers every record uses.
//
// A record's fields are tokens separated by blanks and line ends. Numbers carry a range: "?"
// stands for the lowest value, and a value outside fails with 13136 unless the reader is lenient
// (the Option key held while a file is read), when it is clamped and an overlong token is cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/streams/streams.h"

struct oZone;

// The reader's stream: any input stream with a push-back stack as deep as the look-ahead needs,
// and a recorder that lets one record be read again for every selection entry.
class NbInStream : public oIStream {
 public:
  explicit NbInStream(oIStream* source) : source_(source) {}
  // A NUL byte from the source is damage (13136).
  int getChar() override;
  // As getChar, but a NUL byte is read as 0 (the one field written as one: a rule's kind).
  int getByteOrNul();
  // One byte as stored, without line-end mapping (raw records: pictures, movies, old text).
  int getRawByte();
  void unGetChar(int ch) override;

  // Starts recording what is read from here on.
  void mark();
  // Puts back everything read since mark, so it is read again (recording goes on).
  void rewind();
  // Stops recording.
  void unmark();
  // Where characters come from once the push-back stack is empty (an enciphered section swaps it).
  oIStream* source() const { return source_; }
  void setSource(oIStream* source) { source_ = source; }

 private:
  int get(bool nulAllowed);

  oIStream* source_;
  std::vector<int> pushed_;
  std::vector<int> recorded_;
  bool recording_ = false;
};

// The input stream of the reader while it runs (null otherwise).
extern NbInStream* getstream;
// Set while a read clamps numbers and cuts tokens instead of failing.
extern bool LenientReading;

constexpr int kShortTokenSize = 12;
constexpr int kLongTokenSize = 17;
constexpr int kTokenSize = 97;
constexpr int kStringSize = 99;
constexpr int kLookAheadSize = 255;

// One token of at most max characters after the separators; the separator that ends it is
// consumed. Empty at the end of input. A longer token fails with 13136 (lenient: it is cut and
// the rest of it skipped).
std::string GetToken(int max);
// Numbers of a range; "?" gives low.
int16_t GetShort(int low, int high);
int32_t GetLong(int64_t low, int64_t high);
// top, left, bottom, right, each -3000..10000.
void GetRect(oZone* z);
// A string field: quoted up to the next quote (the character after it consumed), else up to
// the next separator. More than size characters fail with 13136.
std::string LayoutString(int size = kStringSize);
// count tokens, each followed by the separator that ended it.
std::string LayoutFields(int count, int size);
// One raw character, no separators skipped; -1 at the end.
int GetRawChar();
// The input up to and including the n-th ':' with blanks, line ends and '~' left out; at most
// kLookAheadSize characters are looked at. The input is left unchanged.
std::string ReadNewData(int n);

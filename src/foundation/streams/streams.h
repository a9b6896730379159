// Byte streams in memory and in files, with the compact integers and hexadecimal forms of every
// text format.
//
// Text is MacRoman, one byte per character. In memory a line ends with CR, in files with LF; both
// input kinds hand every line end (CR, LF or CR LF) to their readers as LF. Input streams give
// bytes as 0..255 and -1 only at the end.
//
// Streams are owned by whoever made them (the factories return unique pointers). A file output
// stream writes a temporary file beside its target; `close` renames it over the target once
// everything was written. A file output stream destroyed without a successful `close` removes its
// temporary and leaves the target untouched, so an error anywhere in a writer loses nothing.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

constexpr int oEndOfStream = -1;

// ---- Output ----

class oOStream {
 public:
  virtual ~oOStream() = default;

  // Bytes handed to the stream so far, counted before any line-end mapping. Writers read it,
  // for instance to know where the current line began.
  int64_t count = 0;

  // n bytes as they stand; the kind maps line ends. The base only counts them.
  virtual void putText(const char* text, long n);
  virtual void putString(const char* s);
  virtual void putChar(char ch);
  // printf-style text (locale-independent, any length) through putText.
  virtual void putV(const char* format, va_list args);
  // Ends the stream. Only kinds that own a destination implement it.
  virtual void close();

  void putF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void putFLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void putLine(const char* s);
  // One compact printable integer (see getInt).
  void putInt(int32_t v);
  // Little-endian hexadecimal: the low byte first, each byte high nibble first, upper case.
  void putHexUINT8(uint8_t b);
  void putHexUINT16(uint16_t v);
  void putHexUINT32(uint32_t v);
  void putHexUINT64(uint32_t first, uint32_t second);
  // Every byte as putHexUINT8; a failure ends the loop and is dropped.
  void putHexText(const char* bytes, unsigned long n);

 protected:
  // Formats into a string under the "C" locale.
  static std::string format(const char* format, va_list args);
};

// Output into a growing buffer; LF is stored as CR.
class oOMemoryStream : public oOStream {
 public:
  explicit oOMemoryStream(long capacity);
  void putText(const char* text, long n) override;
  // Closing a memory stream is a programming error: use finish.
  void close() override;
  // Hands over everything written (line ends as CR); the stream is empty afterwards.
  std::string finish();

 private:
  std::string buffer_;
};

// Output into a temporary file beside the target, renamed over it by close; LF line ends.
class oOFileStream : public oOStream {
 public:
  // Creates the temporary in the folder of the file the target names (following symbolic links),
  // after removing the temporaries that killed saves of it left; raises the system error on
  // failure, also the permission error for a target the user may not write.
  explicit oOFileStream(const std::string& target);
  ~oOFileStream() override;
  // CR, LF and each byte of CR LF are written as LF.
  void putText(const char* text, long n) override;
  // putString, putChar and putF write their bytes raw.
  void putString(const char* s) override;
  void putChar(char ch) override;
  void putV(const char* format, va_list args) override;
  // Writes raw bytes with no line-end mapping.
  void putBytes(const char* bytes, long n);
  // Flushes, closes and renames the temporary over the target, then syncs the folder. On failure
  // the temporary is removed, the target keeps its old contents, and the system error is raised.
  // Closing again does nothing.
  void close() override;

 private:
  void writeRaw(const char* bytes, size_t n);
  // Closes and removes the temporary; the target stays as it was.
  void abandon();
  [[noreturn]] void fail(int error);

  std::FILE* file_ = nullptr;
  std::string target_;
  std::string temporary_;
};

// Removes the temporaries of the file streams still open: the process ends without unwinding
// (after a fatal assertion), so their destructors will not run. A fatal signal does the same.
void oRemoveUnfinishedTemporaries();

// ---- Input ----

class oIStream {
 public:
  virtual ~oIStream() = default;

  // The next byte 0..255 (line ends as LF), or -1 at the end.
  virtual int getChar() = 0;
  // Pushes one character back; the next getChar returns it.
  virtual void unGetChar(int ch);
  // Raw bytes, no line-end mapping; the base kind cannot do it.
  virtual void getBinary(unsigned char* buf, long n, long* got);
  virtual void close() {}
  virtual long tell();
  virtual void seek(long position);

  // Up to n characters through getChar; *got is the number stored. No NUL is added.
  void getText(char* buf, long n, long* got);
  // Characters until endChar (consumed, not stored), the end, or size - 1 stored; adds a NUL and
  // returns the number stored. A size below 1 reads nothing.
  int getLine(char* buf, int size, char endChar);
  // One compact printable integer. NUL or "}" is left unread and reads as 0. Anything malformed,
  // the end of the stream, or a value outside 32 bits raises 13136.
  int32_t getInt();
  // Reads up to and including the next ch; 13136 when the end comes first.
  void skipToChar(char ch);
  // Little-endian hexadecimal as written by putHex*; a character that is not a hex digit reads
  // as 0 for its nibble.
  void getHexUINT8(uint8_t* b);
  void getHexUINT16(uint16_t* v);
  void getHexUINT32(uint32_t* v);
  void getHexUINT64(uint32_t* first, uint32_t* second);
  // n times getHexUINT8 into consecutive bytes; a failure ends the loop and is dropped.
  void getHexText(char* bytes, unsigned long n);

 protected:
  // The one-character push-back slot shared by the kinds.
  int takePushedBack();
  // Moves a pushed-back character into buf (room for n); returns the bytes stored, 0 or 1.
  long takePushedBackInto(unsigned char* buf, long n);
  bool hasPushedBack() const { return pushedBack_ != kNone; }
  void clearPushedBack() { pushedBack_ = kNone; }

 private:
  static constexpr int kNone = -2;
  int pushedBack_ = kNone;
};

// Input over a caller's buffer, which is never written.
class oIMemoryStream : public oIStream {
 public:
  oIMemoryStream(const char* buf, long length);
  int getChar() override;
  void getBinary(unsigned char* buf, long n, long* got) override;
  long tell() override;
  // Positions outside the buffer are clamped to it.
  void seek(long position) override;

 private:
  const unsigned char* start_;
  const unsigned char* cur_;
  const unsigned char* end_;
};

// Input from a file opened for binary reading.
class oIFileStream : public oIStream {
 public:
  // Raises -43 when the file does not exist, else the system error.
  explicit oIFileStream(const std::string& path);
  ~oIFileStream() override;
  int getChar() override;
  void getBinary(unsigned char* buf, long n, long* got) override;
  // Closes the file; raises the system error when that fails. Closing again does nothing.
  void close() override;
  long tell() override;
  void seek(long position) override;
  // The rest of the file as raw bytes.
  std::string getAllBinaryData();

 private:
  std::FILE* file_ = nullptr;
};

// ---- Factories ----

// A memory output stream with room for capacity bytes (32 when capacity is not positive).
std::unique_ptr<oOMemoryStream> oNewOMemoryStream(long capacity);
std::unique_ptr<oOFileStream> oNewOFileStream(const std::string& target);
std::unique_ptr<oIMemoryStream> oNewIMemoryStream(const char* buf, long length);
std::unique_ptr<oIFileStream> oNewIFileStream(const std::string& path);

// The code raised for a system error number: -43 for a missing file, else the number itself
// (a positive 16-bit code), and -43 when there is none.
short oSystemErrorCode(int error);

// The tagged line reader: a global handler table and the dispatch loop.
#include "foundation/streams/tagged_reader.h"

#include "foundation/objects/errors.h"

namespace {

struct ReaderEntry {
  unsigned char tag1;
  unsigned char tag2;
  oReaderHandler handler;
};

constexpr int kReaderTableSize = 64;
ReaderEntry gReaderTable[kReaderTableSize];
int gReaderCount = 0;

oReaderHandler findHandler(int ch1, int ch2) {
  for (int i = 0; i < gReaderCount; ++i) {
    if (gReaderTable[i].tag1 == ch1 && gReaderTable[i].tag2 == ch2) return gReaderTable[i].handler;
  }
  return nullptr;
}

// Consumes the rest of the line; false when the stream ended first (the end also ends a record).
bool skipLine(oIStream& s) {
  for (int ch; (ch = s.getChar()) != oEndOfStream;) {
    if (ch == '\n') return true;
  }
  return false;
}

// Skips an unknown record and its continuation lines; false when the stream has ended.
bool skipRecord(oIStream& s) {
  if (!skipLine(s)) return false;
  int ch = s.getChar();
  while (ch == '\t' || ch == ' ') {
    if (!skipLine(s)) return false;
    ch = s.getChar();
  }
  if (ch == oEndOfStream) return false;
  s.unGetChar(ch);
  return true;
}

void readRecords(oIStream& s) {
  for (;;) {
    int ch1 = s.getChar();
    if (ch1 == '\n') continue;
    if (ch1 == oEndOfStream) return;
    int ch2 = s.getChar();
    if (ch2 == oEndOfStream) return;
    if (ch1 == '%' && ch2 == '%') {
      ch1 = s.getChar();
      ch2 = s.getChar();
      if (ch1 == oEndOfStream || ch2 == oEndOfStream) return;
    }
    if (oReaderHandler handler = findHandler(ch1, ch2)) {
      handler(&s);
    } else if (!skipRecord(s)) {
      return;
    }
  }
}

}  // namespace

void oResetReader() { gReaderCount = 0; }

void oInstallReaderHandler(const char* tag, oReaderHandler handler) {
  gReaderTable[gReaderCount] = {static_cast<unsigned char>(tag[0]),
                                static_cast<unsigned char>(tag[1]), handler};
  if (++gReaderCount >= kReaderTableSize) oAssertionFailure("oInstallReaderHandler()");
}

void oUseReader(oIStream& stream) {
  short code = oCatchError([&] { readRecords(stream); });
  if (code != 0) {
    oCatchError([&] { stream.close(); });  // the first error is the one to report
    oError(code);
  }
  stream.close();
}

// The notebook text file: its order, its version and window records, writing a whole notebook
// and reading one (the record readers are in file_reader.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/interaction/selection.h"

class Notebook;
class oOStream;
class oIStream;

constexpr short kErrNewerVersion = 13336;
constexpr short kErrOldVersion = 13337;
constexpr short kErrEmptyFile = 13339;
constexpr short kErrPremiseNotFound = 13279;
constexpr short kErrNoBehaviorItem = 13199;
// The general string holding the program's version ("d.d.d").
constexpr long kVersionString = 617;

// The eight numbers of the window record.
struct WindowRecord {
  int32_t top = 143, left = 5, height = 289, width = 549;
  int32_t verticalScroll = 0, panoramaHeight = 0, horizontalScroll = 0, panoramaWidth = 0;
};

// The program's own version (digits 0, 2 and 4 of string 617) and the version text written.
int OwnVersion();
std::string OwnVersionText();
// The oldest version that can read the notebook: 300 with a key or a tag, field or data-plot
// graph, else 200.
int MinimumVersion(Notebook* notebook);

// Writes the whole notebook: version, window (null: the default), prefs, statements,
// contingencies, end.
void WriteNotebook(Notebook* notebook, const WindowRecord* window, oOStream* out);
// Reads a whole file into the (empty) notebook: its opening lines, then every record. The
// window record read is stored in *window. The notebook's globals are installed meanwhile.
void ReadNotebook(Notebook* notebook, oIStream* in, WindowRecord* window);

// ---- The reader (file_reader.cpp) ----
using EscapeReader = void (*)(Sel* entry);
constexpr int kFirstEscapeLetter = '@';
constexpr int kLastEscapeLetter = 'w';
// The record readers by letter; layers above fill the letters of their records.
extern EscapeReader Interp1EscapeMsg[kLastEscapeLetter - kFirstEscapeLetter + 1];

extern bool StillReading;
// Set when the last read ended at its end record (~e).
extern bool EndRecordRead;

// The largest notebook file opened, and the most typed text one record may hold (32,000
// operands of a few digits each); anything larger is refused before it is read.
constexpr int64_t kMaxNotebookFileBytes = 32 * 1024 * 1024;
constexpr int64_t kMaxRecordBytes = 1024 * 1024;
// The nesting of parentheses and of signs in a record's typed text.
constexpr int kMaxReadNesting = 500;
extern int VersionReadIn;
extern bool ReadingOld100, ReadingOld110, ReadingOld150;
// Per selection entry: where top-level statements go and the depth inside the read's theories.
extern Obj** rTheory[kSelArraySize];
extern int rStartIndex[kSelArraySize];
extern int rStartLevels[kSelArraySize];
extern int rTheoryLevel[kSelArraySize];
extern int rWhichSel;

// Reads the whole of in into the active notebook at its selection.
void ReadInObj(oIStream* in);
// Reads pasted text as ReadInObj does, but as text from outside: a key record is refused with
// 13136 before anything is read, preferences and version records change nothing, and raw byte
// records are capped at kMaxPastedBytes.
void ReadPastedText(const std::string& text);
bool ReadingPastedText();
// Pasted text that does not begin with a record: typed text from another program or Copy as Text.
bool ReadingPastedPlainText();
constexpr int32_t kMaxPastedBytes = 1'000'000;
// Inserts a statement a record made after the entry and selects its first operand (the
// statement itself when it has none); the record readers of higher layers place theirs so.
void InsertAndSelect(Obj** s, Sel* entry);
// Reads one record after its escape character, for one selection entry.
void Interp1Escape(Sel* entry);
// Reads the version fields (and, with authors, the author fields) of a ~v record.
void ReadVersionFields(bool authors);
// Messages shown while reading or writing goes on (null hook: the error dialog).
void ShowNotebookMessage(short code, Obj** obj);

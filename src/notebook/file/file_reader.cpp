// The notebook reader: the main loop over typed text and records, and the record readers.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/precedence.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/comment_records.h"
#include "notebook/file/enciphered.h"
#include "notebook/file/file_format.h"
#include "notebook/file/lenient_keep.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "notebook/comments/plain_typing.h"
#include "notebook/file/prefs.h"
#include "notebook/file/record_fields.h"
#include "notebook/service_calls.h"
#include "notebook/file/statements.h"
#include "notebook/tables/table_records.h"
#include "notebook/typing_services.h"

EscapeReader Interp1EscapeMsg[kLastEscapeLetter - kFirstEscapeLetter + 1] = {};
bool StillReading = false;
bool EndRecordRead = false;
int VersionReadIn = 0;
bool ReadingOld100 = false, ReadingOld110 = false, ReadingOld150 = false;
Obj** rTheory[kSelArraySize] = {};
int rStartIndex[kSelArraySize] = {};
int rStartLevels[kSelArraySize] = {};
int rTheoryLevel[kSelArraySize] = {};
int rWhichSel = 0;

namespace {

constexpr uint32_t kInsideTheory = 12345;
// The position of an entry on a container the read has ended (its end or info record): the next
// record's statement goes after it, also when the container holds no statement. Only a container
// selected before the read, or one just opened, takes the next statement inside.
constexpr uint32_t kAfterContainer = 12346;
constexpr int kMaxPathLength = 1000;
constexpr int kEscapeByte = 0xFF;

// Names the program has renamed since older notebooks were saved: the 3-D graph range constants,
// whose old names end in a digit and would now read as products (xmin·3).
struct RenamedName {
  const char* old;
  const char* now;
};
constexpr RenamedName kRenamedNames[] = {{"xmin3", "xlow"}, {"xmax3", "xhigh"}, {"ymin3", "ylow"}, {"ymax3", "yhigh"}};
constexpr size_t kRenamedLength = 5;

bool IsNameChar(int ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '\'' || ch >= 0x80;
}

// The current name of an old one, or null when the name was not renamed.
const char* CurrentName(const std::string& name) {
  for (const RenamedName& r : kRenamedNames)
    if (name == r.old) return r.now;
  return nullptr;
}

// With first just read at the start of a word of typed text: the current name when the word is
// an old name (the word is then consumed), else null with the input left as it was.
const char* RenamedWordAt(int first) {
  if (first != 'x' && first != 'y') return nullptr;
  std::string word(1, static_cast<char>(first));
  std::vector<int> read;
  int next = oEndOfStream;
  while (word.size() <= kRenamedLength) {
    next = getstream->getChar();
    read.push_back(next);
    if (next == oEndOfStream || !IsNameChar(next)) break;
    word += static_cast<char>(next);
  }
  const char* now = word.size() == kRenamedLength ? CurrentName(word) : nullptr;
  // The character after the word is read again as typed text either way.
  const size_t keep = now ? 1 : read.size();
  for (size_t i = 0; i < keep; ++i) {
    const int ch = read[read.size() - 1 - i];
    if (ch != oEndOfStream) getstream->unGetChar(ch);
  }
  return now;
}

bool IsEscape(int ch) { return ch == '~' || ch == kEscapeByte; }
bool IsContainer(Obj** h) { return IsTheory(h) || IsGraph(h); }

// ---- Placing what a record makes ----

// A main theory selected whole takes the new statement at its end; a container the read has ended
// takes it after itself, also when it holds no statement.
void InsertAtEntry(Obj** s, Sel* entry) {
  Obj** anchor = entry->object;
  if (!anchor) oError(kErrBadInput);
  const int count = (*anchor)->count;
  if ((*anchor)->type == 'M' && count > FirstProp(anchor)) anchor = SubObj(anchor, count - 1);
  if (entry->position == kAfterContainer) InsertPropAfter(s, anchor);
  else InsertProp(s, anchor);
}

// The entry once a record has ended statement s.
Sel Ended(Obj** s) { return {s, IsContainer(s) ? kAfterContainer : kSelWhole}; }

}  // namespace

void InsertAndSelect(Obj** s, Sel* entry) {
  Obj** owned = s;
  try {
    InsertAtEntry(owned, entry);
  } catch (...) {
    DisposeObjSilently(owned);
    throw;
  }
  const int first = FirstSubObj(s);
  *entry = first < (*s)->count && SubObj(s, first) ? Sel{SubObj(s, first), kSelWhole} : Sel{s, kSelWhole};
}

namespace {

Obj** EntryStatement(const Sel* entry) {
  Obj** s = entry->object ? GetObjProp(entry->object) : nullptr;
  if (!s) oError(kErrBadInput);
  return s;
}

// ---- Record readers ----

void rdAssumption(Sel* entry) { InsertAndSelect(NewAssum(NewUnk()), entry); }

void rdPageBreak(Sel* entry) { InsertAndSelect(NewPageBreak(), entry); }

void rdConclusion(Sel*) { oError(kErrBadInput); }

void rdRule(Sel* entry) {
  const int c = getstream->getByteOrNul();
  InsertAndSelect(NewRule(c == 's' ? 1 : c == 'e' ? 2 : c == 't' ? 3 : 4), entry);
}

void rdIndep(Sel* entry) { InsertAndSelect(NewIndep(NewUnk(), GetRawChar() == 'a' ? 2 : 1), entry); }

void rdVarDef(Sel* entry) {
  GetRawChar();
  const int c = GetRawChar();
  const int kind = c == 'c' ? 1 : c == 'v' ? 2 : c == 'm' ? 3 : c == 'd' ? 4 : 5;
  std::string token = LayoutString();
  if (const char* now = CurrentName(token)) token = now;
  int id = NameToID(token.c_str());
  if (id < 0) {
    if (!token.empty() && token[0] >= '0' && token[0] <= '9') ShowNotebookMessage(kErrNoBehaviorItem, nullptr);
    id = 0;
  }
  Obj** decl = NewVarDef(NewUnk(), kind);
  SetBehavior(decl, id);
  InsertAndSelect(decl, entry);
}

// Theories nested deeper than this are refused: writing, drawing and disposing recurse on them.
constexpr int kMaxTheoryDepth = 200;

int ContainerDepth(Obj** h) {
  int depth = 0;
  for (; h; h = (*h)->parent) ++depth;
  return depth;
}

void rdTheory(Sel* entry) {
  if (entry->object && ContainerDepth(entry->object) > kMaxTheoryDepth) oError(kErrTooDeep);
  Obj** t = NewTheory();
  InsertAndSelect(t, entry);
  *entry = {t, kInsideTheory};
  ++rTheoryLevel[rWhichSel];
}

void rdTheoryEnd(Sel* entry) {
  if (rTheoryLevel[rWhichSel] > 0) --rTheoryLevel[rWhichSel];
  Obj** s = EntryStatement(entry);
  // The container closes itself when the entry is still inside it: its own place, or one of its
  // header operands (a graph without statements).
  const bool inside = IsContainer(s) && (entry->position == kInsideTheory || entry->object != s);
  Obj** holder = inside ? s : (*s)->parent;
  while (holder && !IsContainer(holder)) holder = (*holder)->parent;
  if (holder && (*holder)->parent) *entry = Ended(holder);
}

// Outline level: never more than one deeper than the statement before; the first statement of
// a theory is at level 0 (an inline first statement would have no row to join).
void rdPropInfo(Sel* entry) {
  Obj** s = EntryStatement(entry);
  // Info with no statement before it would land on the main theory, which saves none: damage.
  if (!(*s)->parent) oError(kErrBadInput);
  const int flags = GetShort(0, 3);
  int level = GetShort(0, 255);
  uint16_t& f = (*s)->flags;
  f = static_cast<uint16_t>((f & ~(kObjCollapsed | kObjCollapseLocked)) | ((flags & 1) ? kObjCollapsed : 0) |
                            ((flags & 2) ? kObjCollapseLocked : 0));
  Obj** theory = (*s)->parent;
  const int first = theory ? FirstProp(theory) : 0;
  const bool firstOfTheory = !theory || (*s)->index <= first;
  if (level != kInlineLevel || firstOfTheory) {
    if (level != kInlineLevel && rTheoryLevel[rWhichSel] == 0) level += rStartLevels[rWhichSel];
    const int allowed = firstOfTheory ? 0 : DeepestLevelAt(theory, (*s)->index);
    if (level > allowed) {
      level = allowed;
      f &= static_cast<uint16_t>(~kObjCollapsed);
    }
    level = ClampOutlineLevel(level);
  }
  (*s)->level = static_cast<uint8_t>(level);
  *entry = Ended(s);
}

void rdDefinition(Sel* entry) {
  Obj** s = EntryStatement(entry);
  if (!IsEquation(s)) oError(kErrBadInput);
  StateOf(s).flags |= kConclusionDefinition;
}

// A number with a point or an exponent in a conclusion was computed: its text was a real as the
// writer wrote it, and it becomes that real again (shown with the notebook's precision).
void RestoreComputedReals(Obj** h) {
  if (!h) return;
  if ((*h)->type == 'n') {
    const std::string text = ObjText(h);
    if (text.find_first_of(".Ee\x90") != std::string::npos) SetMe(h, NewReal(StringToReal(text.c_str())));
    return;
  }
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) RestoreComputedReals(SubObj(h, i));
}

void rdSteps(Sel* entry) {
  Obj** s = EntryStatement(entry);
  if (!IsEquation(s)) oError(kErrBadInput);
  for (int i = FirstSubObj(s); i < (*s)->count; ++i) RestoreComputedReals(SubObj(s, i));
  ReadSteps(s, getstream, VersionReadIn);
  ZeroTheSel();
  *entry = {s, kSelWhole};
}

// A path from the end: the last index counts from where reading started, each earlier one in
// the theory found so far.
Obj** ReadPath() {
  std::vector<int> path;
  for (int i = GetShort(-1, 32767); i != -1; i = GetShort(-1, 32767)) {
    if (static_cast<int>(path.size()) >= kMaxPathLength) oError(kErrBadInput);
    path.push_back(i);
  }
  Obj** theory = rTheory[rWhichSel];
  if (path.empty() || !theory) oError(kErrBadInput);
  Obj** s = nullptr;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (s) {
      if ((*s)->type != 'T') oError(kErrBadInput);
      theory = s;
    }
    const int index = *it + (s ? FirstProp(theory) : rStartIndex[rWhichSel]);
    if (index < FirstProp(theory) || index >= (*theory)->count) oError(kErrBadInput);
    s = SubObj(theory, index);
  }
  return s;
}

void rdContingencies(Sel* entry) {
  const int count = GetShort(0, 30000);
  Obj** conc = ReadPath();
  if (!IsEquation(conc)) oError(kErrBadInput);
  if ((*conc)->type == 'A') TxConclusion(conc, nullptr);
  bool failed = false;
  for (int k = 0; k < count; ++k) {
    Obj** premise = nullptr;
    const short code = oCatchError([&] { premise = ReadPath(); });
    if (code == kErrUserAbort) oError(code);
    if (code && !failed) {
      failed = true;
      ShowNotebookMessage(kErrPremiseNotFound, conc);
    }
    if (!failed) AppendConting(conc, premise);
  }
  (void)entry;
}

void rdEnd(Sel*) {
  StillReading = false;
  EndRecordRead = true;
  GetRawChar();
}

void rdWindow(Sel*) {
  for (int i = 0; i < 4; ++i) GetLong(-2000, 5000);
  for (int i = 0; i < 4; ++i) GetLong(0, 10000000);
}

void rdNotYet(Sel*) { oError(kErrNotAvailable); }

void rdTable(Sel* entry) { InsertAndSelect(ReadTableRecord(), entry); }

void rdComment(Sel* entry) { InsertAndSelect(ReadCommentRecord(), entry); }

void rdPicture(Sel* entry) { InsertAndSelect(ReadPictureRecord(), entry); }

void rdMovie(Sel* entry) { ReadMovieRecord(EntryStatement(entry)); }

void rdFontMap(Sel*) { ReadCompatFontMap(); }

// While pasted text is read, the records of a file's frame change nothing of the notebook: a
// preferences record is read and dropped, a version record's author fields are not taken, and
// the window record touches nothing either.
bool gPasting = false;
// Pasted text that holds no records: typed text, read as the keyboard would.
bool gPastingPlain = false;

void rdPrefsOfFile(Sel* entry) {
  if (!gPasting || !ThePrefs) return rdPrefs(entry);
  const Prefs kept = *ThePrefs;
  struct Restore {
    const Prefs& kept;
    ~Restore() { *ThePrefs = kept; }
  } restore{kept};
  rdPrefs(entry);
}

void rdVersionOfFile(Sel*) { ReadVersionFields(true); }

const bool kReadersRegistered = [] {
  auto set = [](char letter, EscapeReader reader) { Interp1EscapeMsg[letter - kFirstEscapeLetter] = reader; };
  set('A', rdAssumption);
  set('B', rdPageBreak);
  set('C', rdConclusion);
  set('H', rdRule);
  set('I', rdIndep);
  set('V', rdVarDef);
  set('T', rdTheory);
  set('t', rdTheoryEnd);
  set('p', rdPropInfo);
  set('d', rdDefinition);
  set('s', rdSteps);
  set('c', rdContingencies);
  set('e', rdEnd);
  set('f', rdPrefsOfFile);
  set('v', rdVersionOfFile);
  set('w', rdWindow);
  set('k', rdKrypt);
  set('N', rdTable);
  set('Q', rdComment);
  set('P', rdPicture);
  set('`', rdMovie);
  set('m', rdFontMap);
  // Records of graphs: the graphs layer registers their readers at start-up.
  for (char letter : std::string("DFGLORSXYZg")) set(letter, rdNotYet);
  return true;
}();

// ---- Author fields of old files ----

constexpr int kNameOffsets[4] = {3, 1, 4, 1};
constexpr int kNameBase = 7;
constexpr int kAddressOffsets[8] = {2, 7, 1, 8, 2, 8, 1, 8};
constexpr int kAddressBase = 'A';

std::string UnscrambleName(const std::string& field) {
  std::string name;
  for (size_t i = 1; i < field.size() && name.size() < 31; ++i) {
    char c = static_cast<char>(field[i] - kNameOffsets[(i - 1) % 4] - kNameBase);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    name += c;
  }
  return name;
}

std::string UnscrambleAddress(const std::string& field) {
  std::string address;
  for (size_t i = 1; i + 1 < field.size() && address.size() < 31; i += 2) {
    const int k = static_cast<int>(i - 1);
    const int high = field[i] - kAddressOffsets[k % 8] - kAddressBase;
    const int low = field[i + 1] - kAddressOffsets[(k + 1) % 8] - kAddressBase;
    if (high < 0 || high > 15 || low < 0 || low > 15) oError(kErrBadInput);
    address += static_cast<char>(high * 16 + low);
  }
  return address;
}

void ReadAuthorFields() {
  for (;;) {
    const int ch = GetRawChar();
    if (ch == oEndOfStream) return;
    if (IsEscape(ch)) {
      getstream->unGetChar(ch);
      return;
    }
    if (ch != '#' && ch != '$') continue;
    getstream->unGetChar(ch);
    const std::string field = GetToken(kTokenSize);
    // Pasted author fields are checked like a file's but never become the notebook's.
    if (!ActiveNotebook || gPasting) {
      if (field[0] == '$') UnscrambleAddress(field);
      continue;
    }
    char* to = field[0] == '#' ? ActiveNotebook->authorName : ActiveNotebook->authorAddress;
    const std::string text = field[0] == '#' ? UnscrambleName(field) : UnscrambleAddress(field);
    std::snprintf(to, 32, "%s", text.c_str());
  }
}

// The leading number of a version token ("320b1" is 320).
int VersionNumber(const std::string& token) {
  if (token == "?") return 0;
  size_t digits = 0;
  while (digits < token.size() && digits < 5 && token[digits] >= '0' && token[digits] <= '9') ++digits;
  if (digits == 0) oError(kErrBadInput);
  const int v = std::stoi(token.substr(0, digits));
  if (v > 4000) {
    if (!LenientReading) oError(kErrBadInput);
    return 4000;
  }
  return v;
}

// ---- The main loop ----

void SetUpEntry(int i, const Sel& entry) {
  Obj** s = GetObjProp(entry.object);
  if (s && (*s)->type != 'M') {
    Obj** theory = (*s)->parent;
    while ((*s)->level == kInlineLevel && (*s)->index > FirstProp(theory)) s = SubObj(theory, (*s)->index - 1);
  }
  if (s && (IsTheory(s)) && (*s)->count == FirstProp(s)) {
    rTheory[i] = s;
    rStartIndex[i] = FirstProp(s);
    rStartLevels[i] = 0;
  } else if (s && (*s)->parent) {
    rTheory[i] = (*s)->parent;
    rStartIndex[i] = PropAndKids((*s)->parent, (*s)->index);
    rStartLevels[i] = (*s)->level == kInlineLevel ? 0 : (*s)->level;
  } else {
    rTheory[i] = MainTheory;
    rStartIndex[i] = MainTheory ? (*MainTheory)->count : 0;
    rStartLevels[i] = 0;
  }
  rTheoryLevel[i] = 0;
}

void ReadRecord() {
  Sel saved[kSelArraySize];
  SaveSel(saved);
  const int n = SelCount(saved);
  Sel result[kSelArraySize];
  int kept = 0;
  if (n == 0) {
    if (!MainTheory) oError(kErrBadInput);
    rTheory[0] = MainTheory;
    rStartIndex[0] = (*MainTheory)->count;
    rStartLevels[0] = rTheoryLevel[0] = 0;
    rWhichSel = 0;
    const int count = (*MainTheory)->count;
    Sel entry{count > FirstProp(MainTheory) ? SubObj(MainTheory, count - 1) : MainTheory, kSelWhole};
    Interp1Escape(&entry);
    ZeroTheSel();
    result[kept++] = entry;
  } else {
    getstream->mark();
    for (int i = 0; i < n; ++i) {
      if (i > 0) getstream->rewind();
      rWhichSel = i;
      Sel entry = saved[i];
      Interp1Escape(&entry);
      ZeroTheSel();
      result[kept++] = entry;
    }
    getstream->unmark();
  }
  result[kept] = {nullptr, 0};
  RestoreSel(result);
}

// ---- Limits checked before a record's typed text is read ----

// What one record's typed text may hold: the bytes, the nesting of parentheses and of signs, and
// the separators of one operator within one pair of parentheses (an operator takes at most
// kMaxOperands operands). Text beyond them is refused before any of it is typed.
struct SeparatorCount {
  int32_t sums = 0, products = 0, commas = 0;
};

void CountSeparator(int ch, SeparatorCount* count) {
  int32_t* n = ch == '+' || ch == '-' ? &count->sums : ch == '*' ? &count->products : ch == ',' ? &count->commas : nullptr;
  if (n && ++*n >= kMaxOperands) oError(kErrTooManyOperands);
}

void CheckTypedText(const std::vector<int>& text) {
  std::vector<SeparatorCount> open(1);
  int signs = 0;
  for (int ch : text) {
    if (ch == '(') {
      if (static_cast<int>(open.size()) > kMaxReadNesting) oError(kErrTooDeep);
      open.emplace_back();
    } else if (ch == ')') {
      if (open.size() > 1) open.pop_back();
    }
    if (ch == '-') {
      if (++signs > kMaxReadNesting) oError(kErrTooDeep);
    } else if (ch != ' ' && ch != '\n' && ch != '(') {
      signs = 0;
    }
    CountSeparator(ch, &open.back());
  }
}

// Looks at the typed text ahead, up to the next record (soft line breaks are part of it), checks
// it against the limits and leaves the input as it was.
void CheckTypedTextAhead() {
  std::vector<int> text;
  bool escaped = false;
  for (;;) {
    const int ch = getstream->getChar();
    text.push_back(ch);
    if (ch == oEndOfStream) break;
    if (escaped && ch != '\n' && ch != ' ') break;
    escaped = IsEscape(ch);
    if (static_cast<int64_t>(text.size()) > kMaxRecordBytes) oError(oSystemErrorCode(EFBIG));
  }
  for (auto it = text.rbegin(); it != text.rend(); ++it) getstream->unGetChar(*it);
  CheckTypedText(text);
}

void InterpText() {
  const int n = SelCount(TheSelection);
  for (int i = 0; i < n; ++i) SetUpEntry(i, TheSelection[i]);
  StillReading = true;
  EndRecordRead = false;
  bool checked = false;
  int previous = ' ';
  while (StillReading) {
    if (!checked) CheckTypedTextAhead();
    checked = true;
    const int ch = getstream->getChar();
    if (ch == oEndOfStream) break;
    if (IsEscape(ch)) {
      const int next = getstream->getChar();
      getstream->unGetChar(next);
      // A soft line break goes on with the same typed text.
      checked = next == '\n' || next == ' ';
      previous = ' ';
      ReadRecord();
    } else if (const char* now = IsNameChar(previous) ? nullptr : RenamedWordAt(ch)) {
      for (const char* c = now; *c; ++c) TypeNotebookChar(static_cast<unsigned char>(*c));
      previous = 'a';
    } else {
      TypeNotebookChar(ch);
      previous = ch;
    }
    oTakeABreath();
  }
}

class ReadStreamScope {
 public:
  explicit ReadStreamScope(oIStream* in) : stream_(in), previous_(getstream) { getstream = &stream_; }
  ~ReadStreamScope() { getstream = previous_; }
  ReadStreamScope(const ReadStreamScope&) = delete;
  ReadStreamScope& operator=(const ReadStreamScope&) = delete;

 private:
  NbInStream stream_;
  NbInStream* previous_;
};

void EndOldVersion() {
  ReadingOld100 = ReadingOld110 = ReadingOld150 = false;
  RetroGradePrecedence(0);
}

// Skips up to and including the next occurrence of ch; false at the end of input.
bool SkipTo(int ch) {
  for (int c = GetRawChar(); c != oEndOfStream; c = GetRawChar())
    if (c == ch) return true;
  return false;
}

void ReadOpening(WindowRecord* window) {
  int ch = GetRawChar();
  if (ch == oEndOfStream) oError(kErrEmptyFile);
  if (ch == 'x') ch = GetRawChar();
  if (ch == kEscapeByte) {
    if (GetRawChar() != 'v') oError(kErrBadInput);
    ReadVersionFields(false);
    if (!SkipTo(kEscapeByte)) oError(kErrBadInput);
  } else {
    for (;; ch = GetRawChar()) {
      if (ch == oEndOfStream) oError(kErrBadInput);
      if (ch == '~') {
        const int next = GetRawChar();
        if (next == 'v') break;
        getstream->unGetChar(next);
      }
    }
    ReadVersionFields(true);
  }
  if (!SkipTo('w')) oError(kErrBadInput);
  int32_t* fields[8] = {&window->top, &window->left, &window->height, &window->width,
                        &window->verticalScroll, &window->panoramaHeight, &window->horizontalScroll,
                        &window->panoramaWidth};
  for (int i = 0; i < 8; ++i) *fields[i] = i < 4 ? GetLong(-2000, 5000) : GetLong(0, 10000000);
  window->panoramaHeight = std::max(window->panoramaHeight, 1);
  window->panoramaWidth = std::max(window->panoramaWidth, 1);
}

}  // namespace

void ShowNotebookMessage(short code, Obj** obj) {
  if (obj) ErrorNObjDialog(code, obj);
  else oErrorDialog(code);
}

void ReadVersionFields(bool authors) {
  const int version = VersionNumber(GetToken(kTokenSize));
  const int minimum = GetShort(0, version > 199 ? 999 : 163);
  const int own = OwnVersion();
  if (own < version && minimum > own) ShowNotebookMessage(kErrNewerVersion, nullptr);
  else if (own >= version && version <= 99) ShowNotebookMessage(kErrOldVersion, nullptr);
  VersionReadIn = version;
  ReadingOld100 = version == 100;
  ReadingOld110 = version <= 110;
  ReadingOld150 = version <= 150;
  if (ReadingOld150) RetroGradePrecedence(1);
  if (authors) ReadAuthorFields();
}

void Interp1Escape(Sel* entry) {
  const int ch = GetRawChar();
  if (ch == '\n') {
    if (GetRawChar() != ' ') oError(kErrBadInput);
    int c = GetRawChar();
    while (c == ' ') c = GetRawChar();
    getstream->unGetChar(c);
    return;
  }
  if (ch == ' ') return;
  if (ch < kFirstEscapeLetter || ch > kLastEscapeLetter) oError(kErrBadInput);
  EscapeReader reader = Interp1EscapeMsg[ch - kFirstEscapeLetter];
  if (!reader) oError(kErrBadInput);
  reader(entry);
}

void ReadInObj(oIStream* in) {
  ReadStreamScope scope(in);
  ResetCompatFontMap();
  if (gTypingServices.BeginTextTyping) gTypingServices.BeginTextTyping();
  else PlainTypingBegin();
  const short code = oCatchError([] { InterpText(); });
  EndOldVersion();
  if (gTypingServices.EndTextTyping) gTypingServices.EndTextTyping();
  else PlainTypingEnd();
  oCheck(code);
  NotebookPrefsChanged();
  if (gNotebookDisplayServices.DeSizeNotebook && MainTheory) gNotebookDisplayServices.DeSizeNotebook(MainTheory);
  ZeroTheSel();
}

void ReadPastedText(const std::string& text) {
  // A key record would lock the notebook with a stranger's key: refused before anything is read.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (IsEscape(static_cast<unsigned char>(text[i])) && text[i + 1] == 'k') oError(kErrBadInput);
  const bool records = !text.empty() && IsEscape(static_cast<unsigned char>(text[0]));
  gPasting = true;
  gPastingPlain = !records;
  struct EndPaste {
    int version = VersionReadIn;
    ~EndPaste() {
      gPasting = gPastingPlain = false;
      VersionReadIn = version;
    }
  } endPaste;
  // Not the version of the last file read: line ends in the records the program writes are
  // layout, while in plain text each line is a statement of its own.
  VersionReadIn = records ? OwnVersion() : 0;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  ReadInObj(in.get());
}

bool ReadingPastedText() { return gPasting; }
bool ReadingPastedPlainText() { return gPastingPlain; }

void ReadNotebook(Notebook* notebook, oIStream* in, WindowRecord* window) {
  ActiveNotebookScope active(notebook);
  ZeroTheSel();
  const short code = oCatchError([&] {
    ReadStreamScope scope(in);
    const short opening = oCatchError([&] { ReadOpening(window); });
    if (opening) {
      EndOldVersion();
      oError(opening);
    }
    // The rest of the file goes through the main loop on the same pushed-back input.
    ReadInObj(getstream);
    // A file cut short, in a record or between two, lacks its end record: it is damaged.
    if (!EndRecordRead) oError(kErrBadInput);
  });
  // A lenient read keeps, even when it failed part way, only what saves to a file the strict
  // reader reads; what it had to drop makes it a damaged read.
  const bool dropped = LenientReading && code != kErrUserAbort && DropWhatDoesNotSaveReadably(notebook);
  oCheck(code);
  if (dropped) oError(kErrBadInput);
  notebook->changed = 0;
}

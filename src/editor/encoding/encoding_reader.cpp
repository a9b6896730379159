// The expression encoding reader: a recursive-descent parse of the node grammar, by leading
// character, over one input stream.
//
// Partial trees are owned (eOwned, and one buffer for the lists being read) until they are
// handed to their parent, so an error anywhere frees everything read so far. Every count taken
// from the input is checked before it sizes anything, and the nesting of nodes is bounded.
#include "editor/encoding/encoding_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/encoding/encoding_format.h"
#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/template.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"
#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "foundation/ufo_services.h"

unsigned char DecodedBackColor[3] = {255, 255, 255};
unsigned char DecodedBackTransparent = 1;

namespace {

// The reader's state, reset by every ReadEncoding.
struct ReaderState {
  oIStream* in = nullptr;
  bool oldGrammar = false;
  int32_t tweakX = 0, tweakY = 0;
  unsigned char colour = 0;
  tsts style{};
  char mapping = '?';
  int depth = 0;
  int32_t variantHigh = 0;  // from a 96 'v' record, for the next template
  // Nodes read and not yet handed to their parent, the innermost list last (one buffer for all
  // lists, so reading a row allocates only the row).
  std::vector<eOwned> pending;
};
ReaderState R;

[[noreturn]] void malformed() { oError(kEncErrMalformed); }

int next() { return R.in->getChar(); }
int32_t nextInt() { return R.in->getInt(); }
void skipRecord() { R.in->skipToChar(kEncListEnd); }
void skipInts(int n) {
  for (int i = 0; i < n; ++i) nextInt();
}

bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Counts one level of node nesting while a node is read.
class NestingLevel {
 public:
  NestingLevel() {
    if (++R.depth > kEncMaxDepth) {
      --R.depth;
      malformed();
    }
  }
  ~NestingLevel() { --R.depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

// The tweak and colour in force where a node's leading character was read.
struct Stamp {
  int32_t tweakX, tweakY;
  unsigned char colour;
};
Stamp stampNow() { return Stamp{R.tweakX, R.tweakY, R.colour}; }
eOwned stamped(eOwned node, const Stamp& s) {
  node->tweakX = s.tweakX;
  node->tweakY = s.tweakY;
  node->colour = s.colour;
  return node;
}

eOwned decNode(bool inList, bool single);

// The nodes of one list on top of the pending buffer; what was not taken is freed with it.
class Pending {
 public:
  Pending() : base_(R.pending.size()) {}
  ~Pending() { R.pending.resize(base_); }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  void push(eOwned node) { R.pending.push_back(std::move(node)); }
  int32_t size() const { return static_cast<int32_t>(R.pending.size() - base_); }
  eExpr* take(int32_t i) { return R.pending[base_ + static_cast<size_t>(i)].release(); }

 private:
  size_t base_;
};

// A node that must not be null where a node is expected.
eOwned requiredNode(bool single = false) { return decNode(false, single); }

// Template slots and matrix cells are rows: any other node is wrapped in a one-child row.
eOwned asRow(eOwned node) {
  if (node->isString()) return node;
  return eOwned(eNewStr1(node.release()));
}
void readRows(Pending* rows, int32_t n) {
  for (int32_t i = 0; i < n; ++i) rows->push(asRow(requiredNode()));
}

// ---- Leaves ----

eOwned wordOf(const char* text) { return eOwned(eNewWord(text, 0, &R.style, R.colour)); }

// A run of letters (at most 32) or digits (at most 95); one character in the old grammar or
// when single is set. The character that ends the run is given back.
eOwned readRun(int first, bool single) {
  char text[kEncMaxDigitRun + 1];
  int n = 0;
  text[n++] = static_cast<char>(first);
  if (!single && !R.oldGrammar) {
    const bool digits = isDigit(first);
    const int limit = digits ? kEncMaxDigitRun : kEncMaxLetterRun;
    while (n < limit) {
      const int c = next();
      if (digits ? !isDigit(c) : !isLetter(c)) {
        R.in->unGetChar(c);
        break;
      }
      text[n++] = static_cast<char>(c);
    }
  }
  text[n] = 0;
  return wordOf(text);
}

// ',' '-' '.' '/' and one character: a one-byte word.
eOwned readEscapedByte(int lead) {
  const int c = next();
  if (c < 32 || c > 126) malformed();
  char byte = static_cast<char>(EncUnescapeByte(static_cast<char>(lead), static_cast<char>(c)));
  if (byte == 0) malformed();  // a word cannot hold NUL
  if (static_cast<unsigned char>(byte) >= 128 && R.mapping == 'i') byte = TranslateForeignChar(byte);
  const char text[2] = {byte, 0};
  return wordOf(text);
}

eOwned pseudoOf(char code) { return eOwned(eNewPseudo(code, &R.style, R.colour)); }

// '~' int(n), n units, then 'B' (as written), 'L' (bytes swapped) or '}'.
eOwned readTwoByteWord() {
  const int32_t n = nextInt();
  if (n < 0 || n > kEncMaxTwoByteUnits) malformed();
  char bytes[2 * kEncMaxTwoByteUnits + 1];
  for (int32_t i = 0; i < n; ++i) {
    const auto unit = static_cast<uint16_t>(nextInt());
    bytes[2 * i] = static_cast<char>(unit >> 8);
    bytes[2 * i + 1] = static_cast<char>(unit & 0xFF);
  }
  const int end = next();
  if (end != kEncListEnd) skipRecord();
  for (int32_t i = 0; i < n && end == kEncLittleEndian; ++i) std::swap(bytes[2 * i], bytes[2 * i + 1]);
  for (int32_t i = 0; i < 2 * n; ++i)
    if (bytes[i] == 0) malformed();  // a word cannot hold NUL
  bytes[2 * n] = 0;
  return eOwned(eNewAsian(bytes, 0, &R.style, R.colour));
}

// Owns an embedded object until a node holds it.
struct ObjectOwner {
  mUFO* object;
  ~ObjectOwner() {
    if (object && gUFOServices.oDisposeUFO) gUFOServices.oDisposeUFO(object);
  }
};

// 96 'g': the embedded object's text form; zero style and colour 255, no tweak.
eOwned readEmbeddedObject() {
  ObjectOwner owner{oReadUFO(R.in)};
  eOwned node(eNewUFO(owner.object, nullptr, 255));
  owner.object = nullptr;
  skipRecord();
  return node;
}

// 96 'h': an older fenced node (fence kind 17), after a label that is skipped.
eOwned readOldFence() {
  const int32_t kind = nextInt();
  if (kind == 0) nextInt();
  if (kind == 1) {
    for (int c = next(); c != '~'; c = next()) {
      if (c < 0) malformed();
      if (c == kEncNameEscape) nextInt();
    }
  }
  eOwned content = asRow(requiredNode());
  skipRecord();
  return eOwned(eNewFence(content.release(), 17));
}

// ---- State records ----

void setFamily(const char* name) {
  std::strncpy(R.style.family, name, sizeof R.style.family - 1);
  R.style.family[sizeof R.style.family - 1] = 0;
}

// '"' int(id) name terminator: registers a family; its id must be the next free one.
void readFamilyDefinition() {
  const int32_t id = nextInt();
  std::string name;
  char mapping = '?';
  for (;;) {
    int c = next();
    if (c < 32 || c > 126) malformed();
    if (EncIsNameTerminator(static_cast<char>(c))) {
      mapping = EncMappingOfTerminator(static_cast<char>(c));
      break;
    }
    if (c == kEncNameEscape) {
      c = nextInt();
      if (c < 1 || c > 255) malformed();
    }
    if (name.size() < kEncMaxFamilyName) name += static_cast<char>(c);
  }
  if (id != FamilyCount()) malformed();
  registerFamID(name.c_str(), mapping);
}

// ':' int(id): the family of the table entry; the empty family for an id outside the table.
void readFamilyUse() {
  const eEncFamily* entry = FamilyEntry(nextInt());
  if (!entry) {
    setFamily("");
    R.mapping = '?';
    return;
  }
  setFamily(entry->name == TheTypeStyles[0].family ? "*" : entry->name.c_str());
  R.mapping = entry->mapping;
}

void setItalicFromVariation() { R.style.italic = R.style.variation() != kVariationUpright ? 1 : 0; }

// '=' int(word): the older style word, one bit per flag.
void readOldStyleWord() {
  const auto w = static_cast<uint32_t>(nextInt());
  R.style.bold = w & 1;
  unsigned char* flags[] = {&R.style.underline, &R.style.outline, &R.style.shadow,
                            &R.style.condense, &R.style.extend};
  for (int i = 0; i < 5; ++i) *flags[i] = (w >> (2 + i)) & 1;
  R.style.setInkBox((w >> 7) & 1);
  R.style.setVariation(kVariationUpright);
  setItalicFromVariation();
}

void readBackground() {
  const int32_t r = nextInt(), g = nextInt(), b = nextInt();
  DecodedBackTransparent = r < 0;
  const int32_t rgb[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) DecodedBackColor[i] = r < 0 ? 255 : static_cast<unsigned char>(rgb[i]);
  skipRecord();
}

// 96 and a letter: a state record, or the node of an embedded object or an older fence.
eOwned readRecord() {
  const int letter = next();
  switch (letter) {
    case kEncColour:
      R.colour = static_cast<unsigned char>(nextInt());
      skipRecord();
      return nullptr;
    case kEncBackground: readBackground(); return nullptr;
    case kEncEmbedded: return readEmbeddedObject();
    case kEncFence17: return readOldFence();
    case kEncVariantHigh:
      R.variantHigh = nextInt();
      skipRecord();
      return nullptr;
    case kEncListEnd: return nullptr;  // an empty record
    default:
      if (letter < 0) malformed();
      skipRecord();
      return nullptr;
  }
}

// ---- Rows ----

eString* newRow(bool paragraph, int32_t n) {
  return paragraph ? eNewDxString(nullptr, n) : eNewString(n);
}

// Nodes of a list: up to '}' when closed (at most maximum, then '}' must follow), else exactly
// maximum nodes.
eOwned readList(bool paragraph, int32_t maximum, bool closed) {
  Pending kids;
  for (;;) {
    if (!closed && kids.size() == maximum) break;
    eOwned kid = decNode(true, false);
    if (!kid) break;
    if (kid->isString() || kids.size() == maximum) malformed();
    kids.push(std::move(kid));
  }
  eOwned row(newRow(paragraph, kids.size()));
  for (int32_t i = 0; i < kids.size(); ++i) row->set(i, kids.take(i));
  return row;
}

int32_t readChildCount() {
  const int32_t n = nextInt();
  if (n < 0 || n > kEncMaxRowChildren) malformed();
  return n;
}

// '(' int(n): the nodes up to '}' (old grammar: exactly n nodes).
eOwned readRow() {
  const int32_t n = readChildCount();
  return R.oldGrammar ? readList(false, n, false) : readList(false, kEncMaxRowChildren, true);
}

// '^' and one node read with single set: a row holding it.
eOwned readOneChildRow() {
  eOwned kid = requiredNode(true);
  if (kid->isString()) malformed();
  return eOwned(eNewStr1(kid.release()));
}

// ')': a comment paragraph: settings, nodes up to '}', tab stops, ruler inheritance.
eOwned readParagraph() {
  readChildCount();
  const int32_t verticalAlign = nextInt(), justification = nextInt(), width = nextInt();
  eOwned row = readList(true, kEncMaxRowChildren, true);
  auto* p = static_cast<eDxString*>(row.get());
  p->verticalAlign = static_cast<unsigned char>(verticalAlign);
  p->justification = static_cast<unsigned char>(std::clamp<int32_t>(justification, 0, 2));
  p->columnWidth = std::clamp<int32_t>(width, 1, 0x7FFF);
  const int32_t stops = nextInt();
  if (stops < 0 || stops > kEncMaxTabStops) malformed();
  for (int i = 0; i < kEncMaxTabStops; ++i) p->tabs[i] = kTabUnset;
  for (int32_t i = 0; i < stops; ++i) {
    const int32_t kind = nextInt(), position = nextInt();
    const bool unset = stops == kEncMaxTabStops && position == 7808;
    p->tabs[i] = eTabStop(kind, unset ? kTabUnset : position);
  }
  p->inheritRuler = static_cast<unsigned char>(nextInt());
  skipInts(2);
  skipRecord();
  return row;
}

// ---- Templates and matrices ----

void endOfStructure(char oldEnd) {
  if (R.oldGrammar) {
    DecVerify(oldEnd);
  } else {
    skipRecord();
  }
}

// A matrix of the cells (rows in row order), of the display kind when display is set.
eOwned matrixOf(bool display, int32_t rows, int32_t columns, Pending& cells) {
  eMatrix* m = display ? static_cast<eMatrix*>(eNewDxMatrix(rows, columns, nullptr))
                       : static_cast<eMatrix*>(eNewMatrix(rows, columns));
  eOwned owned(m);
  for (int32_t i = 0; i < rows * columns; ++i)
    m->setMat(i / columns, i % columns, static_cast<eString*>(cells.take(i)));
  return owned;
}

void checkShape(int32_t rows, int32_t columns) {
  if (rows <= 0 || columns <= 0 || static_cast<int64_t>(rows) * columns > kEncMaxMatrixCells)
    malformed();
}

// '<' int(code) and code & 15 nodes: the template the code names, else a one-row matrix.
eOwned readTemplate(int32_t variantHigh) {
  const int32_t code = nextInt();
  const int32_t count = code & 15;
  Pending kids;
  readRows(&kids, count);
  endOfStructure(kEncOldTemplateEnd);
  eOwned made(eNewTemplate(code));
  if (!made) {
    checkShape(1, count);
    return matrixOf(false, 1, count, kids);
  }
  auto* t = static_cast<eTemplate*>(made.get());
  t->variant |= static_cast<int32_t>(static_cast<uint32_t>(variantHigh) << 8);
  for (int32_t i = 0; i < count; ++i) t->set(i, kids.take(i));
  return made;
}

// '$': base, subscript and superscript of a script block.
eOwned readScriptBlock() {
  Pending kids;
  readRows(&kids, 3);
  return eOwned(eNewSSScript(kids.take(0), kids.take(1), kids.take(2), 3));
}

void readDisplaySettings(eDxMatrix* m) {
  m->verticalAlign = static_cast<unsigned char>(nextInt());
  m->columnAlign = static_cast<unsigned char>(nextInt());
  m->rowSizing = static_cast<unsigned char>(nextInt());
  m->columnSizing = static_cast<unsigned char>(nextInt());
  skipInts(1);
  m->edge = static_cast<unsigned char>(nextInt());
  skipInts(2);
  for (uint16_t& rule : m->hRules) rule = static_cast<uint16_t>(nextInt());
  for (uint16_t& rule : m->vRules) rule = static_cast<uint16_t>(nextInt());
}

// '[' int(rows) int(columns) int(kind), the cells, display settings for kind 1.
eOwned readMatrix() {
  const int32_t rows = nextInt(), columns = nextInt();
  const int32_t kind = R.oldGrammar ? kEncPlainMatrix : nextInt();
  checkShape(rows, columns);
  Pending cells;
  readRows(&cells, rows * columns);
  const bool display = kind == kEncDisplayMatrix;
  eOwned m = matrixOf(display, rows, columns, cells);
  if (display) readDisplaySettings(static_cast<eDxMatrix*>(m.get()));
  endOfStructure(kEncOldMatrixEnd);
  return m;
}

// '{' int(n) int(kind): an older column of n rows; kind 1 a matrix, another kind a display
// matrix aligning its column on that kind.
eOwned readColumn() {
  const int32_t n = nextInt();
  const int32_t kind = R.oldGrammar ? 1 : nextInt();
  checkShape(n, 1);
  Pending cells;
  readRows(&cells, n);
  endOfStructure(kEncListEnd);
  eOwned m = matrixOf(kind != 1, n, 1, cells);
  if (kind != 1) static_cast<eDxMatrix*>(m.get())->columnAlign = static_cast<unsigned char>(kind);
  return m;
}

// ---- Dispatch ----

// Takes a state-only character; false when ch is not one.
bool takeState(int ch) {
  switch (ch) {
    case kEncFamilyDef: readFamilyDefinition(); return true;
    case kEncFamilyUse: readFamilyUse(); return true;
    case kEncSize: R.style.size = nextInt(); return true;
    case kEncStyleWord:
      EncApplyStyleWord(&R.style, nextInt());
      setItalicFromVariation();
      return true;
    case kEncOldStyleWord: readOldStyleWord(); return true;
    case kEncTweak:
      R.tweakX = nextInt();
      R.tweakY = nextInt();
      return true;
    case kEncLineBreak: R.in->skipToChar(kEncLineBreak); return true;
    case '#': case '%': case '*': case '+': case kEncOldTemplateEnd: case '?': case '\\':
    case kEncOldMatrixEnd:
      skipRecord();
      return true;
    default: return false;
  }
}

// The node a node character leads (the tweak and colour are stamped on by the caller).
eOwned readNodeBody(int ch, bool single, int32_t variantHigh) {
  if (isLetter(ch) || isDigit(ch)) return readRun(ch, single);
  if (EncIsEscapeLead(static_cast<char>(ch))) return readEscapedByte(ch);
  switch (ch) {
    case kEncSpace: return pseudoOf(kEncPseudoSpace);
    case kEncThinSpace: return pseudoOf(kEncPseudoThinSpace);
    case kEncPseudo: return pseudoOf(static_cast<char>(nextInt()));
    case kEncTwoByteWord: return readTwoByteWord();
    case kEncRow: return readRow();
    case kEncParagraph: return readParagraph();
    case kEncOneChildRow: return readOneChildRow();
    case kEncEmptyRow: return eOwned(eNewBlank());
    case kEncTemplate: return readTemplate(variantHigh);
    case kEncScriptBlock: return readScriptBlock();
    case kEncMatrix: return readMatrix();
    case kEncColumn: return readColumn();
    default: malformed();
  }
}

eOwned decNode(bool inList, bool single) {
  NestingLevel level;
  for (;;) {
    oTakeABreath();
    const int ch = next();
    if (ch < 32 || ch > 126) malformed();
    if (takeState(ch)) continue;
    if (ch == kEncListEnd) {
      if (!inList) malformed();
      return nullptr;
    }
    if (ch == kEncRecord) {
      // Embedded objects and older fences keep their own tweak and colour.
      if (eOwned node = readRecord()) return node;
      continue;
    }
    const Stamp stamp = stampNow();
    const int32_t variantHigh = std::exchange(R.variantHigh, 0);
    return stamped(readNodeBody(ch, single, variantHigh), stamp);
  }
}

// 96 'c' path int(-9) path int(-9) '}' records after the root: rows joined into one ring.
void readCohorts(eExpr* root) {
  for (;;) {
    const int ch = next();
    if (ch != kEncRecord) {
      R.in->unGetChar(ch);
      return;
    }
    if (next() != kEncCohort) malformed();
    eString* a = readcocode(root);
    eString* b = readcocode(root);
    skipRecord();
    if (a && b && !a->isWithin(b) && !b->isWithin(a)) a->coAttach(b);
  }
}

void resetState(oIStream* stream) {
  R = ReaderState{};
  R.in = stream;
  ZeroTypeStyle(&R.style);
  ResetFamilyTable();
  DecodedBackTransparent = 1;
  std::memset(DecodedBackColor, 255, sizeof DecodedBackColor);
}

}  // namespace

void DecVerify(char expected) {
  if (next() != static_cast<unsigned char>(expected)) malformed();
}

eExpr* DecNode(unsigned char inList, unsigned char single) { return decNode(inList, single).release(); }

eString* DecString(unsigned char paragraph, int32_t maximum) {
  return static_cast<eString*>(readList(paragraph, maximum, true).release());
}

eString* readcocode(eExpr* root) {
  eExpr* node = root;
  for (;;) {
    const int ch = next();
    R.in->unGetChar(ch);
    if (ch == kEncListEnd || ch == 0) return nullptr;  // cut short
    const int32_t i = nextInt();
    if (i == kEncPathEnd) break;
    node = node && i >= 0 && i < node->count ? node->get(i) : nullptr;
  }
  return node && node->isString() ? static_cast<eString*>(node) : nullptr;
}

eExpr* ReadEncoding(oIStream* stream) {
  resetState(stream);
  for (const char* c = kEncStartMarker; *c; ++c) DecVerify(*c);
  const int ch = next();
  R.oldGrammar = ch != kEncVersionMark;
  if (R.oldGrammar) {
    R.in->unGetChar(ch);
  } else if (nextInt() > kEncNewestReadable) {
    oInfoDialog(kEncInfoNewerVersion);
  }
  eOwned root = asRow(decNode(false, false));
  readCohorts(root.get());
  for (const char* c = kEncEndMarker; *c; ++c) DecVerify(*c);
  return root.release();
}

eExpr* EncodingToTree(const char* text, long length) {
  auto in = oNewIMemoryStream(text, length);
  return ReadEncoding(in.get());
}

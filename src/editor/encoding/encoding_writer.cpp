// The expression encoding writer: the frame, every node class's encodeText, the prefixes written
// only when they change, the family table with its fallback, cohort links and line breaks.
#include "editor/encoding/encoding_writer.h"

#include <cstring>
#include <string>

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
#include "graphics/ports/colors.h"
#include "graphics/fonts/fonts.h"

oOStream* textstr = nullptr;

namespace {

// What the reader will hold after the text written so far; prefixes are written on change only.
struct WriterState {
  std::string lineBreak;
  int64_t lineStart = 0;
  int32_t tweakX = 0, tweakY = 0;
  unsigned char colour = 0;
  std::string family;
  int32_t size = -1;
  int32_t styleWord = -1;
  bool explicitDefaults = false;
};
WriterState W;

oOStream& out() { return *textstr; }
void put(char ch) { out().putChar(ch); }
void putInt(int32_t v) { out().putInt(v); }
void putRecordHead(char letter) {
  put(kEncRecord);
  put(letter);
}

// Breaks the line when it has grown longer than the line width less the reserve.
void breakLine(int32_t reserve) {
  if (out().count - W.lineStart <= kEncLineWidth - reserve) return;
  if (!W.lineBreak.empty()) {
    put(kEncLineBreak);
    out().putString(W.lineBreak.c_str());
    put(kEncLineBreak);
  }
  W.lineStart = out().count;
}

// A missing child stands as an empty row, so the reader still fills the slot.
void encodeChild(eExpr* child) {
  if (child) {
    child->encodeText();
  } else {
    put(kEncEmptyRow);
  }
}

void encodeChildren(const eExpr* node) {
  for (int i = 0; i < node->count; ++i) encodeChild(node->get(i));
}

// ---- Families ----

// The name under which the unspecified family "*" is registered.
std::string defaultFamilyName() { return W.explicitDefaults ? TheTypeStyles[0].family : "*"; }

void writeFamilyDefinition(int id) {
  const eEncFamily* entry = FamilyEntry(id);
  put(kEncFamilyDef);
  putInt(id);
  for (unsigned char ch : entry->name) {
    if (EncIsPlainNameChar(ch)) {
      put(static_cast<char>(ch));
    } else {
      put(kEncNameEscape);
      putInt(ch);
    }
  }
  put(EncNameTerminator(entry->mapping));
}

int registerAndDefine(const std::string& name, char mapping) {
  const int id = registerFamID(name.c_str(), mapping);
  writeFamilyDefinition(id);
  return id;
}

// The last entry of the table is kept for the default family, which every family that finds
// the table full falls back to: the text keeps its characters and takes the default font.
int fallbackFamilyID() {
  const std::string name = defaultFamilyName();
  const int id = FindFamilyID(name.c_str());
  return id >= 0 ? id : registerAndDefine(name, oGetFontMapping(TheTypeStyles[0].family));
}

bool tableHasRoomFor(const std::string& name) {
  if (FamilyCount() < kEncMaxFamilies - 1) return true;
  if (FamilyCount() >= kEncMaxFamilies) return false;
  const std::string fallback = defaultFamilyName();
  return name == fallback || FindFamilyID(fallback.c_str()) >= 0;
}

// The id of a node's family, registered and defined on first use. The search is by the name
// registered, so the default family takes one entry also when it is written explicitly.
int familyIDFor(const char* family) {
  const bool unspecified = std::strcmp(family, "*") == 0;
  const std::string name = unspecified ? defaultFamilyName() : family;
  const int known = FindFamilyID(name.c_str());
  if (known >= 0) return known;
  if (!tableHasRoomFor(name)) return fallbackFamilyID();
  return registerAndDefine(name, oGetFontMapping(unspecified ? TheTypeStyles[0].family : family));
}

// ---- Style prefix ----

void writeFamily(const tsts& t) {
  if (W.family == t.family) return;
  const int id = familyIDFor(t.family);
  put(kEncFamilyUse);
  putInt(id);
  W.family = t.family;
}

void writeSize(const tsts& t) {
  if (W.size == t.size) return;
  int32_t written = t.size;
  if (W.explicitDefaults) {
    tsts resolved = TheTypeStyles[0];
    ImposeSize(&resolved, &t);
    written = resolved.size;
  }
  put(kEncSize);
  putInt(written);
  W.size = t.size;
}

void writeStyleWord(const tsts& t) {
  const int32_t word = EncStyleWord(t);
  if (W.styleWord == word) return;
  int32_t written = word;
  if (W.explicitDefaults) {
    tsts resolved = TheTypeStyles[0];
    ImposeStyle(&resolved, &t);
    written = EncStyleWord(resolved);
  }
  put(kEncStyleWord);
  putInt(written);
  W.styleWord = word;
}

// ---- Rows and matrices ----

bool aloneInRing(const eString* row) { return row->cohort == row; }

// Whether a row's one child can follow '^': the reader takes a single character there.
bool fitsOneChildForm(const eExpr* child) {
  return child && (!child->isWord() || static_cast<const eWord*>(child)->length == 1);
}

void writeMatrixCells(const eMatrix* m, int32_t kind) {
  put(kEncMatrix);
  putInt(m->rows);
  putInt(m->columns);
  putInt(kind);
  encodeChildren(m);
}

// A tab stop is written while its position is set.
int leadingSetTabs(const eDxString* p) {
  int m = 0;
  while (m < 10 && eTabPosition(p->tabs[m]) <= kTabUnset - 1) ++m;
  return m;
}

// ---- Cohort links ----

void writeLink(eExpr* root, eString* row) {
  putRecordHead(kEncCohort);
  writecocode(root, row);
  putInt(kEncPathEnd);
  writecocode(root, row->cohort);
  putInt(kEncPathEnd);
  put(kEncListEnd);
}

// Restores the embedded-object component flags after a write.
struct UFOFlagsScope {
  bool png = oufoWritePNG, native = oufoWriteNative;
  UFOFlagsScope(bool writePNG, bool writeNative) {
    oufoWritePNG = writePNG;
    oufoWriteNative = writeNative;
  }
  ~UFOFlagsScope() {
    oufoWritePNG = png;
    oufoWriteNative = native;
  }
};

void writeBackground(const oColor* background, bool transparent) {
  putRecordHead(kEncBackground);
  if (transparent) {
    for (int i = 0; i < 3; ++i) putInt(kEncTransparent);
  } else {
    const oColor c = background ? *background : oWhite;
    putInt(c.r);
    putInt(c.g);
    putInt(c.b);
  }
  put(kEncListEnd);
}

}  // namespace

// ---- Node productions ----

void eExpr::encodeText() {
  oTakeABreath();
  breakLine(kEncNodeReserve);
  if (tweakX != W.tweakX || tweakY != W.tweakY) {
    put(kEncTweak);
    putInt(tweakX);
    putInt(tweakY);
    W.tweakX = tweakX;
    W.tweakY = tweakY;
  }
  if (colour != W.colour) {
    putRecordHead(kEncColour);
    putInt(colour);
    put(kEncListEnd);
    W.colour = colour;
  }
}

void eString::encodeText() {
  eExpr::encodeText();
  if (aloneInRing(this) && count == 0) {
    put(kEncEmptyRow);
  } else if (aloneInRing(this) && count == 1 && fitsOneChildForm(get(0))) {
    put(kEncOneChildRow);
    get(0)->encodeText();
  } else {
    put(kEncRow);
    putInt(count);
    for (int i = 0; i < count; ++i)
      if (eExpr* child = get(i)) child->encodeText();  // an empty slot holds nothing to read
    put(kEncListEnd);
  }
}

void eDxString::encodeText() {
  eExpr::encodeText();
  put(kEncParagraph);
  putInt(count);
  putInt(verticalAlign);
  putInt(justification);
  putInt(columnWidth);
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) child->encodeText();
  breakLine(kEncParagraphEndReserve);
  put(kEncListEnd);
  const int m = leadingSetTabs(this);
  putInt(m);
  for (int i = 0; i < m; ++i) {
    putInt(eTabKind(tabs[i]));
    putInt(eTabPosition(tabs[i]));
  }
  putInt(inheritRuler);
  putInt(kEncPathEnd);
  putInt(kEncPathEnd);
  put(kEncListEnd);
}

void eTemplate::encodeText() {
  eExpr::encodeText();
  int code = 0;
  getTCode(&code);
  if (code == kEncScriptBlockCode) {
    put(kEncScriptBlock);
    encodeChildren(this);
    return;
  }
  // Tensors and tree diagrams keep variant bits above the code's low byte.
  const int classNumber = (code >> 12) & 0xF;
  if ((classNumber == 3 || classNumber == 6) && (variant >> 8) != 0) {
    putRecordHead(kEncVariantHigh);
    putInt(variant >> 8);
    put(kEncListEnd);
  }
  put(kEncTemplate);
  putInt(code);
  encodeChildren(this);
  put(kEncListEnd);
}

void eSimpMatrix::encodeText() {
  eExpr::encodeText();
  writeMatrixCells(this, kEncPlainMatrix);
  put(kEncListEnd);
}

void eDxMatrix::encodeText() {
  eExpr::encodeText();
  writeMatrixCells(this, kEncDisplayMatrix);
  for (int32_t v : {int32_t(verticalAlign), int32_t(columnAlign), int32_t(rowSizing),
                    int32_t(columnSizing), 0, int32_t(edge), 0, 0})
    putInt(v);
  for (uint16_t rule : hRules) putInt(rule);
  for (uint16_t rule : vRules) putInt(rule);
  put(kEncListEnd);
}

void eChar::encodeText() {
  eExpr::encodeText();
  tsts t;
  UnpackTypeStyle(&t, &style);
  writeFamily(t);
  writeSize(t);
  writeStyleWord(t);
}

void eWord::encodeText() {
  eChar::encodeText();
  for (int i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text()[i]);
    if (EncIsPlainWordByte(byte)) {
      put(static_cast<char>(byte));
    } else {
      char pair[2];
      EncEscapeByte(byte, pair);
      out().putText(pair, 2);
    }
  }
}

void eAsian::encodeText() {
  eChar::encodeText();
  const int units = length / 2;
  put(kEncTwoByteWord);
  putInt(units);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text());
  for (int i = 0; i < units; ++i) putInt(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  put(kEncBigEndian);
  put(kEncListEnd);
}

void ePseudo::encodeText() {
  eChar::encodeText();
  if (code == kEncPseudoSpace) {
    put(kEncSpace);
  } else if (code == kEncPseudoThinSpace) {
    put(kEncThinSpace);
  } else {
    put(kEncPseudo);
    putInt(static_cast<unsigned char>(code));
  }
}

void eUFO::encodeText() {
  eChar::encodeText();
  if (!object) return;  // nothing to carry
  putRecordHead(kEncEmbedded);
  oWriteUFO(textstr, W.lineBreak.c_str(), static_cast<mUFO*>(object));
  put(kEncListEnd);
}

// ---- Frame ----

void writecocode(eExpr* root, eExpr* node) {
  if (node == root) return;
  if (!node || !node->parent) oAssertionFailure("WritePyramidEncoding");
  writecocode(root, node->parent);
  putInt(node->index);
}

// Every row below node that shares a ring with another row of the tree, in tree order. A ring
// partner outside the tree (a subtree written on its own) has no path and is left out.
void WriteCohorts(eExpr* root, eExpr* node) {
  for (int i = 0; i < node->count; ++i) {
    eExpr* child = node->get(i);
    if (!child) continue;
    if (child->isString()) {
      auto* row = static_cast<eString*>(child);
      if (!aloneInRing(row) && row->cohort->isWithin(root)) writeLink(root, row);
    }
    WriteCohorts(root, child);
  }
}

void WriteEncoding(oOStream* stream, eExpr* root, const char* lineBreak, const oColor* background,
                   unsigned char transparent, unsigned char writePNG, unsigned char writeNative,
                   unsigned char explicitDefaults) {
  if (stream) textstr = stream;
  if (!textstr) oAssertionFailure("WriteEncoding");
  UFOFlagsScope flags(writePNG, writeNative);
  ResetFamilyTable();
  W = WriterState{};
  W.explicitDefaults = explicitDefaults != 0;
  W.lineBreak = lineBreak ? lineBreak : "";
  W.lineStart = out().count;

  out().putString(kEncStartMarker);
  put(kEncVersionMark);
  putInt(kEncVersion);
  writeBackground(background, transparent != 0);
  if (root) {
    root->encodeText();
    WriteCohorts(root, root);
  } else {
    put(kEncEmptyRow);
  }
  out().putString(kEncEndMarker);
}

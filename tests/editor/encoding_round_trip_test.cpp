// Writer to reader: generated trees of every node class, written and read back (also from pasted
// text, HTML attribute text and Base64), must come back identical in every field the encoding
// carries.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "base64_text.h"
#include "editor/encoding/encoding_reader.h"
#include "editor/encoding/encoding_writer.h"
#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/template.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"
#include "fake_embedded_objects.h"
#include "foundation/streams/embedded_objects.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "graphics/ports/colors.h"

namespace {

// ---- Generated trees ----

// Trees the encoding can carry exactly: neighbouring words of a row differ in class (the reader
// splits runs by class, so "ab" "cd" would come back as one word), letter words hold at most 32
// letters and digit words 95 digits, other bytes stand one to a word, embedded objects carry the
// zero style and colour 255, and a paragraph's set tab stops come first.
class TreeMaker {
 public:
  explicit TreeMaker(uint32_t seed) : rng_(seed) {}

  // The budget, 20 to 319, is a soft limit. stamped() counts nodes off it, but fill() looks at it
  // only when it picks a child count and when it picks a structure, so a tree can overshoot and
  // the budget can go negative.
  eOwned root() {
    budget_ = 20 + pick(300);
    return pick(5) == 0 ? paragraph(0) : row(0);
  }

 private:
  std::mt19937 rng_;
  int budget_ = 0;

  // n must be positive. The engine's sequence is fixed by the C++ standard, so a seed named in a
  // failure message replays the same draws.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  // Both ends are included: between(1, 32) is 1 + pick(32), which gives 1 to 32.
  int between(int lo, int hi) { return lo + pick(hi - lo + 1); }

  template <class T>
  T* stamped(T* node) {
    // Charges the node to the budget and returns it with its own type, so callers can wrap the
    // creating call. Most nodes keep their default tweak and colour, which mixes changed and
    // unchanged values along a row.
    --budget_;
    if (pick(4) == 0) {
      node->tweakX = between(-3000, 3000);
      node->tweakY = between(-40, 40);
    }
    if (pick(3) == 0) node->colour = static_cast<unsigned char>(pick(256));
    return node;
  }

  tsts style() {
    // The last name is built from characters the encoding uses itself, such as braces, '~', '|'
    // and '^', so it comes back whole only if they are escaped. The bounds 5 and 7 in the picks
    // below must follow the lengths of these two arrays.
    static const char* const families[] = {"*", "Courier", "Helvetica", "Symbol", "A{very}~long|family^"};
    static const int32_t sizes[] = {kSizeUnspec, kSizeUnspec + 2, kSizeUnspec - 1, 9, 12, 24, 144};
    tsts t;
    ZeroTypeStyle(&t);
    std::strcpy(t.family, families[pick(5)]);
    t.size = sizes[pick(7)];
    for (unsigned char* flag : {&t.bold, &t.underline, &t.outline, &t.shadow, &t.condense, &t.extend})
      *flag = static_cast<unsigned char>(pick(3));
    t.setVariation(static_cast<unsigned>(pick(5)));
    t.setInkBox(static_cast<unsigned>(pick(4)));
    return t;
  }

  // A word of one class: 0 letters, 1 digits, 2 one other byte, 3 two-byte units.
  eOwned word(int kind) {
    const tsts t = style();
    std::string text;
    if (kind == 0) {
      for (int n = between(1, 32); n > 0; --n) text += static_cast<char>(pick(2) ? 'a' + pick(26) : 'A' + pick(26));
    } else if (kind == 1) {
      for (int n = between(1, 95); n > 0; --n) text += static_cast<char>('0' + pick(10));
    } else if (kind == 2) {
      unsigned char byte;
      // Draws again until the byte is not a plain word byte. Zero is left out because the text is
      // handed over as a C string, which a zero byte would end.
      do byte = static_cast<unsigned char>(between(1, 255));
      while (EncIsPlainWordByte(byte));
      text += static_cast<char>(byte);
    } else {
      // Up to 127 units, so 254 bytes, none of them zero for the same reason.
      for (int n = between(1, 127); n > 0; --n) {
        text += static_cast<char>(between(1, 255));
        text += static_cast<char>(between(1, 255));
      }
      return eOwned(stamped(eNewAsian(text.c_str(), 0, &t, 0)));
    }
    return eOwned(stamped(eNewWord(text.c_str(), 0, &t, 0)));
  }

  eOwned leaf(int* lastWordKind) {
    const int kind = pick(7);
    if (kind <= 3) {
      // A second letter or digit word in succession would merge with the first when read, so
      // another kind is drawn. Kinds 2 and 3 may repeat. After anything that is not a word the
      // memory is -1 and every kind is allowed again.
      if (kind == *lastWordKind && kind <= 1) return leaf(lastWordKind);
      *lastWordKind = kind;
      return word(kind);
    }
    *lastWordKind = -1;
    if (kind == 4) {
      static const char codes[] = {'s', 't', '-', '|', '/', '\\', 'h', 'l', 'T', '\x7F', '\xE0'};
      const tsts t = style();
      return eOwned(stamped(eNewPseudo(codes[pick(sizeof codes)], &t, 0)));
    }
    if (kind == 5) {
      std::string payload(static_cast<size_t>(pick(40)), 0);
      for (char& c : payload) c = static_cast<char>(pick(256));
      // Embedded objects bypass stamped(), which could change their colour from 255, so the budget
      // is charged here by hand.
      --budget_;
      return eOwned(eNewUFO(FakeEmbeddedObjects::make(payload), nullptr, 255));
    }
    return eOwned();  // a structure instead
  }

  // The children of a row or paragraph: leaves, templates and matrices.
  void fill(eOwned* owner, int depth, bool paragraph) {
    std::vector<eOwned> kids;
    int lastWordKind = -1;
    for (int n = budget_ > 0 ? pick(paragraph ? 12 : 6) : 0; n > 0; --n) {
      eOwned kid = leaf(&lastWordKind);
      // An empty leaf asks for a structure. At depth 12, or with the budget spent, one non-plain
      // byte takes its place; it cannot merge with a neighbouring letter or digit word, so it
      // needs no check against the last kind. This bounds the recursion.
      if (!kid) kid = depth < 12 && budget_ > 0 ? structure(depth + 1) : word(2);
      if (!kid->isWord()) lastWordKind = -1;
      kids.push_back(std::move(kid));
    }
    // The node is created after its children because its slot count is fixed here by how many were
    // made. Each child then passes from the vector to its parent through release().
    eString* made = paragraph ? eNewDxString(nullptr, static_cast<int>(kids.size()))
                              : eNewString(static_cast<int>(kids.size()));
    owner->reset(stamped(made));
    for (size_t i = 0; i < kids.size(); ++i) made->set(static_cast<int>(i), kids[i].release());
  }

  eOwned row(int depth) {
    eOwned r;
    fill(&r, depth, false);
    return r;
  }

  eOwned paragraph(int depth) {
    eOwned owned;
    fill(&owned, depth, true);
    auto* p = static_cast<eDxString*>(owned.get());
    p->verticalAlign = static_cast<unsigned char>(pick(5));
    p->justification = static_cast<unsigned char>(pick(3));
    p->columnWidth = between(1, 2000);
    p->inheritRuler = static_cast<unsigned char>(pick(2));
    const int set = pick(11);
    // Set stops must come first because the writer stops at the first unset one. With set = 3,
    // tabs 0 to 2 get values and tabs 3 to 9 are kTabUnset; set = 10 fills them all.
    for (int i = 0; i < 10; ++i) p->tabs[i] = i < set ? eTabStop(pick(8), between(0, 8190)) : kTabUnset;
    return owned;
  }

  eOwned structure(int depth) { return pick(3) ? templ(depth) : matrix(depth); }

  eOwned templ(int depth) {
    static const int codes[] = {0x0012, 0x0022, 0x0052, 0x0062, 0x0072, 0x0032, 0x0042, 0x0084,
                                0x1111, 0x1FF1, 0x9221, 0x2003, 0x2FF3, 0x3023, 0x30F5, 0x4071,
                                0x5003, 0x5078, 0x5001, 0x6023, 0x600F, 0x7011};
    eOwned t(eNewTemplate(codes[pick(sizeof codes / sizeof codes[0])]));
    auto* tm = stamped(static_cast<eTemplate*>(t.get()));
    // Sets some of bits 8 to 14 and keeps the low bits: a draw of 3 adds 0x300. Such high bits are
    // written in a record of their own, apart from the template code.
    if (dynamic_cast<eExpandable*>(tm)) tm->variant |= pick(128) << 8;  // bits of later children
    for (int i = 0; i < tm->count; ++i) tm->set(i, row(depth).release());
    return t;
  }

  eOwned matrix(int depth) {
    const int rows = between(1, 3), columns = between(1, 4);
    const bool display = pick(2);
    eMatrix* m = display ? static_cast<eMatrix*>(eNewDxMatrix(rows, columns, nullptr))
                         : static_cast<eMatrix*>(eNewMatrix(rows, columns));
    eOwned owned(stamped(m));
    // Only a display matrix with one column can hold paragraphs, and then every cell is one;
    // otherwise all cells are rows.
    const bool galley = display && columns == 1 && pick(2);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        m->setMat(r, c, static_cast<eString*>(galley ? paragraph(depth).release() : row(depth).release()));
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c < columns; ++c) m->getMat(r, 0)->coAttach(m->getMat(r, c));
    if (display) {
      auto* d = static_cast<eDxMatrix*>(m);
      d->verticalAlign = static_cast<unsigned char>(pick(3));
      d->columnAlign = static_cast<unsigned char>(pick(2) ? pick(3) : '=');
      d->rowSizing = static_cast<unsigned char>(pick(2));
      d->columnSizing = static_cast<unsigned char>(pick(2));
      d->edge = static_cast<unsigned char>(pick(2));
      for (uint16_t& rule : d->hRules) rule = static_cast<uint16_t>(pick(65536));
      for (uint16_t& rule : d->vRules) rule = static_cast<uint16_t>(pick(65536));
    }
    return owned;
  }
};

// ---- Comparison: every field the encoding carries, cohort rings by their members ----

std::string pathOf(const eExpr* node) {
  std::string path;
  // Builds the path from the node upwards by putting each index in front: child 1 of the root's
  // child 0 gives "0.1.", and the root gives an empty string. Unlike addresses, paths can be
  // compared between two trees.
  for (; node->parent; node = node->parent) path = std::to_string(node->index) + "." + path;
  return path;
}

// Node classes and cohort rings met by the comparison, to show the generator reaches them all.
std::set<std::string> gSeen;

// Appends the node's class and fields, then its children recursively. The dynamic_cast tests are
// not exclusive, so a derived node adds the fields of each matching base as well. n must not be
// null; Dump() handles a null root.
void dump(const eExpr* n, std::ostringstream& o) {
  gSeen.insert(typeid(*n).name());
  o << typeid(*n).name() << " @" << n->tweakX << "," << n->tweakY << " c" << int(n->colour);
  if (const auto* ch = dynamic_cast<const eChar*>(n))
    o << " {" << eFamilyName(ch->style.family) << " " << ch->style.size << " " << std::hex << ch->style.packed
      << std::dec << "}";
  if (const auto* w = dynamic_cast<const eWord*>(n)) {
    o << " '";
    // Bytes are printed as unsigned numbers, so "ab" becomes 97:98: and control or high bytes stay
    // readable in a failure message.
    for (int i = 0; i < w->length; ++i) o << int(static_cast<unsigned char>(w->text()[i])) << ":";
  }
  if (const auto* p = dynamic_cast<const ePseudo*>(n)) o << " code" << int(p->code);
  if (const auto* u = dynamic_cast<const eUFO*>(n)) o << " ufo" << FakeEmbeddedObjects::payloadOf(u->object);
  if (const auto* t = dynamic_cast<const eTemplate*>(n)) o << " v" << t->variant;
  if (const auto* m = dynamic_cast<const eMatrix*>(n)) o << " " << m->rows << "x" << m->columns;
  if (const auto* d = dynamic_cast<const eDxMatrix*>(n)) {
    o << " dx" << int(d->verticalAlign) << int(d->columnAlign) << int(d->rowSizing) << int(d->columnSizing)
      << int(d->edge);
    for (uint16_t r : d->hRules) o << "," << r;
    for (uint16_t r : d->vRules) o << "," << r;
  }
  if (const auto* p = dynamic_cast<const eDxString*>(n)) {
    o << " para" << int(p->verticalAlign) << int(p->justification) << int(p->inheritRuler) << " w"
      << p->columnWidth;
    for (uint16_t t : p->tabs) o << "," << t;
  }
  // A row outside any ring is its own cohort. Otherwise the walk follows the links round to the
  // start, and sorting the paths makes the result independent of the starting member and the link
  // order.
  if (const auto* r = dynamic_cast<const eString*>(n); r && r->cohort != r) {
    std::vector<std::string> ring;
    const eString* s = r;
    do {
      ring.push_back(pathOf(s));
      s = s->cohort;
    } while (s != r);
    std::sort(ring.begin(), ring.end());
    gSeen.insert("ring");
    o << " ring";
    for (const std::string& p : ring) o << " " << p;
  }
  o << " (";
  for (int i = 0; i < n->count; ++i) {
    o << "\n";
    dump(n->get(i), o);
  }
  o << ")";
}

std::string Dump(const eExpr* n) {
  // A read that yields no tree then shows up as a failed comparison.
  if (!n) return "null";
  std::ostringstream o;
  dump(n, o);
  return o.str();
}

std::string Write(eExpr* root, const char* lineBreak, const oColor* background, bool transparent) {
  auto s = oNewOMemoryStream(1024);
  // The final 0 turns explicit defaults off. With them on, unspecified sizes and families would be
  // written as resolved values, and the dumps would differ.
  WriteEncoding(s.get(), root, lineBreak, background, transparent, 0, 1, 0);
  return s->finish();
}

std::string HTMLOf(const std::string& text) {
  std::string out = "<img alt=\"x\" exprcode=\"";
  // One pass over the characters, so the '&' of an entity just added is not escaped again. A
  // carriage return becomes a backslash and a newline, which is why real backslashes are doubled.
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\\n";
    else out += c;
  }
  return out + "\">";
}

class EncodingRoundTripTest : public ::testing::Test {
 protected:
  FakeEmbeddedObjects objects;

  void SetUp() override { InitTypeStyles(); }
  // Trees are locals of the test body and are gone by now, so any object still alive was not freed
  // with its tree.
  void TearDown() override { EXPECT_EQ(FakeEmbeddedObjects::live, 0); }
};

TEST_F(EncodingRoundTripTest, GeneratedTreesReadBackIdentical) {
  gSeen.clear();
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    eOwned tree = TreeMaker(seed).root();
    const std::string expected = Dump(tree.get());
    // Components wrap modulo 256: seed 300 gives red 44 and blue 211.
    const oColor background{static_cast<uint8_t>(seed), 20, static_cast<uint8_t>(255 - seed), 0xFF};
    // Transparency goes by thirds and line breaks by odd and even seeds, so six successive seeds
    // cover every pairing.
    const bool transparent = seed % 3 == 0;
    const std::string text = Write(tree.get(), seed % 2 ? "\n  " : nullptr, &background, transparent);
    eOwned back(EncodingToTree(text.data(), static_cast<long>(text.size())));
    ASSERT_EQ(Dump(back.get()), expected) << "seed " << seed << "\n" << text;
    EXPECT_EQ(DecodedBackTransparent, transparent ? 1 : 0);
    // A transparent background must read back with red 255, whatever colour was passed to the
    // writer. This is checked before the pasted forms are read.
    EXPECT_EQ(DecodedBackColor[0], transparent ? 255 : background.r);
    // The same text pasted among other text, inside HTML attribute text, and wrapped in Base64.
    for (const std::string& pasted : {"Pasted:\n" + text + "\nend", HTMLOf(text),
                                      std::string(kEncStartMarker) + "B64" + Base64Of(text, '@', true) + kEncEndMarker}) {
      eOwned found(TextToTree(pasted.data(), static_cast<long>(pasted.size())));
      ASSERT_EQ(Dump(found.get()), expected) << "seed " << seed << "\n" << pasted;
    }
  }
  // Rows, paragraphs, words, two-byte words, pseudo-characters, embedded objects, eleven
  // template classes, both matrix kinds, and cohort rings.
  EXPECT_EQ(gSeen.size(), 20u);
}

}  // namespace

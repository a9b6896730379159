// eDxString: a comment paragraph, a row broken into lines at a column width, with justification,
// vertical alignment of the items of a line, and ten tab stops of five kinds.
//
// Spaces and punctuation after the point where a line breaks stay at the end of that line. A
// paragraph may take its ruler (justification, width and stops) from the paragraph enclosing it.
#pragma once

#include <memory>
#include <vector>

#include "editor/nodes/row.h"
#include "graphics/ports/colors.h"

class oPixMap;
class oGraphPort;

// A tab stop: kind in bits 13-15, position in points in bits 0-12 (kTabUnset when unset).
constexpr uint16_t kTabUnset = 8191;
enum : int { kTabLeft = 0, kTabCentre = 1, kTabRight = 2, kTabDecimal = 3, kTabRelation = 4 };
inline uint16_t eTabStop(int kind, int position) {
  return static_cast<uint16_t>((kind & 7) << 13 | (position & 0x1FFF));
}
inline int eTabKind(uint16_t stop) { return stop >> 13; }
inline int eTabPosition(uint16_t stop) { return stop & 0x1FFF; }

// One line of the table: its first child and its top; a closing entry holds count + 1 and the bottom.
struct eDxStringLine {
  int32_t first, top;
};

// The paragraph's last drawing, kept off-screen with what it was drawn with; a copy of a
// paragraph starts without one.
struct eParagraphPicture {
  std::unique_ptr<oPixMap> map;
  oColor fore{}, back{};
  unsigned char modes = 0;  // guide, magnify and ruler modes, one bit each
  uint32_t generation = 0;  // eParagraphPictureGeneration when drawn

  eParagraphPicture();
  eParagraphPicture(const eParagraphPicture&);
  eParagraphPicture& operator=(const eParagraphPicture&);
  ~eParagraphPicture();
};

class eDxString : public eString {
 public:
  unsigned char verticalAlign = 3;  // 0 tops, 1 middles, 2 bottoms, 3 axes, 4 baselines
  unsigned char justification = 0;  // 0 left, 1 centred, 2 right
  unsigned char inheritRuler = 0, rulerInherited = 0;
  int32_t columnWidth = 300;  // points at magnification 1
  uint16_t tabs[10] = {};
  std::vector<eDxStringLine> lines;  // the line table of the last layout
  eParagraphPicture picture;         // dropped whenever the layout is

  oObject* dupBytes() const override;
  void init(int n) override;
  void encodeText() override;
  void size() override;
  void shrink() override;
  void draw() override;
  void desize() override;
  void getHiliteArea(esel* sel) override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  eExpr* extract(esel* sel) override;
  bool isDxString() const override;
  void putText() override;

  // The line holding child k (the last line for k == count).
  int lineOf(int k) const;
  // Draws the children and, in ruler mode unless it is inherited, the ruler, straight into port.
  void drawRaw(oGraphPort* port);

 protected:
  eString* newOfKind(int n) const override;

 private:
  void sizeZero();
};

// A new empty paragraph of n slots; with a model it copies the model's settings, colour and tweak
// and joins its cohort ring, else it takes the defaults (stops every 72 points, or every 2.5 cm
// when MetricSystem is 1).
eDxString* eNewDxString(const eExpr* model, int n);
// The unit preference of the ruler: 0 inches, 1 centimetres, 2 and 3 points.
extern int32_t MetricSystem;
// Raised when the screen's depth changes: every paragraph's cached picture is then drawn again.
extern uint32_t eParagraphPictureGeneration;
void eDropParagraphPictures();

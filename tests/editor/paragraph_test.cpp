// Comment paragraphs: line breaking, tab stops of each kind, justification and inherited rulers.
#include "editor/layout/paragraph.h"

#include <functional>

#include "editor/layout/layout.h"
#include "editor_fixture.h"
#include "graphics/ports/ports.h"

namespace {

struct QuietPort : oGraphPort {
  void setPort() override {}
  void unsetPort() override {}
};

class ParagraphTest : public EditorFixture {
 protected:
  QuietPort port;
  eDxString* para = nullptr;

  void SetUp() override {
    EditorFixture::SetUp();
    port.zone = oZone{0, 0, 10000, 10000, 0, 0};
  }
  // A paragraph of the nodes as the root's only child, laid out.
  eDxString* lay(std::initializer_list<eExpr*> nodes, int width, unsigned char ruler = 0,
                 void (*setup)(eDxString*) = nullptr) {
    eDxString* p = eNewDxString(nullptr, static_cast<int>(nodes.size()));
    int i = 0;
    for (eExpr* n : nodes) p->set(i++, n);
    p->columnWidth = width;
    if (setup) setup(p);
    build({p});
    SizeExpr(root, &port, 0, 0, ruler);
    return para = p;
  }
  static eExpr* Tab() { return eNewPseudo('T', &TheZeroTypeStyle, 0); }
  static eExpr* Space() { return eNewPseudo('s', &TheZeroTypeStyle, 0); }
  int32_t device(int points) { return eDeviceSize(points); }
  std::vector<int> firsts() const {
    std::vector<int> out;
    for (const auto& l : para->lines) out.push_back(l.first);
    return out;
  }
};

TEST_F(ParagraphTest, LineBreaking) {
  struct Case {
    const char* name;
    std::function<std::vector<eExpr*>()> nodes;
    int width;
    std::vector<int> firsts;  // first child of each line, then count + 1
  } cases[] = {
      {"a word longer than the column stays on its line; the next wraps",
       [] { return std::vector<eExpr*>{Word("abcdefghijklmnopqrstuvw"), Space(), Word("x")}; }, 20,
       {0, 2, 4}},
      {"spaces and punctuation at a break stay at the line's end",
       [] { return std::vector<eExpr*>{Word("aaaaaaaa"), Space(), Word(","), Space(), Word("bbbbbbbb")}; },
       40, {0, 4, 6}},
      {"everything fits on one line", [] { return std::vector<eExpr*>{Word("a"), Space(), Word("b")}; },
       300, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const std::vector<eExpr*> nodes = c.nodes();
    eDxString* p = eNewDxString(nullptr, static_cast<int>(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) p->set(static_cast<int>(i), nodes[i]);
    p->columnWidth = c.width;
    build({p});
    SizeExpr(root, &port, 0, 0, 0);
    para = p;
    EXPECT_EQ(firsts(), c.firsts);
  }
}

TEST_F(ParagraphTest, TabStops) {
  // Decimal: "12" before the stop, ".5" after it.
  lay({Tab(), Word("12.5")}, 300, 0, [](eDxString* p) { p->tabs[0] = eTabStop(kTabDecimal, 72); });
  eExpr* number = para->get(1);
  EXPECT_EQ(number->zone.left + number->whereChar('.'), device(72));

  // Right: the text ends at the stop.
  TearDown();
  SetUp();
  lay({Tab(), Word("abc")}, 300, 0, [](eDxString* p) { p->tabs[0] = eTabStop(kTabRight, 100); });
  EXPECT_EQ(para->get(1)->zone.right, device(100));

  // Right, text wider than the stop: the tab shrinks to nothing, never below.
  TearDown();
  SetUp();
  lay({Tab(), Word("abcdefghijklmnop")}, 300, 0, [](eDxString* p) { p->tabs[0] = eTabStop(kTabRight, 5); });
  EXPECT_EQ(para->get(0)->zone.right - para->get(0)->zone.left, 0);
  EXPECT_EQ(para->get(1)->zone.left, 0);

  // No stop beyond the line: the tab starts a new line.
  TearDown();
  SetUp();
  lay({Word("abc"), Tab(), Word("d")}, 300, 0, [](eDxString* p) {
    for (auto& t : p->tabs) t = eTabStop(kTabLeft, kTabUnset);
  });
  EXPECT_EQ(firsts().size(), 3u);
}

TEST_F(ParagraphTest, CentredLinesAreCentredInTheColumn) {
  lay({Word("ab")}, 200, 0, [](eDxString* p) { p->justification = 1; });
  const eExpr* w = para->get(0);
  const int32_t V = device(200), width = w->zone.right - w->zone.left;
  EXPECT_EQ(w->zone.left, (V - width) / 2);
}

TEST_F(ParagraphTest, DefaultsAndInheritedRulers) {
  eDxString* fresh = eNewDxString(nullptr, 0);
  EXPECT_EQ(eTabPosition(fresh->tabs[0]), 72);
  EXPECT_EQ(eTabPosition(fresh->tabs[5]), 432);
  EXPECT_EQ(eTabPosition(fresh->tabs[6]), kTabUnset);
  EXPECT_EQ(fresh->verticalAlign, 3);
  delete fresh;

  // In ruler mode a paragraph's first line sits below its ruler strip, unless it inherits it.
  eDxString* inner = eNewDxString(nullptr, 1);
  inner->set(0, Word("x"));
  inner->inheritRuler = 1;
  lay({eNewFraction(inner, Row({Word("y")}))}, 300, 1);
  EXPECT_EQ(inner->rulerInherited, 1);
  EXPECT_EQ(inner->lines[0].top, 0);
  EXPECT_GT(para->lines[0].top, 0);
}

}  // namespace

#include "editor/layout/ruler.h"

namespace {

TEST_F(ParagraphTest, RulerDropsKeepStopsInOrder) {
  const eRulerMetrics m = setrulervars(16, 1);
  eDxString* p = lay({Word("a")}, 300);
  for (auto& t : p->tabs) t = eTabStop(kTabLeft, kTabUnset);
  p->tabs[0] = eTabStop(kTabRight, 100);
  // A new centred stop dropped left of it comes first.
  eDropTabStop(p, 1, kTabCentre, true, 50 - m.iconHalfWidth, 0, m, 16, false);
  EXPECT_EQ(eTabPosition(p->tabs[0]), 50);
  EXPECT_EQ(eTabKind(p->tabs[0]), kTabCentre);
  EXPECT_EQ(eTabPosition(p->tabs[1]), 100);
  // Dragging both off leaves one stop at 36 points.
  eDropTabStop(p, 0, kTabCentre, false, 0, 0, m, 16, false);
  eDropTabStop(p, 0, kTabRight, false, 0, 0, m, 16, false);
  EXPECT_EQ(eTabPosition(p->tabs[0]), 36);
  EXPECT_EQ(eTabKind(p->tabs[0]), kTabLeft);
  EXPECT_EQ(eTabPosition(p->tabs[1]), kTabUnset);
  EXPECT_EQ(selections(), "[a] 0 0");
  eDropMargin(p, 200, 0, 16, true);
  EXPECT_EQ(p->columnWidth, 100);
}

}  // namespace

// The tool palette: its designs and tables, button geometry, what a point issues, the help box,
// tracking of clicks on buttons and pop-ups, and showing, swapping and hiding by preference.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "shell/fake_platform.h"
#include "shell/files/image_resources.h"
#include "shell/menus/macros.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"
#include "shell/palette/palette_placement.h"

namespace {

// Codes drawn from their icon (every other group draws itself).
bool DrawnFromIcon(int32_t code) {
  const int32_t group = code & 0xFF00;
  if (!(code & 0xC000)) return false;
  for (int32_t own : {0x5000, 0x5500, 0x5600, 0x6000, 0x6200, 0x6700, 0x6800, 0x6900})
    if (group == own) return false;
  return code != 0x6400 && !(code >= 0x6808 && code <= 0x680C);
}

std::vector<std::unique_ptr<paldes>> EveryDesign() {
  std::vector<std::unique_ptr<paldes>> all;
  all.push_back(BuiltInPaletteDesign(1));
  all.push_back(BuiltInPaletteDesign(2));
  for (int i = 0; i < kPopupListLength; ++i)
    if (auto d = BuiltInPopupDesign(0x6800 + i)) all.push_back(std::move(d));
  return all;
}

TEST(PaletteTables, SizesCountsAndTheGivenValues) {
  EXPECT_EQ(PaletteCommandInfo().size(), 113u);
  EXPECT_EQ(PaletteCompositeInfo().size(), 70u);
  struct Given {
    int32_t code, icon, help;
  };
  for (const Given& g : {Given{0x6641, 15744, -1}, Given{0x6203, 13136, -1}, Given{0x7001, 16128, 453},
                         Given{0x6300, -1, 118}}) {
    const oPaletteCommandInfo* row = FindPaletteCommand(g.code);
    ASSERT_NE(row, nullptr);
    if (g.icon >= 0) {
      EXPECT_EQ(row->icon, g.icon);
    }
    if (g.help >= 0) {
      EXPECT_EQ(row->help, g.help);
    }
  }
  EXPECT_EQ(FindPaletteComposite(0x4004)->icon, 12368);
  EXPECT_EQ(FindPaletteComposite(0x4202)->icon, 12400);
  EXPECT_STREQ(FindPaletteCommand(0x700F)->name, "Int/Parts");
}

TEST(PaletteTables, EveryCodeOfEveryDesignHasARowAnIconAndAHelpText) {
  for (const auto& d : EveryDesign())
    for (const PaletteButton& b : d->cells) {
      if (!DrawnFromIcon(b.code)) continue;
      PaletteButton copy = b;
      SetDefaultIcon(&copy);
      ASSERT_GT(copy.icon, 0) << std::hex << b.code;
      const int number = 800 + (copy.icon - 0x3000) / 16;
      EXPECT_NE(oFindImageResource("PICT", number), nullptr) << std::hex << b.code << std::dec << " PICT " << number;
    }
  for (const oPaletteCommandInfo& row : PaletteCommandInfo()) {
    if (!row.help) continue;
    bool found = false;
    oGetString(row.help, &found);
    EXPECT_TRUE(found) << std::hex << row.code << std::dec << " help " << row.help;
  }
  for (int32_t code = 0x6900; code <= 0x6906; ++code) EXPECT_EQ(PaletteTitleString(code), 446 + (code & 0xFF));
}

TEST(PaletteDesigns, SizesFacesAndPopupIndexes) {
  struct Size {
    int32_t code, rows, cols, faceRow, faceCol;
  };
  for (const Size& s : {Size{1, 14, 21, -1, -1}, Size{2, 8, 21, -1, -1}}) {
    auto d = BuiltInPaletteDesign(s.code);
    EXPECT_EQ(d->rows, s.rows);
    EXPECT_EQ(d->cols, s.cols);
    EXPECT_EQ(d->faceRow, -1);
  }
  for (const Size& s : {Size{0x6800, 12, 6, 0, 2}, Size{0x6805, 12, 4, 9, 3}, Size{0x6807, 9, 10, 3, 4},
                        Size{0x6808, 2, 2, 2, 1}, Size{0x6813, 6, 12, 0, 9}, Size{0x6830, 6, 4, 3, 1},
                        Size{0x6833, 6, 15, 3, 10}, Size{0x6834, 6, 4, 3, 3}}) {
    auto d = BuiltInPopupDesign(s.code);
    ASSERT_NE(d, nullptr) << std::hex << s.code;
    EXPECT_EQ(d->rows, s.rows);
    EXPECT_EQ(d->cols, s.cols);
    EXPECT_EQ(d->faceRow, s.faceRow);
    EXPECT_EQ(d->faceCol, s.faceCol);
  }
  // Shared designs, and codes without a design (also beyond the list or outside the group).
  EXPECT_EQ(BuiltInPopupDesign(0x6818)->cells.size(), BuiltInPopupDesign(0x6805)->cells.size());
  for (int32_t none : {0x681B, 0x6835, 0x683B, 0x68FF, 0x6900, 0x0000}) EXPECT_EQ(BuiltInPopupDesign(none), nullptr);
  EXPECT_EQ(BuiltInPopupDesign(0x6806)->at(0, 4).code, 0x0F78);
  EXPECT_EQ(BuiltInPopupDesign(0x6833)->at(3, 10).code, 0x6A01);
}

TEST(PaletteDesigns, CopyToTheSameSizeKeepsEveryButton) {
  for (const auto& d : EveryDesign()) {
    auto copy = CopyPalette(*d, d->rows, d->cols);
    ASSERT_EQ(copy->cells.size(), d->cells.size());
    for (size_t i = 0; i < d->cells.size(); ++i) EXPECT_EQ(copy->cells[i].code, d->cells[i].code);
    EXPECT_EQ(copy->faceRow, d->faceRow);
  }
  auto bigger = CopyPalette(*BuiltInPaletteDesign(2), 9, 22);
  EXPECT_EQ(bigger->at(8, 21).code, 0);
  EXPECT_EQ(bigger->at(5, 0).code, 0x7004);
}

TEST(PaletteDesignsDeathTest, ACopyThatLosesAButtonIsAnInternalFault) {
  EXPECT_DEATH(CopyPalette(*BuiltInPaletteDesign(2), 8, 20), "CopyPalette Looses Button");
}

TEST(PaletteGeometry, ButtonExtentsByCode) {
  auto d1 = BuiltInPaletteDesign(1);
  struct Case {
    int32_t row, col, top, height, left, width;
  };
  const Case cases[] = {
      {0, 4, 0, 1, 0, 9},     // a title bar takes its whole run
      {2, 0, 1, 3, 0, 1},     // an ordinary button: three cells high
      {5, 12, 4, 3, 12, 1},   // 0x4608 over rows 4 to 6
      {13, 11, 13, 1, 11, 1}, // a split digit button: one cell
      {9, 17, 7, 3, 17, 1},   // 0x6300 rows 7 to 9
      {12, 16, 11, 3, 16, 1},
  };
  for (const Case& c : cases) {
    int32_t top = 0, height = 0, left = 0, width = 0;
    PaletteButtonExtent(*d1, c.row, c.col, &top, &height, &left, &width);
    EXPECT_EQ(std::vector<int32_t>({top, height, left, width}), std::vector<int32_t>({c.top, c.height, c.left, c.width}))
        << c.row << "," << c.col;
  }
  // The font box of the comments pop-up is six cells wide.
  int32_t top = 0, height = 0, left = 0, width = 0;
  PaletteButtonExtent(*BuiltInPopupDesign(0x6807), 1, 3, &top, &height, &left, &width);
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 3);
}

TEST(PaletteGeometry, WhatAPointIssues) {
  auto d1 = BuiltInPaletteDesign(1);
  struct Case {
    oPoint p;
    bool live;
    int32_t code;
  };
  const int32_t digits = 13 * ButtonYSpacing + 2;
  const Case cases[] = {
      {{11 * 24 + 3, digits}, true, 0x0F34},   // left half of 0x4904 types 4
      {{11 * 24 + 20, digits}, true, 0x0F35},  // right half types 5
      {{9 * 24 + 3, digits}, true, 0x0F30},
      {{14 * 24 + 3, digits}, true, 0x12A5},   // 0x490A: infinity, then the point
      {{14 * 24 + 20, digits}, true, 0x0F2E},
      {{30, 3}, false, 0},                      // a title bar
      {{16 * 24 + 5, 5 * 8}, true, 0x6808},     // a names palette button
      {{-1, 10}, false, 0},
      {{21 * 24 + 1, 10}, false, 0},            // beyond the design
      {{1 * 24 + 5, 2 * 8}, true, 0x7402},
  };
  for (const Case& c : cases) {
    oPaletteHit hit;
    EXPECT_EQ(QualifyLocation(c.p, *d1, nullptr, &hit), c.live) << c.p.x << "," << c.p.y;
    if (c.live) {
      EXPECT_EQ(hit.code, c.code) << c.p.x << "," << c.p.y;
    }
  }
  // The split halves are half a cell each; a pop-up's face cell is inert.
  oPaletteHit hit;
  ASSERT_TRUE(QualifyLocation({11 * 24 + 20, digits}, *d1, nullptr, &hit));
  EXPECT_EQ(hit.zone.left, 11 * 24 + 12);
  // An empty cell of a pop-up issues nothing.
  auto addStuff = BuiltInPopupDesign(0x6828);
  EXPECT_FALSE(QualifyLocation({2 * 24 + 5, 4 * 8}, *addStuff, nullptr, &hit));
  EXPECT_TRUE(hit.inside);
  auto popup = BuiltInPopupDesign(0x680D);
  const oZone bounds{100, 50, 172, 74, 0, 0};
  EXPECT_FALSE(QualifyLocation({100 + 24 + 5, 55}, *popup, &bounds, &hit));
  ASSERT_TRUE(QualifyLocation({100 + 48 + 5, 55}, *popup, &bounds, &hit));
  EXPECT_EQ(hit.code, 0x480A);
  EXPECT_EQ(hit.zone.left, 148);
}

// Random points of every design: a live point lies in its button's zone, which covers its cell, and
// issues that cell's code (split digit buttons: the digit of their half).
TEST(PaletteGeometry, RandomPointsLieInTheButtonTheyIssue) {
  std::mt19937 random(20261215);
  for (const auto& d : EveryDesign()) {
    std::uniform_int_distribution<int32_t> x(-5, d->cols * ButtonXSpacing + 5), y(-5, d->rows * ButtonYSpacing + 5);
    for (int i = 0; i < 400; ++i) {
      const oPoint p{x(random), y(random)};
      oPaletteHit hit;
      if (!QualifyLocation(p, *d, nullptr, &hit)) continue;
      EXPECT_TRUE(p.x >= hit.zone.left && p.x < hit.zone.right && p.y >= hit.zone.top && p.y < hit.zone.bottom);
      const int32_t cell = d->at(p.y / ButtonYSpacing, p.x / ButtonXSpacing).code;
      if ((cell & 0xFF00) == 0x4900) {
        EXPECT_EQ(hit.zone.right - hit.zone.left, ButtonXSpacing / 2);
      } else {
        EXPECT_EQ(hit.code, cell);
      }
      // Every cell of the button's zone holds the same code.
      for (int32_t r = hit.zone.top / ButtonYSpacing; r < hit.zone.bottom / ButtonYSpacing; ++r)
        for (int32_t c = hit.zone.left / ButtonXSpacing; c < (hit.zone.right + ButtonXSpacing - 1) / ButtonXSpacing; ++c)
          EXPECT_EQ(d->at(r, c).code, cell);
    }
  }
}

TEST(PaletteHelp, StringsByCommandTableAndRules) {
  struct Case {
    int32_t code;
    int palette, string;
  };
  const Case cases[] = {
      {0x6300, 1, 118}, {0x7001, 1, 453}, {0x6A01, 1, 110}, {0x0F61, 1, 110}, {0x0000, 1, 117},
      {0x6000, 1, 112}, {0x6003, 2, 111}, {0x5568, 1, 498}, {0x5571, 1, 500}, {0x557A, 1, 501},
      {0x4608, 1, 486}, {0x4810, 2, 488}, {0x6400, 1, 113}, {0x6804, 1, 116}, {0x6804, 2, 491},
      {0x6811, 1, 545}, {0x6811, 2, 561}, {0x6813, 1, 116}, {0x6813, 2, 563}, {0x6820, 2, 529},
      {0x5212, 1, 115}, {0x4900, 1, 497},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PaletteHelpString(c.code, c.palette), c.string) << std::hex << c.code << " palette " << c.palette;
}

TEST(PaletteHelp, TheBoxStaysInsideThePane) {
  struct Case {
    oPoint lp;
    bool popup;
    oZone expected;
  };
  const oZone pop{300, 40, 372, 64, 0, 0}, nearLeft{60, 40, 132, 64, 0, 0};
  const Case cases[] = {
      {{100, 20}, false, {124, 20, 324, 70, 0, 0}},   // to the right of the pointer
      {{400, 20}, false, {176, 20, 376, 70, 0, 0}},   // near the right edge: to the left
      {{100, 100}, false, {124, 57, 324, 107, 0, 0}}, // near the bottom: moved up
      {{0, 0}, true, {95, 40, 295, 90, 0, 0}},        // beside a pop-up, on its left
  };
  for (const Case& c : cases) {
    const oZone box = PaletteHelpBox(c.lp, c.popup ? &pop : nullptr, 504, 112);
    EXPECT_EQ(std::vector<int32_t>({box.left, box.top, box.right, box.bottom}),
              std::vector<int32_t>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << c.lp.x << "," << c.lp.y;
  }
  const oZone box = PaletteHelpBox({0, 0}, &nearLeft, 504, 112);
  EXPECT_EQ(box.left, nearLeft.right + 5);
}


// The palette over the scripted window system, with the notebook's preference in a local.
class PaletteWindow : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    gNeighbours.ActivePaletteNumber = [] { return &preference; };
    gNeighbours.userCommand = [](int code, int) { issued.push_back(code); };
    preference = 1;
    issued.clear();
    CurrentPalNum = 0;
    LastPaletteShown = -1;
    PaletteHasChanged = 0;
    ThePaletteZone = {};
    StartPalette();
    document = newWindow();
    oActiveWindow = document;
  }
  void TearDown() override {
    gNeighbours.ActivePaletteNumber = nullptr;
    gNeighbours.userCommand = nullptr;
    oActiveWindow = nullptr;
    ShellTest::TearDown();
  }
  PalettePane& pane() { return *ThePalettePane; }

  static inline int32_t preference = 1;
  static inline std::vector<int> issued;
  oWindow* document = nullptr;
};

TEST_F(PaletteWindow, MenuChoicesShowSwapAndHide) {
  ActualizePalette();
  ASSERT_NE(ThePaletteWin, nullptr);
  EXPECT_EQ(ThePaletteDesign->rows, 14);
  SetActivePalette(2);
  ASSERT_NE(ThePaletteWin, nullptr);
  EXPECT_EQ(preference, 2);
  EXPECT_EQ(ThePaletteDesign->rows, 8);
  // The design shown, chosen again, hides the palette.
  SetActivePalette(2);
  EXPECT_EQ(ThePaletteWin, nullptr);
  EXPECT_EQ(preference, 0);
  // The toggle command shows design 1 whatever was shown before.
  TogglePalette();
  ASSERT_NE(ThePaletteWin, nullptr);
  EXPECT_EQ(preference, 1);
  EXPECT_EQ(ThePaletteDesign->rows, 14);
  TogglePalette();
  EXPECT_EQ(ThePaletteWin, nullptr);
}

// Shown over the active document, the palette moves the document's top below its own bottom
// edge; hidden again, the document grows back up to where the palette stood.
TEST_F(PaletteWindow, ShowingAndHidingMoveTheDocumentAroundThePalette) {
  oWindow* doc = newWindow(kDocumentWindowFlags, {600, 100, 1000, 700, 0, 0});
  oActiveWindow = doc;
  ActualizePalette();
  ASSERT_NE(ThePaletteWin, nullptr);
  oZone palette, w;
  ThePaletteWin->getLocation(&palette);
  doc->getLocation(&w);
  EXPECT_EQ(w.top, palette.bottom + gap.bottom + gap.top);
  EXPECT_EQ(w.bottom, 700);
  EXPECT_EQ(doc->zone.bottom - doc->zone.top, w.bottom - w.top) << "the window's panes were told";
  SetActivePalette(1);
  ASSERT_EQ(ThePaletteWin, nullptr);
  doc->getLocation(&w);
  EXPECT_EQ(w.top, palette.top - 12 + gap.top);
  EXPECT_EQ(w.bottom, 700);
}

TEST_F(PaletteWindow, ClosingThePaletteTurnsThePreferenceOff) {
  ActualizePalette();
  ASSERT_NE(ThePaletteWin, nullptr);
  EXPECT_EQ(ThePaletteWin->close(), 1);
  EXPECT_EQ(ThePaletteWin, nullptr);
  EXPECT_EQ(preference, 0);
  ActualizePalette();
  EXPECT_EQ(ThePaletteWin, nullptr);
}

TEST_F(PaletteWindow, AReleaseOnTheButtonIssuesItsCodeAndOffItNothing) {
  ActualizePalette();
  oPaletteHit hit;
  ASSERT_TRUE(QualifyLocation({1 * 24 + 5, 16}, *ThePaletteDesign, nullptr, &hit));
  const oPoint on{1 * 24 + 5, 16}, off{300, 100};
  struct Case {
    std::vector<oPoint> path;
    bool issues;
  };
  for (const Case& c : {Case{{on}, true}, Case{{off}, false}, Case{{off, on}, true}, Case{{on, off}, false}}) {
    issued.clear();
    pane().clickHit = hit;
    pane().invertThere = true;
    for (size_t i = 0; i + 1 < c.path.size(); ++i) pane().buttonDrag(c.path[i]);
    pane().buttonRelease(c.path.back());
    EXPECT_EQ(issued, c.issues ? std::vector<int>{0x7402} : std::vector<int>{});
    EXPECT_FALSE(pane().invertThere);
  }
}

// A click on a button with a corner mark (released on the face the pop-up opens under) issues
// the command the face shows; released on the item right of the face, that item's command.
TEST_F(PaletteWindow, APopupIssuesTheButtonReleasedOnAndItsFaceTheCommandItShows) {
  ActualizePalette();
  const struct {
    oPoint at;  // on the button in design 1
    int popup, face, third;
  } buttons[] = {{{9 * 24 + 5, 64}, 0x680D, 0x480A, 0x480A}, {{10 * 24 + 5, 64}, 0x680E, 0x480E, 0x4812},
                 {{11 * 24 + 5, 16}, 0x680F, 0x4303, 0x4303}, {{9 * 24 + 5, 37}, 0x6810, 0x4809, 0x4809},
                 {{10 * 24 + 5, 37}, 0x6811, 0x4600, 0x4816}, {{11 * 24 + 5, 37}, 0x6812, 0x4800, 0x4815}};
  for (const auto& b : buttons) {
    oPaletteHit hit;
    ASSERT_TRUE(QualifyLocation(b.at, *ThePaletteDesign, nullptr, &hit));
    ASSERT_EQ(hit.code, b.popup);
    issued.clear();
    pane().openPopup(hit);
    ASSERT_NE(pane().clickDesign, nullptr);
    const oZone z = pane().popupBounds;
    pane().popupRelease({z.left + 24 + 5, z.top + 5});
    EXPECT_EQ(pane().clickDesign, nullptr);
    pane().openPopup(hit);
    pane().popupDrag({z.left + 48 + 5, z.top + 5});
    EXPECT_TRUE(pane().invertThere);
    pane().popupRelease({z.left + 48 + 5, z.top + 5});
    EXPECT_EQ(issued, (std::vector<int>{b.face, b.third})) << std::hex << b.popup;
  }
}

// A pop-up opens in a borderless window of its own over its button, so that one longer than the
// palette shows whole; the window goes with the release.
TEST_F(PaletteWindow, APopupHasAWindowOfItsOwnOverItsButton) {
  ActualizePalette();
  oPaletteHit hit;
  ASSERT_TRUE(QualifyLocation({9 * 24 + 5, 8 * 8}, *ThePaletteDesign, nullptr, &hit));
  const size_t windows = fake.front.size();
  pane().openPopup(hit);
  ASSERT_EQ(fake.front.size(), windows + 1);
  oPlatformWindow* popup = nullptr;
  for (oPlatformWindow* w : fake.front)
    if (w != ThePaletteWin->platformWindow() && w != document->platformWindow()) popup = w;
  ASSERT_NE(popup, nullptr);
  const oZone b = pane().popupBounds;
  const oZone palette = ThePaletteWin->platformWindow()->contentRect();
  const oZone at = popup->contentRect();
  EXPECT_EQ(at.left, palette.left + b.left - 2 * ButtonBeveling);
  EXPECT_EQ(at.top, palette.top + b.top - 2 * ButtonBeveling);
  EXPECT_EQ(at.bottom - at.top, b.bottom - b.top + 8 * ButtonBeveling);
  EXPECT_EQ(popup->kind, 100 + (kWindowFloating | kWindowPopup));
  pane().popupRelease({b.left + 48 + 5, b.top + 5});
  EXPECT_EQ(fake.front.size(), windows);
}

// A notebook's key binding can name any 0x50nn code: without a macro it beeps and inserts nothing.
TEST_F(ShellTest, AMacroCodeWithoutAMacroBeepsAndGivesNothing) {
  DisposeMacros();
  EXPECT_EQ(FindMacro(0x5001), nullptr);
  EXPECT_EQ(FindMacroEquiv(0x5001), nullptr);
  EXPECT_EQ(fake.beeps, 1);
}

}  // namespace

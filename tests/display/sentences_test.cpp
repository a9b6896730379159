// Sentences of wordy statements, statement icons and the dialog widgets that show and click math
// objects.
#include <algorithm>
#include <array>
#include <vector>

#include "display/display_fixture.h"
#include "display/window/pixel_cache.h"
#include "display/math/size_draw.h"
#include "display/statements/sentences.h"
#include "display/statements/statement_icons.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/popup_record.h"
#include "shell/fake_platform.h"
#include "shell/windows/widget.h"

namespace {

// Records images and strings drawn.
struct IconRecorder : TextRecorder {
  std::vector<std::pair<int32_t, oZone>> images;
  void stretchImage(int32_t id, const oZone* z) override { images.push_back({id, *z}); }
  void drawString(const char* s, int font, int32_t x, int32_t y) override { texts.push_back({s, font, x, y}); }
};

class SentenceTest : public DisplayTest {
 protected:
  const int32_t icons[3] = {13216, 13200, 13184};
  LineStart lines[kSentenceMaxLines];
  int32_t run(int n) { return 6 * n; }  // the fixed font's width of n characters
};

TEST_F(SentenceTest, FitsOnOneLineAndPlacesItsPieces) {
  Obj** x = keep(Sym("x"));
  const void* args[] = {icons, x};
  dwSizeText(dOne, "&1iLet &2t be", 500, 3, lines, args);
  EXPECT_EQ(lines[0].offset, 0);
  EXPECT_EQ(lines[1].offset, -1);
  EXPECT_EQ(lines[2].offset, -1);
  // The name follows the icon and the words "Let ", its axis on the line's axis.
  EXPECT_EQ((*x)->zone.left, dOne + dIconSize + run(4));
  EXPECT_EQ((*x)->zone.top + (*x)->zone.axis, lines[0].y);
  EXPECT_EQ(tWidth, dOne + dIconSize + run(4) + W(x) + run(3));
  EXPECT_EQ(tMath, lines[0].y - dOne);
}

TEST_F(SentenceTest, WrapsAtSlotsWithAnIndentAndNeverOnTheLastLine) {
  Obj** a = keep(Sym("a"));
  Obj** b = keep(Sym("b"));
  Obj** c = keep(Sym("c"));
  const void* args[] = {icons, a, b, c};
  const std::string words(30, 'w');  // 180 units: two runs never share a 192-unit line
  const std::string text = "&1i" + words + "&2t" + words + "&3t" + words + "&4t";
  dwSizeText(dOne, text, 100, 2, lines, args);
  // a does not fit after the first run: line 2 starts at its slot, indented two icons.
  EXPECT_EQ(lines[1].offset, static_cast<int16_t>(text.find("&2t")));
  EXPECT_EQ((*a)->zone.left, 2 * dIconSize);
  // The last allowed line holds everything left, however wide.
  EXPECT_EQ((*b)->zone.left, 2 * dIconSize + W(a) + run(30));
  EXPECT_EQ((*c)->zone.top + (*c)->zone.axis, lines[1].y);
  EXPECT_GT(tWidth, 400);
  EXPECT_GT(tHeight, lines[1].y);
}

TEST_F(SentenceTest, AFirstPieceWiderThanTheLimitStaysOnTheFirstLine) {
  Obj** x = keep(Sym("x"));
  const void* args[] = {icons, x};
  const std::string text = "&1i" + std::string(60, 'w') + "&2t";
  dwSizeText(dOne, text, 100, 3, lines, args);
  EXPECT_EQ(lines[0].offset, 0);
  EXPECT_EQ(lines[1].offset, static_cast<int16_t>(text.find("&2t")));  // the object wraps
  EXPECT_EQ((*x)->zone.left, 2 * dIconSize);
  EXPECT_EQ(lines[2].offset, -1);
}

TEST_F(SentenceTest, TwoDigitSlotsAndBadSlots) {
  std::array<popm, 12> popups{};
  std::vector<const void*> args;
  for (popm& p : popups) {
    p.menu = 180;
    p.code = 180 << 8 | 1;
    p.value = 1;
    p.zone = oZone{-5, -5, -5, -5, 0, 0};
    args.push_back(&p);
  }
  dwSizeText(dOne, "x &12p", 500, 1, lines, args);
  EXPECT_EQ(popups[11].zone.left, dOne + run(2));
  EXPECT_GT(popups[11].zone.right, popups[11].zone.left);
  EXPECT_EQ(popups[0].zone.left, -5);  // argument 1 untouched
  // Damaged templates end in a numbered error, never a quit.
  EXPECT_EQ(oCatchError([&] { dwSizeText(dOne, "ab &1q", 500, 1, lines, args); }), kErrBadInput);
  EXPECT_EQ(oCatchError([&] { dwSizeText(dOne, "ab &13p", 500, 1, lines, args); }), kErrBadInput);
}

TEST_F(SentenceTest, DrawsEachLineAndStopsAtUnusedEntries) {
  Obj** x = keep(Sym("x"));
  const void* args[] = {icons, x};
  const std::string text = "&1iLet &2t be" + std::string(40, 'w') + "&1i";
  dwSizeText(dOne, text, 100, 3, lines, args);
  ASSERT_EQ(lines[2].offset, -1);
  IconRecorder port;
  SetDrawPort(&port);
  tWhere = oZone{100, 200, 600, 300, 0, 0};
  VisDrawArea = oZone{0, 0, 2000, 2000, 0, 0};
  dwDrawText(text, 3, lines, args);
  ASSERT_EQ(port.texts.size(), 3u);  // "Let ", x, the long run
  EXPECT_EQ(port.texts[0].text, "Let ");
  EXPECT_EQ(port.texts[0].x, 100 + dOne + dIconSize);
  EXPECT_EQ(port.texts[0].y, 200 + lines[0].y + dSmallSize / 4);
  ASSERT_EQ(port.images.size(), 2u);
  EXPECT_EQ(port.images[0].first, icons[0]);
  EXPECT_EQ(port.images[0].second.left, 100 + dOne);
  EXPECT_EQ(port.images[0].second.top, 200 + lines[0].y - dIconHalf);
  SetDrawPort(nullptr);
}

// A vector in a statement's sentence keeps its parentheses; once the statement's layout has taken
// them out of the vector's zone, the words after it still start past the closing one.
TEST_F(SentenceTest, WordsAfterAVectorStartPastItsClosingParenthesis) {
  Obj** s = keep(NewObj('L', 0));
  Obj** v = nList(Sym("x"), Sym("y"));
  InsertObj(s, 0, v);
  const void* args[] = {icons, v};
  const std::string text = "&1iPoints &2t from";
  dwSizeText(dOne, text, 500, 1, lines, args);
  const int32_t w = ExtraParens(s, v);
  ASSERT_GT(w, 0);
  const int32_t laidOutRight = (*v)->zone.right;
  UnSizeParens(s, v);  // as the statement's own layout does
  TextsOnlyPort rec;
  SetDrawPort(&rec);
  tWhere = oZone{100, 200, 600, 300, 0, 0};
  VisDrawArea = oZone{0, 0, 2000, 2000, 0, 0};
  dwDrawText(text, 1, lines, args);
  SetDrawPort(nullptr);
  const auto from = std::find_if(rec.texts.begin(), rec.texts.end(), [](const auto& t) { return t.text == " from"; });
  ASSERT_NE(from, rec.texts.end());
  EXPECT_EQ(from->x, 100 + laidOutRight);
  EXPECT_EQ(from->x, 100 + (*v)->zone.right + w);
}

TEST_F(SentenceTest, dwDrawOfAStatementWithoutLayoutDrawsNothing) {
  Obj** s = keep(NewObj('B', 0));
  (*s)->count = 0;
  (*s)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  IconRecorder port;
  SetDrawPort(&port);
  lines[0] = {0, 10};
  const void* args[] = {icons};
  dwDraw(s, 300, 1, lines, args);
  EXPECT_TRUE(port.texts.empty());
  EXPECT_TRUE(port.images.empty());
  SetDrawPort(nullptr);
}

TEST_F(SentenceTest, IconSizeFollowsTheMainSizeAndTheIconMode) {
  struct Case {
    int32_t mainSize, iconMode;
    int32_t prop, graph;  // ids drawn by DrawPropIcon and DrawGraphIcon, 0 none
  } cases[] = {{12, 3, 13216, 13216}, {14, 2, 13200, 13200}, {12, 4, 0, 13216}, {12, 1, 0, 0}};
  for (const Case& c : cases) {
    prefs.fontSize[0] = c.mainSize;
    prefs.iconMode = c.iconMode;
    SetUpdatePrefs(&prefs);
    SetSizePort(port.get());
    IconRecorder rec;
    SetDrawPort(&rec);
    oZone z{0, 0, 0, 0, 0, 0};
    SizePropIcon(&z);
    EXPECT_EQ(z.right, dIconSize);
    DrawPropIcon(icons[0], icons[1], icons[2], &z);
    EXPECT_EQ(rec.images.empty() ? 0 : rec.images[0].first, c.prop) << c.mainSize << " " << c.iconMode;
    rec.images.clear();
    DrawGraphIcon(icons[0], icons[1], icons[2], &z);
    EXPECT_EQ(rec.images.empty() ? 0 : rec.images[0].first, c.graph) << c.mainSize << " " << c.iconMode;
    SetDrawPort(nullptr);
  }
}

// On a screen of two or more device pixels per point the next larger picture fills the icon's zone.
TEST_F(SentenceTest, IconsOfAWindowOfMorePixelsPerPointAreTheLargerPictures) {
  struct IconWidget : oDlgWidget {
    std::vector<int32_t> images;
    void stretchImage(int32_t id, const oZone*) override { images.push_back(id); }
    void setPort() override {}
    void unsetPort() override {}
  };
  struct Case {
    int32_t mainSize;
    double ratio;
    int32_t drawn;
  } cases[] = {{12, 1, 13216}, {12, 2, 13200}, {14, 1, 13200}, {14, 2, 13184}, {14, 4, 13184}};
  for (const Case& c : cases) {
    prefs.fontSize[0] = c.mainSize;
    prefs.iconMode = 3;
    SetUpdatePrefs(&prefs);
    SetSizePort(port.get());
    FakeWindow window(oZone{0, 0, 100, 100, 0, 0});
    window.ratio = c.ratio;
    IconWidget widget;
    widget.host = &window;
    SetDrawPort(&widget);
    oZone z{0, 0, 0, 0, 0, 0};
    SizePropIcon(&z);
    DrawPropIcon(icons[0], icons[1], icons[2], &z);
    EXPECT_EQ(widget.images, std::vector<int32_t>{c.drawn}) << c.mainSize << " at " << c.ratio;
    SetDrawPort(nullptr);
  }
}

// A dialog widget whose tracking replays scripted pointer positions.
struct ScriptedWidget : oDlgWidget {
  std::vector<oPoint> drags;
  oPoint up{};
  ScriptedWidget() { zone = oZone{0, 0, 40, 20, 0, 0}; }
  void track(const oTrackProc& drag, const oTrackProc& release, const oTrackProc&, unsigned char) override {
    for (oPoint p : drags) drag(&p);
    release(&up);
  }
  void setPort() override {}
  void unsetPort() override {}
};

TEST_F(SentenceTest, WidgetClickActsAsAPushButton) {
  struct Case {
    std::vector<oPoint> drags;
    oPoint up;
    bool enabled, pressed;
  } cases[] = {
      {{{5, 5}}, {10, 10}, true, true},                  // released inside
      {{{5, 5}, {80, 80}}, {90, 90}, true, false},       // dragged out and released outside
      {{{80, 80}, {5, 5}}, {90, 90}, true, false},       // last drag inside, released outside
      {{}, {10, 10}, false, false},                      // refused by its enable procedure
  };
  for (const Case& c : cases) {
    ScriptedWidget w;
    w.drags = c.drags;
    w.up = c.up;
    oDialogStatus = -1;
    const bool enabled = c.enabled;
    static bool sEnabled;
    sEnabled = enabled;
    EXPECT_EQ(DoWidgetClick([](int) { return sEnabled; }, &w, 6), c.pressed);
    EXPECT_EQ(oDialogStatus, c.pressed ? 7 : -1);
    EXPECT_EQ(buttonOn, 0);  // never left shown pressed
  }
}

TEST_F(SentenceTest, DialogWidgetObjSitsCentredOrAtTheLeftAndLeavesNoState) {
  IconRecorder rec;
  rec.zone = oZone{0, 0, 30, 40, 0, 0};
  const oZone area{1, 2, 3, 4, 0, 0};
  VisDrawArea = area;
  Obj** saved = DialogWidgetObj;
  Obj** wide = keep(Sym("abcdefghij"));  // wider than the item
  DialogWidgetObj = wide;
  DrawDialogWidgetObj(&rec);
  ASSERT_FALSE(rec.texts.empty());
  EXPECT_LE(rec.texts[0].x, 4);  // dx = 0: only the name's own margin
  EXPECT_EQ(VisDrawArea.left, area.left);
  EXPECT_EQ(VisDrawArea.bottom, area.bottom);
  EXPECT_EQ(SizePort, port.get());
  rec.texts.clear();
  DialogWidgetObj = keep(Sym("x"));
  DrawDialogWidgetObj(&rec);
  ASSERT_FALSE(rec.texts.empty());
  EXPECT_GT(rec.texts[0].x, 8);
  DialogWidgetObj = saved;
}

TEST_F(SentenceTest, AnErrorMessageDrawsItsExpressionCentredInItsItem) {
  IconRecorder rec;
  rec.zone = oZone{0, 0, 300, 200, 0, 0};
  oZone item{100, 50, 160, 80, 0, 0};
  SetErrorNObj(keep(Sym("x")));
  ASSERT_NE(oErrorAux, nullptr);
  oErrorAux(&rec, &item);
  ResetErrorNObj();
  ASSERT_EQ(rec.texts.size(), 1u);
  EXPECT_GT(rec.texts[0].x, 110);
  EXPECT_LT(rec.texts[0].x, 150);
  EXPECT_EQ(SizePort, port.get());
}

}  // namespace

// Editing around the nodes: traversal and character search, the edit protocol, colours, typing a
// text, copies, clicks and drags, tweaks, and the font, size and style commands.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "editor/editing/clicks.h"
#include "editor/editing/edit_copy.h"
#include "editor/editor_host_services.h"
#include "editor/editor_services.h"
#include "editor/embedded_object_services.h"
#include "editor/encoding/encoding_reader.h"
#include "editor/editing/font_commands.h"
#include "editor/editing/highlight.h"
#include "editor/layout/layout.h"
#include "editor/install.h"
#include "editor/editing/traversal.h"
#include "editor/editing/tweaks.h"
#include "editor/nodes/ufo.h"
#include "editor/editing/undo.h"
#include "editor_fixture.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/pixel_map.h"
#include "platform/pixel_map.h"
#include "platform/qt_test_app.h"

namespace {

// What the fake services saw.
struct Seen {
  int beeps = 0;
  eMouseState mouse;
  void* clipboardUFO = nullptr;
};
Seen seen;

class EditingTest : public EditorFixture {
 protected:
  std::unique_ptr<oPixMap> canvas;
  void SetUp() override {
    EditorFixture::SetUp();
    mEnsureTestApp();
    seen = Seen{};
    const oZone z{0, 0, 600, 200, 0, 0};
    canvas.reset(oNewPixMap(&z, 16, kPixMap32));
    gEditorServices = eEditorServices{};
    gEditorServices.mouse = [] { return seen.mouse; };
    gShellHooks.beep = [](int) { ++seen.beeps; };
  }
  void TearDown() override {
    gEditorServices = eEditorServices{};
    gShellHooks.beep = nullptr;
    eOrigin = oPoint{0, 0};
    EditorFixture::TearDown();
  }
  void layOut() { SizeExpr(root, canvas.get(), 0, 0, 0); }
  void select(esel s) {
    ctx.list[0] = s;
    ctx.list[1] = esel{};
  }
  // A press and release at (x, y) in the widget.
  void clickAt(int32_t x, int32_t y) {
    eMakeCurrent(&ctx, canvas.get());
    oPoint p{x, y};
    ExprClick(&p);
  }
};

// ---- Traversal ----

TEST_F(EditingTest, ColouringThreeMiddleCharactersSplitsTheWordAndKeepsThemSelected) {
  build({Word("abcdefg")});
  select(esel{row()->get(0), 2, 5, 0, 0});
  command([](esel* s) { SetColor(s, 0xE0); });
  EXPECT_EQ(Describe(row()), "[ab cde fg]");
  EXPECT_EQ(row()->get(1)->colour, 0xE0);
  EXPECT_EQ(row()->get(0)->colour, 0);
  EXPECT_EQ(row()->get(2)->colour, 0);
  EXPECT_EQ(selections(), "[ab cde fg] 1 2");  // not merged back: the colours differ
}

TEST_F(EditingTest, AWholeRowIsVisitedBeforeItsChildren) {
  build({Word("ab"), eNewPseudo('s', nullptr, 0), Word("c")});
  static std::vector<std::string> visited;
  visited.clear();
  esel whole{row(), 0, 3, 0, 0};
  row()->traverseSel(&whole, 0, 1, [](eExpr* n) { visited.push_back(Describe(n)); }, nullptr, nullptr);
  EXPECT_EQ(visited, (std::vector<std::string>{"[ab _ c]", "ab", "_", "c"}));
  // a caret calls only the empty procedure
  static int empties;
  empties = 0;  // also when the test runs again in the same process
  esel caret{row(), 1, 1, 0, 0};
  row()->traverseSel(&caret, 0, 1, [](eExpr*) { ADD_FAILURE(); }, nullptr, [](esel*) { ++empties; });
  EXPECT_EQ(empties, 1);
  EXPECT_DEATH(eNewPseudo('s', nullptr, 0)->traverseSel(&caret, 0, 0, nullptr, nullptr, nullptr),
               "Orvanta assertion: eChar::traverseSel");
}

TEST_F(EditingTest, MatrixBlocksAreVisitedCellByCell) {
  eSimpMatrix* m = eNewMatrix(2, 2);
  const char* names[] = {"p", "q", "r", "s"};
  for (int i = 0; i < 4; ++i) m->setMat(i / 2, i % 2, Row({Word(names[i])}));
  build({m});
  static std::string visited;
  visited.clear();
  esel column{m, 1, 2, 0, 2};  // the second column
  m->traverseSel(&column, 0, 1, nullptr, [](eChar* c) { visited += static_cast<eWord*>(c)->text(); }, nullptr);
  EXPECT_EQ(visited, "qs");
}

TEST_F(EditingTest, WhereCharFindsCharactersOrTheMiddle) {
  build({Word("x"), eNewPseudo('s', nullptr, 0), Word("=2")});
  layOut();
  const int32_t x = row()->get(0)->zone.right - row()->get(0)->zone.left;
  const int32_t space = row()->get(1)->zone.right - row()->get(1)->zone.left;
  EXPECT_EQ(WhereChar(row(), '='), x + space);
  EXPECT_EQ(WhereChar(row(), ' '), x);
  EXPECT_EQ(WhereChar(row(), '+'), (row()->zone.right - row()->zone.left) / 2);
  eOwned hbar(eNewPseudo('h', nullptr, 0)), tab(eNewPseudo('T', nullptr, 0));
  EXPECT_EQ(hbar->whereChar('h'), 0);
  EXPECT_EQ(tab->whereChar(' '), -7777);
  eOwned paren(Word(")")), letter(Word("a"));
  EXPECT_TRUE(paren->isPunctuation());
  EXPECT_FALSE(letter->isPunctuation());
}

// ---- Protocol, colours, typing, copies ----

TEST_F(EditingTest, PastedTextTypesNoLineBreaksInOneSnapshot) {
  eInsertText("ab\r\ncd", 6);
  EXPECT_EQ(Describe(row()), "[abcd]");
  EXPECT_NE(undoTree, nullptr);  // the snapshot taken before the paste
  EXPECT_EQ(kBulkMode, 0);
}

TEST_F(EditingTest, FourSelectionsOrTypingAheadSkipTheImmediateRedraw) {
  eSimpMatrix* m = eNewFilledMatrix(1, 4);
  build({m});
  for (int i = 0; i < 3; ++i) eSelect(m->getMat(0, i), 0, 0);
  PrePreModify(0);
  EXPECT_EQ(fastermode, 0);
  eSelect(m->getMat(0, 3), 0, 0);
  PrePreModify(0);
  EXPECT_EQ(fastermode, 1);
  ctx.list[0] = esel{};
  gEditorServices.userAnxious = [] { return true; };
  int skipped = 0;
  for (int i = 0; i < 8; ++i) {
    PrePreModify(0);
    skipped += fastermode;
  }
  EXPECT_EQ(skipped, 6);  // three keystrokes of four
}

TEST_F(EditingTest, AChangedLeafIsRedrawnAtOnce) {
  build({Word("ab")});
  layOut();
  eMakeCurrent(&ctx, canvas.get());
  gEditorHostHooks.postLazyModify = [](eExpr*) { return true; };
  PostModify(row()->get(0));
  gEditorHostHooks.postLazyModify = nullptr;
  const QImage& image = static_cast<mGWorld*>(canvas.get())->image;
  bool inked = false;
  for (int y = 0; y < 20 && !inked; ++y)
    for (int x = 0; x < 20 && !inked; ++x) inked = image.pixel(x, y) != QColor(Qt::white).rgb();
  EXPECT_TRUE(inked);
}

TEST_F(EditingTest, TheColourForNewMaterial) {
  eWord* red = eNewWord("rr", 0, &TheZeroTypeStyle, 0xE0);
  build({Word("a"), red});
  struct Case { esel sel; int colour; } cases[] = {
      {{red, 1, 1, 0, 0}, 0xE0},       // inside a word
      {{red, 0, 0, 0, 0}, 0},          // at its start: the child before it
      {{row(), 2, 2, 0, 0}, 0xE0},     // after a child
      {{row(), 0, 0, 0, 0}, 0},        // at a row's start: its first child
      {{row(), 1, 2, 0, 0}, 0xE0},     // a range: the first node met
  };
  for (auto& c : cases) EXPECT_EQ(GetSelColor(&c.sel), c.colour) << c.sel.a;
  ctx.typingColour = 0x1C;
  EXPECT_EQ(GetSelColor(&cases[0].sel), 0x1C);
}

TEST_F(EditingTest, CopyPutsTheSelectionsSideBySide) {
  oTheClipboard().clear();  // whatever an earlier test copied
  eDoCopy(0, 0, 1);  // no range selected: a caret copies nothing
  EXPECT_FALSE(oTheClipboard().has(kTextFlavour));
  eSimpMatrix* m = eNewMatrix(1, 2);
  m->setMat(0, 0, Row({Word("ab")}));
  m->setMat(0, 1, Row({Word("cd")}));
  build({m});
  eSelect(m->getMat(0, 0)->get(0), 0, 1);
  eSelect(m->getMat(0, 1)->get(0), 1, 2);
  eDoCopy(0, 0, 1);
  // The expression flavour reads back as the collected row (side-by-side words read as one);
  // the plain text (the default catalogue) is the letters followed by the same encoding.
  const std::string encoding = oTheClipboard().data(kExprFlavour);
  eOwned back(TextToTree(encoding.data(), static_cast<long>(encoding.size())));
  ASSERT_NE(back.get(), nullptr);
  EXPECT_EQ(Describe(back.get()), "[ad]");
  EXPECT_EQ(oTheClipboard().data(kTextFlavour), "ad" + encoding);
  oTheClipboard().clear();
  eDoCopy(0, 0, 0);
  EXPECT_FALSE(oTheClipboard().has(kExprFlavour));
  EXPECT_TRUE(oTheClipboard().has(kTextFlavour));
}

TEST_F(EditingTest, ALonePictureIsCopiedAsItself) {
  gEditorServices.setClipboardUFO = [](void* object, unsigned char, int) { seen.clipboardUFO = object; };
  gEmbeddedObjectServices.duplicate = [](void* o) { return o; };
  static int picture = 7;
  build({Word("a"), eNewUFO(&picture, nullptr, 0)});
  eSelect(row(), 1, 2);
  eDoCopy(0, 0, 1);
  EXPECT_EQ(seen.clipboardUFO, &picture);
  gEmbeddedObjectServices = eUFOServices{};
  // without a clipboard for pictures, copying as a picture says the part is not available
  gEditorServices.setClipboardUFO = nullptr;
  eSelect(row(), 0, 1);
  ctx.list[0] = esel{row(), 0, 1, 0, 0};
  EXPECT_EQ(oCatchError([] { eDoCopy(0, 1, 0); }), kErrNotAvailable);
}

// ---- Clicks and drags ----

TEST_F(EditingTest, ASpaceIsClickedByQuarters) {
  tsts big = TheZeroTypeStyle;
  big.size = 48;
  build({Word("a"), eNewPseudo('s', &big, 0), Word("b")});
  layOut();
  const oZone z = row()->get(1)->zone;
  const int32_t w = z.right - z.left, y = z.top + 2;
  struct Case { int32_t x; const char* sel; } cases[] = {
      {z.left + w / 8, "[a _ b] 1 1"}, {z.left + w / 2, "[a _ b] 1 2"}, {z.right - w / 8, "[a _ b] 2 2"}};
  for (const Case& c : cases) {
    clickAt(c.x, y);
    EXPECT_EQ(selections(), c.sel) << c.x;
  }
}

TEST_F(EditingTest, DragsPullOutsidePointsOntoTheExpression) {
  build({Word("a"), eNewFraction(Row({Word("x")}), Row({Word("y")})), Word("b")});
  layOut();
  eMakeCurrent(&ctx, canvas.get());
  oPoint press{1, row()->zone.axis};
  ExprClick(&press);
  EXPECT_EQ(selections(), "a 0 0");
  downpt = press;
  draggingsel = ctx.list[0];
  oPoint below{5, 500};
  drag(&below);
  EXPECT_EQ(draggingsel.expr, row());
  EXPECT_EQ(draggingsel.a, 0);
  EXPECT_EQ(draggingsel.b, 3);
  oPoint above{300, -50};
  downpt = oPoint{row()->zone.right - 1, row()->zone.axis};
  drag(&above);
  EXPECT_EQ(draggingsel.expr, row());
  EXPECT_EQ(draggingsel.a, 0);
}

TEST_F(EditingTest, ShiftClickInsideASelectionDeselectsItAndDoubleClickSelectsTheWord) {
  build({Word("abc"), eNewPseudo('s', nullptr, 0), Word("d")});
  layOut();
  eMakeCurrent(&ctx, canvas.get());
  eSetWhere(row()->get(0));
  const int32_t x = (eWhere.left + eWhere.right) / 2, y = eWhere.top + 2;
  seen.mouse.doubleClick = true;
  ctx.typingColour = 0xE0;
  clickAt(x, y);
  EXPECT_EQ(selections(), "abc 0 3");
  EXPECT_EQ(ctx.typingColour, -1);  // a click forgets the pending typing colour
  seen.mouse = eMouseState{};
  seen.mouse.shift = true;
  clickAt(x, y);
  EXPECT_EQ(selections(), "");
}

TEST_F(EditingTest, AMovieControllerTakesTheClick) {
  static int movie = 1;
  gEmbeddedObjectServices.info = [](void*) { return eUFOInfo{40, 30, 20}; };
  gEmbeddedObjectServices.click = [](void*, oGraphPort*, int32_t, int32_t, oPoint*, void (*)(eExpr*), eExpr*) {
    return true;
  };
  build({eNewUFO(&movie, nullptr, 0)});
  layOut();
  clickAt(10, 10);
  EXPECT_EQ(selections(), "");
  gEmbeddedObjectServices.click = [](void*, oGraphPort*, int32_t, int32_t, oPoint*, void (*)(eExpr*), eExpr*) {
    return false;
  };
  clickAt(20, 10);  // the middle of a picture that did not take the click selects it
  EXPECT_EQ(selections(), "[T()] 0 1");
  gEmbeddedObjectServices = eUFOServices{};
}

// ---- Tweaks ----

TEST_F(EditingTest, NudgesAddOneScreenUnitAndStopAtHalfTheFontSize) {
  build({Word("x"), eNewPseudo('s', nullptr, 0)});
  layOut();
  select(esel{row(), 0, 1, 0, 0});
  for (int i = 0; i < 40; ++i) command([](esel* s) { DoTweak(s, 1, 0); });
  EXPECT_EQ(row()->get(0)->tweakX, kTweakLimit);
  for (int i = 0; i < 80; ++i) command([](esel* s) { DoTweak(s, 0, -1); });
  EXPECT_EQ(row()->get(0)->tweakY, -kTweakLimit);
}

TEST_F(EditingTest, NudgingPartOfAWordSplitsItAndUntweakingMergesItAgain) {
  build({Word("abcdefg")});
  layOut();
  select(esel{row()->get(0), 2, 5, 0, 0});
  command([](esel* s) { DoTweak(s, 1, 0); });
  EXPECT_EQ(Describe(row()), "[ab cde fg]");
  EXPECT_GT(row()->get(1)->tweakX, 0);
  command([](esel* s) { DoUntweak(s, 0); });
  EXPECT_EQ(Describe(row()), "[abcdefg]");
}

TEST_F(EditingTest, CommandShiftDragResetsTweaksDeepOnlyWithOption) {
  eFraction* f = eNewFraction(Row({Word("x")}), Row({Word("y")}));
  build({f, eNewPseudo('s', nullptr, 0)});
  f->tweakX = 5;
  f->get(0)->get(0)->tweakX = 7;
  select(esel{row(), 0, 1, 0, 0});
  seen.mouse.command = seen.mouse.shift = true;
  oPoint p{0, 0};
  DoDragTweak(&p);
  EXPECT_EQ(f->tweakX, 0);
  EXPECT_EQ(f->get(0)->get(0)->tweakX, 7);
  f->tweakX = 5;
  seen.mouse.option = true;
  DoDragTweak(&p);
  EXPECT_EQ(f->tweakX, 0);
  EXPECT_EQ(f->get(0)->get(0)->tweakX, 0);
}

TEST_F(EditingTest, DragTweaksDrawAGhostTrailAndMoveByTheDistance) {
  build({Word("x"), eNewPseudo('s', nullptr, 0)});
  layOut();
  select(esel{row(), 0, 1, 0, 0});
  static std::vector<oZone> outlines;
  outlines.clear();
  gEditorServices.outlineZone = [](oGraphPort*, const oZone* z, int32_t) { outlines.push_back(*z); };
  static oPoint to;
  to = oPoint{2 * 16, 0};  // two drag steps right
  gEditorServices.track = [](oGraphPort*, void (*dragTo)(oPoint*), void (*done)(oPoint*), void (*)(oPoint*)) {
    dragTo(&to);
    done(&to);
  };
  seen.mouse.command = true;
  eMakeCurrent(&ctx, canvas.get());
  oPoint start{0, 0};
  DoDragTweak(&start);
  // drawn, erased and drawn moved, erased: four trails of five outlines
  ASSERT_EQ(outlines.size(), 20u);
  EXPECT_EQ(outlines[10].left - outlines[0].left, 6);  // three times the distance of two steps
  const int32_t s = row()->get(0)->fontSize;
  EXPECT_EQ(row()->get(0)->tweakX, 16 * 2 * 4 / s);
}

// ---- Font, size and style ----

TEST_F(EditingTest, AStyleChosenAtACaretAppliesToTheNextCharacterOnly) {
  build({Word("a")});
  select(esel{row()->get(0), 1, 1, 0, 0});
  PrepChangeFont(&TheTypeStyles[5]);
  type("x");
  // the command loop squelches the typing style after a typed character
  ZeroTypeStyle(&ctx.typingStyle);
  type("y");
  ASSERT_EQ(Describe(row()), "[a x y]");
  tsts x, y;
  UnpackTypeStyle(&x, &static_cast<eChar*>(row()->get(1))->style);
  UnpackTypeStyle(&y, &static_cast<eChar*>(row()->get(2))->style);
  EXPECT_TRUE(IncludesTypeStyle(&x, &TheTypeStyles[5]));
  EXPECT_FALSE(IncludesTypeStyle(&y, &TheTypeStyles[5]));
}

TEST_F(EditingTest, StyleZeroResetsCharactersToUnspecified) {
  tsts bold = TheZeroTypeStyle;
  bold.bold = kFlagOn;
  build({eNewWord("ab", 0, &bold, 0)});
  select(esel{row(), 0, 1, 0, 0});
  PrepChangeFont(&TheTypeStyles[0]);
  command([](esel* s) { SetFont(s); });
  tsts got;
  UnpackTypeStyle(&got, &static_cast<eChar*>(row()->get(0))->style);
  EXPECT_TRUE(SameTypeStyle(&got, &TheZeroTypeStyle));
}

TEST_F(EditingTest, TheCaretTakesTheStyleBeforeIt) {
  tsts bold = TheZeroTypeStyle, italic = TheZeroTypeStyle;
  bold.bold = kFlagOn;
  italic.italic = kFlagOn;
  eFraction* f = eNewFraction(Row({eNewWord("n", 0, &italic, 0)}), Row({Word("d")}));
  build({eNewWord("b", 0, &bold, 0), f});
  tsts got;
  esel afterBold{row(), 1, 1, 0, 0};
  GetAbstractFont(&afterBold, &got);
  EXPECT_EQ(got.bold, kFlagOn);
  select(afterBold);  // a placeholder made there takes that style
  eOwned quest(eNewQuest(0, 1));
  UnpackTypeStyle(&got, &static_cast<eChar*>(quest->get(0))->style);
  EXPECT_EQ(got.bold, kFlagOn);
  esel denominatorStart{f->get(1), 0, 0, 0, 0};  // what ends the numerator
  GetAbstractFont(&denominatorStart, &got);
  EXPECT_EQ(got.italic, kFlagOn);
  // the start of a first slot looks further up: here to the end of the outer numerator
  eFraction* inner = eNewFraction(Row({Word("p")}), Row({Word("q")}));
  eFraction* outer = eNewFraction(Row({eNewWord("b", 0, &bold, 0)}), Row({inner}));
  build({outer});
  esel innerStart{inner->get(0), 0, 0, 0, 0};
  GetAbstractFont(&innerStart, &got);
  EXPECT_EQ(got.bold, kFlagOn);
  // a slippery symbol style does not carry over to what is typed next to it
  build({eNewWord("a", 0, &TheTypeStyles[1], 0)});
  esel afterSymbol{row(), 1, 1, 0, 0};
  GetAbstractFont(&afterSymbol, &got);
  EXPECT_FALSE(IncludesTypeStyle(&got, &TheTypeStyles[1]));
}

TEST_F(EditingTest, TheFontBoxShowsAMixedSizeAsEmpty) {
  tsts twelve = TheZeroTypeStyle, fourteen = TheZeroTypeStyle;
  twelve.size = 12;
  fourteen.size = 14;
  build({eNewWord("a", 0, &twelve, 0), eNewPseudo('s', nullptr, 0), eNewWord("b", 0, &fourteen, 0)});
  select(esel{row(), 0, 3, 0, 0});
  SetFSSTypeStyle();
  EXPECT_EQ(fsstypestyle.size, kSizeMixed);
  EXPECT_EQ(FSSBoxText(), "Times  ");
  select(esel{row(), 0, 1, 0, 0});
  SetFSSTypeStyle();
  EXPECT_EQ(FSSBoxText(), "Times 12 ");
  tsts longName = TheZeroTypeStyle;
  std::strcpy(longName.family, "AVeryLongFamilyName");  // 19 characters
  EXPECT_EQ(FormatFontName(&longName), "AVeryL..yName");
  std::strcpy(longName.family, "*");
  EXPECT_EQ(FormatFontName(&longName), "");
}

// The box draws its text in the selection's own family, size and style; a mixed size falls back
// to 14 points.
TEST_F(EditingTest, TheFontBoxDrawsInTheSelectionsOwnStyle) {
  tsts courier = TheZeroTypeStyle;
  std::strcpy(courier.family, "Courier");
  courier.size = 18;
  courier.bold = kFlagOn;
  tsts other = TheZeroTypeStyle;
  std::strcpy(other.family, "Helvetica");
  other.size = 9;
  build({eNewWord("a", 0, &courier, 0), eNewPseudo('s', nullptr, 0), eNewWord("b", 0, &other, 0)});
  select(esel{row(), 0, 1, 0, 0});
  SetFSSTypeStyle();
  oFontSpec spec = FSSBoxFontSpec();
  EXPECT_STREQ(spec.name, "Courier");
  EXPECT_EQ(spec.size, 18);
  EXPECT_EQ(spec.bold, 1);
  select(esel{row(), 0, 3, 0, 0});
  SetFSSTypeStyle();
  spec = FSSBoxFontSpec();
  EXPECT_EQ(spec.size, kFSSBoxSize);
  EXPECT_EQ(spec.bold, 0);
}

}  // namespace

namespace {

class FontDialogTest : public EditingTest {
 protected:
  ScriptedDialogHost host;
  std::unique_ptr<DialogHostScope> scope;
  void SetUp() override {
    EditingTest::SetUp();
    scope = std::make_unique<DialogHostScope>(&host);
    InstallEditorServices();  // the font dialog's set-up hook, as in the program
    // headless: no family list box
    gDialogHooks.oListFamilies = [](short, int) -> oListBox* { return nullptr; };
  }
  void TearDown() override {
    gDialogHooks.oListFamilies = nullptr;
    gDialogHooks.SetupFSS = nullptr;
    scope.reset();
    EditingTest::TearDown();
  }
  // Answers 809 with the size mode (radio 7 to 9) and the size text, then OK.
  void answerSize(int mode, const char* size) {
    host.answer(809, 1, {{7, "", mode == 0}, {8, "", mode == 1}, {9, "", mode == 2}, {10, size}});
  }
};

TEST_F(FontDialogTest, SizesAreClampedAndRelativeStepsTakenOff) {
  struct Case {
    int32_t before;
    int mode;
    const char* typed;
    int32_t stored;
    int beeps;
  } cases[] = {
      {kSizeUnspec + 3, 2, "5", kSizeUnspec + 2, 0},    // 5 larger on top of 3 larger
      {12, 0, "4", 6, 1},                               // at least 6 points
      {12, 0, "24", 24, 0},                             //
      {kSizeUnspec, 2, "60", kSizeUnspec + 50, 1},      // at most 50 steps larger
      {kSizeUnspec, 1, "30", kSizeUnspec - 20, 1},      // at most 20 steps smaller
      {kSizeUnspec - 2, 1, "1", kSizeUnspec + 1, 0},    // 1 smaller on top of 2 smaller
  };
  for (const Case& c : cases) {
    ZeroTypeStyle(&SelectedTypeStyle);
    SelectedTypeStyle.size = c.before;
    seen.beeps = 0;
    answerSize(c.mode, c.typed);
    EXPECT_EQ(FSSDialog(1, "legend"), 33) << c.typed;
    EXPECT_EQ(SelectedTypeStyle.size, c.stored) << c.typed;
    EXPECT_EQ(seen.beeps, c.beeps) << c.typed;
  }
  EXPECT_TRUE(host.scriptDone());
  EXPECT_EQ(host.problems, "");
}

TEST_F(FontDialogTest, CancelMoreChoicesAndTheFamily) {
  ZeroTypeStyle(&SelectedTypeStyle);
  host.answer(809, 2);
  EXPECT_EQ(FSSDialog(1, ""), 0);
  // "More..." runs 810, whose answers are kept on OK; then 809 again
  std::strcpy(SelectedTypeStyle.family, "Helvetica");
  host.answer(809, 19).answer(810, 2, {{5, "", 1}}).answer(809, 1, {{14, "", 1}});
  EXPECT_EQ(FSSDialog(1, "the legend"), 33);
  EXPECT_STREQ(FamilySelection, "Helvetica");
  EXPECT_STREQ(SelectedTypeStyle.family, "Helvetica");  // no other row chosen in the list
  EXPECT_EQ(SelectedTypeStyle.outline, kFlagOn);
  EXPECT_EQ(SelectedTypeStyle.bold, kFlagOn);
  EXPECT_EQ(host.shown, (std::vector<short>{809, 809, 810, 809}));
  // the whole command: the typing style takes the answer; check 6 means any family
  build({Word("a")});
  select(esel{row(), 0, 1, 0, 0});
  host.answer(809, 1, {{6, "", 1}, {16, "", 1}});
  EXPECT_EQ(FSSPrep(), 33);
  EXPECT_STREQ(ctx.typingStyle.family, "*");
  EXPECT_EQ(ctx.typingStyle.variation(), 1u);
  EXPECT_TRUE(host.scriptDone());
}

}  // namespace

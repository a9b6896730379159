// A notebook through the display: statements laid out and drawn, a manipulation chosen from the
// menu on a selected sub-expression, and its replay after the premise is edited.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "display/commands/commands.h"
#include "display/display_fixture.h"
#include "display/math/display_state.h"
#include "display/commands/menu_commands.h"
#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "display/statements/statements.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/type_style.h"
#include "engine/conclusions/conclusions.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/propagation.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify_fixture.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/selection.h"
#include "foundation/streams/streams.h"
#include "graphics/ports/colors.h"
#include "notebook/file/file_format.h"
#include "notebook/comments/comments.h"
#include "notebook/file/notebook.h"
#include "notebook_fixture.h"
#include "platform/pixel_map.h"
#include "platform/qt_test_app.h"

namespace {

using enginetest::Show;
using enginetest::Sum;

class NotebookOnScreen : public ActiveNotebookTest {
 protected:
  std::unique_ptr<oPixMap> screen;
  mGWorld* world = nullptr;

  void SetUp() override {
    ActiveNotebookTest::SetUp();
    const oZone zone{0, 0, 900, 900, 0, 0};
    screen.reset(oNewPixMap(&zone, 16, kPixMap32));
    world = static_cast<mGWorld*>(screen.get());
  }

  // Lays out and paints the whole notebook; the number of dark pixels inside statement s.
  int paint(Obj** s) {
    world->image.fill(Qt::white);
    oZone z{};
    SizeNotebookTheory(main, screen.get(), &z);
    const oZone all{0, 0, 900, 900, 0, 0};
    DrawNotebookTheory(main, screen.get(), &all);
    SettWhere(s);
    int dark = 0;
    for (int y = std::max(0, tWhere.top); y < std::min(900, tWhere.bottom); ++y)
      for (int x = std::max(0, tWhere.left); x < std::min(900, tWhere.right); ++x)
        dark += qGray(world->image.pixel(x, y)) < 128;
    return dark;
  }
};

TEST_F(NotebookOnScreen, SimplifyFromTheMenuShowsItsConclusionAndEditingThePremiseReplaysIt) {
  Obj** a = Assume(MainTheory, NewBin('=', V("y"), Sum({V("x"), V("x")})));
  Select(SubObj(SubObj(a, 0), 1), kSelWhole);
  HiliteSelection(true);
  genMenu(144, 2);
  Obj** c = SubObj(MainTheory, (*MainTheory)->count - 1);
  ASSERT_EQ((*c)->type, 'C');
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 2*x");
  EXPECT_GT(paint(c), 20);
  EXPECT_LT((*a)->zone.bottom, (*c)->zone.bottom);  // the conclusion is a row of its own below
  if (const char* shot = std::getenv("ORVANTA_NOTEBOOK_SHOT")) world->image.save(shot);
  if (const char* file = std::getenv("ORVANTA_NOTEBOOK_FILE")) {
    std::unique_ptr<oOFileStream> out = oNewOFileStream(file);
    WriteNotebook(nb, nullptr, out.get());
    out->close();
  }

  SetObj(SubObj(a, 0), 1, Sum({V("x"), V("x"), V("x")}));
  ChangeObj(SubObj(a, 0));
  EXPECT_TRUE(IsPendingConclusion(c));
  EXPECT_EQ(bgmanips(nb), 1);
  EXPECT_EQ(Show(SubObj(c, 0)), "y = 3*x");
  EXPECT_GT(paint(c), 20);
}

TEST_F(NotebookOnScreen, ConclusionErrorsAreRedAndDarkRedFor13278) {
  // The strongest red in the statement's ink: dark red stays below 0x80, bright red reaches 0xCF.
  struct Case {
    short error;
    int low, high;
  } cases[] = {{13278, 0x50, 0x90}};
  EXPECT_EQ(qRgb(ConclusionErrorColor(13269).r, ConclusionErrorColor(13269).g, ConclusionErrorColor(13269).b),
            qRgb(0xCF, 0, 0x20));
  for (const Case& k : cases) {
    Obj** c = Assume(MainTheory, NewBin('=', V("y"), V("x")));
    (*c)->type = 'C';
    StateOf(c).errorNumber = static_cast<uint16_t>(k.error);
    paint(c);
    int strongest = 0;
    for (int y = std::max(0, tWhere.top); y < std::min(900, tWhere.bottom); ++y)
      for (int x = std::max(0, tWhere.left); x < std::min(900, tWhere.right); ++x) {
        const QRgb p = world->image.pixel(x, y);
        if (qGreen(p) < 0x20 && qRed(p) > qBlue(p) + 0x20) strongest = std::max(strongest, qRed(p));
      }
    EXPECT_GE(strongest, k.low) << k.error;
    EXPECT_LE(strongest, k.high) << k.error;
  }
}

// A conclusion's note is its own words and the error's message: nothing of another string list
// (a table's "max" label once stood before every note).
TEST_F(NotebookOnScreen, ConclusionNotesBeginWithTheirOwnWords) {
  const short errors[] = {13269, 13273};
  for (short error : errors) {
    Obj** c = Assume(MainTheory, NewBin('=', V("y"), V("x")));
    (*c)->type = 'C';
    StateOf(c).errorNumber = static_cast<uint16_t>(error);
  }
  TextsOnlyPort port;
  const oZone all{0, 0, 4000, 4000, 0, 0};
  DrawNotebookTheory(main, &port, &all);
  const std::string written = port.written();
  for (short error : errors) {
    const std::string message = oErrorString(error);
    const std::string note = oGetString(168) + " " + message.substr(0, message.find(' '));
    EXPECT_NE(written.find(note), std::string::npos) << error << ": " << written;
  }
  EXPECT_EQ(written.find("max"), std::string::npos) << written;
}

// A long message wraps in the column at the conclusion's right, measured and drawn at one width:
// every red pixel of it lies inside the conclusion's row, none reaches the statement below.
TEST_F(NotebookOnScreen, ALongErrorMessageStaysInsideItsRow) {
  const std::string words = "the variable has no value here and every later step of this derivation waits for one";
  oErrorAuxString((words + " " + words).c_str());
  Obj** c = Assume(MainTheory, NewBin('=', V("y"), V("x")));
  (*c)->type = 'C';
  StateOf(c).errorNumber = 13269;
  Obj** below = Assume(MainTheory, NewBin('=', V("z"), V("x")));
  paint(c);
  const oZone row = tWhere;
  SettWhere(below);
  EXPECT_GE(tWhere.top, row.bottom);
  int inside = 0, outside = 0;
  for (int y = 0; y < 900; ++y)
    for (int x = 0; x < 900; ++x) {
      const QRgb p = world->image.pixel(x, y);
      if (qGreen(p) > 0x60 || qRed(p) < qBlue(p) + 0x40) continue;
      const bool in = x >= row.left && x < row.right && y >= row.top && y < row.bottom;
      (in ? inside : outside) += 1;
    }
  ResetErrorNObj();
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0) << "row " << row.top << ".." << row.bottom;
}

// A comment's background colour fills behind all of its text: every paragraph, not a strip.
TEST_F(NotebookOnScreen, ACommentsBackgroundFillsBehindEveryParagraph) {
  eSimpMatrix* galley = eNewMatrix(3, 1);
  for (int i = 0; i < 3; ++i) galley->set(i, NewParagraph(CommentWords("some words here", &TheZeroTypeStyle, 0), 300));
  Obj** q = NewCommentFromExpr(NewParagraph({galley}, 300), 'c');
  CommentData(q)->backColor = 0x3366CC;
  AppendProp(q, MainTheory);
  paint(q);
  // The text's box: right of the icon column, as wide and high as the text.
  const eExpr* text = CommentRoot(q);
  const int32_t left = tWhere.left + dIconSize + dIconHalf, top = tWhere.top + dOne;
  int white = 0, coloured = 0;
  for (int y = top; y < std::min(900, top + text->zone.bottom - text->zone.top); ++y)
    for (int x = left; x < std::min(900, left + text->zone.right - text->zone.left); ++x) {
      const QRgb p = world->image.pixel(x, y);
      white += p == qRgb(255, 255, 255);
      coloured += p == qRgb(0x33, 0x66, 0xCC);
    }
  EXPECT_EQ(white, 0);
  EXPECT_GT(coloured, 100);
}

}  // namespace

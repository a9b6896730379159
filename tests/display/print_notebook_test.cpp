// Printing a notebook: rows cut into pages at page breaks, printed through Qt to PDF and by the
// PostScript path to a file, both rendered by Ghostscript.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "display/display_services.h"
#include "display/display_state.h"
#include "display/notebook_view.h"
#include "display/print_notebook.h"
#include "display/statement_picture.h"
#include "editor/math_to_editor.h"
#include "graphics/ufo.h"
#include "engine/host_services.h"
#include "engine/replay.h"
#include "engine/simplify_fixture.h"
#include "foundation/active_notebook.h"
#include "foundation/selection.h"
#include "foundation/theories.h"
#include "graphics/print_session.h"
#include "notebook/notebook.h"
#include "notebook/notebook_services.h"
#include "notebook/statements.h"
#include "platform/qt_print.h"
#include "platform/qt_test_app.h"
#include "notebook_fixture.h"

namespace {

using enginetest::Sum;

class NotebookPrinting : public ActiveNotebookTest {
 protected:
  void SetUp() override {
    ActiveNotebookTest::SetUp();
    oResetPrinting();
    std::snprintf(nb->prefs.pageHeader, sizeof nb->prefs.pageHeader, "Page ?p?a");
  }
  void TearDown() override {
    mSetPrintToFile("");
    oResetPrinting();
    ActiveNotebookTest::TearDown();
  }
  void Fill(int statements, int breakAfter) {
    for (int i = 0; i < statements; ++i) {
      Assume(MainTheory, NewBin('=', V("y"), Sum({V("x"), V("z")})));
      if (i == breakAfter) AppendProp(NewPageBreak(), MainTheory);
    }
  }
  // Renders a printed file to one PNG per page; the number of pages.
  int Render(const std::string& file) {
    const std::string pattern = file + "-%d.png";
    const std::string command = "gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=pnggray -r36 -sOutputFile='" +
                                pattern + "' '" + file + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    int pages = 0;
    while (QImage(QString::fromStdString(file + "-" + std::to_string(pages + 1) + ".png")).width() > 0) ++pages;
    return pages;
  }
  // Dark pixels in a band of rows of a rendered page (fractions of its height).
  int Ink(const std::string& file, int page, double from, double to) {
    const QImage image(QString::fromStdString(file + "-" + std::to_string(page) + ".png"));
    int dark = 0;
    for (int y = int(from * image.height()); y < int(to * image.height()); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  }
};

TEST_F(NotebookPrinting, PageBreaksEndTheirBandAndRowsFillPages) {
  Fill(6, 1);
  mSetPrintToFile(::testing::TempDir() + "layout.pdf");
  ASSERT_TRUE(oDoPrintingDialog(true, "t"));
  ASSERT_EQ(PaginateNotebook(main), 0);
  const oPagination& p = NotebookPages();
  // Everything up to the break on the first page; the rest on a second page.
  ASSERT_EQ(p.totalPages, 2);
  const std::vector<oPrintRow> rows = PrintRowsOf(main);
  EXPECT_TRUE(rows[size_t(p.bands[1].firstRow) - 1].pageBreak);
  EXPECT_EQ(rows.size() - size_t(p.bands[1].firstRow), 4u);
  // A page break inside a row stops printing with 13341.
  Obj** inlineBreak = NewPageBreak();
  AppendProp(inlineBreak, MainTheory);
  (*inlineBreak)->level = kInlineLevel;
  EXPECT_EQ(PaginateNotebook(main), kErrInlinePageBreak);
  readyForPrint = false;
}

TEST_F(NotebookPrinting, PrintsToPdfAndByThePostScriptPathWithHeadersAndBreaks) {
  Fill(40, 2);
  for (const char* name : {"notebook.pdf", "notebook.ps"}) {
    const std::string file = ::testing::TempDir() + name;
    std::remove(file.c_str());
    mSetPrintToFile(file);
    PrintNotebook();
    EXPECT_EQ(gPrintError, 0) << name;
    EXPECT_EQ(std::string(name).find(".ps") != std::string::npos, doingPostScript) << name;
    const int pages = Render(file);
    EXPECT_EQ(pages, NotebookPages().totalPages) << name;
    ASSERT_GE(pages, 2) << name;
    for (int page = 1; page <= pages; ++page) {
      EXPECT_GT(Ink(file, page, 0.0, 0.12), 10) << name << " header of page " << page;
      EXPECT_GT(Ink(file, page, 0.12, 0.5), 50) << name << " statements of page " << page;
    }
    // The page break leaves the bottom of the first page empty.
    EXPECT_EQ(Ink(file, 1, 0.5, 1.0), 0) << name;
  }
}

// Copy as Picture of a whole statement: drawn with its outline block, the notebook left as it was.
TEST_F(NotebookPrinting, StatementPicturesHoldTheOutlineBlockAndLeaveTheNotebook) {
  Obj** parent = Assume(MainTheory, NewBin('=', V("y"), V("x")));
  Assume(MainTheory, NewBin('=', V("z"), Sum({V("x"), V("x")})), 1);
  Obj** alone = Assume(MainTheory, NewBin('=', V("w"), V("x")));
  std::vector<Obj**> before;
  for (int i = 0; i < (*MainTheory)->count; ++i) before.push_back(SubObj(MainTheory, i));
  auto height = [](Obj** statement) {
    std::unique_ptr<mUFO> ufo(static_cast<mUFO*>(QuilletPict(statement, -1)));
    EXPECT_TRUE(ufo) << "a picture";
    return ufo ? ufo->bottom - ufo->top : 0;
  };
  const int single = height(alone), block = height(parent);
  EXPECT_GT(single, 0);
  EXPECT_GT(block, single) << "the outline kid is in the picture";
  std::vector<Obj**> after;
  for (int i = 0; i < (*MainTheory)->count; ++i) after.push_back(SubObj(MainTheory, i));
  EXPECT_EQ(after, before);
  EXPECT_EQ(oCatchError([] { StatementPicture(nullptr); }), 13136);
}

}  // namespace

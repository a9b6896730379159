// Printing a notebook: rows cut into pages at page breaks, printed through Qt to PDF and by the
// PostScript path to a file, both rendered by Ghostscript.
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "display/math/display_state.h"
#include "display/statements/comment_view.h"
#include "display/statements/invalidation.h"
#include "display/window/notebook_view.h"
#include "display/window/print_notebook.h"
#include "display/statements/statement_picture.h"
#include "editor/editor_services.h"
#include "editor/nodes/char.h"
#include "editor/encoding/math_to_editor.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify_fixture.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/theories.h"
#include "graphics/print_backend_services.h"
#include "graphics/print/print_session.h"
#include "graphics/ports/raster_surface.h"
#include "graphics/pictures/ufo.h"
#include "notebook/comments/comments.h"
#include "notebook/install.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/file/statements.h"
#include "notebook_fixture.h"
#include "platform/qt_print.h"
#include "platform/qt_test_app.h"
#include "shell/fake_platform.h"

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

// A printer that keeps the text drawn on each page.
struct PageTexts : oNullSurface {
  std::vector<std::vector<std::string>> pages;
  void drawText(oPoint, const oTextSettings&, const char* s, size_t n, const oColor&, bool) override {
    pages.back().emplace_back(s, n);
  }
};
PageTexts* gPageTexts = nullptr;

class FakePrinterScope {
 public:
  explicit FakePrinterScope(PageTexts* texts) : saved_(gPrintBackend) {
    gPageTexts = texts;
    gPrintBackend = {};
    gPrintBackend.createSession = [] { return 0; };
    gPrintBackend.printDialog = [](oPrintChoice*) { return true; };
    gPrintBackend.pageRects = [](mPMRect* page, mPMRect* paper) {
      *page = {0, 0, 720, 540};
      *paper = {-36, -36, 756, 576};
    };
    gPrintBackend.maxResolution = [] { return int32_t(300); };
    gPrintBackend.setResolution = [](int32_t dpi) { return dpi; };
    gPrintBackend.documentFormats = [] { return std::vector<std::string>{"application/pdf"}; };
    gPrintBackend.setDocumentFormat = [](const std::string&) { return 0; };
    gPrintBackend.beginDocument = [](const std::string&) { return 0; };
    gPrintBackend.beginPage = []() -> oRasterSurface* {
      gPageTexts->pages.emplace_back();
      return gPageTexts;
    };
    gPrintBackend.endPage = [] { return 0; };
    gPrintBackend.endDocument = [] { return 0; };
  }
  ~FakePrinterScope() { gPrintBackend = saved_; }

 private:
  oPrintBackend saved_;
};

// "aa", "ab", ... : names that are drawn as one string each.
std::string NameOf(int i) { return {char('a' + i / 26), char('a' + i % 26)}; }

TEST_F(NotebookPrinting, ASectionTallerThanAPagePrintsEveryStatementOnceAndWhole) {
  Assume(MainTheory, NewBin('=', V("y"), V("x")));
  Obj** section = NewTheory();
  AppendProp(section, MainTheory);
  constexpr int kStatements = 150;
  for (int i = 0; i < kStatements; ++i) Assume(section, NewBin('=', NewSym(NameOf(i).c_str()), Sum({V("x"), V("z")})));
  PageTexts texts;
  FakePrinterScope printer(&texts);
  PrintNotebook();
  EXPECT_EQ(gPrintError, 0);
  ASSERT_GE(texts.pages.size(), 3u);
  EXPECT_EQ(int32_t(texts.pages.size()), NotebookPages().totalPages);
  for (int i = 0; i < kStatements; ++i) {
    int pages = 0;
    for (const std::vector<std::string>& page : texts.pages)
      pages += std::count(page.begin(), page.end(), NameOf(i)) > 0;
    EXPECT_EQ(pages, 1) << NameOf(i);
  }
  // The pages of the section each end between two of its statements.
  for (size_t b = 1; b + 1 < NotebookPages().bands.size(); ++b) {
    const int32_t cut = NotebookPages().bands[b].offset;
    for (int i = FirstProp(section); i < (*section)->count; ++i) {
      const oZone z = AbsoluteZone(SubObj(section, i));
      EXPECT_FALSE(z.top < cut && z.bottom > cut) << "statement " << i << " cut at " << cut;
    }
  }
}

// Pages show statement icons when bit 0 of the icon mode is set; the screen keeps its own rule.
// The fonts of comments, in sections too, are gathered for the print job.
TEST_F(NotebookPrinting, IconsFollowThePrintRuleAndCommentsInSectionsGiveTheirFonts) {
  static std::vector<int> gathered;
  static std::vector<bool> icons;
  gathered.clear();
  InstallCommentServices();  // comments own their text, freed with the notebook as in the program
  struct Kept {
    void (*include)(int) = gEditorServices.includeDocFont;
    ~Kept() { gEditorServices.includeDocFont = include; }
  } kept;
  gEditorServices.includeDocFont = [](int font) { gathered.push_back(font); };
  Obj** top = NewComment("a", 100, 'c');
  AppendProp(top, MainTheory);
  Obj** section = NewTheory();
  AppendProp(section, MainTheory);
  Obj** inner = NewComment("b", 100, 'c');
  AppendProp(inner, section);
  PageTexts texts;
  FakePrinterScope printer(&texts);
  gPrintBackend.endPage = [] {
    icons.push_back(dShowIcons);
    return 0;
  };
  for (int32_t mode : {2, 3}) {
    nb->prefs.notation = mode;
    SetUpdatePrefs(NotebookDisplayPrefs(nb));
    icons.clear();
    PrintNotebook();
    EXPECT_EQ(icons, std::vector<bool>{mode == 3}) << mode;
    EXPECT_TRUE(dShowIcons) << mode;  // both modes show them on screen
  }
  // One word each: the top comment's font and the one in the section, for each of the two jobs.
  static std::vector<int> fonts;
  fonts.clear();
  for (Obj** c : {top, inner})
    CommentTextOf(c)->traverseExpr(0, 1, nullptr, [](eChar* leaf) { fonts.push_back(leaf->font); });
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(gathered, (std::vector<int>{fonts[0], fonts[1], fonts[0], fonts[1]}));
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
    EXPECT_EQ(Ink(file, 1, 0.7, 1.0), 0) << name;
  }
}

// The ink of every page, by Ghostscript's bounding-box device: {left, top, right, bottom} in points
// from the paper's top-left corner.
std::vector<std::array<double, 4>> InkBoxes(const std::string& file, double paperHeight) {
  const std::string boxes = file + ".bbox";
  const std::string command = "gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=bbox '" + file + "' 2> '" + boxes + "' > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::array<double, 4>> pages;
  std::ifstream in(boxes);
  for (std::string line; std::getline(in, line);) {
    double llx, lly, urx, ury;
    if (std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &llx, &lly, &urx, &ury) == 4)
      pages.push_back({llx, paperHeight - ury, urx, paperHeight - lly});
  }
  return pages;
}

// A printer's pages, by the PostScript path as by the native one, hold their ink inside the
// printable area the page setup gives, not from the paper's corner.
TEST_F(NotebookPrinting, PagesSitInsideThePrintableArea) {
  Fill(40, -1);
  for (const char* name : {"placed.pdf", "placed.ps"}) {
    const std::string file = ::testing::TempDir() + name;
    std::remove(file.c_str());
    mSetPrintToFile(file);
    mPrintSetMargins(36, 54, 36, 54);
    PrintNotebook();
    ASSERT_EQ(gPrintError, 0) << name;
    mPMRect page{}, paper{};
    gPrintBackend.pageRects(&page, &paper);
    const double left = -paper.left, top = -paper.top;
    const double right = left + page.right, bottom = top + page.bottom;
    ASSERT_GT(left, 30) << name;
    const std::vector<std::array<double, 4>> inks = InkBoxes(file, paper.bottom - paper.top);
    ASSERT_GE(inks.size(), 2u) << name;
    for (const auto& ink : inks) {
      EXPECT_GE(ink[0], left - 0.5) << name;
      EXPECT_GE(ink[1], top - 0.5) << name;
      EXPECT_LE(ink[2], right + 0.5) << name;
      EXPECT_LE(ink[3], bottom + 0.5) << name;
      // The page's top-left ink (its header) starts near the printable area's corner.
      EXPECT_LT(ink[1], top + 40) << name;
    }
  }
  mPrintSetMargins(0, 0, 0, 0);
}

// Copy as Picture of a whole statement: drawn with its outline block, the notebook left as it was.
TEST_F(NotebookPrinting, StatementPicturesHoldTheOutlineBlockAndLeaveTheNotebook) {
  Obj** parent = Assume(MainTheory, NewBin('=', V("y"), V("x")));
  Assume(MainTheory, NewBin('=', V("z"), Sum({V("x"), V("x")})), 1);
  Obj** alone = Assume(MainTheory, NewBin('=', V("w"), V("x")));
  CheckReCompile();  // the new notebook's own compile is done first: the picture must add nothing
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

// Markers at each page width from the notebook's left edge, along the top and bottom of a view.
TEST_F(NotebookPrinting, PageMarkersStandAtEachPageWidthAndGoAwayAsTheyWereDrawn) {
  mPlatform* saved = &mThePlatform();
  FakePlatform fake;
  gFake = &fake;
  mInstallPlatform(&fake);
  oInitWindows();
  const int32_t savedWidth = PageWidthScreenUnits;
  {
    const oZone frame{40, 60, 740, 460, 0, 0};
    auto* other = new Notebook;
    (*other->mainTheory)->zone = oZone{8, 8, 100, 100, 0, 0};
    FileView* view = new FileView(other, "markers", &frame);
    auto* window = static_cast<FakeWindow*>(fake.front.front());
    auto lines = [&] {
      std::vector<std::pair<int32_t, int32_t>> xs;  // (x, y of the line's start), view coordinates
      for (const FakeWindow::Feedback& f : window->feedback)
        if (f.what == "line") xs.push_back({f.from.x - view->originX, f.from.y - view->originY});
      window->feedback.clear();
      return xs;
    };
    const oZone z = view->zone;
    ASSERT_GT(z.right, 8 + 3 * 200);
    PageWidthScreenUnits = 200;
    view->repaintFrameGhost(1);
    std::vector<std::pair<int32_t, int32_t>> want;
    for (int32_t x = 208; x < z.right; x += 200) {
      want.push_back({x, z.top});
      want.push_back({x, z.bottom});
    }
    EXPECT_EQ(lines(), want);
    view->repaintFrameGhost(1);  // already shown: drawn once only
    EXPECT_TRUE(lines().empty());
    // A new page width before they are taken away: they go with the width they were drawn with.
    PageWidthScreenUnits = 50;  // no sensible width: a page of 600
    view->repaintFrameGhost(0);
    EXPECT_EQ(lines(), want);
    view->repaintFrameGhost(1);
    EXPECT_EQ(lines(), (std::vector<std::pair<int32_t, int32_t>>{{608, z.top}, {608, z.bottom}}));
    oFreeWindows();
  }
  PageWidthScreenUnits = savedWidth;
  mInstallPlatform(saved);
  gFake = nullptr;
}

}  // namespace

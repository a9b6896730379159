// The print session against a fake printing system: the page range rule, resolution and the
// PostScript page port, callback errors, and the framing of PostScript pages.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "graphics/ports/output_port.h"
#include "graphics/print_backend_services.h"
#include "graphics/print/print_session.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/postscript/ps_spool.h"

namespace {

// Runs print jobs against a fake printing system. Install fills gPrintBackend with lambdas that
// take their answers from gFake and write counts and PostScript text back into it, while Record is
// the page callback that notes each page's number, scale and zone. A test adjusts gFake, calls
// Print, which accepts the dialog and then prints, and compares what was noted. All of this state
// is global, so the fixture resets it around each test. The spool test at the end needs none of it
// and works on real files.
struct Fake {
  bool postscript = false;
  int32_t maxRes = 300;
  oPrintChoice choice;
  std::vector<int32_t> pages;
  std::vector<int32_t> scales;
  std::vector<oZone> zones;
  std::string psText;
  int beginPages = 0, endPages = 0, documents = 0;
  int failOnPage = 0;
  short failCode = kErrBadInput;
} gFake;

oNullSurface gPixels;

void Install() {
  // Clearing first drops hooks that a test added itself, such as abortDocument, which is not set
  // below.
  gPrintBackend = {};
  gPrintBackend.createSession = [] { return 0; };
  gPrintBackend.printDialog = [](oPrintChoice* c) { *c = gFake.choice; return true; };
  // The fields run top, left, bottom, right, in points: the page is 720 high and 540 wide. The
  // paper extends 36 points beyond it on each side, which makes 792 by 612.
  gPrintBackend.pageRects = [](mPMRect* page, mPMRect* paper) {
    *page = {0, 0, 720, 540};
    *paper = {-36, -36, 756, 576};
  };
  gPrintBackend.maxResolution = [] { return gFake.maxRes; };
  gPrintBackend.setResolution = [](int32_t dpi) { return dpi; };
  // This list is how a printer shows that it takes PostScript; without that entry the pages are
  // drawn natively.
  gPrintBackend.documentFormats = [] {
    return gFake.postscript ? std::vector<std::string>{"application/PostScript", "application/pdf"}
                            : std::vector<std::string>{"application/pdf"};
  };
  gPrintBackend.setDocumentFormat = [](const std::string&) { return 0; };
  gPrintBackend.beginDocument = [](const std::string&) { ++gFake.documents; return 0; };
  // The return type is spelled out because the lambda returns the address of a derived surface
  // where the hook expects the base type.
  gPrintBackend.beginPage = []() -> oRasterSurface* { ++gFake.beginPages; return &gPixels; };
  gPrintBackend.endPage = [] { ++gFake.endPages; return 0; };
  gPrintBackend.endDocument = [] { return 0; };
  gPrintBackend.postScriptData = [](const char* b, size_t n) { gFake.psText.append(b, n); return 0; };
}

void Record(oGraphPort* port, int32_t page) {
  gFake.pages.push_back(page);
  gFake.scales.push_back(port->scale);
  gFake.zones.push_back(port->zone);
  // Raised after the page is noted and before it is painted, so a failing page still appears in
  // gFake.pages.
  if (page == gFake.failOnPage) oError(gFake.failCode);
  const oZone z{10, 10, 50, 50, 0, 0};
  port->paintZone(&z, &oBlack);
}

class PrintSession : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = Fake{};
    oResetPrinting();
    Install();
    PSOutputType = 0;
    opsResetDocFonts();
  }
  void TearDown() override {
    gPrintBackend = {};
    oResetPrinting();
  }
  int Print(int32_t count, bool high = false) {
    // The dialog has to be accepted before oPrintPages, which otherwise asserts, as a test below
    // shows.
    EXPECT_TRUE(oDoPrintingDialog(high, "t"));
    return oPrintPages(high, "t", count, Record);
  }
};

TEST_F(PrintSession, TheRangeChosenBoundsThePagesEvenPastOneHundred) {
  // A last page beyond the document is cut to its count: 3 to 150 of 10 pages prints 3 to 10. A
  // first page after the last prints nothing and is no error.
  struct { int32_t first, last, count; std::vector<int32_t> want; } cases[] = {
      {3, 5, 10, {3, 4, 5}},
      {3, 150, 10, {3, 4, 5, 6, 7, 8, 9, 10}},
      {1, 9999, 3, {1, 2, 3}},
      {2, 120, 200, {}},  // pages 2..120 of 200
      {5, 4, 10, {}},
  };
  cases[3].want.clear();
  for (int32_t p = 2; p <= 120; ++p) cases[3].want.push_back(p);
  for (const auto& c : cases) {
    // The fixture resets gFake once per test, not per case, so the page list must be emptied here.
    gFake.pages.clear();
    gFake.choice.firstPage = c.first;
    gFake.choice.lastPage = c.last;
    EXPECT_EQ(Print(c.count), 0);
    EXPECT_EQ(gFake.pages, c.want) << c.first << ".." << c.last;
  }
}

TEST_F(PrintSession, NativePagesAreDrawnAtTheResolutionAskedFor) {
  EXPECT_EQ(Print(1, true), 0);
  EXPECT_EQ(currentQDres, 300);
  // Integer division truncates 66.67 to 66 here, whereas the PostScript page port below is
  // expected to have 67.
  EXPECT_EQ(gFake.scales, std::vector<int32_t>{300 * 16 / 72});
  // The page in dots at 300 per inch.
  EXPECT_EQ(gFake.zones[0].right, 540 * 300 / 72);
  EXPECT_EQ(gFake.beginPages, 1);
  EXPECT_TRUE(gFake.psText.empty());
}

TEST_F(PrintSession, PostScriptPagesAtHighResolutionGetScale67AndTheScaledZone) {
  gFake.postscript = true;
  EXPECT_EQ(Print(1, true), 0);
  EXPECT_TRUE(doingPostScript);
  EXPECT_EQ(gFake.scales, std::vector<int32_t>{67});
  // The page with its 10-point shift, in dots at 300 per inch.
  EXPECT_EQ(gFake.zones[0].right, 550 * 300 / 72);
  // 730 is the page height of 720 plus the 10-point shift; 730 * 300 / 72 truncates to 3041.
  EXPECT_EQ(gFake.zones[0].bottom, 730 * 300 / 72);
  EXPECT_NE(gFake.psText.find("2 setlinecap"), std::string::npos);
  EXPECT_NE(gFake.psText.find("grestore"), std::string::npos);
  // Repeated updates do not move the page further.
  UpdatePageSize();
  UpdatePageSize();
  // The shift must be computed from the unshifted page each time; if it were added up, three
  // updates would give -30.
  EXPECT_EQ(adjPage.left, -10);
  EXPECT_EQ(adjPage.top, -10);
}

TEST_F(PrintSession, APdfDestinationOfAPostScriptPrinterPrintsNativelyAt72) {
  gFake.postscript = true;
  // The chosen format outweighs what the printer offers, and although high resolution is
  // requested, the scale of 16 means 72 dots per inch.
  gFake.choice.format = "application/pdf";
  EXPECT_EQ(Print(2, true), 0);
  EXPECT_FALSE(doingPostScript);
  EXPECT_EQ(gFake.scales, (std::vector<int32_t>{16, 16}));
  EXPECT_TRUE(gFake.psText.empty());
}

TEST_F(PrintSession, ACallbackErrorStopsThePagesOnceWithMinus30870) {
  static int shown;
  shown = 0;
  gFake.failOnPage = 2;
  // The callback raised kErrBadInput, but the caller sees the general callback error instead.
  EXPECT_EQ(Print(5), kErrPrintCallback);
  EXPECT_EQ(gFake.pages, (std::vector<int32_t>{1, 2}));
  // The page that failed must still be ended, so begun and ended pages balance.
  EXPECT_EQ(gFake.beginPages, gFake.endPages);
  EXPECT_FALSE(oDoingPrinting);
  EXPECT_EQ(lasterror, kErrPrintCallback);
  (void)shown;
}

// Cancel in the progress dialog, or the abort key while a page draws, stops the job: no further
// page, nothing of the job kept, and no message.
TEST_F(PrintSession, CancelAndTheAbortKeyStopTheJobWithoutAMessage) {
  struct Watch : ScriptedDialogHost {
    std::vector<std::string> lines;
    short pendingItemHit(oOpenDialog& d) override {
      // Notes the progress text at each poll, before the base class gives its scripted answer, so
      // the text of the cancelled page is noted too.
      lines.push_back(d.item(3)->text);
      return ScriptedDialogHost::pendingItemHit(d);
    }
  };
  // Static so that the hooks below can count without captures; both are set back to zero for each
  // round.
  static int aborted, ended;
  gPrintBackend.abortDocument = [] { ++aborted; return 0; };
  gPrintBackend.endDocument = [] { ++ended; return 0; };
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "abort key" : "Cancel");
    Watch host;
    DialogHostScope scope(&host);
    aborted = ended = 0;
    gFake.pages.clear();
    // Page numbers start at 1, so 0 means that no page fails.
    gFake.failOnPage = byKey ? 2 : 0;
    gFake.failCode = kErrUserAbort;
    if (!byKey) host.answerOnPoll(800, 1, 3);  // as page 3 is about to print
    EXPECT_EQ(Print(5), kErrPrintCancelled);
    EXPECT_EQ(gFake.pages, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(gFake.beginPages, gFake.endPages);
    if (!byKey) {
      // The third line is shown before the poll that cancels, so three texts go with only two
      // drawn pages.
      EXPECT_EQ(host.lines, (std::vector<std::string>{"Page 1 of 5", "Page 2 of 5", "Page 3 of 5"}));
    }
    // Dialog 800 is the progress dialog. Nothing else in the list means that no error message came
    // up.
    EXPECT_EQ(host.shown, std::vector<short>{800});
    EXPECT_EQ(mTheDialog, nullptr);
    EXPECT_EQ(host.problems, "");
  }
}

TEST_F(PrintSession, WithoutASessionThePageIsLetterWithInchMargins) {
  gPrintBackend.createSession = [] { return -1; };
  oPoint size{};
  int32_t res = 0;
  oZone paper{};
  // Both flags start opposite to the expected answer, so the test fails unless the call writes
  // them.
  bool ps = true, known = false;
  oGetPrinterInfo(true, &size, &res, &paper, &ps, &known);
  // Letter paper is 612 by 792 points; a 72-point margin on each side leaves 468 by 648.
  EXPECT_EQ(size.x, 468);
  EXPECT_EQ(size.y, 648);
  EXPECT_EQ(res, 72);
  EXPECT_FALSE(ps);
  EXPECT_TRUE(known);
  EXPECT_FALSE(oDoPrintingDialog(false, "t"));
}

TEST_F(PrintSession, PrintingWithoutAnAcceptedDialogIsRefused) {
  // Calls oPrintPages directly because the Print helper would accept a dialog first.
  EXPECT_DEATH(oPrintPages(false, "t", 1, Record), "oPrintPages");
}

TEST(PSSpool, FramesPagesAsOneDocumentInAPrivateSpoolFile) {
  const std::string dir = ::testing::TempDir();
  oPSSpool spool(dir);
  ASSERT_TRUE(spool.ok());
  // Parentheses and the line break are removed from the title with nothing put in their place, so
  // it becomes "My oddtitle". A line break left in would end the comment early.
  spool.beginDocument("My (odd)\ntitle", 612, 792);
  for (int i = 0; i < 2; ++i) {
    spool.beginPage();
    // 11 is the length of the text including its newline.
    spool.data("0 0 moveto\n", 11);
    spool.endPage();
  }
  const std::string path = spool.endDocument();
  ASSERT_FALSE(path.empty());
  const std::string target = dir + "spool-out.ps";
  ASSERT_TRUE(spool.moveTo(target));
  std::ifstream in(target);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // Searching backwards from position 0 can match only at the start of the file.
  EXPECT_EQ(s.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(s.find("%%Title: My oddtitle\n"), std::string::npos);
  EXPECT_NE(s.find("%%Page: 2 2\n"), std::string::npos);
  // Moves the origin to the top of the 792-point page and turns y downwards.
  EXPECT_NE(s.find("0 792 translate 1 -1 scale"), std::string::npos);
  EXPECT_NE(s.find("%%Pages: 2\n%%EOF"), std::string::npos);
}

}  // namespace

// Error frames, message look-up by number and the fatal assertion.
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>

#include "foundation/interaction/alert_dialogs.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/resource_strings.h"
#include "foundation/interaction/scripted_dialog_host.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"

namespace {

TEST(ErrorFrames, CodeArrivesAtInnermostFrameClosed) {
  short before = ErrorCount;
  short code = oCatchError([] { oError(13174); });
  EXPECT_EQ(code, 13174);
  EXPECT_EQ(ErrorCount, before);
  EXPECT_EQ(oCatchError([] {}), 0);
  EXPECT_EQ(ErrorCount, before);
}

TEST(ErrorFrames, FortyNestWithTheFortyFirstRaising13129IntoTheFortieth) {
  ASSERT_EQ(ErrorCount, 0);
  // 40 frames: the innermost body raises 13129 by asking for one more.
  short seenInFortieth = 0;
  std::function<void(int)> nest = [&](int open) {
    if (open == kMaxErrorFrames) {
      mNewErrFrame();  // the 41st
      FAIL() << "41st frame opened";
    }
    short code = oCatchError([&] { nest(open + 1); });
    if (open + 1 == kMaxErrorFrames) seenInFortieth = code;
  };
  nest(0);
  EXPECT_EQ(seenInFortieth, kErrTooManyFrames);
  EXPECT_EQ(ErrorCount, 0);
}

TEST(ErrorFrames, CheckRaisesOnlyNonZero) {
  EXPECT_EQ(oCatchError([] { oCheck(0); }), 0);
  EXPECT_EQ(oCatchError([] { oCheck(-43); }), -43);
  // An error raised in a nested frame stops there; the outer frame sees success.
  short inner = 0;
  EXPECT_EQ(oCatchError([&] { inner = oCatchError([] { oError(13091); }); }), 0);
  EXPECT_EQ(inner, 13091);
}

TEST(ErrorFrames, LibraryOutOfMemoryArrivesAsMemoryFull) {
  EXPECT_EQ(oCatchError([] { throw std::bad_alloc(); }), kErrMemoryFull);
  EXPECT_EQ(ErrorCount, 0);
}

TEST(ErrorFramesDeathTest, RaiseWithNoFrameIsStackUnderflow) {
  EXPECT_DEATH(oError(13091), "Error Stack Underflow");
  EXPECT_DEATH(oEndCatchError(), "Error Stack Underflow");
}

TEST(ErrorAux, TextIsKeptUpTo255AndClearedByDrop) {
  std::string longText(300, 'x');
  oErrorAuxString(longText.c_str());
  ASSERT_NE(oGetErrorAuxString(), nullptr);
  EXPECT_EQ(std::string(oGetErrorAuxString()).size(), 255u);
  oDropError();
  EXPECT_EQ(oGetErrorAuxString(), nullptr);
  oErrorAuxString("detail");
  oErrorAuxString(nullptr);
  EXPECT_EQ(oGetErrorAuxString(), nullptr);
}

TEST(ErrorAux, ErrorNObjSetsTheObjectAndRaises) {
  Obj** fake = reinterpret_cast<Obj**>(0x10);
  EXPECT_EQ(oCatchError([&] { ErrorNObj(13171, fake); }), 13171);
  EXPECT_EQ(ErrorObj, fake);
  EXPECT_EQ(oErrorAux, &errorauxproc);
  ResetErrorNObj();
  EXPECT_EQ(ErrorObj, nullptr);
}

TEST(ErrorAux, ObjectWithTypeOutsidePrintableIsNotDrawn) {
  static int drawn;
  drawn = 0;  // also when the test runs again in the same process
  gDisplayServices.DrawErrorObj = [](Obj**, oGraphPort*, oZone*) { ++drawn; };
  unsigned char body[64] = {126};
  unsigned char* master = body;
  SetErrorNObj(reinterpret_cast<Obj**>(&master));
  errorauxproc(nullptr, nullptr);
  EXPECT_EQ(drawn, 0);
  body[0] = 'A';
  errorauxproc(nullptr, nullptr);
  EXPECT_EQ(drawn, 1);
  ResetErrorNObj();
  gDisplayServices.DrawErrorObj = nullptr;
}

TEST(ErrorAux, AnObjectDisposedBeforeItsDialogIsDrawnUntilTheErrorIsDropped) {
  static std::string drawnText;
  drawnText.clear();
  gDisplayServices.DrawErrorObj = [](Obj** h, oGraphPort*, oZone*) { drawnText = ObjText(h); };
  Obj** name = NewSym("toolong");
  Obj** tree = NewBin('+', name, NewInt(1));
  EXPECT_EQ(oCatchError([&] { ErrorNObj(13324, name); }), 13324);
  // The computation that owned the object gives it up before the dialog draws.
  DisposeObj(tree);
  ASSERT_NE(ErrorObj, nullptr);
  EXPECT_NE(ErrorObj, name);
  errorauxproc(nullptr, nullptr);
  EXPECT_EQ(drawnText, "toolong");
  oDropError();
  EXPECT_EQ(ErrorObj, nullptr);
  gDisplayServices.DrawErrorObj = nullptr;
}

// Answers every alert and notes, for each, what its auxiliary area drew.
class AuxRecordingHost : public oDialogHost {
 public:
  std::vector<std::string> drawn;
  short nextItemHit(oOpenDialog&) override {
    gDrawnAux.clear();
    mErrorDialogAuxDraw(nullptr, 4, 0);
    drawn.push_back(gDrawnAux);
    return 1;
  }
  static std::string gDrawnAux;
};
std::string AuxRecordingHost::gDrawnAux;

// An alert draws the object or text of its own error only: never what an earlier error named,
// whether that error was shown, swallowed, or put back by an evaluation that named nodes of its own.
TEST(ErrorAux, AnAlertDrawsOnlyTheObjectOfItsOwnError) {
  gDisplayServices.DrawErrorObj = [](Obj** h, oGraphPort*, oZone*) { AuxRecordingHost::gDrawnAux = ObjText(h); };
  gShellHooks.drawErrorText = [](const char* text, oGraphPort*, oZone*) { AuxRecordingHost::gDrawnAux = text; };
  Obj** foo = NewSym("foo");
  const struct {
    const char* what;
    std::function<void()> alerts;  // two alerts, the first one's error naming something
    std::vector<std::string> drawn;
  } cases[] = {
      {"an object shown, then a note", [&] {
         if (oCatchError([&] { ErrorNObj(13174, foo); })) oErrorDialog(13174);
         oInfoDialog(13435);
       }, {"foo", ""}},
      {"a text shown, then an error", [&] {
         if (short code = oCatchError([&] { oErrorAuxString("range line"); oError(13183); })) oErrorDialog(code);
         oErrorDialog(13136);
       }, {"range line", ""}},
      {"an object swallowed, then another error", [&] {
         oCatchError([&] { ErrorNObj(13174, foo); });
         if (short code = oCatchError([] { oError(13091); })) oErrorDialog(code);
         oErrorDialog(13174);
       }, {"", ""}},
      {"an object swallowed and put back, then a note", [&] {
         oCatchError([&] { ErrorNObj(13174, foo); });
         const oErrorAuxState saved = oSaveErrorAux();
         SetErrorNObj(foo);
         oRestoreErrorAux(saved);
         oInfoDialog(13440);
         oInfoDialog(13440);
       }, {"", ""}},
      {"the same object named twice", [&] {
         ErrorNObjDialog(13174, foo);
         ErrorNObjDialog(13175, foo);
       }, {"foo", "foo"}},
  };
  for (const auto& c : cases) {
    AuxRecordingHost host;
    DialogHostScope scope(&host);
    c.alerts();
    EXPECT_EQ(host.drawn, c.drawn) << c.what;
    oDropError();
  }
  DisposeObj(foo);
  gDisplayServices.DrawErrorObj = nullptr;
  gShellHooks.drawErrorText = nullptr;
}

TEST(Messages, ListAndItemArithmeticFloorsNegativeCodes) {
  bool found = false;
  EXPECT_FALSE(oGetString(35, &found).empty());
  EXPECT_TRUE(found);
  EXPECT_EQ(oGetString(35), oFindResourceString(257, 3));
  EXPECT_STREQ(oErrorString(13092).c_str(), oFindResourceString(10409, 4));
  EXPECT_STREQ(oErrorString(-108).c_str(), oFindResourceString(9996, 20));
  EXPECT_STREQ(oErrorString(13129).c_str(), oFindResourceString(10410, 9));
}

TEST(Messages, EveryCodeTheFoundationRaisesHasItsOwnText) {
  // Each text must sit at its code's list and item, or the user sees the numbered fallback.
  const short raised[] = {
      -108,  -43,   5,     13,    28,    30,    13091, 13097, 13129, 13136, 13171, 13174,
      13175, 13179, 13180, 13181, 13185, 13186, 13188, 13189, 13190, 13191, 13192, 13193,
      13194, 13195, 13197, 13201, 13202, 13204, 13205, 13206, 13209, 13210, 13212, 13229,
      13247, 13293,
  };
  for (short code : raised) {
    const int list = 10000 + (code >= 0 ? code / 32 : -((-code + 31) / 32));
    const int item = code - 32 * (list - 10000);
    const char* text = oFindResourceString(list, item);
    EXPECT_TRUE(text && *text) << code;
    EXPECT_EQ(oErrorString(code).find(std::to_string(code)), std::string::npos) << code;
  }
}

// The message numbers the sources raise: constants holding a code from 13000 to 13999 (or a
// negative kErr code), and numbers handed straight to the raising and showing calls.
std::set<int> CodesRaisedInTheSources() {
  static const std::regex named(R"(\b(k\w*?)\s*=\s*(-?\d+)\b)");
  static const std::regex literal(R"(\b(?:oError|oErrorDialog|ErrorNObj|ErrorNObjDialog|oInfoDialog|ShowNotebookMessage)\(\s*(-?\d+)\s*[,)])");
  std::set<int> codes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ORVANTA_SOURCE_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      if (line.find("13") == std::string::npos && line.find("kErr") == std::string::npos) continue;
      for (std::sregex_iterator it(line.begin(), line.end(), named), end; it != end; ++it) {
        const std::string name = (*it)[1];
        const int value = std::stoi((*it)[2]);
        const bool picture = name.ends_with("Image") || name.ends_with("Icon");
        if ((value >= 13000 && value < 14000 && !picture) || (value < 0 && name.starts_with("kErr"))) codes.insert(value);
      }
      for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it)
        codes.insert(std::stoi((*it)[1]));
    }
  }
  return codes;
}

TEST(Messages, EveryCodeRaisedInTheSourcesHasItsOwnText) {
  const std::set<int> codes = CodesRaisedInTheSources();
  EXPECT_GT(codes.size(), 150u);  // the walk found the sources
  EXPECT_TRUE(codes.count(13324) && codes.count(kErrBadInput));
  for (int code : codes) {
    const int list = 10000 + (code >= 0 ? code / 32 : -((-code + 31) / 32));
    const char* text = oFindResourceString(list, code - 32 * (list - 10000));
    EXPECT_TRUE(text && *text) << code;
  }
}

TEST(Messages, EverySystemErrorNumberHasATextOfItsOwn) {
  // Whatever number a file operation gets from the system, the user reads a message, not the
  // numbered fallback (a symbolic link loop, 40, was one such).
  for (int error = 1; error < 200; ++error) {
    if (std::string(std::strerror(error)).rfind("Unknown error", 0) == 0) continue;
    const short code = oSystemErrorCode(error);
    const int list = 10000 + (code >= 0 ? code / 32 : -((-code + 31) / 32));
    const char* text = oFindResourceString(list, code - 32 * (list - 10000));
    EXPECT_TRUE(text && *text) << "system error " << error;
  }
}

TEST(Messages, TheErrorDialogSaysWhatFailedAndTheNumber) {
  const std::string message = oErrorString(kErrBadInput);
  // An error leaving the scope names the action with the file's name (general string 640).
  short code = oCatchError([] {
    const oFailedAction opening(640, "random.vdr");
    oError(kErrBadInput);
  });
  EXPECT_EQ(oErrorDialogText(code), "Could not open \xD2random.vdr\xD3: " + message + " (13136)");
  oDropError();
  EXPECT_EQ(oErrorDialogText(code), message + " (13136)");
  // The innermost scope an error passes names it; a scope left normally names nothing.
  code = oCatchError([] {
    const oFailedAction saving(641, "outer.vdr");
    { const oFailedAction reading(642, "inner.cat"); }
    {
      const oFailedAction reading(642, "inner.cat");
      oError(13);
    }
  });
  EXPECT_EQ(oErrorDialogText(code).rfind("Could not read \xD2inner.cat\xD3: ", 0), 0u);
  oDropError();
  // A number without a text of its own is named once, by the fallback.
  const std::string fallback = oErrorDialogText(13118);
  EXPECT_EQ(fallback.find("13118"), fallback.rfind("13118"));
}

TEST(Messages, MissingTextFallsBackToTheNumberedFormat) {
  // List 10409 exists; item 30 (code 13118) is beyond or empty.
  std::string text = oErrorString(13118);
  EXPECT_NE(text.find("13118"), std::string::npos);
  EXPECT_EQ(text.find("%d"), std::string::npos);
  // Two calls in one expression each keep their own text.
  EXPECT_NE(oErrorString(13091), oErrorString(13129));
  bool found = true;
  EXPECT_EQ(oGetString(99999, &found), "");
  EXPECT_FALSE(found);
  // Numbers far outside the lists, whose list number does not fit an int (2^37 + 5 would wrap
  // to list 256 item 5), take the fallback too.
  for (long n : {(1L << 37) + 5, LONG_MAX, LONG_MIN, -32L * 300}) {
    found = true;
    EXPECT_EQ(oGetString(n, &found), "") << n;
    EXPECT_FALSE(found) << n;
  }
}

// Prints the alert it is shown, then presses OK.
class PrintingHost : public oDialogHost {
 public:
  short nextItemHit(oOpenDialog& d) override {
    std::fprintf(stderr, "[%d title=%s][msg=%s]", d.id(), d.title.c_str(), d.item(2)->text.c_str());
    return 1;
  }
};

TEST(AssertionDeathTest, ShowsAlertThenLifeboatQuitsAndEnds) {
  EXPECT_EXIT(
      {
        static PrintingHost host;
        oSetDialogHost(&host);
        gShellHooks.lifeboatQuit = [] { std::fprintf(stderr, "[lifeboat]"); };
        oAssertionFailure("UnDup");
      },
      ::testing::ExitedWithCode(70), "\\[803 title=    !  !  !    \\]\\[msg=.*UnDup.*\\]\\[lifeboat\\]");
}

TEST(AssertionDeathTest, SecondAssertionDuringLifeboatEndsWithoutSecondAlert) {
  EXPECT_EXIT(
      {
        static PrintingHost host;
        oSetDialogHost(&host);
        gShellHooks.lifeboatQuit = [] { oAssertionFailure("again"); };
        oAssertionFailure("first");
      },
      // The output ends with the first alert: the second assertion showed nothing.
      ::testing::ExitedWithCode(70), "\\[msg=[^]]*first[^]]*\\]$");
}

TEST(ErrorDialog, ShowsTheMessageOfTheCodeInItem2) {
  ScriptedDialogHost host;
  host.answer(803, 1);
  DialogHostScope scope(&host);
  EXPECT_EQ(oErrorDialog(13174), 1);
  EXPECT_EQ(host.shown, std::vector<short>{803});
  EXPECT_TRUE(host.problems.empty()) << host.problems;
  EXPECT_EQ(mTheDialog, nullptr);
}

}  // namespace

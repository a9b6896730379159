// Saving animations: the frame rate, the page beside MNG and GIF files, the files read back by
// ImageMagick and ffprobe, and cancelling, failing and replacing without leaving files behind.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "animation_fixture.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "graphics/tool_output.h"
#include "graphs/animation/animation_save.h"
#include "shell/file_dialog_services.h"
#include "shell/files/file_types.h"
#include "shell/install.h"

namespace graphtest {
namespace {

std::string gChosen;
bool gCancel = false;

class SaveAnimation : public AnimationTest {
 protected:
  std::string dir;
  oFileDialogServices saved;

  void SetUp() override {
    AnimationTest::SetUp();
    char pattern[] = "/tmp/orvanta_anim_XXXXXX";
    dir = mkdtemp(pattern);
    // Copied before the services are installed and the save dialog is replaced, so that TearDown
    // can undo both.
    saved = gFileDialogServices;
    oInstallFileServices();
    gCancel = false;
    gFileDialogServices.saveDialog = [](const std::string&, const std::string&, std::string* path) {
      *path = gChosen;
      // The path is filled in even on a cancel, so only the returned flag tells the caller not to
      // save.
      return !gCancel;
    };
  }
  void TearDown() override {
    gFileDialogServices = saved;
    // The error_code overload reports a failed removal here instead of throwing, so the base
    // TearDown still runs.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    AnimationTest::TearDown();
  }
  std::string In(const std::string& name) const { return dir + "/" + name; }
  // Returns 0 for a finished save and for a cancelled one alike, so tests also count the files to
  // tell them apart. The error is dropped so that it does not carry over into the next call.
  short Save(int kind, const std::string& name) {
    gChosen = In(name);
    const short error = oCatchError([&] { DoSaveAnimation(kind); });
    oDropError();
    return error;
  }
  size_t Files() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
  }
};

TEST(AnimationFiles, FramesPerSecondBySpeed) {
  // The rate is 60 / period, with the period in ticks: 10 gives 6 and 120 gives 0.5. The periods
  // below one tick, 0 and 0.4, give 10 instead.
  const double cases[][2] = {{2, 30}, {4, 15}, {6, 10}, {10, 6}, {15, 4}, {30, 2}, {60, 1}, {120, 0.5}, {0, 10}, {0.4, 10}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AnimationFramesPerSecond(c[0]), c[1]) << c[0];
}

TEST(AnimationFiles, ThePageNamesTheFileEscapedAsARelativeAddress) {
  struct Case {
    int kind;
    const char* name;
    const char* page;
    const char* line4;
  };
  // Only the part after the last dot is replaced by html, and a name without a dot gets it
  // appended. The page's own name keeps its characters raw; just the address inside it is
  // percent-escaped, byte by byte, so the two UTF-8 bytes of one letter become %C3%A9.
  const Case cases[] = {
      {kAnimationMNG, "Plot.mng", "Plot.html", "<embed type=\"video/x-mng\" src=\"Plot.mng\" width=\"300\" height=\"200\">"},
      {kAnimationGIF, "Plot", "Plot.html", "<img src=\"Plot\" width=\"300\" height=\"200\">"},
      {kAnimationGIF, "my plot.v2.gif", "my plot.v2.html", "<img src=\"my%20plot.v2.gif\" width=\"300\" height=\"200\">"},
      {kAnimationGIF, "a\"b'<c>.gif", "a\"b'<c>.html", "<img src=\"a%22b%27%3Cc%3E.gif\" width=\"300\" height=\"200\">"},
      {kAnimationMNG, "R&D #1?.mng", "R&D #1?.html",
       "<embed type=\"video/x-mng\" src=\"R%26D%20%231%3F.mng\" width=\"300\" height=\"200\">"},
      {kAnimationGIF, "x:y\xC3\xA9.gif", "x:y\xC3\xA9.html", "<img src=\"x%3Ay%C3%A9.gif\" width=\"300\" height=\"200\">"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnimationPageName(c.name), c.page);
    EXPECT_EQ(AnimationPageText(c.kind, c.name, 300, 200),
              std::string("<html>\n<title>Orvanta Tovian graphic animation file</title>\n<body>\n") + c.line4 +
                  "\n</body></html>");
  }
}

// Every kind saved from frame 0 whatever frame is showing, read back by the independent readers.
TEST_F(SaveAnimation, FilesReadBackWithEveryFrameAndTheirPages) {
  struct Case {
    int kind;
    int period;
    const char* name;
    const char* page;  // empty: none
  };
  const Case cases[] = {
      {kAnimationMNG, 10, "Plot.mng", "Plot.html"},
      {kAnimationMNG, 120, "Slow.mng", "Slow.html"},  // half a frame a second, not none
      {kAnimationGIF, 10, "Plot", "Plot.html"},
      {kAnimationMovie, 10, "Plot.mov", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The end value is not a frame, so 0 to 1 by 0.25 gives four frames: 0, 0.25, 0.5 and 0.75.
    // Both readers below must find exactly four.
    Obj** g = Animated(0, 1, NewReal(0.25), false, c.period);
    ASSERT_EQ(Start(g), 0);
    Idle(c.period);
    ASSERT_EQ(Save(c.kind, c.name), 0);
    // Saving ends the running animation, yet the graph stays the most recent one.
    EXPECT_EQ(gAnimatingGraph, nullptr);
    EXPECT_EQ(MostRecentAnimatingGraph, g);
    const oZone z = AnimationFrameZone();
    const int w = z.right - z.left, h = z.bottom - z.top;
    const std::string file = In(c.name);
    if (c.kind == kAnimationMovie) {
      // The reader prints width, height, rate and frame count; a period of 10 ticks gives 60 / 10
      // = 6 frames a second, hence 6/1.
      EXPECT_EQ(runTool("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                    "stream=width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" + file + "'"),
                std::to_string(w) + "," + std::to_string(h) + ",6/1,4\n");
      EXPECT_EQ(Files(), 1u);
    } else {
      std::string sizes;
      // identify prints one "width height|" group per frame, so a single comparison checks both
      // the number of frames and the size of each.
      for (int i = 0; i < 4; ++i) sizes += std::to_string(w) + " " + std::to_string(h) + "|";
      EXPECT_EQ(runTool("identify -format '%w %h|' '" + file + "'"), sizes);
      EXPECT_EQ(readAll(In(c.page)), AnimationPageText(c.kind, c.name, w, h));
      EXPECT_EQ(Files(), 2u);
    }
    InvalidateAnimatedGraph(g);
    // Emptied between cases because Files() counts whatever the directory holds; it has to exist
    // again before the next save.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
  }
}

TEST_F(SaveAnimation, CancellingTheDialogWritesNothingAndTheAnimationGoesOn) {
  Obj** g = Animated(0, 1, NewReal(0.25));
  ASSERT_EQ(Start(g), 0);
  gCancel = true;
  EXPECT_EQ(Save(kAnimationGIF, "Plot.gif"), 0);
  EXPECT_EQ(Files(), 0u);
  EXPECT_EQ(gAnimatingGraph, g);
}

TEST_F(SaveAnimation, AFailingFrameLeavesNoFileAndNoPage) {
  Obj** g = Animated(1, 5, NewInt(1));
  ASSERT_EQ(Start(g), 0);
  // Set after the start, so that starting succeeds. The x range now ends at 4 / (4 - u), which is
  // fine for u = 1, 2 and 3 but divides by zero at u = 4, the last frame. The failure thus comes
  // after earlier frames have been handled, and nothing may remain of them.
  SetObj(SubObj(GraphRange(g, 0), 1), 1, nDiv(NewInt(4), nMinus(NewInt(4), Ref(u))));
  Compile(g);
  EXPECT_NE(Save(kAnimationMNG, "Plot.mng"), 0);
  EXPECT_EQ(Files(), 0u);
  EXPECT_EQ(gAnimatingGraph, nullptr);
}

TEST_F(SaveAnimation, AnExistingPageIsReplacedOnlyWhenTheUserAgrees) {
  Obj** g = Animated(0, 1, NewReal(0.25));
  std::ofstream(In("Plot.html")) << "mine";
  // Answer 2 declines: the old page stays, the GIF is not written either, and the save still
  // reports no error. Answer 1 below agrees, and both files are then present.
  host.answer(847, 2);
  EXPECT_EQ(Save(kAnimationGIF, "Plot.gif"), 0);
  EXPECT_EQ(readAll(In("Plot.html")), "mine");
  EXPECT_EQ(Files(), 1u);
  host.answer(847, 1);
  EXPECT_EQ(Save(kAnimationGIF, "Plot.gif"), 0);
  EXPECT_NE(readAll(In("Plot.html")), "mine");
  EXPECT_EQ(Files(), 2u);
  // The question was put once for each save.
  EXPECT_EQ(host.shown, (std::vector<short>{847, 847}));
  EXPECT_EQ(MostRecentAnimatingGraph, g);
}

TEST_F(SaveAnimation, WithoutAnAnimatedGraphNothingIsSaved) {
  // This graph has no animated parameter, so the save raises an error even though the dialog would
  // have supplied a path.
  Graph(0, 1, 0, 1);
  EXPECT_EQ(Save(kAnimationMNG, "Plot.mng"), kErrNothingToAnimate);
  EXPECT_EQ(Files(), 0u);
}

}  // namespace
}  // namespace graphtest

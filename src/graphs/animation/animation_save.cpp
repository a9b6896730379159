// Saving animations: the command, the front end that picks and configures the writer, the frame
// rate, and the page written beside MNG and GIF files once they are complete.
#include "graphs/animation/animation_save.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "graphics/animation/animator.h"
#include "graphics/animation/gif_writer.h"
#include "graphics/animation/mng_writer.h"
#include "graphics/animation/movie_writer.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/animation/graph_animation.h"
#include "graphs/mouse/graph_lookup.h"
#include "graphs/graph/graph_record.h"
#include "notebook/file/html_page.h"
#include "shell/files/file_names.h"
#include "shell/files/file_types.h"
#include "shell/files/web_help.h"
#include "shell/loop/save_changes.h"
#include "shell/loop/yield.h"

namespace {

// Saves a graph's animation frame by frame. DoSaveAnimation picks the graph, opens the file, hands
// over each frame and closes, with gOpen carrying the state between these calls, so one file can
// be open at a time and the order is fixed. Movies are passed on to the movie writer's own
// functions; MNG and GIF go through an oAnimator, and an HTML page showing the file is written
// after the writer has finished successfully.
constexpr const char* kSavePrompt = "Save Animation";
constexpr const char* kGifComment = "Animation of a graph, made with Orvanta";

struct PageLines {
  int kind;
  const char* defaultName;
  const char* line4;  // the element that shows the file: its name, width and height
};
// Each line4 is a snprintf format and must take a string and two ints in this order. A kind that
// is not listed here, other than a movie, cannot be saved.
constexpr PageLines kPages[] = {
    {kAnimationMNG, "Animation.mng", "<embed type=\"video/x-mng\" src=\"%s\" width=\"%d\" height=\"%d\">"},
    {kAnimationGIF, "Animation.gif", "<img src=\"%s\" width=\"%d\" height=\"%d\">"},
};

const PageLines* PageOf(int kind) {
  for (const PageLines& p : kPages)
    if (p.kind == kind) return &p;
  return nullptr;
}

// What an open animation file keeps until it is closed.
struct OpenFile {
  bool movie = false;
  std::unique_ptr<oAnimator> writer;
  oFilename file;
  int kind = 0;
  int width = 0, height = 0;
  bool page = false;  // a page goes beside the file once it is complete
};
OpenFile gOpen;

// Letters, digits and "-._~" stand in a relative address; every other byte is escaped.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Whether the page may be written: its file does not exist, is not the animation itself, or the
// user agrees to replace it.
bool MayWritePage(const oFilename& page, const oFilename& animation) {
  return !page.equals(animation) && oMayReplaceFile(page);
}

void WritePage() {
  oFilename page(gOpen.file.folder, AnimationPageName(gOpen.file.name));
  const std::string text = AnimationPageText(gOpen.kind, gOpen.file.name, gOpen.width, gOpen.height);
  auto out = oNewOFileStream(page.path());
  out->putBytes(text.data(), static_cast<long>(text.size()));
  out->close();
}

Obj** GraphToSave() {
  // The running animation comes first, then the latest one; the nearest graph is taken just when
  // it has an animation row.
  if (gAnimatingGraph) return gAnimatingGraph;
  if (MostRecentAnimatingGraph) return MostRecentAnimatingGraph;
  Obj** graph = GetNearestGraph();
  return graph && GraphFlag(graph, kGraphAnimationRow) ? graph : nullptr;
}

}  // namespace

double AnimationFramesPerSecond(double period) {
  // The period is in sixtieths of a second and is rounded first: 2.4 becomes 2, which is 30 frames
  // a second. A period that rounds to 0 would divide by zero and gives 10 instead.
  const long r = static_cast<long>(period + 0.5);
  return r == 0 ? 10.0 : 60.0 / static_cast<double>(r);
}

std::string AnimationPageName(const std::string& fileName) {
  // Just the last extension is replaced: a.b.gif gives a.b.html, and a name without a dot simply
  // gains .html.
  const size_t dot = fileName.rfind('.');
  return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ".html";
}

std::string AnimationPageText(int kind, const std::string& fileName, int width, int height) {
  const PageLines* p = PageOf(kind);
  if (!p) oAssertionFailure("Attempt to save animation in unsupported format");
  // The file name becomes a relative address, so "my graph.gif" is written as my%20graph.gif.
  const std::string src = HTMLEscape(PercentEncoded(fileName, Unreserved, "%%%02X"));
  char line[64 + 4096];
  // The address is cut at 4096 bytes, which leaves the other 64 for the markup and the two
  // numbers.
  std::snprintf(line, sizeof line, p->line4, src.substr(0, 4096).c_str(), width, height);
  return std::string("<html>\n<title>Orvanta Tovian graphic animation file</title>\n<body>\n") + line +
         "\n</body></html>";
}

bool oOpenAnimationFile(int kind, long frames, const oZone* zone, double period) {
  // Clears whatever an earlier save left, so a failed open cannot be mistaken for the previous
  // file.
  gOpen = OpenFile{};
  gOpen.movie = kind == kAnimationMovie;
  if (gOpen.movie) return mOpenAnimationFile(kind, frames, zone, period) != 0;
  const PageLines* p = PageOf(kind);
  if (!p) oAssertionFailure("Attempt to save animation in unsupported format");
  oFilename chosen;
  chosen.name = p->defaultName;
  if (!oSaveFileDialog(kSavePrompt, &chosen)) return false;
  const oFilename page(chosen.folder, AnimationPageName(chosen.name));
  // Asked before any frame is written, because refusing to replace the page gives up the whole
  // save. An animation itself named with .html has the same name as its page, so it gets none and
  // nothing is asked.
  if (!page.equals(chosen) && page.exists() && !MayWritePage(page, chosen)) return false;
  gOpen.kind = kind;
  gOpen.file = chosen;
  gOpen.page = !page.equals(chosen);
  // The page wants points, the writer below gets the undivided size: 600 units at 2 per point
  // become 300. The lower limit of 1 guards the division.
  gOpen.width = (zone->right - zone->left) / std::max<int32_t>(oScreenOnePoint, 1);
  gOpen.height = (zone->bottom - zone->top) / std::max<int32_t>(oScreenOnePoint, 1);
  if (kind == kAnimationMNG) {
    gOpen.writer = std::make_unique<oMNGManager>();
  } else {
    auto gif = std::make_unique<oGifEncoder>();
    // A GIF colour table holds at most 256 colours.
    gif->SetTargetColorCount(256);
    gif->SetCopyrt(kGifComment);
    gOpen.writer = std::move(gif);
  }
  oAnimator& w = *gOpen.writer;
  // The writer gets the address of gOpen.file, not of the local chosen, so the name outlives this
  // call. File, size and rate must all be accepted before Begin.
  const bool configured = w.SetFilename(&gOpen.file) && w.SetSize(zone->right - zone->left, zone->bottom - zone->top) &&
                          w.SetFramerate(static_cast<float>(AnimationFramesPerSecond(period)));
  if (!configured) {
    gOpen.writer.reset();
    return false;
  }
  const int begun = w.Begin();
  if (begun == 1) return true;
  // Released before the error is raised, as oError does not come back here. A negative result is
  // an error code to show; 0 fails silently.
  gOpen.writer.reset();
  if (begun < 0) oError(static_cast<short>(begun));
  return false;
}

int oSaveAnimationFrame(const oPixMap* frame) {
  if (gOpen.movie) {
    mSaveAnimationFrame(frame);
    return 1;
  }
  // Without an open writer the result is 0, which DoSaveAnimation reports as a failed frame.
  return gOpen.writer ? gOpen.writer->AddFrame(frame) : 0;
}

void oCloseAnimationFile(bool cancel) {
  if (gOpen.movie) {
    // Cleared before the call, so that if closing raises an error, the cancelling close in
    // DoSaveAnimation does not close the movie a second time.
    gOpen.movie = false;
    return mCloseAnimationFile(cancel);
  }
  // Taking the writer out of gOpen serves the same end: a second close finds none and returns.
  std::unique_ptr<oAnimator> writer = std::move(gOpen.writer);
  if (!writer) return;
  // A writer deleted before Finish leaves no file; a Finish that fails leaves none either.
  if (cancel) return;
  const int finished = writer->Finish();
  // The writer is let go before the file is checked for and deleted.
  writer.reset();
  if (finished != 1) {
    if (gOpen.file.exists()) oDeleteFile(gOpen.file);
    // A negative result is itself the error code; any other failure is reported as lack of memory.
    oError(finished < 0 ? static_cast<short>(finished) : static_cast<short>(kErrMemoryFull));
  }
  if (gOpen.page) WritePage();
}

void DoSaveAnimation(int kind) {
  Obj** graph = GraphToSave();
  if (!graph) oError(kErrNothingToAnimate);
  StartAnimating(graph);
  const long count = AnimationFrameCount();
  const oZone zone = AnimationFrameZone();
  if (!oOpenAnimationFile(kind, count, &zone, AnimationPeriod(graph))) return;
  // The final close is inside the guarded part too, so a failure in Finish or in writing the page
  // reaches the same clean-up as a failed frame.
  const short error = oCatchError([&] {
    for (int32_t i = 0; i < count; ++i) {
      const oPixMap* frame = ShowAnimationFrame(i);
      if (!frame) oAssertionFailure("PxMapGone");
      if (!oSaveAnimationFrame(frame)) oError(kErrMemoryFull);
      for (int k = 0; k < 4; ++k) oTakeABreath();
    }
    oCloseAnimationFile(false);
  });
  if (!error) return FinishAnimating();
  gAnimatingGraph = nullptr;
  // The cancelling close comes before the error is raised again, since nothing after oError would
  // run.
  oCloseAnimationFile(true);
  oError(error);
}

// Graph statements on screen: layout, painting from the cache, the frame, messages, errors and
// the rendering of the plots in their fixed order.
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/label_room.h"
#include "graphs/graph/waiting_graphs.h"
#include "graphs/mouse/graph_buttons.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/commands/pref_fields.h"
#include "display/window/pixel_cache.h"
#include "display/statements/sentences.h"
#include "display/statements/statement_icons.h"
#include "display/statements/statements.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/fonts/word_wrap.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/animation/background_render.h"
#include "graphs/depth/depth_sort.h"
#include "graphs/animation/graph_animation.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_kinds.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/file/notebook.h"
#include "shell/loop/yield.h"

const oColor ErrorColor{207, 0, 32, 0xFF};
bool gPrecalculating = false;

namespace {

constexpr long kPendingString = 289, kErrorString = 290, kCrossedString = 291, kAnimationAtRestString = 292;

// The three passes of a 2-D image: which statement types each draws, and whether they stay
// inside the plot area (grids and plots do; axes, their labels and tags use the margins).
struct Pass {
  const char* types;
  bool inPlotArea;
};
constexpr Pass kPasses[] = {{"R", true}, {"XY", false}, {"DFLOS", true}};

// The graph's statement icons, 8, 16 and 32 pixels.
constexpr int32_t k2DGraphIcons[3] = {13792, 13776, 13760};
constexpr int32_t k3DGraphIcons[3] = {13840, 13824, 13808};
// The orientation handle's icons by the axis nearest the line of sight (Orientation).
constexpr int32_t orientTab[6][3] = {{12592, 12608, 12624}, {12640, 12656, 12672}, {12688, 12704, 12720},
                                     {12736, 12752, 12768}, {12784, 12800, 12816}, {12832, 12848, 12864}};

// An icon square in a corner of the frame (its left and top given), erased and drawn, edged in
// white and then black on its inner sides: bottom and right, or with `above` top and right.
void DrawCornerIcon(oZone z, const int32_t ids[3], bool above) {
  SizePropIcon(&z);
  DrawPort->eraseZone(&z);
  DrawGraphIcon(ids[0], ids[1], ids[2], &z);
  const int32_t pen = std::max<int32_t>(dHalf, 1);
  auto edge = [&](int32_t out, int32_t width, const oColor& colour) {
    const int32_t y = above ? z.top - out : z.bottom + out;
    DrawPort->startDeluxeLine(width, &colour, 0, kModeCopy);
    DrawPort->moveTo(z.left, y);
    DrawPort->lineTo(z.right + out, y);
    DrawPort->lineTo(z.right + out, above ? z.bottom : z.top);
    DrawPort->endLine();
  };
  edge(0, std::max<int32_t>(dTwo, 1), oWhite);
  edge(dTwo, pen, oBlack);
}

// The grow box: a square in the bottom-right corner with a white edge and a black one outside.
// The resource images of the grow box are not among the program's images: it is drawn.
void DrawGrowBox(const oZone& v) {
  const int32_t pen = std::max<int32_t>(dHalf, 1);
  oZone grow{v.right - dIconSize, v.bottom - dIconSize, v.right, v.bottom, 0, 0};
  DrawPort->eraseZone(&grow);
  DrawPort->frameZone(&grow, pen, &oBlack, 0, kModeCopy);
  const int32_t step = std::max<int32_t>(dIconSize / 4, 2);
  DrawPort->startDeluxeLine(pen, &oBlack, 0, kModeCopy);
  for (int32_t k = 1; k <= 2; ++k) {
    DrawPort->moveTo(grow.right - k * step, grow.bottom - pen);
    DrawPort->lineTo(grow.right - pen, grow.bottom - k * step);
  }
  DrawPort->endLine();
}

void DrawPass(Obj** theory, const char* types) {
  for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
    Obj** s = SubObj(theory, i);
    if (!s) continue;
    if ((*s)->type == 'T') {
      const TheoryScope keep;
      if (!Slot(s, 0).ptr) Compile(s);
      SetTheory(s);
      DrawPass(s, types);
    } else if (std::string(types).find(static_cast<char>((*s)->type)) != std::string::npos) {
      PlotPlot(s);
    }
    oTakeABreath();
  }
}

// Makes the graph the conclusion being built, so that what its plots evaluate is recorded in its
// contingency list (an edit of a premise then redraws it); put back on every exit.
class ConclusionScope {
 public:
  explicit ConclusionScope(Obj** graph) : saved_(TheConclusion) { SetTheConclusion(graph); }
  ~ConclusionScope() { SetTheConclusion(saved_); }
  ConclusionScope(const ConclusionScope&) = delete;
  ConclusionScope& operator=(const ConclusionScope&) = delete;

 private:
  Obj** saved_;
};


// A still image of a graph with its animation row: the parameter set up around the drawing.
class StillFrameScope {
 public:
  explicit StillFrameScope(Obj** graph) { PrepAnimated1Draw(graph); }
  ~StillFrameScope() { CleanupAnimated1Draw(); }
  StillFrameScope(const StillFrameScope&) = delete;
  StillFrameScope& operator=(const StillFrameScope&) = delete;
};

// A message as one line, or, when wider than width, its words gathered into lines that fit (a
// word wider than width stands alone); the blanks around it are dropped then.
std::vector<std::string> MessageLines(const std::string& text, int32_t width,
                                      const std::function<int32_t(const std::string&)>& measure) {
  if (measure(text) <= width) return {text};
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (!lines.empty() && measure(lines.back() + " " + word) <= width) lines.back() += " " + word;
    else lines.push_back(word);
  }
  if (lines.empty()) lines.push_back(text);
  return lines;
}

oZone Grown(oZone z, int32_t by) {
  oInsetZone(&z, -by, -by);
  return z;
}

// The rows of the details panel: a range and the pop-up shown beside it, by axis.
struct DetailsRow {
  long sentence2D, sentence3D;
  int menu;
};
constexpr DetailsRow kDetailsRows[] = {{324, 326, kAspectMenu}, {325, 327, kCroppingMenu}, {0, 328, kPerspectiveMenu}};
constexpr int kDetailsRowLines = 3;

int DetailsRowCount(Obj** graph) { return Is3DGraph(graph) ? 3 : 2; }

long DetailsSentence(Obj** graph, int k) {
  return Is3DGraph(graph) ? kDetailsRows[k].sentence3D : kDetailsRows[k].sentence2D;
}

// The animation row: the animated range, its step, the frame count and the two pop-ups.
constexpr long kAnimationSentence = 329;
constexpr int kAnimationRowLines = 2;

bool AnimationArgs(Obj** graph, const void* (&args)[5]) {
  const int a = GraphAnimationSlot(graph);
  popm* end = GraphMenuPopup(graph, kAnimationEndMenu);
  popm* speed = GraphMenuPopup(graph, kAnimationSpeedMenu);
  if (a + 2 >= (*graph)->count || !end || !speed) return false;
  for (int k = 0; k < 3; ++k) {
    Obj** c = SubObj(graph, a + k);
    if (!c) return false;
    (*c)->flags &= static_cast<uint16_t>(~kObjHidden);
    args[k] = c;
  }
  args[3] = end;
  args[4] = speed;
  return true;
}

void SizeAnimationRow(Obj** graph, int32_t* width, int32_t* height) {
  const void* args[5];
  if (!AnimationArgs(graph, args)) return;
  const int32_t scale = SizePort ? SizePort->scale : 16;
  const oZone frame = GraphFrame(graph);
  const int32_t rowWidth = GraphFlag(graph, kGraphDetailsShown) ? 0 : (frame.right - frame.left) * scale / 16;
  dwSize(*height + dFour, kAnimationSentence, rowWidth, kAnimationRowLines, GraphRowLines(graph, 0), SentenceArgs(args, 5));
  *height = tHeight + dTwo;
  *width = std::max(*width, tWidth);
}

// The bottom of the animation row, where the details panel starts.
int32_t AnimationRowBottom(Obj** graph) {
  const int first = FirstProp(graph);
  if (GraphFlag(graph, kGraphDetailsShown) && first < (*graph)->count) {
    Obj** range = GraphRange(graph, 0);
    if (range) return tWhere.top + (*range)->zone.top - dFour - dOne;
  }
  return tWhere.bottom;
}

void DrawAnimationRow(Obj** graph) {
  const void* args[5];
  if (!AnimationArgs(graph, args)) return;
  oZone row{tWhere.left, gLimits.vbounds.bottom + dOne, tWhere.right, AnimationRowBottom(graph), 0, 0};
  DrawPort->eraseZone(&row);
  oInsetZone(&row, dOne, dOne);
  DrawPort->frameZone(&row, std::max<int32_t>(dHalf, 1), &oBlack, 0, kModeCopy);
  dwDrawUncached(graph, kAnimationSentence, kAnimationRowLines, GraphRowLines(graph, 0), SentenceArgs(args, 5));
}

// Lays the range rows and the statements inside the graph out below its image.
void SizeDetails(Obj** graph, int32_t* width, int32_t* height) {
  *height += dFour + dTwo;
  const int32_t scale = SizePort ? SizePort->scale : 16;
  const oZone frame = GraphFrame(graph);
  const int32_t rowWidth = (frame.right - frame.left) * scale / 16;
  int32_t widest = 0;
  for (int k = 0; k < DetailsRowCount(graph); ++k) {
    Obj** range = GraphRange(graph, k);
    popm* p = GraphMenuPopup(graph, kDetailsRows[k].menu);
    if (!range || !p) continue;
    (*range)->flags &= static_cast<uint16_t>(~kObjHidden);
    const void* args[] = {range, p};
    dwSize(*height, DetailsSentence(graph, k), rowWidth, kDetailsRowLines, GraphRowLines(graph, k + 1), SentenceArgs(args, 2));
    widest = std::max(widest, tWidth);
    *height = tHeight;
  }
  oZone inside{dOne + dFour, *height + dOne + dFour, 0, 0, 0, 0};
  SizeTheory(graph, &inside);
  *width = std::max({*width, widest + dTwo + dEight, inside.right + dOne});
  *height = std::max(*height, inside.bottom) + dFour;
}

// The details panel: its frame, the range rows, a rule, and the statements inside the graph.
void DrawDetails(Obj** graph) {
  const int32_t top = GraphFlag(graph, kGraphAnimationRow) ? AnimationRowBottom(graph) : gLimits.vbounds.bottom + dOne;
  oZone panel{tWhere.left, top, tWhere.right, tWhere.bottom, 0, 0};
  DrawPort->eraseZone(&panel);
  oInsetZone(&panel, dOne, dOne);
  DrawPort->frameZone(&panel, std::max<int32_t>(dHalf, 1), &oBlack, 0, kModeCopy);
  for (int k = 0; k < DetailsRowCount(graph); ++k) {
    Obj** range = GraphRange(graph, k);
    popm* p = GraphMenuPopup(graph, kDetailsRows[k].menu);
    if (!range || !p) continue;
    const void* args[] = {range, p};
    dwDrawUncached(graph, DetailsSentence(graph, k), kDetailsRowLines, GraphRowLines(graph, k + 1), SentenceArgs(args, 2));
  }
  const int first = FirstProp(graph);
  const int32_t y = first < (*graph)->count ? tWhere.top + (*SubObj(graph, first))->zone.top - dFour : panel.bottom - dFour;
  DrawPort->startDeluxeLine(std::max<int32_t>(dHalf, 1), &oBlack, 0, kModeCopy);
  DrawPort->moveTo(panel.left + dHalf, y);
  DrawPort->lineTo(panel.right - dHalf, y);
  DrawPort->endLine();
  DrawTheory(graph);
}

}  // namespace

ClipScope::ClipScope(const oZone& z) : saved_(DrawPort->clipZone) { DrawPort->clipToZone(&z); }
ClipScope::~ClipScope() { DrawPort->clipToZone(&saved_); }

bool GraphsComputeAutomatically(Obj** graph) {
  Notebook* nb = GetObjNotebook(graph);
  if (!nb) nb = ActiveNotebook;
  if (!nb) return true;
  // Graphs by hand off and the notebook computing automatically; the replay switch is another
  // matter (it replays conclusions).
  return pref::graphsManual(nb->prefs) == 0 && pref::autoCompute(nb->prefs) != 0;
}

void SizeGraph(Obj** graph) {
  SetBounds(graph);
  for (int i = FirstSubObj(graph); i < (*graph)->count; ++i)
    if (Obj** c = SubObj(graph, i)) (*c)->flags |= kObjHidden;
  const oZone& v = gLimits.vbounds;
  int32_t width = v.right - tWhere.left + dOne;
  int32_t height = v.bottom - tWhere.top + dOne;
  if (GraphFlag(graph, kGraphAnimationRow)) SizeAnimationRow(graph, &width, &height);
  if (GraphFlag(graph, kGraphDetailsShown)) SizeDetails(graph, &width, &height);
  tWidth = width;
  tHeight = height;
  tMath = dIconHalf;
}

void DrawGraph(Obj** graph) {
  SetBounds(graph);
  const oZone v = gLimits.vbounds;
  const oZone& a = VisDrawArea;
  if (v.left <= a.right && v.right >= a.left && v.bottom >= a.top && v.top <= a.bottom) {
    oPixMap* map = oDoingPrinting ? nullptr : GetPxMap(graph);
    oPixMap* frame = oDoingPrinting ? nullptr : ShownAnimationFrame(graph);
    if (oDoingPrinting) {
      DrawGraphNFrame(graph);
    } else if (frame) {
      DrawPort->restorePix(v.left, v.top, frame);
      DrawGraphFrame(graph);
    } else if (map) {
      DrawPort->restorePix(tWhere.left + map->zone.left, tWhere.top + map->zone.top, map);
      if (dShowIcons || gShowIcons) DrawGBs(graph);
    } else if (!GraphFlag(graph, kGraphComputeOnce) && !GraphsComputeAutomatically(graph)) {
      CrossOutGraph(graph);
    } else {
      QueueGraph(graph);
      DrawGraphFrame(graph);
      const std::string blanks(10, ' ');
      DrawGraphMessage((blanks + oGetString(kPendingString) + blanks).c_str(), 'c');
    }
  }
  if (GraphFlag(graph, kGraphAnimationRow)) DrawAnimationRow(graph);
  if (GraphFlag(graph, kGraphDetailsShown)) DrawDetails(graph);
  const oZone edge = Grown(v, dOne);
  DrawPort->frameZone(&edge, dOne, &oWhite, 0, kModeCopy);
  oZone strip{v.right + dOne, tWhere.top, tWhere.right, v.bottom + 2 * dOne, 0, 0};
  if (!oZoneEmpty(strip)) DrawPort->eraseZone(&strip);
}

void DrawGraphFrame(Obj** graph) {
  const oZone& v = gLimits.vbounds;
  const int32_t pen = std::max<int32_t>(dHalf, 1);
  DrawPort->frameZone(&v, pen, &oBlack, 0, kModeCopy);
  if (!dShowIcons && !gShowIcons) return;
  // The buttons and the grow box are for the mouse: paper and pictures go without them.
  if (!oDoingPrinting) {
    DrawGrowBox(v);
    DrawGBs(graph);
  }
  DrawCornerIcon(oZone{v.left, v.top, 0, 0, 0, 0}, Is3DGraph(graph) ? k3DGraphIcons : k2DGraphIcons, false);
  if (Is3DGraph(graph)) {
    const int o = Orientation(GraphRotation(graph, 6), GraphRotation(graph, 7), GraphRotation(graph, 8));
    DrawCornerIcon(oZone{v.left, v.bottom - dIconSize, 0, 0, 0, 0}, orientTab[o], true);
  }
}

void DrawGraphMessage(const char* text, char placement) {
  const int font = dItalic[1];
  auto measure = [font](const std::string& t) {
    return SizePort ? SizePort->stringWidth(t.c_str(), font) : DrawPort->stringWidth(t.c_str(), font);
  };
  const int32_t lineHeight = dHalfSize[1] * 2;
  const oZone& v = gLimits.vbounds;
  const std::vector<std::string> lines = MessageLines(text, v.right - v.left - 2 * dEight, measure);
  int32_t width = 0;
  for (const std::string& line : lines) width = std::max(width, measure(line));
  const int32_t height = lineHeight * static_cast<int32_t>(lines.size());
  oZone box{};
  if (placement == 'b') {
    const oZone& g = gLimits.gbounds;
    box = {g.left + dFour, g.bottom - dFour - height, g.left + dFour + width, g.bottom - dFour, 0, 0};
  } else if (placement == 'c') {
    box.left = (v.left + v.right - width) / 2;
    box.top = (v.top + v.bottom - height) / 2;
    box.right = box.left + width;
    box.bottom = box.top + height;
  } else {
    oAssertionFailure("DrawGraphMessage");
  }
  box = Grown(box, dOne);
  const ClipScope clip(v);
  DrawPort->eraseZone(&box);
  int32_t base = box.top + dOne + lineHeight * 3 / 4;
  for (const std::string& line : lines) {
    const int32_t left = placement == 'c' ? (v.left + v.right - measure(line)) / 2 : box.left + dOne;
    DrawPort->drawString(line.c_str(), font, left, base);
    base += lineHeight;
  }
}

void CrossOutGraph(Obj** graph) {
  CrossHatchZone(&gLimits.vbounds);
  DrawGraphMessage(oGetString(GraphFlag(graph, kGraphAnimationRow) ? kAnimationAtRestString : kCrossedString).c_str(), 'c');
  DrawGraphFrame(graph);
}

void gDrawError(short code) {
  oZone z = gLimits.vbounds;
  oInsetZone(&z, dEight + dSixteen, dEight);
  DrawPort->frameZone(&z, dFour, &ErrorColor, 0, kModeCopy);
  oInsetZone(&z, dSixteen, dSixteen);
  DrawPort->setColors(&ErrorColor, &DrawPort->back);
  const std::string text = oGetString(kErrorString) + oErrorString(code) + " (" + std::to_string(code) + ")";
  if (z.right - z.left > dMainSize || z.bottom - z.top > dMainSize) {
    DrawPort->eraseZone(&z);
    if (oErrorAux) {
      oZone lower = z;
      lower.top = (2 * z.bottom + z.top) / 3;
      z.bottom = lower.top;
      oDrawWordWrap(DrawPort, text.c_str(), dSmallFont, &z);
      oErrorAux(DrawPort, &lower);
    } else {
      oDrawWordWrap(DrawPort, text.c_str(), dSmallFont, &z);
    }
  }
  DrawPort->setColors(&oBlack, &DrawPort->back);
}

void DrawGraphNFrame(Obj** graph) {
  SetGraphFlag(graph, kGraphComputeOnce, false);
  {
    const PrecalculatingScope busy;
    const TheoryScope keep;
    const short error = oCatchError([&] {
      const ConclusionScope building(graph);
      if (!Slot(graph, 0).ptr) Compile(graph);
      SetLimits(graph);
      oZone clip = gLimits.vbounds;
      oInsetZone(&clip, dOne, dOne);
      oSectZone(&clip, &VisDrawArea, &clip);
      const ClipScope scope(clip);
      if (!GraphFlag(graph, kGraphAnimationRow)) return DrawGraphImage(graph);
      {
        const StillFrameScope still(graph);
        DrawGraphImage(graph);
      }
      DrawHeldFrameOverlays(graph);
      // A click on the graph runs its animation; paper is not clicked.
      if (!oDoingPrinting) DrawGraphMessage(oGetString(kAnimationAtRestString).c_str(), 'b');
    });
    NoteGraphDrawn(graph, error);
    if (error) {
      const oZone area = VisDrawArea;
      gDrawError(error);
      VisDrawArea = area;
      oDropError();
      ReMiniCompile = true;
      StopGraphMotion();
    }
  }
  DrawGraphFrame(graph);
}

void DrawGraphImage(Obj** graph) {
  if (!Slot(graph, 0).ptr) return;
  const TheoryScope keep;
  const LabelRoomScope labels;
  SetTheory(graph);
  struct Colours {
    ~Colours() { DrawPort->setColors(&oBlack, &oWhite); }
  } colours;
  if (Is3DGraph(graph)) {
    SortNDrawGraph(graph);
  } else {
    DrawPort->eraseZone(&gLimits.vbounds);
    for (const Pass& pass : kPasses) {
      if (!pass.inPlotArea) {
        DrawPass(graph, pass.types);
        continue;
      }
      // Half a pen of room, so that a line along an edge of the area is drawn whole.
      oZone area = Grown(gLimits.gbounds, std::max<int32_t>(dHalf, 1));
      oSectZone(&area, &DrawPort->clipZone, &area);
      const ClipScope inside(area);
      DrawPass(graph, pass.types);
    }
  }
  // A click or key waiting in the queue (looked at, not handled) may have cut the drawing short.
  if (!oUserAnxious()) SetGraphFlag(graph, kGraphDrawnComplete, true);
}

void DrawToScreen(Obj** graph) {
  DrawPort->frameZone(&gLimits.vbounds, std::max<int32_t>(dHalf, 1), &oBlack, 0, kModeCopy);
  DrawGraphNFrame(graph);
}

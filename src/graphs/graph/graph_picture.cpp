// The graph picture with its PostScript in picture comments: the comment sequence of each option
// set, the calibration strokes, and the drawing as commands or as a pixel image.
#include "graphs/graph/graph_picture.h"

#include <memory>
#include <string>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/window/pixel_cache.h"
#include "editor/layout/layout.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"
#include "graphics/pictures/pict_port.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/ports.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/pictures/ufo.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/graph_export.h"
#include "graphs/mouse/graph_lookup.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/file/notebook.h"

// Records a graph as a picture, optionally with its PostScript inside picture comments. mGraphPict
// turns the notebook's preferences into options, and mGraphPictWith opens the picture port, writes
// the PostScript framing and body, then adds the drawing part as commands or as a pixel image. The
// steps share gLimits and the current draw and size ports, and each new layout overwrites them.
// The frame is therefore copied early and the picture made the draw port again after every detour.
const char* const kGraphPictProlog =
    "/Halcyra_Design_context save def\n"
    "/dict_count countdictstack def\n"
    "/op_count count 1 sub def\n"
    "/cxy [ currentpoint ] def\n"
    "66 dict begin\n"
    "/showpage {} def\n"
    "0 setgray 0 setlinecap\n"
    "1 setlinewidth 0 setlinejoin\n"
    "10 setmiterlimit [] 0 setdash\n"
    "/languagelevel where\n"
    "{pop languagelevel\n"
    "1 ne\n"
    " {false setstrokeadjust false  setoverprint\n"
    "  } if\n"
    " } if\n"
    " 0 792 translate\n"
    " 1 -1 scale\n"
    " cxy 0 get 792 cxy 1 get sub translate\n";

// Undoes the prolog in reverse: surplus operands go first, then surplus dictionaries, then the
// saved state comes back. The prolog subtracts 1 in op_count because the name being defined is
// itself on the stack when count runs.
const char* const kGraphPictEpilogue =
    "count op_count sub {pop} repeat\n"
    "countdictstack dict_count sub {end} repeat\n"
    "Halcyra_Design_context restore\n";

namespace {

// The picture's scale follows from its dpi as (2 * dpi + 4) / 9 in whole numbers: 72 gives 148 / 9
// = 16 and 576 gives 1156 / 9 = 128. The PostScript body has its own 267.
constexpr int32_t kBodyResolution = 267, kHighDpi = 576, kScreenDpi = 72, kScreenScale = 16;

// Collects the PostScript body as written (LF line ends).
class TextStream : public oOStream {
 public:
  // The text is taken by length, not up to a null byte, and the inherited count has to be advanced
  // here because this override replaces the base's writing.
  void putText(const char* t, long n) override {
    count += n;
    text.append(t, size_t(n));
  }
  std::string text;
};

// The printing-style drawing flags for a scope.
struct PrintDrawingScope {
  // The member initialisers save the old flags before the constructor body changes them.
  unsigned char print = ePrintDrawing;
  bool printing = oDoingPrinting;
  PrintDrawingScope() {
    ePrintDrawing = 1;
    oDoingPrinting = true;
  }
  ~PrintDrawingScope() {
    ePrintDrawing = print;
    oDoingPrinting = printing;
  }
};

// A white calibration stroke one unit long from (x, y).
void CalibrationStroke(oPictPort* pict, int32_t x, int32_t y) {
  pict->startDeluxeLine(1, &oWhite, 0, kModeCopy);
  pict->moveTo(x, y);
  pict->lineTo(x + 1, y + 1);
  pict->endLine();
}

// Uses cxy, which the prolog defines, so this text must come after it. The minus sign is joined
// directly to h, which works only because PaddedSize puts its blanks behind the digits.
std::string ScalingText(const std::string& w, const std::string& h) {
  return " /exy [ currentpoint ] def\n exy 0 get cxy 0 get sub " + w + " div exy 1 get cxy 1 get sub " + h +
         " div scale\n 0 -" + h + " translate\n";
}

// Expects the first stroke's point already on the operand stack, with the second stroke's point
// current. The four values are popped in reverse: top, right, bottom, left. If the strokes lie 176
// apart across a frame 352 wide, the horizontal scale becomes 0.5.
std::string CalibrationText(const std::string& w, const std::string& h) {
  return "currentpoint /gphtop exch def /gphright exch def /gphbottom exch def /gphleft exch def "
         "gphleft gphbottom translate gphright gphleft sub " + w + " div gphbottom gphtop sub " + h +
         " div scale  0 -" + h + " translate ";
}

// The graph's PostScript drawn at 267 units into text (flipped for the high-resolution frame).
std::string PostScriptBody(Obj** graph, bool flip) {
  // Replaces the limits the caller laid out, so the caller must have copied its frame before this.
  LayOutGraphAt(graph, kBodyResolution);
  const oZone v = gLimits.vbounds;
  TextStream body;
  const oPoint origin{0, 0};
  short err = 0;
  {
    // The port lives only in this block. The error is kept in err and raised after it, when the
    // port is gone; the draw port must then be set again before more drawing.
    std::unique_ptr<oPostScriptPort> ps(
        oNewPostScriptPort(&body, &v, &origin, nullptr, kBodyResolution, 0, flip ? 1 : 0, 0, 1));
    ps->setColors(&oBlack, &oWhite);
    ps->eraseZone(&v);
    opsResetDocFonts();
    opsIncludeDocFont(dMainFont);
    SetSizePort(ps.get());
    SetDrawPort(ps.get());
    err = DoTheGraphics(graph);
  }
  oCheck(err);
  return body.text;
}

// The drawing part as one pixel image at the screen's scale.
void DrawAsBitmap(Obj** graph, oPictPort* pict) {
  const std::unique_ptr<oPixMap> map = DrawGraphOffScreen(graph, kScreenScale, kPixMapScreen);
  // Needed because the off-screen drawing leaves the draw port empty.
  SetDrawPort(pict);
  pict->eraseZone(&pict->zone);
  pict->restorePix(map->zone.left, map->zone.top, map.get());
}

// The drawing part as drawing commands, laid out at the picture's scale as printing draws.
void DrawAsCommands(Obj** graph, oPictPort* pict, int32_t scale) {
  pict->setColors(&oBlack, &oWhite);
  // Set before the sizing, so that layout and drawing both run with the printing flags on.
  const PrintDrawingScope printing;
  std::unique_ptr<oMeasurePort> measure(oNewMeasurePort(scale, 0));
  SetSizePort(measure.get());
  tWhere.left = tWhere.top = 0;
  SizeGraph(graph);
  // Reset again so that the limits start at (0, 0) whatever SizeGraph did to the position.
  tWhere.left = tWhere.top = 0;
  SetLimits(graph);
  SetDrawPort(pict);
  VisDrawArea = gLimits.vbounds;
  oCheck(DoTheGraphics(graph));
}

}  // namespace

// 72 becomes "72 " and 1200 stays as it is; nothing is cut.
std::string PaddedSize(int32_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 3) s.append(3 - s.size(), ' ');
  return s;
}

mUFO* mGraphPictWith(Obj** graph, const GraphPictOptions& o) {
  if (!graph) graph = GetNearestGraph();
  if (!graph) oError(kErrNoGraphToExport);
  oDisplayStateGuard keep;
  // The bitmap option overrides high: a pixel image always goes into a 72 dpi picture at scale 16.
  const int32_t dpi = o.high && !o.bitmap ? kHighDpi : kScreenDpi;
  const int32_t scale = o.bitmap ? kScreenScale : (2 * dpi + 4) / 9;
  const bool high = o.high && !o.bitmap;
  LayOutGraphAt(graph, scale);
  const oZone v = gLimits.vbounds;
  std::unique_ptr<oPictPort> pict(oNewPictPort(&v, 1, false, 0, dpi));
  pict->startNonPostScript();
  SetDrawPort(pict.get());
  opsResetDocFonts();
  opsIncludeDocFont(dTinyFont);
  opsIncludeDocFont(dMainFont);
  if (o.postScript) {
    const std::string w = PaddedSize(v.right - v.left), h = PaddedSize(v.bottom - v.top);
    if (high) {
      pict->postScriptTriple(kGraphPictProlog);
      pict->postScriptTriple(ScalingText(w, h));
      pict->postScriptBegin();
    } else {
      // The order is fixed: stroke at the bottom left, currentpoint to leave that position on the
      // PostScript stack, stroke at the top right, then the text that reads both.
      CalibrationStroke(pict.get(), 0, v.bottom);
      pict->postScriptTriple("currentpoint ");
      CalibrationStroke(pict.get(), v.right, 0);
      pict->postScriptBegin();
      pict->postScriptText(CalibrationText(w, h));
    }
    const std::string body = PostScriptBody(graph, high);
    SetDrawPort(pict.get());
    pict->postScriptText(body);
    // With high, the PostScript is closed and its epilogue written before the drawing part.
    // Otherwise the closing comment waits until after the drawing, so the drawing commands lie
    // between begin and end.
    if (high) {
      pict->postScriptEnd();
      pict->postScriptTriple(kGraphPictEpilogue);
    }
  }
  if (o.bitmap) DrawAsBitmap(graph, pict.get());
  else DrawAsCommands(graph, pict.get(), scale);
  if (o.postScript && !high) pict->postScriptEnd();
  pict->endNonPostScript();
  return pict.release()->finishUFO();  // finishing deletes the port
}

mUFO* mGraphPict(Obj** graph) {
  // Resolved here as well, because the notebook lookup below already needs an actual graph.
  if (!graph) graph = GetNearestGraph();
  if (!graph) oError(kErrNoGraphToExport);
  const Notebook* nb = GetObjNotebook(graph);
  if (!nb) oAssertionFailure("GraphPict");
  GraphPictOptions o;
  o.postScript = nb->prefs.postScriptInPict != 0;
  o.high = nb->prefs.graphCheck9 != 0;
  o.bitmap = nb->prefs.graphCheck10 != 0;
  return mGraphPictWith(graph, o);
}

mUFO* GraphPict(Obj** graph) { return mGraphPict(graph); }

// The graph button column: per-size geometry, drawing, the press and the four actions.
#include "graphs/mouse/graph_buttons.h"

#include <algorithm>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/input/hit_test.h"
#include "display/statements/invalidation.h"
#include "display/window/pixel_cache.h"
#include "foundation/interaction/undo.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/zone_ops.h"
#include "graphs/animation/background_render.h"
#include "graphs/graph/graph_record.h"
#include "graphs/mouse/graph_zoom.h"
#include "graphs/plots/plot_kinds.h"
#include "graphs/plots/plot_limits.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "shell/loop/events.h"
#include "shell/windows/pane.h"

int hrbcdirection = 1;

namespace {

// Fields in order: separation, edge, width, gutter, totalHeight, height. The numbers depend on
// each other: height is separation - 2 * edge - gutter (14 - 2 - 1 = 11 in the first row), and
// totalHeight is four separations plus a small border (4 * 14 + 1 = 57). From the third row on,
// each row doubles the one before. Changing one field alone would make buttons overlap or leave
// the border off the column.
constexpr GraphButtonMetrics kSizes[6] = {
    {14, 1, 7, 1, 57, 11},          {27, 1, 14, 2, 109, 23},       {54, 1, 30, 4, 218, 48},
    {108, 2, 60, 8, 436, 96},       {216, 4, 120, 16, 872, 192},   {432, 8, 240, 32, 1744, 384},
};

const GraphButtonMetrics& Sizes() { return GraphButtonSizes(dIconIndex); }

bool TooShort() {
  const oZone& v = gLimits.vbounds;
  // The column needs its full height plus a margin of dSixteen + dFour; otherwise it is neither
  // drawn nor clickable, because the geometry functions return empty zones.
  return v.bottom - v.top - dSixteen - dFour < Sizes().totalHeight;
}

Obj** GraphArg(unsigned char* arg) { return reinterpret_cast<Obj**>(arg); }

void Track(Obj** graph, int code, oPane* pane, void (*action)(Obj**, oPane*)) {
  // The tracking callback captures nothing, so it reaches the action through this static. It holds
  // one action at a time, that of the latest press.
  static void (*current)(Obj**, oPane*) = nullptr;
  current = action;
  // The code may carry a half flag, in which case only that half of the button is tracked.
  const oZone z = SetAGBRect(code);
  TrackRectButton(&z, pane, [](unsigned char* arg, oPane* p) { current(GraphArg(arg), p); },
                  reinterpret_cast<unsigned char*>(graph));
}

// A button's picture, drawn to its zone: a grey face with a small glyph, the other state (armed
// zoom box, panel shown) in black.
void DrawButtonPicture(int k, bool otherState, const oZone& z) {
  DrawPort->paintZone(&z, &oLtGray);
  DrawPort->frameZone(&z, 1, &oDkGray, 0, kModeCopy);
  const int32_t w = oZoneWidth(z), h = oZoneHeight(z), cx = (z.left + z.right) / 2, cy = (z.top + z.bottom) / 2;
  // The glyph's half size is a quarter of the shorter side and at least 1, so it never vanishes.
  // At the smallest size the face is 9 by 13, which gives 2.
  const int32_t r = std::max<int32_t>(std::min(w, h) / 4, 1);
  const oColor* ink = &oBlack;
  if (k == kZoomBoxButton || k == kZoomOutButton) {
    const oZone inner{cx - r, cy - r, cx + r, cy + r, 0, 0};
    // The else belongs to this inner test: an armed zoom box is filled, while an unarmed one and
    // the zoom-out button get an outline.
    if (k == kZoomBoxButton && otherState) DrawPort->paintZone(&inner, ink);
    else DrawPort->frameZone(&inner, 1, ink, 0, kModeCopy);
    if (k == kZoomOutButton) {
      const oZone outer{z.left + 1, z.top + 1, z.right - 1, z.bottom - 1, 0, 0};
      DrawPort->frameZone(&outer, 1, ink, 0, kModeCopy);
    }
  } else if (k == kResolutionButton) {
    // The two triangles are moved a quarter of the height up and down from the centre, which puts
    // each in the half that answers to its direction.
    const int32_t q = h / 4;
    const oPoint up[3] = {{cx, cy - q - r / 2}, {cx - r, cy - q + r / 2}, {cx + r, cy - q + r / 2}};
    const oPoint down[3] = {{cx, cy + q + r / 2}, {cx - r, cy + q - r / 2}, {cx + r, cy + q - r / 2}};
    DrawPort->paintPolygon(3, up, ink, kModeCopy, 0, 0);
    DrawPort->paintPolygon(3, down, ink, kModeCopy, 0, 0);
  } else {
    // The details glyph points right while the panel is hidden and down while it is shown.
    const oPoint right[3] = {{cx - r / 2, cy - r}, {cx - r / 2, cy + r}, {cx + r / 2, cy}};
    const oPoint down[3] = {{cx - r, cy - r / 2}, {cx + r, cy - r / 2}, {cx, cy + r / 2}};
    DrawPort->paintPolygon(3, otherState ? down : right, ink, kModeCopy, 0, 0);
  }
}

void WhiteLine(int32_t width, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  DrawPort->startDeluxeLine(width, &oWhite, 0, kModeCopy);
  DrawPort->moveTo(x0, y0);
  DrawPort->lineTo(x1, y1);
  DrawPort->endLine();
}

// The hint left of the column: the new sampling density beside the old one, removed by the next
// update of the pane.
void ShowResolutionHint(int r, int d, oPane* pane) {
  const std::string text = ResolutionHint(r, d);
  // The text is empty when the step would leave the allowed range, so at either end no hint
  // appears.
  if (text.empty() || !pane) return;
  const GraphButtonMetrics& s = Sizes();
  const oZone& v = gLimits.vbounds;
  const int32_t w = pane->stringWidth(text.c_str(), dTinyFont);
  const int32_t right = v.right - s.width - dEight;
  // The first terms repeat the top of button 2 in SetAGBRect, so the hint stays level with the
  // resolution button.
  const int32_t top = v.top + s.edge + 2 * s.separation + dEight;
  oZone box{right - w - 2 * dTwo, top, right, top + dTinySize + 2 * dTwo, 0, 0};
  pane->eraseZone(&box);
  pane->drawString(text.c_str(), dTinyFont, box.left, box.bottom - 1);
  pane->invalidate(&box);
}

}  // namespace

const GraphButtonMetrics& GraphButtonSizes(int iconIndex) {
  // An index outside the table takes the nearest row: -1 gives the first and 9 the last.
  return kSizes[iconIndex < 0 ? 0 : iconIndex > 5 ? 5 : iconIndex];
}

oZone SetAGBRect(int code) {
  if (TooShort()) return oZone{};
  const GraphButtonMetrics& s = Sizes();
  const oZone& v = gLimits.vbounds;
  // The low four bits hold the button's index and the higher ones the half flags. With the
  // smallest size and bounds whose top is 0 and right is 200, button 2 spans 192 to 199 across and
  // 29 to 40 down.
  oZone z{v.right - s.width - s.edge, v.top + s.edge + (code & 15) * s.separation, v.right - s.edge, 0, 0, 0};
  z.bottom = z.top + s.height;
  // Cutting this much from one end leaves a gap between the halves. In the same example half is
  // (11 + 1) / 2 + 1 = 7, so the upper half spans 29 to 33 and the lower 36 to 40.
  const int32_t half = (s.height + s.gutter) / 2 + s.edge;
  if (code & kUpperHalf) z.bottom -= half;
  if (code & kLowerHalf) z.top += half;
  return z;
}

oZone SetGBRect() {
  if (TooShort()) return oZone{};
  const GraphButtonMetrics& s = Sizes();
  const oZone& v = gLimits.vbounds;
  // Covers the buttons with the lines around them: at the smallest size 7 + 3 + 1 = 11 wide and 57
  // high. Its left edge is the x at which DrawGBs draws the black border, so the two must change
  // together.
  return oZone{v.right - s.width - 3 * s.edge - s.gutter, v.top, v.right, v.top + s.totalHeight, 0, 0};
}

bool TestAGB(int code, const oPoint& p) {
  const oZone z = SetAGBRect(code);
  return !oZoneEmpty(z) && oPtInZone(&z, &p);
}

void HiliteAGB(int code, oPane* pane) {
  const oZone z = SetAGBRect(code);
  // Inverting is its own undoing: a second call restores the button, which is why the handlers
  // call this once per change of state.
  if (pane && !oZoneEmpty(z)) pane->invertZone(&z);
}

void DrawGBs(Obj** graph) {
  if (TooShort() || !DrawPort) return;
  const GraphButtonMetrics& s = Sizes();
  oZone grown{};
  for (int k = 0; k < 4; ++k) {
    grown = SetAGBRect(k);
    // The face reaches one edge beyond the clickable zone on each side. After the loop, grown
    // still holds the last button, and the lines below are placed from it.
    oInsetZone(&grown, -s.edge, -s.edge);
    const bool other = (k == kZoomBoxButton && GraphFlag(graph, kGraphKnifeArmed)) ||
                       (k == kDetailsButton && GraphFlag(graph, kGraphDetailsShown));
    DrawButtonPicture(k, other, grown);
    WhiteLine(s.gutter, grown.left, grown.bottom, grown.right - s.gutter, grown.bottom);
  }
  const int32_t top = gLimits.vbounds.top;
  WhiteLine(s.gutter, grown.left - s.gutter, top, grown.left - s.gutter, grown.bottom);
  // The black border runs down the left of the white line and then right beneath the last button,
  // closing the corner of the frame.
  const int32_t x = grown.left - s.gutter - s.edge, y = grown.bottom + s.gutter;
  DrawPort->startDeluxeLine(s.edge, &oBlack, 0, kModeCopy);
  DrawPort->moveTo(x, top);
  DrawPort->lineTo(x, y);
  DrawPort->lineTo(gLimits.vbounds.right - s.edge, y);
  DrawPort->endLine();
}

std::string ResolutionHint(int r, int d) {
  // The new exponent is checked before it is used as a shift count. For r = 3 and d = 1 the text
  // shows 8 and 16.
  if (r + d < 0 || r + d > kMaxResolution) return {};
  return "   " + std::to_string(1 << r) + "  -> " + std::to_string(1 << (r + d));
}

bool ClickGB(Obj** graph, const oPoint& p, oPane* pane) {
  if (TestAGB(kZoomBoxButton, p)) {
    Track(graph, kZoomBoxButton, pane, handleknifebuttonclick);
  } else if (TestAGB(kZoomOutButton, p)) {
    Track(graph, kZoomOutButton, pane, handlezoombuttonclick);
  } else if (TestAGB(kResolutionButton, p)) {
    // A press on the button but outside its upper half counts as the lower one.
    const bool upper = TestAGB(kResolutionButton | kUpperHalf, p);
    // The action takes no direction, so it must be stored before tracking starts; the handler
    // reads it when the mouse comes up.
    hrbcdirection = upper ? 1 : -1;
    ShowResolutionHint(GraphResolutionOf(graph), hrbcdirection, pane);
    Track(graph, kResolutionButton | (upper ? kUpperHalf : kLowerHalf), pane, handleresolutionbuttonclick);
  } else if (TestAGB(kDetailsButton, p)) {
    Track(graph, kDetailsButton, pane, handledetailsbuttonclick);
  } else {
    // A press between the buttons or on the border does nothing, yet is still reported as the
    // column's. When the graph is too short the zone is empty and the result is false.
    const oZone column = SetGBRect();
    return !oZoneEmpty(column) && oPtInZone(&column, &p);
  }
  return true;
}

void handleknifebuttonclick(Obj** graph, oPane* pane) {
  if (oDoubleClick) {
    // The first click of the pair has already toggled the flag and the highlight. If that turned
    // the knife off, the button is inverted again so that it ends up highlighted, matching the
    // armed state set below.
    if (!GraphFlag(graph, kGraphKnifeArmed)) HiliteAGB(kZoomBoxButton, pane);
    // The flag is cleared around the undo save so that the saved state has the knife unarmed, and
    // undoing does not bring it back armed.
    SetGraphFlag(graph, kGraphKnifeArmed, false);
    SingleUndoSave(graph);
    SetGraphFlag(graph, kGraphKnifeArmed, true);
    SetGraphFlag(graph, kGraphKnifeStays, true);
  } else {
    SetGraphFlag(graph, kGraphKnifeArmed, !GraphFlag(graph, kGraphKnifeArmed));
    // A single click arms or disarms without the lasting mode, so it also ends a mode set by an
    // earlier double click.
    SetGraphFlag(graph, kGraphKnifeStays, false);
    HiliteAGB(kZoomBoxButton, pane);
  }
}

void handlezoombuttonclick(Obj** graph, oPane*) {
  // Saved before the zoom changes the graph, so that undo returns to the old view.
  SingleUndoSave(graph);
  ZoomOut(graph);
}

void handleresolutionbuttonclick(Obj** graph, oPane*) {
  SingleUndoSave(graph);
  const int r = GraphResolutionOf(graph) + hrbcdirection;
  // Only a step that stays in range recomputes and redraws. Past the end, as from 10 to 11, the
  // value is set back to the limit and the image is kept.
  if (r >= 0 && r <= kMaxResolution) {
    SetGraphResolution(graph, r);
    ResolveTheory(graph, hrbcdirection);
    DeDrawGraph(graph, false);
  } else {
    SetGraphResolution(graph, r < 0 ? 0 : kMaxResolution);
  }
  ChangeNotebook();
}

void handledetailsbuttonclick(Obj** graph, oPane* pane) {
  HiliteAGB(kDetailsButton, pane);
  SetGraphFlag(graph, kGraphDetailsShown, !GraphFlag(graph, kGraphDetailsShown));
  // The rendered image stays: only the layout below the frame changes.
  oPixMap* map = TakePxMap(graph);
  // The image was taken out before the layout is reset and is put back afterwards, so the reset
  // finds none to discard. A graph without an image simply skips the last step.
  DisplayDeSizeObj(graph);
  if (map) InsertPxMap(graph, map);
  ChangeNotebook();
  ScrollToSel(graph, static_cast<uint32_t>(-1));
}

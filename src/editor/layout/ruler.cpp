// The ruler of a comment paragraph: drawing it, hit-testing and dragging on it, and the changes a
// drop makes (tab stops, the right margin, the justification), recorded as edits.
#include "editor/layout/ruler.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "editor/editing/edit_hooks.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "editor/layout/paragraph.h"
#include "editor/editing/selection.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/ports.h"

eRulerMetrics setrulervars(int32_t s, int32_t u) {
  return eRulerMetrics{14 * s / 16, s / 8, 6 * s / 16, 9 * s / 16, 24 * s / 16, 6 * u, 7 * u, 13 * u};
}

namespace {

int32_t toDevice(int32_t points, int32_t scale) { return (points * scale + 8) / 16; }
int32_t stopX(const eRulerGeometry& g, uint16_t stop, int32_t scale) {
  return g.left + toDevice(eTabPosition(stop) * Magnify2, scale);
}

// Ticks by unit preference: the offset of step k in points (magnified), the steps between major
// ticks and the label of a major tick.
int32_t tickPoints(int k) {
  switch (MetricSystem) {
    case 0: return 9 * k * Magnify2;
    case 1: return (17 * k * Magnify2 + 1) / 3;
    case 2: return 10 * k * Magnify2;
    default: return 12 * k * Magnify2;
  }
}
int majorEvery() { return MetricSystem == 0 ? 8 : 5; }
int tickLabel(int k) {
  switch (MetricSystem) {
    case 0: return k / 8;
    case 1: return k / 5;
    case 2: return 10 * k;
    default: return k;
  }
}

void drawTicks(oGraphPort* port, const eRulerGeometry& g, const oColor& ink) {
  const int32_t u = port->unit, s = port->scale;
  const int font = oGetDefaultFont('h');
  for (int k = 1; k < 32000; ++k) {
    const int32_t x = g.left + toDevice(tickPoints(k), s);
    if (x >= g.strip.right) break;
    const bool major = k % majorEvery() == 0;
    int32_t rise = major ? g.m.majorTick : g.m.minorTick;
    if (!major && MetricSystem == 0) rise += (k % 2 == 0 ? u : 0) + (k % 4 == 0 ? u : 0);
    port->startDeluxeLine(u, &ink, 0, kModeCopy);
    port->moveTo(x, g.base);
    port->lineTo(x, g.base - rise);
    port->endLine();
    if (major) {
      char label[16];
      std::snprintf(label, sizeof label, "%d", tickLabel(k));
      port->drawDeluxeString(label, font, x + g.m.minorTick, g.base - rise + 2 + g.m.minorTick, &ink,
                             kModeOr);
    }
  }
}

oZone iconZone(const eRulerGeometry& g, int32_t left, int32_t top) {
  return oZone{left, top, left + g.m.iconWidth, top + g.m.iconHeight, 0, 0};
}

// Records a ruler change as one edit and lays the paragraph out again.
struct RulerEdit {
  eDxString* p;
  explicit RulerEdit(eDxString* para) : p(para) {
    PrePreModify(0);
    PreModify(p);
  }
  ~RulerEdit() {
    p->desize();
    PostLazyModify(p);
    SelectTheRightThing(p);
    PostPostModify();
  }
};

}  // namespace

eRulerGeometry eRulerAt(const eDxString* p, const oZone& where, int32_t scale, int32_t unit) {
  eRulerGeometry g{};
  g.m = setrulervars(scale, unit);
  g.scale = scale;
  g.strip = oZone{where.left, where.top, where.right, where.top + 2 * scale, 0, 0};
  g.base = g.strip.top + g.m.tickHeight;
  g.left = where.left + Guide3;
  g.V = toDevice(p->columnWidth * Magnify2, scale);
  g.margin = std::min(g.left + g.V, where.right);
  return g;
}

void drawRuler(const eDxString* p) {
  oGraphPort* port = DrawPort;
  const int32_t u = port->unit;
  const eRulerGeometry g = eRulerAt(p, eWhere, port->scale, u);
  const oColor& back = port->back;
  const oColor ink = back.r + back.g + back.b < 350 ? oWhite : oDkGray;
  port->frameZone(&g.strip, u, &ink, 0, kModeCopy);
  const oZone savedClip = port->clipZone;
  port->clipToZone(&g.strip);
  port->startDeluxeLine(u, &ink, 0, kModeCopy);
  port->moveTo(g.strip.left, g.base);
  port->lineTo(g.strip.right - u, g.base);
  port->endLine();
  drawTicks(port, g, ink);
  if (p->justification == 0) {
    for (uint16_t stop : p->tabs) {
      if (eTabPosition(stop) == kTabUnset) break;
      const oZone z = iconZone(g, stopX(g, stop, port->scale) - g.m.iconHalfWidth, g.base + u);
      port->drawImage(kTabKindImage + 16 * eTabKind(stop), &z, nullptr, nullptr, 1);
    }
  }
  const oZone bar{g.margin - g.m.iconHalfWidth, g.base + 2, g.margin, g.iconTop() - 2, 0, 0};
  port->paintZone(&bar, &ink);
  port->startDeluxeLine(u, &ink, 0, kModeCopy);
  port->moveTo(g.margin, g.strip.top);
  port->lineTo(g.margin, g.strip.bottom - u);
  port->endLine();
  for (int k = 1; k <= 5; ++k) {
    const oZone z = iconZone(g, g.strip.left + k * g.m.iconSeparation, g.iconTop());
    port->drawImage(kTabKindImage + 16 * (k - 1), &z, nullptr, nullptr, 1);
  }
  for (int k = 10; k <= 12; ++k) {
    const oZone z = iconZone(g, g.strip.left + k * g.m.iconSeparation, g.iconTop());
    port->drawImage(kJustificationImage + 16 * (k - 10), &z, nullptr, nullptr, 1);
  }
  port->clipToZone(&savedClip);
}

eRulerHit eRulerHitTest(const eDxString* p, const eRulerGeometry& g, oPoint at) {
  eRulerHit hit;
  const eRulerMetrics& m = g.m;
  if (at.y < g.strip.top || at.y >= g.strip.bottom || at.x < g.strip.left || at.x >= g.strip.right)
    return hit;
  const int32_t scale = g.scale;
  if (at.y < g.iconTop()) {
    if (at.x >= g.margin - m.iconHalfWidth && at.x <= g.margin) {
      hit.kind = eRulerHit::kMargin;
      return hit;
    }
    if (p->justification != 0) return hit;
    for (int i = 0; i < 10; ++i) {
      if (eTabPosition(p->tabs[i]) == kTabUnset) break;
      const int32_t left = stopX(g, p->tabs[i], scale) - m.iconHalfWidth;
      if (at.x >= left && at.x < left + m.iconWidth)
        return eRulerHit{eRulerHit::kStop, i, eTabKind(p->tabs[i]), left};
    }
    return hit;
  }
  if (m.iconSeparation <= 0) return hit;
  const int32_t k = (at.x - g.strip.left) / m.iconSeparation;
  const int32_t left = g.strip.left + k * m.iconSeparation;
  if (at.x - left >= m.iconWidth) return hit;
  if (k >= 1 && k <= 5) {
    // The new stop takes the first slot that is unset or lies beyond the column.
    for (int i = 0; i < 10; ++i)
      if (eTabPosition(p->tabs[i]) == kTabUnset || stopX(g, p->tabs[i], scale) - g.left > g.V)
        return eRulerHit{eRulerHit::kNewStop, i, static_cast<int>(k - 1), left};
    hit.kind = eRulerHit::kNoRoom;
    return hit;
  }
  if (k >= 10 && k <= 12) return eRulerHit{eRulerHit::kJustify, 0, static_cast<int>(k - 10), 0};
  return hit;
}

namespace {

// The drag in progress on the ruler: its paragraph and geometry, what it holds, where the mouse
// took hold of it, and the ghost drawn on the widget (a stop's picture over a saved background,
// or the margin's inverted bar).
struct RulerDrag {
  eDxString* p = nullptr;
  eRulerGeometry g{};
  eRulerHit hit;
  oPoint grab{};
  std::unique_ptr<oPixMap> saved;
  oZone ghost{};
  bool shown = false;
};
RulerDrag gDrag;

int32_t dragScale() { return TheExprWidget ? TheExprWidget->scale : (SizePort ? SizePort->scale : 16); }
bool magnified() { return TheExprContext && TheExprContext->magnify; }

void hideGhost() {
  if (!gDrag.shown) return;
  gDrag.shown = false;
  oGraphPort* w = TheExprWidget;
  if (!w) return;
  if (gDrag.hit.kind == eRulerHit::kMargin || !gDrag.saved) {
    if (gEditorServices.outlineZone) gEditorServices.outlineZone(w, &gDrag.ghost, w->unit);
  } else {
    w->restorePix(gDrag.ghost.left, gDrag.ghost.top, gDrag.saved.get());
  }
}

void showGhost(const oPoint* at) {
  oGraphPort* w = TheExprWidget;
  if (!w) return;
  const eRulerGeometry& g = gDrag.g;
  if (gDrag.hit.kind == eRulerHit::kMargin) {
    const int32_t x = at->x - gDrag.grab.x;
    gDrag.ghost = oZone{x - w->unit, g.strip.top, x + w->unit, g.strip.bottom, 0, 0};
    if (gEditorServices.outlineZone) gEditorServices.outlineZone(w, &gDrag.ghost, w->unit);
    gDrag.shown = true;
    return;
  }
  gDrag.ghost = iconZone(g, at->x - gDrag.grab.x, at->y - gDrag.grab.y);
  gDrag.saved.reset(oTryPixMap(&gDrag.ghost));
  if (gDrag.saved) {
    w->savePix(gDrag.ghost.left, gDrag.ghost.top, gDrag.saved.get());
    w->drawImage(kTabKindImage + 16 * gDrag.hit.value, &gDrag.ghost, nullptr, nullptr, 1);
  } else if (gEditorServices.outlineZone) {
    gEditorServices.outlineZone(w, &gDrag.ghost, w->unit);
  }
  gDrag.shown = true;
}

void rulerDrag(oPoint* at) {
  hideGhost();
  showGhost(at);
}
void noGhost(oPoint*) {}

void rulerRelease(oPoint* at) {
  hideGhost();
  gDrag.saved.reset();
  eDxString* p = gDrag.p;
  gDrag.p = nullptr;
  if (!p) return;
  const eRulerGeometry& g = gDrag.g;
  if (gDrag.hit.kind == eRulerHit::kMargin)
    return eDropMargin(p, std::max(at->x - gDrag.grab.x, g.left + 1), g.left, g.scale, magnified());
  const bool inside = at->y >= g.strip.top && at->y < g.strip.bottom && at->x >= g.strip.left &&
                      at->x < g.strip.right;
  eDropTabStop(p, gDrag.hit.stop, gDrag.hit.value, inside, at->x - gDrag.grab.x, g.left, g.m,
               g.scale, magnified());
}

}  // namespace

void DoRulerClick(eDxString* p, oPoint* point) {
  const int32_t scale = dragScale();
  const int32_t unit = TheExprWidget ? TheExprWidget->unit : 1;
  const eRulerGeometry g = eRulerAt(p, eWhere, scale, unit);
  const eRulerHit hit = eRulerHitTest(p, g, *point);
  switch (hit.kind) {
    case eRulerHit::kNothing: return;
    case eRulerHit::kNoRoom: return oBeep();
    case eRulerHit::kJustify: return eSetJustification(p, hit.value);
    default: break;
  }
  gDrag.p = p;
  gDrag.g = g;
  gDrag.hit = hit;
  const int32_t top = hit.kind == eRulerHit::kNewStop ? g.iconTop() : g.base + unit;
  gDrag.grab = oPoint{point->x - hit.iconLeft, point->y - top};
  if (hit.kind == eRulerHit::kMargin) gDrag.grab = oPoint{point->x - g.margin, 0};
  if (gEditorServices.track && TheExprWidget)
    gEditorServices.track(TheExprWidget, rulerDrag, rulerRelease, noGhost);
  else
    rulerRelease(point);
}

void eSetJustification(eDxString* p, int justification) {
  RulerEdit edit(p);
  p->justification = static_cast<unsigned char>(std::clamp(justification, 0, 2));
}

void eDropTabStop(eDxString* p, int stop, int kind, bool inside, int32_t x, int32_t left,
                  const eRulerMetrics& m, int32_t scale, bool magnified) {
  if (stop < 0 || stop >= 10) return;
  RulerEdit edit(p);
  const int32_t width = eDeviceSize(p->columnWidth * (magnified ? 2 : 1));
  int32_t position = kTabUnset;
  if (inside && x - left <= width) {
    position = ((x + m.iconHalfWidth - left) * 16 + scale / 2) / std::max(1, scale);
    if (magnified) position /= 2;
    position = std::clamp<int32_t>(position, 0, kTabUnset - 1);
  }
  p->tabs[stop] = eTabStop(kind, position);
  // Set stops in order of position, unset ones after them.
  std::stable_sort(p->tabs, p->tabs + 10, [](uint16_t a, uint16_t b) { return eTabPosition(a) < eTabPosition(b); });
  p->justification = 0;
  if (eTabPosition(p->tabs[0]) == kTabUnset) p->tabs[0] = eTabStop(kTabLeft, 36);
}

void eDropMargin(eDxString* p, int32_t x, int32_t left, int32_t scale, bool magnified) {
  RulerEdit edit(p);
  int32_t width = (x - left) * 16 / std::max(1, scale);
  if (magnified) width /= 2;
  p->columnWidth = std::max<int32_t>(1, width);
}

void SelectTheRightThing(eDxString* p) {
  // Down the first children to the first row that holds no row first.
  eExpr* row = p;
  for (eExpr* n = p->count > 0 ? p->get(0) : nullptr; n; n = n->count > 0 ? n->get(0) : nullptr)
    if (n->isString()) row = n;
  if (TheExprContext && TheExprContext->list) TheExprContext->list[0] = esel{};
  eSelect(row, 0, 0);
}

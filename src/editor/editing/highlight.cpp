// Highlighting selections by inversion in the current editing widget.
#include "editor/editing/highlight.h"

#include "editor/nodes/expr.h"
#include "editor/highlight_services.h"
#include "editor/layout/layout.h"
#include "editor/editing/selection.h"
#include "graphics/ports/ports.h"

// Turns selections into zones and hands them to two installed hooks, one for caret bars and one
// for ranges; a hook that is not set is skipped. eHiliteThem walks the selection list and
// eInvertSel handles each entry: the node fills in the shared eWhere zone and the two exclusion
// points, which are read back straight afterwards. BlinkThere ties the blink to the toggle, so a
// toggle touches carets only while it is set.
eHighlightHooks gHighlightHooks;

namespace {

void invert(const oZone& z) {
  if (gHighlightHooks.invertZone) gHighlightHooks.invertZone(TheExprWidget, &z);
}

void highlight(const oZone& z) {
  if (gHighlightHooks.highlightZone) gHighlightHooks.highlightZone(TheExprWidget, &z);
}

oZone band(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return oZone{left, top, right, bottom, eWhere.axis, eWhere.baseline};
}

}  // namespace

void eInvertSel(esel* sel, unsigned char carets, unsigned char ranges) {
  if (!sel || !sel->expr) return;
  eSetWhere(sel->expr);
  if (eWhere.bottom < eWhere.top || eWhere.right < eWhere.left) return;
  // Cleared before the query, so exclusions left by an earlier selection cannot shape this one.
  eUpperLeftExclusion = eLowerRightExclusion = oPoint{0, 0};
  sel->expr->getHiliteArea(sel);
  const int32_t unit = TheExprWidget ? (TheExprWidget->scale + 8) / 16 : 1;
  oZone area = eWhere;
  if (area.right == area.left || area.bottom == area.top) {
    if (!carets) return;
    if (area.right == area.left) area.right += unit;
    if (area.bottom == area.top) area.bottom += unit;
    invert(area);
    return;
  }
  if (!ranges) return;
  const oPoint u = eUpperLeftExclusion, r = eLowerRightExclusion;
  if (u.y == 0 && r.y == 0) return highlight(area);
  // With area 0..100 by 0..60, u = (30,20) and r = (40,20), the bands are x 30..100 in y 0..20, x
  // 0..100 in y 20..40, and x 0..60 in y 40..60.
  highlight(band(area.left + u.x, area.top, area.right, area.top + u.y));
  highlight(band(area.left, area.top + u.y, area.right, area.bottom - r.y));
  highlight(band(area.left, area.bottom - r.y, area.right - r.x, area.bottom));
}

void eHiliteThem(unsigned char carets, unsigned char ranges) {
  if (!TheExprContext || !TheExprContext->list) return;
  for (esel* s = TheExprContext->list; s->expr; ++s) eInvertSel(s, carets, ranges);
}

void eHiliteToggle() { eHiliteThem(BlinkThere, 1); }

void eHiliteBlink() {
  eHiliteThem(1, 0);
  BlinkThere = !BlinkThere;
}

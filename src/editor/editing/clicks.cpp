// Clicks and drags: the press, the drag and release callbacks, and the click rules of rows, words
// and other leaves.
#include "editor/editing/clicks.h"

#include <algorithm>

#include "editor/editor_services.h"
#include "editor/editing/font_commands.h"
#include "editor/editing/highlight.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/tweaks.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/zone_ops.h"

// The press point, fixed for the whole drag: every hit test spans from here to the current mouse
// position.
oPoint downpt{};
// The range now shown inverted by the drag. Inverting twice erases, so this must match the screen
// whenever a callback returns.
esel draggingsel{};

namespace {

eMouseState mouse() { return gEditorServices.mouse ? gEditorServices.mouse() : eMouseState{}; }

bool sameSel(const esel& a, const esel& b) {
  return a.expr == b.expr && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

// Child zones are relative to their parent, so eWhere moves down one level for the call and back
// afterwards. Since both points must lie in the node, a drag that leaves a child is handled by the
// node around it.
bool locate(eExpr* node, oPoint* press, oPoint* current, esel* out, bool right) {
  const oZone parentZone = eWhere;
  oZone z = node->zone;
  oOffsetZone(&z, parentZone.left, parentZone.top);
  eWhere = z;
  const bool hit = oPtInZone(&z, press) && oPtInZone(&z, current);
  if (hit) {
    if (right)
      node->rclick(press, current, out);
    else
      node->click(press, current, out);
  }
  eWhere = parentZone;
  return hit;
}

// The current point pulled onto the root's absolute zone.
oPoint pulledOnto(const oZone& z, oPoint p) {
  // Right and bottom edges lie outside a zone, hence the -1. For a zone of 100 by 20 at the
  // origin, (50, 30) becomes (99, 19), so dragging below reaches the end, and dragging above
  // reaches the start.
  if (p.y >= z.bottom) return oPoint{z.right - 1, z.bottom - 1};
  if (p.y < z.top) return oPoint{z.left, z.top};
  if (p.x < z.left) return oPoint{z.left, p.y};
  if (p.x >= z.right) return oPoint{z.right - 1, p.y};
  return p;
}

// Inverts only the part between two ranges of one node that share one end.
bool invertDifference(const esel& was, const esel& now) {
  // Carets and ranges of different nodes or matrix rows have no simple difference; false tells the
  // caller to invert both ranges whole. Going from 2..5 to 2..8 inverts just 5..8.
  if (was.expr != now.expr || was.a == was.b || now.a == now.b || was.c != now.c || was.d != now.d)
    return false;
  esel part = was;
  if (was.a == now.a) {
    part.a = std::min(was.b, now.b);
    part.b = std::max(was.b, now.b);
  } else if (was.b == now.b) {
    part.a = std::min(was.a, now.a);
    part.b = std::max(was.a, now.a);
  } else {
    return false;
  }
  if (part.a != part.b) eInvertSel(&part, 0, 1);
  return true;
}

}  // namespace

bool eLocateClick(eExpr* node, oPoint* press, oPoint* current, esel* out) {
  return locate(node, press, current, out, false);
}

bool eLocateRClick(eExpr* node, oPoint* press, oPoint* current, esel* out) {
  return locate(node, press, current, out, true);
}

void ExprClick(oPoint* p) {
  downpt = *p;
  const eMouseState keys = mouse();
  // Checked before the highlight or the selection list is touched, so a tweak drag still finds the
  // current selection.
  if (keys.command) return DoDragTweak(p);
  if (!keys.shift) {
    eHiliteToggle();
    if (TheExprContext && TheExprContext->list) TheExprContext->list[0] = esel{};
  }
  // The root's zone is relative to the origin, and the hit test takes eWhere as the parent's
  // place.
  eWhere.left = eOrigin.x;
  eWhere.top = eOrigin.y;
  if (!TheExprContext || !TheExprContext->root || !TheExprWidget) return;
  draggingsel = esel{};
  if (!eLocateClick(TheExprContext->root, &downpt, &downpt, &draggingsel) || !draggingsel.expr) return;
  eInvertSel(&draggingsel, 1, 1);
  // Without a tracking service the click is completed at once by calling release directly.
  if (gEditorServices.track)
    gEditorServices.track(TheExprWidget, drag, release, ghost);
  else
    release(p);
}

void drag(oPoint* p) {
  eExpr* root = TheExprContext ? TheExprContext->root : nullptr;
  if (!root) oAssertionFailure("e drag");
  eWhere.left = eOrigin.x;
  eWhere.top = eOrigin.y;
  esel now{};
  oPoint at = *p;
  // A point outside the root hits nothing, so it is pulled onto the root's edge and tried once
  // more.
  if (!eLocateClick(root, &downpt, &at, &now)) {
    oZone z = root->zone;
    oOffsetZone(&z, eOrigin.x, eOrigin.y);
    at = pulledOnto(z, at);
    eWhere.left = eOrigin.x;
    eWhere.top = eOrigin.y;
    if (!eLocateClick(root, &downpt, &at, &now)) return;
  }
  if (!now.expr || sameSel(now, draggingsel)) return;
  if (!invertDifference(draggingsel, now)) {
    eInvertSel(&draggingsel, 1, 1);
    eInvertSel(&now, 1, 1);
  }
  draggingsel = now;
}

void release(oPoint*) {
  if (!TheExprContext) return;
  esel* removed = eSelectInContext(TheExprContext, &draggingsel);
  SquelchNextVariation();
  const bool doubleClick = mouse().doubleClick;
  if (removed) {
    // Copied at once, because the second eSelectInContext below may change the storage that
    // removed points to.
    const esel gone = *removed;
    eInvertSel(&draggingsel, 1, 1);
    esel away = gone;
    eInvertSel(&away, 1, 1);
    if (!doubleClick) return;
    eSelectInContext(TheExprContext, &draggingsel);
    eInvertSel(&draggingsel, 1, 1);
  } else if (!BlinkThere) {
    eInvertSel(&draggingsel, 1, 0);
  }
  SetExprPaneFont(nullptr, 0);
}

void ghost(oPoint*) { eInvertSel(&draggingsel, 1, 1); }

// ---- Click rules ----

void eString::click(oPoint* press, oPoint* current, esel* sel) {
  // A child that contains both points decides for itself. Otherwise the range is in whole items of
  // this row.
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i); child && eLocateClick(child, press, current, sel)) return;
  if (mouse().doubleClick) {
    *sel = esel{this, 0, count, 0, 0};
    return;
  }
  const int32_t lo = std::min(press->x, current->x), hi = std::max(press->x, current->x);
  const int32_t origin = eWhere.left;
  auto boundary = [&](int i) {
    if (i < count) return origin + (get(i) ? get(i)->zone.left : 0);
    eExpr* last = count ? get(count - 1) : nullptr;
    return origin + (last ? last->zone.right : 0);
  };
  // The left end moves past an item at three quarters of its width, the right end at one quarter.
  // With an item from 0 to 40, a click at 5 gives a caret before it, at 20 selects it, and at 35
  // gives a caret after it.
  int32_t a = 0, b = 0, previous = origin;
  for (int i = 0; i <= count; ++i) {
    const int32_t x = boundary(i);
    if (lo > (previous + 3 * x) / 4) a = i;
    if (hi > (x + 3 * previous) / 4) b = i;
    previous = x;
  }
  *sel = esel{this, a, std::max(a, b), 0, 0};
}

void eWord::click(oPoint* press, oPoint* current, esel* sel) {
  if (mouse().doubleClick) {
    *sel = esel{this, 0, length, 0, 0};
    return;
  }
  const int32_t lo = std::min(press->x, current->x), hi = std::max(press->x, current->x);
  const int32_t from = eWhere.left + drawOffset;
  // The range is widened on both sides by a sixteenth of fontSize, 2 for a size of 32, so a press
  // slightly inside a character still takes it in.
  const int a = oGetCharOffset(text(), font, lo - fontSize / 16 - from);
  const int b = oGetCharOffset(text(), font, hi + fontSize / 16 - from);
  *sel = esel{this, a, std::max(a, b), 0, 0};
}

void eChar::click(oPoint* press, oPoint* current, esel* sel) {
  const int i = index;
  if (mouse().doubleClick) {
    *sel = esel{parent, i, i + 1, 0, 0};
    return;
  }
  // The result is in the parent's terms, as a leaf has no inner positions. For a width of 80,
  // pressing and releasing at 20 puts a caret before the item, at 35 or 50 selects it, and at 60
  // puts a caret after it.
  const int32_t x0 = eWhere.left, w = eWhere.right - eWhere.left;
  if (press->x > x0 + w / 2) {
    *sel = current->x > x0 + 5 * w / 8 ? esel{parent, i + 1, i + 1, 0, 0} : esel{parent, i, i + 1, 0, 0};
  } else {
    *sel = current->x >= x0 + 3 * w / 8 ? esel{parent, i, i + 1, 0, 0} : esel{parent, i, i, 0, 0};
  }
}

void eChar::rclick(oPoint* press, oPoint* current, esel* sel) { click(press, current, sel); }
void eString::rclick(oPoint* press, oPoint* current, esel* sel) { click(press, current, sel); }

// Ruler changes of a comment paragraph: dropping tab stops and the right margin, recorded as edits.
#include "editor/ruler.h"

#include <algorithm>

#include "editor/edit_hooks.h"
#include "editor/layout.h"
#include "editor/paragraph.h"
#include "editor/selection.h"

eRulerMetrics setrulervars(int32_t s, int32_t u) {
  return eRulerMetrics{14 * s / 16, s / 8, 6 * s / 16, 9 * s / 16, 24 * s / 16, 6 * u, 7 * u, 13 * u};
}

namespace {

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

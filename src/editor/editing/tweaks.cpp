// Tweaks: the nudge and untweak commands, and Command-drags with their ghost trail.
#include "editor/editing/tweaks.h"

#include <algorithm>

#include "editor/editing/edit_hooks.h"
#include "editor/editor_services.h"
#include "editor/nodes/expr.h"
#include "editor/layout/layout.h"
#include "editor/editing/selection.h"
#include "editor/nodes/word.h"
#include "graphics/ports/ports.h"
#include "graphics/ports/zone_ops.h"

namespace {

// Nudges selected nodes, or resets their nudges, through SetTweak, which stores the amount and the
// remove flag here because the settweakproc callback receives nothing but a node. The commands
// call it directly for one selection. A drag starts in DoDragTweak, collects its distance in
// twdist while the ghost trail follows, and changes the tree only on release, for every selection,
// between PrePreModify and PostPostModify.
oPoint tweakamt{};
unsigned char pleaseremove = 0;
oPoint twdist{};
oPoint dragStart{};

void settweakproc(eExpr* node) {
  PreModify(node);
  if (pleaseremove) {
    node->tweakX = node->tweakY = 0;
  } else {
    // Nudges add up until the limit: a tweak of 30 plus 5 stops at 32, and the excess is not
    // remembered.
    node->tweakX = std::clamp(node->tweakX + tweakamt.x, -kTweakLimit, kTweakLimit);
    node->tweakY = std::clamp(node->tweakY + tweakamt.y, -kTweakLimit, kTweakLimit);
  }
  PostModify(node);
}

// Runs op on every selection, each as the current one, and selects them again afterwards.
template <class Op>
void forEachSelection(Op op) {
  if (!TheExprContext) return;
  // Iterating over the saved array keeps the loop independent of the live list, and a node
  // replaced by op can be re-mapped there by eReplaceSel.
  esel* saved = eSaveSel();
  for (esel* s = saved; s < EndSavedSel; ++s) {
    if (!s->expr) continue;
    esel* outer = TheSel;
    TheSel = s;
    op(s);
    TheSel = outer;
  }
  eReselectSaved();
}

// The floor of 1 keeps the divisions by font size valid.
int32_t fontSizeAt(const esel* sel) { return std::max(1, sel->expr->fontSize); }

void noGhost(oPoint*) {}

void twdrag(oPoint* q) {
  // Integer division counts whole steps, so pointer moves smaller than one step leave the trail
  // alone.
  const oPoint now{(q->x - dragStart.x) / oScreenSixteenPoints, (q->y - dragStart.y) / oScreenSixteenPoints};
  if (now.x == twdist.x && now.y == twdist.y) return;
  // The erase has to run while twdist still holds the old distance, since the trail's place is
  // computed from it; the redraw comes after the update.
  AllTweakGhosts(nullptr);
  const oPoint change{now.x - twdist.x, now.y - twdist.y};
  twdist = now;
  AllTweakGhosts(&change);
}

void twrelease(oPoint*) {
  AllTweakGhosts(nullptr);
  PrePreModify(0);
  forEachSelection([](esel* s) {
    const int32_t size = fontSizeAt(s);
    // Tweaks are relative to font size, so each selection gets its own amount: 3 steps at size 12
    // give 3 * 4 / 12, exactly one oScreenSixteenPoints. Multiplying first keeps the precision.
    const oPoint amount{oScreenSixteenPoints * twdist.x * 4 / size, oScreenSixteenPoints * twdist.y * 4 / size};
    SetTweak(s, &amount, 0, 0, 0);
  });
  PostPostModify();
}

void utwdrag(oPoint*) { AllTweakGhosts(nullptr); }

unsigned char removeDeep = 0;

void utwrelease(oPoint*) {
  AllTweakGhosts(nullptr);
  PrePreModify(0);
  forEachSelection([](esel* s) { SetTweak(s, nullptr, 1, removeDeep, 0); });
  // Words cut apart for differing tweaks can match again once these are reset. This reads the live
  // list, so it must follow the reselection.
  UnifyWords();
  PostPostModify();
}

}  // namespace

void SetTweak(esel* sel, const oPoint* amount, unsigned char remove, unsigned char super,
              unsigned char reselect) {
  if (!sel || !sel->expr) return;
  if (!remove && amount) tweakamt = *amount;
  pleaseremove = remove;
  eExpr* node = sel->expr;
  PreModify(node);
  node->traverseSel(sel, 1, remove && super, settweakproc, nullptr, nullptr);
  // A partly selected word was cut, so the walk's result may lie in another node; it is copied
  // before a later edit overwrites InsertedSel.
  const esel result = InsertedSel;
  if (reselect) eSelectSel(&result);
  PostModify(result.expr ? result.expr : node);
}

void DoTweak(esel* sel, int dx, int dy) {
  const int32_t scale = TheExprWidget ? TheExprWidget->scale : oScreenSixteenPoints;
  const int32_t size = fontSizeAt(sel);
  // Rounds to the nearest unit but never to nothing: scale 16 at size 12 gives (64 + 6) / 12 = 5,
  // and scale 1 gives 0, raised to 1.
  const int32_t step = std::max(1, (scale * 4 + size / 2) / size);
  const oPoint amount{step * dx, step * dy};
  SetTweak(sel, &amount, 0, 0, 1);
}

void DoUntweak(esel* sel, unsigned char super) { SetTweak(sel, nullptr, 1, super, 1); }

void DoDragTweak(oPoint* p) {
  const eMouseState keys = gEditorServices.mouse ? gEditorServices.mouse() : eMouseState{};
  twdist = oPoint{0, 0};
  dragStart = *p;
  AllTweakGhosts(nullptr);
  removeDeep = keys.option;
  const bool remove = keys.shift;
  // Without a tracking service the release handler runs at once; twdist is still zero then, so a
  // plain drag adds nothing while a removal still takes effect.
  if (gEditorServices.track) {
    gEditorServices.track(TheExprWidget, remove ? utwdrag : twdrag, remove ? utwrelease : twrelease, noGhost);
  } else {
    (remove ? utwrelease : twrelease)(p);
  }
}

void AllTweakGhosts(const oPoint* delta) {
  if (!TheExprContext || !TheExprContext->list || !gEditorServices.outlineZone) return;
  for (esel* s = TheExprContext->list; s->expr; ++s) {
    eSetWhere(s->expr);
    s->expr->getHiliteArea(s);
    const oZone area = eWhere;
    if (delta && gEditorServices.scrollZone) gEditorServices.scrollZone(TheExprWidget, &area, delta->x, delta->y);
    oZone ghost = area;
    for (int i = 0; i < 5; ++i) {
      // The offset accumulates: with twdist.x at 2 the five outlines sit 6, 12, 18, 24 and 30 to
      // the right. Only the copy is enlarged, so they keep one size.
      oOffsetZone(&ghost, 3 * twdist.x, 3 * twdist.y);
      oZone outline = ghost;
      oInsetZone(&outline, -5, -5);
      gEditorServices.outlineZone(TheExprWidget, &outline, 1);
    }
  }
}

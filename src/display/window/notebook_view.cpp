// Notebook windows through the display: per-notebook display preferences, layout and painting of
// the main theory, and the selection's highlight (inverted zones and a blinking caret).
#include "display/window/notebook_view.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "display/statements/comment_view.h"
#include "display/commands/pref_fields.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/input/highlight_zones.h"
#include "display/input/hit_test.h"
#include "display/statements/invalidation.h"
#include "display/math/size_draw.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "shell/windows/dialog_filter.h"
#include "shell/palette/palette.h"
#include "shell/windows/pane.h"

namespace {

struct NotebookDisplay {
  oDisplayPrefs prefs;
  bool made = false;
};

std::unordered_map<const Notebook*, NotebookDisplay>& Displays() {
  static std::unordered_map<const Notebook*, NotebookDisplay> displays;
  return displays;
}

bool gHilited = false;
bool gCaretShown = true;

// The three size levels of the display (main, exponent, exponent of an exponent) are the
// notebook's large, normal and small sizes, in points as they are.
void CopyPrefs(Prefs& p, oDisplayPrefs* d) {
  const char* family = p.fontName[0] ? p.fontName : "Times";
  const size_t n = std::min(std::strlen(family), sizeof d->family - 1);
  std::memcpy(d->family, family, n);
  d->family[n] = 0;
  const int32_t sizes[3] = {pref::mainFontSize(p), pref::smallFontSize(p), pref::tinyFontSize(p)};
  for (int k = 0; k < 3; ++k) d->fontSize[k] = std::clamp<int32_t>(sizes[k], 4, 96);
  d->digitsDescend = p.digitsDescend;
  d->iconMode = pref::iconMode(p);
  d->showSteps = pref::showSteps(p);
  d->collapseLarge = pref::collapseLarge(p);
  d->digits = p.digits;
  d->rulerMode = pref::rulerMode(p);
  d->metricUnits = pref::rulerUnit(p) == 1 ? 1 : 0;
}

Notebook* NotebookOf(Obj** main) { return main ? GetObjNotebook(main) : nullptr; }

oPane* PaneOf(oGraphPort* port) { return dynamic_cast<oPane*>(port); }

}  // namespace

int ViewCountOf(Notebook* nb) { return nb ? nb->viewCount : 0; }

oGraphPort* ViewOf(Notebook* nb, int i) { return nb && i >= 0 && i < nb->viewCount ? nb->views[i] : nullptr; }

Obj** MainTheoryOf(Notebook* nb) { return nb ? nb->mainTheory : nullptr; }

void InvalidateView(oGraphPort* view, const oZone* zone) {
  if (oPane* pane = PaneOf(view)) pane->invalidate(zone);
}

namespace {

// Places the main theory's top-left at the margin.
void PlaceMain(Obj** main) {
  const oZone& z = (*main)->zone;
  OffsetObj(main, kNotebookMargin - z.left, kNotebookMargin - z.top);
}

// Partial ranges are measured, so each view's zones are found with that view as the size port.
// With caretsOnly only the carets (entries of no width) are repainted. True when one was.
bool InvalidateSelection(bool caretsOnly = false) {
  bool any = false;
  if (!ActiveNotebook || !TheSelection) return any;
  for (int v = 0; v < ActiveNotebook->viewCount; ++v) {
    oPane* view = ActiveNotebook->views[v];
    oDisplayStateGuard guard;
    SetSizePort(view);
    for (int i = 0; TheSelection[i].object; ++i) {
      oZone z{};
      if (!SelEntryZone(&TheSelection[i], &z)) continue;
      const bool caret = z.right - z.left <= 0 || z.bottom - z.top <= 0;
      if (caretsOnly && !caret) continue;
      any = true;
      z.left -= 2;
      z.right += 2;
      view->invalidate(&z);
    }
  }
  return any;
}

void DrawHighlight(oGraphPort* port) {
  if (!gHilited || !TheSelection) return;
  oDisplayStateGuard guard;
  SetSizePort(port);
  auto* widget = dynamic_cast<oWidget*>(port);
  for (int i = 0; TheSelection[i].object; ++i) {
    oZone z{};
    if (!SelEntryZone(&TheSelection[i], &z)) continue;
    if (z.right - z.left <= 0 || z.bottom - z.top <= 0) {
      if (!gCaretShown) continue;
      oZone caret{z.left, z.top, z.left + std::max<int32_t>(dOne, 1), z.bottom, 0, 0};
      port->paintZone(&caret, &oBlack);
    } else if (widget) {
      widget->invertZone(&z);
    }
  }
}

}  // namespace

void ShowHilite(bool on) { HiliteSelection(on); }

void DeSizeWhole(Obj** main) { DeSizeNotebook(NotebookOf(main)); }

bool Blink(Notebook* nb) {
  if (nb != ActiveNotebook) return false;
  if (!CommentBeingEdited()) return BlinkCarets();
  BlinkComment();
  return true;
}

// A command that inserts statements without laying out (a recompile of the whole notebook declares
// names asked for on first use, laying out once at its end) may open a dialog meanwhile, and a
// command that ends in a note has laid out but not yet painted what it changed: the windows behind
// a dialog are laid out and painted first. Not during the error alert, which shows over the
// windows as the failure left them.
void RefreshBeforeDialog() {
  if (!ActiveNotebook || mInhibitDialogRepaint) return;
  Obj** main = ActiveNotebook->mainTheory;
  if (!main) return;
  // A layout that fails leaves the windows as they were; the dialog opens all the same.
  if (!((*main)->flags & kObjSizeValid) && oCatchError([] { ResizeToBirddog(nullptr, kSelWhole, nullptr); })) return;
  mDialogOtherUpdates();
}

void ForgetNotebookDisplay(const Notebook* nb) { Displays().erase(nb); }

oDisplayPrefs* NotebookDisplayPrefs(Notebook* nb) {
  if (!nb) return DefaultDisplayPrefs();
  NotebookDisplay& d = Displays()[nb];
  oDisplayPrefs wanted = d.prefs;
  CopyPrefs(nb->prefs, &wanted);
  const bool same = d.made && DisplayFontsMade(&d.prefs) && std::strcmp(wanted.family, d.prefs.family) == 0 &&
                    std::equal(wanted.fontSize, wanted.fontSize + 3, d.prefs.fontSize);
  if (!same) {
    d.prefs = wanted;
    PrecalcDisplayFonts(&d.prefs);
    d.made = true;
  }
  d.prefs.digitsDescend = wanted.digitsDescend;
  d.prefs.iconMode = wanted.iconMode;
  d.prefs.showSteps = wanted.showSteps;
  d.prefs.collapseLarge = wanted.collapseLarge;
  d.prefs.digits = wanted.digits;
  d.prefs.rulerMode = wanted.rulerMode;
  d.prefs.metricUnits = wanted.metricUnits;
  return &d.prefs;
}

namespace {

// The rows a view's layout reaches (view coordinates): a screen below what it shows, so that the
// keys that move down find the next rows laid out; no bound for a port that is no view.
int32_t ViewBottom(oGraphPort* port, const oZone* visible) {
  const oPane* pane = PaneOf(port);
  if (!pane) return INT32_MAX;
  const int32_t bottom = std::max(pane->zone.bottom, visible ? visible->bottom : pane->zone.bottom);
  return bottom + (pane->zone.bottom - pane->zone.top);
}

// While it lasts, layouts of the main theory stop below `bottom` (view coordinates), after through.
class ViewLayout {
 public:
  ViewLayout(Obj** main, int32_t bottom, Obj** through = nullptr) : saved_(gMainLayoutBound) {
    bound_.bottom = bottom == INT32_MAX ? INT32_MAX : bottom - kNotebookMargin;
    bound_.through = through;
    bound_.fallback = dDoubleSize[kMainLevel];
    gMainLayoutBound = {main, &bound_};
  }
  ~ViewLayout() { gMainLayoutBound = saved_; }
  ViewLayout(const ViewLayout&) = delete;
  ViewLayout& operator=(const ViewLayout&) = delete;

 private:
  TheoryLayoutBound bound_;
  MainLayoutBound saved_;
};

// The statement of the main theory that holds obj (obj itself when it is one); null when obj is
// in no main theory.
Obj** MainStatementOf(Obj** obj, Obj** main) {
  for (Obj** h = obj; h; h = (*h)->parent)
    if ((*h)->parent == main) return h;
  return nullptr;
}

// Lays the main theory out for a view: down to what it shows (or visible, when further), and
// through a statement when one is given.
void SizeForView(Obj** main, oGraphPort* port, const oZone* visible, Obj** through = nullptr) {
  SetUpdatePrefs(NotebookDisplayPrefs(NotebookOf(main)));
  SetSizePort(port);
  ViewLayout layout(main, ViewBottom(port, visible), through);
  SizeTree(main, kMainLevel);
  PlaceMain(main);
}

}  // namespace

void SizeNotebookTheory(Obj** main, oGraphPort* port, oZone* zone) {
  oDisplayStateGuard guard;
  SizeForView(main, port, nullptr);
  *zone = (*main)->zone;
}

void DrawNotebookTheory(Obj** main, oGraphPort* port, const oZone* visible) {
  {
    oDisplayStateGuard guard;
    SetDrawPort(port);
    VisDrawArea = *visible;
    SizeForView(main, port, visible);
    DrawTree(main);
  }
  if (NotebookOf(main) == ActiveNotebook) DrawHighlight(port);
}

bool SelEntryZone(const Sel* entry, oZone* zone) {
  Obj** x = entry->object;
  if (!x || !(*x)->parent || (*x)->type <= 32 || !((*x)->flags & kObjSizeValid)) return false;
  const oZone saved = tWhere;
  SettWhere(x);
  const bool laidOut = tWhere.right >= tWhere.left;
  if (laidOut) OneSelZone(x, entry->position, zone);
  tWhere = saved;
  return laidOut;
}

void HiliteSelection(bool on) {
  if (on == gHilited) return;
  gHilited = on;
  gCaretShown = true;
  InvalidateSelection();
}

bool SelectionHilited() { return gHilited; }

bool BlinkCarets() {
  gCaretShown = !gCaretShown;
  // Ranges are drawn the same in both phases, and nothing is drawn while the highlight is off.
  return gHilited && InvalidateSelection(true);
}

void ResetBlink() { gCaretShown = true; }

void SelectionZoneOf(Obj** obj, uint32_t position, oGraphPort* view, oZone* zone) {
  *zone = oZone{0, 0, 0, 0, 0, 0};
  if (!obj || !view) return;
  oDisplayStateGuard guard;
  // A statement below what the views have needed so far is laid out now, with every row above it.
  Notebook* nb = GetObjNotebook(obj);
  Obj** main = MainTheoryOf(nb);
  if (!((*obj)->flags & kObjSizeValid) && main && PartlyLaidOut(main))
    if (Obj** statement = MainStatementOf(obj, main)) SizeForView(main, view, nullptr, statement);
  if (!((*obj)->flags & kObjSizeValid)) return;
  SetUpdatePrefs(NotebookDisplayPrefs(nb));
  SetSizePort(view);
  OneSelZone(obj, position, zone);
}

bool LayOutAtIdle(Notebook* nb) {
  Obj** main = MainTheoryOf(nb);
  if (!main || ViewCountOf(nb) == 0) return false;
  // A view that needed the rest (scrolled to the end) completed the layout: the ranges follow.
  if (!PartlyLaidOut(main) && !TakeScrollRangesDue(main)) return false;
  // Rows a few pages at a time for a short slice of the idle time, then the scroll ranges follow.
  constexpr int32_t kRowsAtOnce = 4096;
  const auto start = std::chrono::steady_clock::now();
  ActiveNotebookScope active(nb);
  while (PartlyLaidOut(main) && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20)) {
    oDisplayStateGuard guard;
    SetUpdatePrefs(NotebookDisplayPrefs(nb));
    SetSizePort(nb->views[0]);
    ViewLayout layout(main, LaidOutTo(main) + kNotebookMargin + kRowsAtOnce);
    SizeTree(main, kMainLevel);
    PlaceMain(main);
  }
  FitScrollRanges(nb);
  if (!PartlyLaidOut(main)) TakeScrollRangesDue(main);
  return true;
}

void FitScrollRanges(Notebook* nb) {
  for (int i = 0; i < ViewCountOf(nb); ++i)
    if (auto* view = dynamic_cast<FileView*>(nb->views[i])) view->fitPanorama();
}

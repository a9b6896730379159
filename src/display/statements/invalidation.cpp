// The display's DeSizeObj and its kin, installed as the engine's hooks: cleared layout flags, the
// re-layout of the owning notebook, and the smallest zones to repaint.
#include "display/statements/invalidation.h"

#include <algorithm>
#include <vector>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/statements/comment_view.h"
#include "display/window/notebook_view.h"
#include "display/window/pixel_cache.h"
#include "display/math/size_draw.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"

namespace {

// A change to one object travels up its parent links, clearing layout flags, dropping cached
// images and remembering the old zones. The notebook is then laid out again from its root, and a
// walk back down compares the remembered zones with the new ones to choose what to repaint. Child
// zones are relative to their parent, so repainting goes through AbsoluteZone, which borrows the
// shared tWhere. The old area must be invalidated before the new layout overwrites its zones,
// which is why DisplayDeSizeObj calls DisplayDeDrawObj first.
bool IsStatement(Obj** h) { return h && (*h)->type >= 'A' && (*h)->type <= 'Z'; }

// The notebook that owns obj, else the active one.
Notebook* OwnerOf(Obj** obj) {
  Notebook* nb = obj ? GetObjNotebook(obj) : nullptr;
  return nb ? nb : ActiveNotebook;
}

// The view that lays the notebook out.
oGraphPort* MainView(Notebook* nb) { return ViewOf(nb, 0); }

void InvalidateAll(Notebook* nb) {
  for (int i = 0; i < ViewCountOf(nb); ++i) InvalidateView(ViewOf(nb, i), nullptr);
}

oZone ViewZone(oGraphPort* view) { return view->zone; }

void ClearFlags(Obj** h, uint16_t bits) { (*h)->flags &= static_cast<uint16_t>(~bits); }

// Visitor for the tree walk in DeSizeNotebook. A 'V' object has a validity mark of its own and a
// 'Q' object a separate text layout, so clearing the flags alone would leave both stale.
void ForgetNames(Obj** h) {
  ClearFlags(h, kObjSizeValid | kObjDrawn);
  if ((*h)->type == 'V') VarFields(h).sizesValid = 0;
  if ((*h)->type == 'Q') DeSizeCommentText(h);
}

void DePixStatements(Obj** container) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!s) continue;
    DePxCache(s);
    if (IsTheory(s)) DePixStatements(s);
  }
}

struct Remembered {
  Obj** obj;
  oZone zone;
};

}  // namespace

// The absolute zone of obj without disturbing tWhere.
oZone AbsoluteZone(Obj** obj) {
  const oZone saved = tWhere;
  SettWhere(obj);
  const oZone z = tWhere;
  tWhere = saved;
  return z;
}

void DisplayDeDrawObj(Obj** obj) {
  if (!obj) return;
  ClearFlags(obj, kObjDrawn);
  Notebook* nb = OwnerOf(obj);
  const int views = ViewCountOf(nb);
  if (views > 0) {
    // The root is repainted as the whole view (null zone), so its absolute zone is not computed;
    // any other object with an empty zone asks for no repaint.
    const bool root = obj == MainTheoryOf(nb);
    const oZone z = root ? oZone{} : AbsoluteZone(obj);
    for (int i = 0; i < views; ++i) {
      if (root) InvalidateView(ViewOf(nb, i), nullptr);
      else if (!oZoneEmpty(z)) InvalidateView(ViewOf(nb, i), &z);
    }
  }
  // Cached images on the way up contain the old picture of obj and must go too. A 'V' anywhere on
  // that path, obj included, makes the whole notebook forget its layout.
  bool names = false;
  for (Obj** h = obj; h; h = (*h)->parent) {
    if ((*h)->type == 'V') names = true;
    if (IsCached(h)) DePxCache(h);
  }
  if (names) {
    DeSizeNotebook(nb);
    if (gDisplayServices.LayoutNamesInPalette) gDisplayServices.LayoutNamesInPalette();
  }
}

void DisplayDeSizeObj(Obj** obj) {
  if (!obj) return;
  DisplayDeDrawObj(obj);
  Obj** parent = (*obj)->parent;
  // Slot 1 of an 'N' object stops here: it is repainted, but its chain is not laid out again.
  if (parent && (*parent)->type == 'N' && (*obj)->index == 1) return;
  std::vector<Remembered> chain;
  bool deep = false;
  // Flags are cleared all the way to the top even past the limit, since SizeTree starts from the
  // root. Zones are copied now because the layout overwrites them.
  for (Obj** h = obj; h; h = (*h)->parent) {
    ClearFlags(h, kObjSizeValid);
    if (static_cast<int>(chain.size()) < kMaxInvalChain) chain.push_back({h, (*h)->zone});
    else deep = true;
  }
  Notebook* nb = OwnerOf(obj);
  oGraphPort* view = MainView(nb);
  Obj** root = MainTheoryOf(nb);
  if (!view || !root) return;
  // A chain of exactly 30 objects already takes this path, so the comparison below sees at most
  // 29.
  if (deep || static_cast<int>(chain.size()) >= kMaxInvalChain) {
    DeSizeNotebook(nb);
    return;
  }
  {
    oDisplayStateGuard guard;
    // The root goes back to its old corner after the layout; otherwise a mere shift would look
    // like a change of size in the comparison with its old zone.
    const int32_t left = (*root)->zone.left, top = (*root)->zone.top;
    SetUpdatePrefs(NotebookDisplayPrefs(nb));
    SetSizePort(view);
    SizeTree(root, 0);
    OffsetObj(root, left - (*root)->zone.left, top - (*root)->zone.top);
  }
  if (chain.back().obj != root) return;  // obj is not in this notebook's tree
  // Rows opened or closed (inside a graph's details too) change the notebook's size: the scroll
  // ranges follow, or the rows below the old end could be neither drawn nor scrolled to.
  const oZone& was = chain.back().zone;
  if ((*root)->zone.bottom != was.bottom || (*root)->zone.right != was.right) FitScrollRanges(nb);
  // From the root's child down to obj, so an outer change of height in a left-to-right parent can
  // repaint everything inside it and end the walk.
  for (int k = static_cast<int>(chain.size()) - 2; k >= 0; --k) {
    Obj** e = chain[k].obj;
    Obj** P = (*e)->parent;
    const oZone& was = chain[k].zone;
    const oZone& now = (*e)->zone;
    const bool right = now.right != was.right, bottom = now.bottom != was.bottom;
    if (DrawsLeftToRight(P)) {
      if (bottom) {
        DisplayDeDrawObj(P);
        return;
      }
      if (right) {
        ClearFlags(P, kObjDrawn);
        oZone z = AbsoluteZone(P);
        // Only the part from the changed child rightwards moved. With P at 100 and the child at 30
        // inside it, the repaint starts at 130.
        z.left += now.left;
        if (!oZoneEmpty(z)) InvalidateView(view, &z);
        for (int i = (*e)->index; i < (*P)->count; ++i)
          if (Obj** c = SubObj(P, i)) ClearFlags(c, kObjDrawn);
      }
    } else if (IsStatement(e) && IsTheory(P)) {
      // A new right edge repaints the statement's own rows; a new bottom edge moves every later
      // statement, so the repaint runs down from this one.
      if (right) DeDrawTheory(P, (*e)->index, true);
      if (bottom) DeDrawTheory(P, (*e)->index, false);
    } else if (right || bottom) {
      DisplayDeDrawObj(P);
    }
  }
}

void DeDrawTheory(Obj** theory, int index, bool rowOnly) {
  ClearFlags(theory, kObjDrawn);
  Notebook* nb = OwnerOf(theory);
  oGraphPort* view = MainView(nb);
  oZone z = AbsoluteZone(theory);
  if (index < 0 || index >= (*theory)->count) return;
  Obj** s = SubObj(theory, index);
  if (view && s) {
    const oZone v = ViewZone(view);
    if (rowOnly) {
      const int next = PropAndInlaws(theory, index);
      // The bottom is taken while z.top is still the theory's top. With the theory at 100, s at 40
      // and the next row at 60, the zone is 140 to 160; without a next row it ends at the theory's
      // bottom.
      if (next < (*theory)->count && SubObj(theory, next)) z.bottom = z.top + (*SubObj(theory, next))->zone.top;
      z.top += (*s)->zone.top;
      const int32_t oldRight = z.right;
      z.left += (*s)->zone.left;
      z.right = std::max(v.right, oldRight + (*s)->zone.left);
    } else {
      z.left = v.left;
      z.right = v.right;
      z.top += (*s)->zone.top;
      z.bottom = std::max(v.bottom, z.top);
    }
    InvalidateView(view, &z);
  }
  for (int i = index; i < (*theory)->count; ++i)
    if (Obj** c = SubObj(theory, i)) ClearFlags(c, kObjDrawn);
}

void SizeStatement(Obj** s) {
  if (SizePort) return SizeObj(s);
  if (!MainView(OwnerOf(s))) oError(kErrNotAvailable);
  DisplayDeSizeObj(s);
}

void DisplayDeSizeNDraw(Obj** obj) {
  if (!obj) return;
  DisplayDeSizeObj(obj);
  oGraphPort* view = MainView(OwnerOf(obj));
  if (!view) return;
  Obj** t = obj;
  // Climbs at most two levels and stays below the enclosing statement, so the neighbours of obj
  // are redrawn with it.
  for (int up = 0; up < 2; ++up)
    if ((*t)->parent && !IsStatement((*t)->parent)) t = (*t)->parent;
  oDisplayStateGuard guard;
  SetDrawPort(view);
  SettWhere(t);
  const oZone z = tWhere;
  if (oZoneEmpty(z)) return;
  view->eraseZone(&z);
  VisDrawArea = z;
  const int32_t dx = z.left - (*t)->zone.left, dy = z.top - (*t)->zone.top;
  OffsetObj(t, dx, dy);
  // Drawing needs t at its absolute place, while the tree keeps relative zones. The destructor
  // moves it back on leaving the scope: a zone at 5 drawn at 105 is shifted by 100, then by -100.
  struct Back {
    Obj** t;
    int32_t dx, dy;
    ~Back() { OffsetObj(t, -dx, -dy); }
  } back{t, dx, dy};
  DrawTree(t);
}

void LiteDeSize(Obj** obj) {
  Obj** h = obj;
  // Nothing is laid out or repainted here. Without an enclosing statement only the flags passed so
  // far are cleared; otherwise the statement's image is dropped and the clearing goes on to the
  // root.
  while (h && !IsStatement(h)) {
    ClearFlags(h, kObjSizeValid);
    h = (*h)->parent;
  }
  if (!h) return;
  DePxCache(h);
  for (; h; h = (*h)->parent) ClearFlags(h, kObjSizeValid);
}

void DeSizeNotebook(Notebook* nb) {
  if (!nb) return;
  DePixNotebook(nb);
  // This only marks the layout as invalid; computing it again is left to a later layout.
  if (Obj** root = MainTheoryOf(nb)) TravObj(root, ForgetNames, nullptr);
}

void DeDrawNotebook(Notebook* nb) { InvalidateAll(nb); }

namespace {

// Comments laid out afresh and tables' images dropped, through every theory and graph.
void DropCommentAndTableImages(Obj** container) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!s) continue;
    if ((*s)->type == 'Q') DeSizeCommentText(s);
    else if ((*s)->type == 'N') DePxCache(s);
    if (IsTheory(s)) DropCommentAndTableImages(s);
  }
}

}  // namespace

void DeDrawAllComments(Notebook* nb) {
  if (Obj** root = MainTheoryOf(nb)) DropCommentAndTableImages(root);
  DeDrawNotebook(nb);
}

void DePixNotebook(Notebook* nb) {
  InvalidateAll(nb);
  if (Obj** root = MainTheoryOf(nb)) DePixStatements(root);
}

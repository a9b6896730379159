// The pane tree: default operations, edge-following resize, repaint walks, hit dispatch, placement.
#include "shell/windows/pane.h"

#include "foundation/objects/errors.h"
#include "graphics/ports/zone_ops.h"
#include "shell/windows/window.h"

// Keeps the tree of panes and passes questions, input and size changes through it. Requests such
// as close or invalidate climb through parent until a class overrides them, so a pane must be
// placed before they are used. Clicks and cursor questions go down to the first child under the
// point, which is converted to the child's coordinates at each step. Resizing, repainting and
// activation visit the children in list order. zoneInParent gives a pane's place in its parent's
// coordinates and zone the same area in its own, so a change of size must reach both.
oPane* oDesktop = nullptr;

namespace {

// Right and bottom are outside: a zone from 0 to 10 holds 0 but not 10, so neighbours that share
// an edge never both match.
bool inside(const oZone& z, const oPoint& p) { return p.x >= z.left && p.x < z.right && p.y >= z.top && p.y < z.bottom; }

}  // namespace

oPane::~oPane() {
  while (firstChild) delete firstChild;  // each child unlinks itself
  // A pane that was never placed has no parent, and the root is its own parent; neither is in a
  // list to leave.
  if (parent && parent != this) {
    for (oPane** link = &parent->firstChild; *link; link = &(*link)->next) {
      if (*link == this) {
        *link = next;
        break;
      }
    }
  }
}

void oPane::birth() { parent->birth(); }
void oPane::focus() { parent->focus(); }
void oPane::getLocation(oZone* z) { parent->getLocation(z); }
void oPane::setTitle(const std::string& s) { parent->setTitle(s); }
void oPane::getTitle(std::string* s) { parent->getTitle(s); }

oZone oPane::zoneForParent(const oZone* z) const {
  if (!z) return zoneInParent;
  return oZone{z->left + zoneInParent.left, z->top + zoneInParent.top, z->right + zoneInParent.left,
               z->bottom + zoneInParent.top, z->axis, z->baseline};
}

oZone oPane::zoneInWindow(const oZone& z, const oPane** top) const {
  const oPane* p = this;
  oZone moved = z;
  // Stops at the pane directly below the desktop, whose own place on the screen is not added.
  while (p->parent && p->parent != oDesktop) {
    moved = p->zoneForParent(&moved);
    p = p->parent;
  }
  *top = p;
  return moved;
}

void oPane::invalidate(const oZone* z) {
  oZone moved = zoneForParent(z);
  parent->invalidate(&moved);
}

bool oPane::needsRepaint(const oZone* z) {
  oZone moved = zoneForParent(z);
  return parent->needsRepaint(&moved);
}

long oPane::close() { return parent->close(); }
long oPane::keystroke(int) { return 0; }
long oPane::asianKeystroke(unsigned short) { return 0; }

oPane* oPane::childAt(const oPoint* p) const {
  for (oPane* c = firstChild; c; c = c->next)
    if (inside(c->zoneInParent, *p)) return c;
  return nullptr;
}

// Takes off the child's corner in the parent and adds its own corner: x 50, with the child at 30
// and its zone starting at 100, gives 120.
oPoint oPane::toChild(const oPane* child, const oPoint* p) {
  return oPoint{p->x - child->zoneInParent.left + child->zone.left, p->y - child->zoneInParent.top + child->zone.top};
}

void oPane::cursor(oPoint* p, int* kind, long* help, oZone* z) {
  oPane* child = childAt(p);
  if (!child) {
    *kind = 0;
    *help = 0;
    *z = zone;
    return;
  }
  oPoint q = toChild(child, p);
  child->cursor(&q, kind, help, z);
  // The reverse of toChild, because the child answered in its own coordinates and the caller
  // expects this pane's.
  int32_t dx = child->zoneInParent.left - child->zone.left, dy = child->zoneInParent.top - child->zone.top;
  *z = oZone{z->left + dx, z->top + dy, z->right + dx, z->bottom + dy, z->axis, z->baseline};
}

void oPane::click(oPoint* p) {
  if (oPane* child = childAt(p)) {
    oPoint q = toChild(child, p);
    child->click(&q);
  }
}

void oPane::rclick(oPoint* p) {
  if (oPane* child = childAt(p)) {
    oPoint q = toChild(child, p);
    child->rclick(&q);
  }
}

long oPane::confirmClose() {
  for (oPane* c = firstChild; c; c = c->next)
    if (!c->confirmClose()) return 0;
  return 1;
}

// An edge that follows moves by d while the zone's own top-left stays fixed. With only the bottom
// following, d->y 10 makes the pane 10 taller; with top and bottom both following, the height
// changes cancel and the pane moves down 10.
void oPane::resize(const oPoint* d) {
  if (edgeFlags & kTopFollows) {
    originY += d->y;
    height -= d->y;
    zone.bottom -= d->y;
    clipZone.bottom -= d->y;
    zoneInParent.top += d->y;
  }
  if (edgeFlags & kBottomFollows) {
    height += d->y;
    zone.bottom += d->y;
    clipZone.bottom += d->y;
    zoneInParent.bottom += d->y;
  }
  if (edgeFlags & kLeftFollows) {
    originX += d->x;
    width -= d->x;
    zone.right -= d->x;
    clipZone.right -= d->x;
    zoneInParent.left += d->x;
  }
  if (edgeFlags & kRightFollows) {
    width += d->x;
    zone.right += d->x;
    clipZone.right += d->x;
    zoneInParent.right += d->x;
  }
  if (currentport == this) mResetThePort();
  unsetPort();
  // Children take their new sizes before the repaint below, which tests and draws them by their
  // new zones.
  for (oPane* c = firstChild; c; c = c->next) c->resize(d);
  repaint();
}

void oPane::repaint() {
  for (oPane* c = firstChild; c; c = c->next)
    if (needsRepaint(&c->zoneInParent)) c->repaint();
}

void oPane::repaintFrameGhost(unsigned char phase) {
  for (oPane* c = firstChild; c; c = c->next)
    if (needsRepaint(&c->zoneInParent)) c->repaintFrameGhost(phase);
}

void oPane::activateAux() {
  for (oPane* c = firstChild; c; c = c->next) c->activateAux();
}

void oPane::deactivateAux() {
  for (oPane* c = firstChild; c; c = c->next) c->deactivateAux();
}

void oPane::activate() {}
void oPane::deactivate() {}
bool oPane::blink() { return false; }
long oPane::background() { return 0; }

void oPane::initPane(oPane* p, const oZone* z, const oPoint* o) {
  zoneInParent = *z;
  // By default the pane grows with the window; other edges must be set after this call, as top and
  // left are cleared here.
  edgeFlags = (edgeFlags & ~(kTopFollows | kLeftFollows)) | kBottomFollows | kRightFollows;
  parent = p;
  next = nullptr;
  // Children added earlier would be forgotten, so a pane is placed before its children.
  firstChild = nullptr;
  oPane** link = &p->firstChild;
  while (*link) link = &(*link)->next;
  *link = this;
  nativePort = p->nativePort;
  window = p->window;
  // Puts own point o at z's corner: parent origin 100, z->left 20 and o->x 5 give 115, so own x 5
  // lands on 120.
  originX = p->originX + z->left - o->x;
  originY = p->originY + z->top - o->y;
  oZone own{o->x, o->y, o->x + (z->right - z->left), o->y + (z->bottom - z->top), z->axis, z->baseline};
  initWidget(&own);
}

void oPane::initNormalPane(const std::string& title, const oZone* z, int flags) {
  oWindow* w = new oWindow;
  parent = w;
  w->initWindow(title, z, flags);
  w->focusPane = this;
  const oPoint origin{0, 0};
  // Comes after initWindow because it copies the window's port, origin and platform window. As a
  // child of w, this pane is deleted with it.
  initPane(w, &w->zone, &origin);
}

void oDesktopPane::getLocation(oZone* z) { *z = oZone{}; }
void oDesktopPane::getTitle(std::string* s) { s->clear(); }

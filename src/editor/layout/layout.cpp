// Sizing and drawing editor trees on a measuring port and any drawing port.
#include "editor/layout/layout.h"

#include <memory>

#include "editor/nodes/expr.h"
#include "editor/editing/selection.h"
#include "graphics/ports/colors.h"
#include "graphics/ports/ports.h"
#include "graphics/print/print_session.h"

// Drives layout and drawing of a tree through the globals below. SizeExpr sets port, guides and
// style and calls the root's size(); a node there sizes each child with SizeSubExpr and moves it
// into place with eOffsetSub. Zones are therefore relative to the parent, and DrawSubExpr and
// eSetWhere add them up to absolute places in eWhere. A valid layout is reused, so a change of
// content or port must be followed by one of the invalidation functions. ShrinkExpr converts the
// finished zones in place to another resolution.
oPortRef<oMeasurePort> SizePort;
oPortRef<oGraphPort> DrawPort;
tsts LocalTypeStyle{};
oZone eWhere{};
oPoint eOrigin{};
int32_t eWidth = 0, eHeight = 0;
unsigned char GuideMode = 0, MagnifyMode = 0, RulerMode = 0;
int32_t Guide1 = 0, Guide2 = 0, Guide3 = 0;
int32_t Magnify2 = 1;
unsigned char LastColorByte = 0;
unsigned char PrimeHack = 0;
unsigned char ePrintDrawing = 0;
oPoint eUpperLeftExclusion{}, eLowerRightExclusion{};

namespace {

// Resolutions of the running shrink (PostScript and picture).
int32_t shrinkFrom = 1, shrinkTo = 1;

// Rounds to the nearest unit with halves away from zero. Negative values are negated first because
// integer division truncates: from 4 to 1, 6 becomes 2 and -6 becomes -2. The product is formed in
// 64 bits.
int32_t rescale(int64_t v) {
  const int64_t r = shrinkFrom;
  const int64_t scaled = v * shrinkTo;
  return static_cast<int32_t>(scaled >= 0 ? (scaled + r / 2) / r : -((-scaled + r / 2) / r));
}

void stepSize(int steps) {
  for (; steps > 0; --steps) LocalTypeStyle.size = eGetLargerSize(LocalTypeStyle.size);
  for (; steps < 0; ++steps) LocalTypeStyle.size = eGetSmallerSize(LocalTypeStyle.size);
}

// Changes only the foreground. LastColorByte must follow the port, since DrawSubExpr compares
// against it to decide whether to switch.
void setColourByte(unsigned char colourByte) {
  oColor c{};
  ByteToColor(colourByte, &c);
  c.set = 0xFF;
  const oColor back = DrawPort->back;
  DrawPort->setColors(&c, &back);
  LastColorByte = colourByte;
}

}  // namespace

int32_t eDeviceSize(int32_t points) {
  const int32_t scale = SizePort ? SizePort->scale : 16;
  // The scale counts sixteenths, so at 16 a point is one unit. Adding 8 rounds: 10 points at scale
  // 20 give 208 / 16 = 13.
  return (points * scale + 8) / 16;
}

// Guide1 to Guide3 and Magnify2 derive from the modes, so change the modes through here or the two
// fall out of step.
void SetGuideVars(unsigned char guide, unsigned char magnify, unsigned char ruler) {
  GuideMode = guide;
  MagnifyMode = magnify;
  RulerMode = ruler;
  Guide1 = guide ? 2 : 0;
  Guide2 = guide ? 4 : 0;
  Guide3 = guide ? 6 : 0;
  Magnify2 = magnify ? 2 : 1;
}

void SizeExpr(eExpr* root, oMeasurePort* port, unsigned char guide, unsigned char magnify,
              unsigned char ruler) {
  SizePort = port;
  SetGuideVars(guide, magnify, ruler);
  // The style must be in force before size(), because the children step their font size from it.
  SetLocalTypeStyle(root);
  root->size();
}

void RetroSizeExpr(eExpr* root, oMeasurePort* port) {
  // Without this, nodes laid out for another port would keep their old measures.
  InvalUnder(root);
  SizeExpr(root, port, 0, 0, 0);
}

// Needs a tree that is already sized. x and y are the origin to which the root's own zone is
// added.
void DrawExpr(eExpr* root, oGraphPort* port, unsigned char guide, unsigned char magnify,
              unsigned char ruler, int32_t x, int32_t y) {
  SizePort = port;
  DrawPort = port;
  PrimeHack = 1;
  LastColorByte = 0;
  SetGuideVars(guide, magnify, ruler);
  eWhere.left = x;
  eWhere.top = y;
  struct Lower {
    // A destructor lowers the flag, so it is also lowered when drawing is aborted by an exception.
    ~Lower() { PrimeHack = 0; }
  } lower;
  DrawSubExpr(root);
}

void SizeSubExpr(eExpr* child) {
  if (child->layoutValid()) {
    // A valid child goes back to the origin, since its parent will add the offset again: 30..50
    // becomes 0..20. Otherwise the offsets would pile up with each layout.
    child->zone.right -= child->zone.left;
    child->zone.bottom -= child->zone.top;
    child->zone.left = child->zone.top = 0;
    return;
  }
  // The child's size step holds for its subtree only; the guard puts the size back for the next
  // sibling.
  const int32_t saved = LocalTypeStyle.size;
  struct Restore {
    int32_t size;
    ~Restore() { LocalTypeStyle.size = size; }
  } restore{saved};
  AdjustLocalTypeStyle(child);
  child->size();
}

void eOffsetSub(eExpr* child, int32_t dx, int32_t dy) {
  // Tweaks are in 64ths of the font size, so a tweak of 16 at size 12 moves the child by 3.
  if (child->tweakX || child->tweakY) {
    dx += static_cast<int32_t>(int64_t(child->tweakX) * child->fontSize / 64);
    dy += static_cast<int32_t>(int64_t(child->tweakY) * child->fontSize / 64);
  }
  child->zone.left += dx;
  child->zone.right += dx;
  child->zone.top += dy;
  child->zone.bottom += dy;
}

void DrawSubExpr(eExpr* child) {
  const unsigned char colourBefore = LastColorByte;
  if (child->colour != LastColorByte) setColourByte(child->colour);
  const oZone savedWhere = eWhere;
  const int32_t savedWidth = eWidth, savedHeight = eHeight;
  oZone where = child->zone;
  where.left += savedWhere.left;
  where.right += savedWhere.left;
  where.top += savedWhere.top;
  where.bottom += savedWhere.top;
  eWhere = where;
  const oZone& port = DrawPort->zone;
  // A child wholly outside the port's zone is skipped, and its subtree with it.
  if (where.left < port.right && where.right > port.left && where.top < port.bottom &&
      where.bottom > port.top) {
    eWidth = where.right - where.left;
    eHeight = where.bottom - where.top;
    child->draw();
  }
  // Siblings are placed from the same parent origin, so the place is put back whether or not the
  // child was drawn.
  eWhere = savedWhere;
  eWidth = savedWidth;
  eHeight = savedHeight;
  if (LastColorByte != colourBefore) setColourByte(colourBefore);
}

void SetLocalTypeStyle(eExpr* node) {
  LocalTypeStyle = TheTypeStyles[0];
  int steps = 0;
  // Adds up the steps of all ancestors, so a subtree sized on its own gets the font size it has
  // inside the whole tree.
  for (eExpr* n = node; n->parent; n = n->parent) steps += n->parent->getSizeIndex(n->index);
  stepSize(steps);
}

void AdjustLocalTypeStyle(eExpr* child) {
  if (child->parent) stepSize(child->parent->getSizeIndex(child->index));
}

void SetProperColors(oGraphPort* port, const ExprContext* ctx) {
  const oColor back{ctx->background[0], ctx->background[1], ctx->background[2], 0xFF};
  const oColor fore = port->fore;
  port->setColors(&fore, &back);
}

eLayoutStateScope::eLayoutStateScope()
    : sizePort_(SizePort),
      drawPort_(DrawPort),
      style_(LocalTypeStyle),
      where_(eWhere),
      width_(eWidth),
      height_(eHeight),
      guide_(GuideMode),
      magnify_(MagnifyMode),
      ruler_(RulerMode),
      printDrawing_(ePrintDrawing),
      doingPrinting_(oDoingPrinting) {}

eLayoutStateScope::~eLayoutStateScope() {
  SizePort = sizePort_;
  DrawPort = drawPort_;
  LocalTypeStyle = style_;
  eWhere = where_;
  eWidth = width_;
  eHeight = height_;
  // Goes through SetGuideVars so that the derived guide widths and the magnification come back
  // too.
  SetGuideVars(guide_, magnify_, ruler_);
  ePrintDrawing = printDrawing_;
  oDoingPrinting = doingPrinting_;
}

void eLayOutAtScale(eExpr* root, int32_t scale, bool measureOnly) {
  std::unique_ptr<oMeasurePort> port(oNewMeasurePort(scale, measureOnly ? 1 : 0));
  RetroSizeExpr(root, port.get());
}

void eSetWhere(eExpr* node) {
  // Lay out the highest node on the path whose layout is not valid.
  eExpr* invalid = nullptr;
  for (eExpr* n = node; n; n = n->parent)
    if (!n->layoutValid()) invalid = n;
  if (invalid) {
    // The layout state of whoever called us survives.
    eLayoutStateScope keep;
    std::unique_ptr<oMeasurePort> port(oNewMeasurePort(16, 1));
    InvalUnder(invalid);
    // The ancestors must be invalid as well, or SizeSubExpr would reuse them and never reach the
    // node. Valid siblings keep their layout.
    eInvalOver(invalid);
    const ExprContext* ctx = TheExprContext;
    eExpr* root = invalid->root();
    SizeExpr(root, port.get(), ctx ? ctx->guide : 0, ctx ? ctx->magnify : 0, ctx ? ctx->ruler : 0);
  }
  oPoint at = eOrigin;
  for (eExpr* n = node; n; n = n->parent) {
    at.x += n->zone.left;
    at.y += n->zone.top;
  }
  eWhere.left = at.x;
  eWhere.top = at.y;
  eWhere.right = at.x + node->zone.right - node->zone.left;
  eWhere.bottom = at.y + node->zone.bottom - node->zone.top;
  eWhere.axis = node->zone.axis;
  eWhere.baseline = node->zone.baseline;
}

void InvalUnder(eExpr* node) {
  node->desize();
  for (int i = 0; i < node->count; ++i)
    if (eExpr* child = node->get(i)) InvalUnder(child);
}

void eInvalAbove(eExpr* node) {
  for (eExpr* n = node; n; n = n->parent) n->desize();
}

void eInvalOver(eExpr* node) {
  for (eExpr* n = node->parent; n; n = n->parent) n->desize();
}

void ShrinkExpr(eExpr* root, int32_t from, int32_t to) {
  // A resolution of zero or less becomes 1, so rescale never divides by zero.
  shrinkFrom = from > 0 ? from : 1;
  shrinkTo = to;
  eWhere = oZone{};
  root->shrink();
}

int32_t eShrinkLength(int32_t length) { return rescale(length); }

// Edges are converted as absolute positions and only then made relative, so neighbours still meet
// after rounding. From 10 to 1, the spans 0..14 and 14..28 become 0..1 and 1..3. Vertically the
// axis line is converted first, which keeps items on a common axis aligned.
void ShrinkNode(eExpr* node) {
  // eWhere carries the parent's origin: unconverted in left/top, converted in right/bottom.
  const oZone parentOrigins = eWhere;
  oZone& z = node->zone;
  const int64_t top = int64_t(z.top) + parentOrigins.top;
  const int64_t left = int64_t(z.left) + parentOrigins.left;
  const int64_t height = int64_t(z.bottom) - z.top;
  const int64_t width = int64_t(z.right) - z.left;
  const int32_t axisLine = rescale(top + z.axis);
  const int32_t newAxis = rescale(z.axis);
  const int32_t newDepth = rescale(height - z.axis);
  const int32_t newTop = axisLine - newAxis;
  const int32_t newLeft = rescale(left);
  const int32_t newRight = rescale(left + width);
  z.baseline = newAxis + rescale(int64_t(z.baseline) - z.axis);
  z.axis = newAxis;
  z.top = newTop - parentOrigins.bottom;
  z.bottom = newTop + newAxis + newDepth - parentOrigins.bottom;
  z.left = newLeft - parentOrigins.right;
  z.right = newRight - parentOrigins.right;
  node->fontSize = rescale(node->fontSize);
  eWhere = oZone{static_cast<int32_t>(left), static_cast<int32_t>(top), newLeft, newTop, 0, 0};
  // Calls the child's own shrink, so nodes with extra stored measures, such as matrix boundaries,
  // can convert those too.
  for (int i = 0; i < node->count; ++i)
    if (eExpr* child = node->get(i)) child->shrink();
  eWhere = parentOrigins;
}

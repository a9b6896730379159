// Sizing and drawing editor trees: the drivers, the per-child steps, the style in force, invalidation,
// absolute positions and the conversion of a laid-out tree to picture resolution.
//
// Layout is lazy: a node whose layout is valid is only repositioned by its parent. The state
// below is global and valid during one driver call.
#pragma once

#include <cstdint>

#include "editor/nodes/type_style.h"
#include "foundation/objects/zone.h"
#include "graphics/ports/port_ref.h"

class eExpr;
struct ExprContext;

// The ports of the layout or drawing under way; each empties itself when its port is deleted.
extern oPortRef<oMeasurePort> SizePort;
extern oPortRef<oGraphPort> DrawPort;
extern tsts LocalTypeStyle;
extern oZone eWhere;
extern oPoint eOrigin;
extern int32_t eWidth, eHeight;
extern unsigned char GuideMode, MagnifyMode, RulerMode;
extern int32_t Guide1, Guide2, Guide3;
extern int32_t Magnify2;
extern unsigned char LastColorByte;
extern unsigned char PrimeHack;
// Set while the editor draws for print or a picture: paragraphs draw straight, never from a cache.
extern unsigned char ePrintDrawing;
// Exclusion points of a highlight area (comment paragraphs set them).
extern oPoint eUpperLeftExclusion, eLowerRightExclusion;

// The caller's layout and drawing globals (ports, style in force, place, guides, print flags),
// put back when the scope ends, also when the work inside is aborted: a temporary port must never
// be left behind in SizePort or DrawPort.
class eLayoutStateScope {
 public:
  eLayoutStateScope();
  ~eLayoutStateScope();
  eLayoutStateScope(const eLayoutStateScope&) = delete;
  eLayoutStateScope& operator=(const eLayoutStateScope&) = delete;

 private:
  oPortRef<oMeasurePort> sizePort_;
  oPortRef<oGraphPort> drawPort_;
  tsts style_;
  oZone where_;
  int32_t width_, height_;
  unsigned char guide_, magnify_, ruler_, printDrawing_;
  bool doingPrinting_;
};

void SizeExpr(eExpr* root, oMeasurePort* port, unsigned char guide, unsigned char magnify,
              unsigned char ruler);
void RetroSizeExpr(eExpr* root, oMeasurePort* port);
// RetroSizeExpr on a fresh measuring port of the scale, deleted afterwards (callers keep the
// layout state with an eLayoutStateScope).
void eLayOutAtScale(eExpr* root, int32_t scale, bool measureOnly);
void DrawExpr(eExpr* root, oGraphPort* port, unsigned char guide, unsigned char magnify,
              unsigned char ruler, int32_t x, int32_t y);
void SetGuideVars(unsigned char guide, unsigned char magnify, unsigned char ruler);
void SizeSubExpr(eExpr* child);
void DrawSubExpr(eExpr* child);
void eOffsetSub(eExpr* child, int32_t dx, int32_t dy);
void SetLocalTypeStyle(eExpr* node);
void AdjustLocalTypeStyle(eExpr* child);
void SetProperColors(oGraphPort* port, const ExprContext* ctx);
void eSetWhere(eExpr* node);
void InvalUnder(eExpr* node);
void eInvalAbove(eExpr* node);
void eInvalOver(eExpr* node);

// Converts a tree laid out at resolution `from` (PostScript) to resolution `to` (picture).
void ShrinkExpr(eExpr* root, int32_t from, int32_t to);
// A length converted by the ShrinkExpr in progress (rounded to the nearest unit).
int32_t eShrinkLength(int32_t length);
// The default `shrink` of a node: converts its zone and then its children's.
void ShrinkNode(eExpr* node);

// Font size in device units of the measuring port for a size in points.
int32_t eDeviceSize(int32_t points);

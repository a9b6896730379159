// Expression pictures: the resolution globals, the zone conversions, drawing an expression into a
// picture port with its border and baseline, and asking a picture for its expression.
#include "editor/encoding/expr_picture.h"

#include <algorithm>
#include <memory>

#include "editor/encoding/encoding_reader.h"
#include "editor/nodes/expr.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/fonts.h"
#include "graphics/pictures/pict_player.h"
#include "graphics/pictures/pict_port.h"
#include "graphics/ports/ports.h"
#include "graphics/print/print_session.h"
#include "graphics/pictures/ufo.h"
#include "graphics/ports/zone_ops.h"

int32_t PictureResolution = 72, ContainerResolution = 72, mPICTResolution = 72;
int32_t PostScriptResolution = 300;
bool PostScriptInPict = false;
oZone PictBorder = {2, 2, 2, 2, 0, 0};
int32_t InfoWindowWidth = 0, InfoWindowHeight = 0, InfoWindowDescent = 0, InfoWindowWidthRaw = 0,
        InfoWindowHeightRaw = 0;
bool InfoWindowPS = false;

namespace {

constexpr short kErrFontSizeUnavailable = 13120;
// Larger pictures are not examined for an expression.
constexpr size_t kLargestExaminedPicture = 2000000;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kScreenScale = 16;

struct ResolutionRule {
  int32_t* value;
  int32_t low, high, fallback;
};

const ResolutionRule kResolutionRules[] = {
    {&PictureResolution, 36, 1200, 72},
    {&ContainerResolution, 36, 1200, 72},
    {&mPICTResolution, 36, 1200, 72},
    {&PostScriptResolution, 300, 2400, 300},
};

int32_t CeilDiv(int64_t a, int64_t b) { return int32_t(a >= 0 ? (a + b - 1) / b : a / b); }
int32_t FloorDiv(int64_t a, int64_t b) { return int32_t(a >= 0 ? a / b : -((-a + b - 1) / b)); }

struct Layout {
  oZone zone;
  int32_t fontSize;
};

Layout LayOutAtScale(eExpr* expr, int32_t scale, bool measureOnly) {
  eLayOutAtScale(expr, scale, measureOnly);
  return {expr->zone, expr->fontSize};
}

// The expression's room as PostScript measures it, in screen units with its top-left at the
// origin, united with the screen zone.
oZone WithPostScriptRoom(eExpr* expr, const oZone& screen) {
  const int32_t r = PostScriptResolution;
  const Layout ps = LayOutAtScale(expr, oScaleForResolution(r), true);
  const oZone& z = ps.zone;
  const int32_t quarter = (ps.fontSize + 2) / 4;
  const int32_t line = CeilDiv(int64_t(kPointsPerInch) * (z.axis + quarter), r);
  oZone room{0, 0, CeilDiv(int64_t(kPointsPerInch) * (z.right - z.left), r), 0, 0, line};
  room.bottom = line + CeilDiv(int64_t(kPointsPerInch) * (z.bottom - z.top - z.axis - quarter), r);
  const int32_t sizeInPoints = (kPointsPerInch * ps.fontSize + r / 2) / r;
  room.axis = line - (sizeInPoints + 2) / 4;
  oZone both;
  oUnionZone(&both, &screen, &room);
  both.axis = room.axis;
  both.baseline = (line + screen.baseline) / 2;
  return both;
}

void SetupZonesAt(int32_t r, const oZone& z, oZone* points, oZone* device, oZone* bordered,
                  int32_t* size) {
  const int32_t half = r / 2, k = kPointsPerInch;
  *points = {(k * z.left - half) / r, (k * z.top - half) / r, (k * z.right + half) / r,
             (k * z.bottom + half) / r, (k * z.axis + half) / r, (k * z.baseline + half) / r};
  if (size) *size = (k * *size + half) / r;
  const oZone& b = PictBorder;
  *bordered = {points->left - b.left, points->top - b.top, points->right + b.right,
               points->bottom + b.bottom, points->axis + b.top, points->baseline + b.top};
  auto inDevice = [r](int32_t v) { return (r * v + 36) / 72; };
  const int32_t top = inDevice(b.top);
  *device = {z.left - inDevice(b.left), z.top - top, z.right + inDevice(b.right),
             z.bottom + inDevice(b.bottom), z.axis + top, z.baseline + top};
}

// From the bordered zone's bottom up to a quarter of the font size below its math axis.
int16_t BaselineAbove(const oZone& bordered, int32_t size) {
  const int32_t b = oZoneHeight(bordered) - bordered.axis - (size + 2) / 4;
  return int16_t(std::clamp(b, -32768, 32767));
}

// A zone in points at resolution r, its edges rounded outward.
oZone FromPoints(const oZone& z, int32_t r) {
  const int32_t k = kPointsPerInch;
  return {FloorDiv(int64_t(z.left) * r, k), FloorDiv(int64_t(z.top) * r, k),
          CeilDiv(int64_t(z.right) * r, k), CeilDiv(int64_t(z.bottom) * r, k),
          (z.axis * r + k / 2) / k, (z.baseline * r + k / 2) / k};
}

// Lays the expression out on the picture port itself and draws it over the background.
void DrawOnto(oPictPort* port, eExpr* expr, const oColor& background, bool transparent) {
  port->startNonPostScript();
  RetroSizeExpr(expr, port);
  port->setColors(&port->fore, &background);
  if (!transparent) port->eraseZone(&port->zone);
  ePrintDrawing = 1;
  oDoingPrinting = true;
  DrawExpr(expr, port, 0, 0, 0, 0, 0);
  port->endNonPostScript();
}

}  // namespace

void CorrectPictureResolutions() {
  for (const ResolutionRule& rule : kResolutionRules)
    if (*rule.value < rule.low || *rule.value > rule.high) *rule.value = rule.fallback;
}

void SetupZones(const oZone& measured, oZone* points, oZone* device, oZone* bordered,
                int32_t* size) {
  SetupZonesAt(PictureResolution, measured, points, device, bordered, size);
}

std::vector<uint8_t> mTreeToPict(eExpr* expr, const oColor& background, bool transparent,
                                 ExprPictureMetrics* metrics) {
  CorrectPictureResolutions();
  eLayoutStateScope keep;

  // The frame in points, from the screen layout (and the PostScript one).
  const Layout screen = LayOutAtScale(expr, kScreenScale, false);
  const oZone used = PostScriptInPict ? WithPostScriptRoom(expr, screen.zone) : screen.zone;
  int32_t size = screen.fontSize;
  oZone points, device, bordered;
  SetupZonesAt(kPointsPerInch, used, &points, &device, &bordered, &size);
  if (metrics) *metrics = {BaselineAbove(device, size), points, size};
  InfoWindowWidth = oZoneWidth(bordered);
  InfoWindowHeight = oZoneHeight(bordered);
  InfoWindowDescent = oZoneHeight(bordered) - bordered.baseline;
  InfoWindowPS = PostScriptInPict;

  // The picture at its resolution, with room for the frame above; the same baseline in its units.
  const int32_t r = PictureResolution;
  const Layout atPicture = LayOutAtScale(expr, oScaleForResolution(r), false);
  const oZone frame = FromPoints(used, r);
  oZone zone;
  oUnionZone(&zone, &atPicture.zone, &frame);
  zone.axis = frame.axis;
  zone.baseline = frame.baseline;
  SetupZonesAt(r, zone, &points, &device, &bordered, nullptr);
  InfoWindowWidthRaw = oZoneWidth(device);
  InfoWindowHeightRaw = oZoneHeight(device);

  std::unique_ptr<oPictPort> port(
      oNewPictPort(&device, 2, true, BaselineAbove(device, atPicture.fontSize), r));
  mHadFontSizeError = false;  // only a size cut while drawing this picture is reported
  DrawOnto(port.get(), expr, background, transparent);
  std::vector<uint8_t> picture = port.release()->finish();  // finishing deletes the port
  if (mHadFontSizeError) oErrorDialog(kErrFontSizeUnavailable);
  return picture;
}

mUFO* ExprToUFO(eExpr* expr, const oColor& background, bool transparent,
                ExprPictureMetrics* metrics) {
  return mCreateUFO(mTreeToPict(expr, background, transparent, metrics), nullptr);
}

eString* mPictToTree(const std::vector<uint8_t>& picture) {
  // Nothing in a picture is read as an expression; playing it only checks it. A picture too
  // large to examine is simply kept as a picture. No encoding was read: the decoded background
  // is white and transparent.
  DecodedBackColor[0] = DecodedBackColor[1] = DecodedBackColor[2] = 255;
  DecodedBackTransparent = 1;
  if (picture.size() <= kLargestExaminedPicture) oCheckPicture(picture.data(), picture.size());
  return eNewString(0);
}

eString* UFOToExpr(const mUFO* ufo) {
  static const std::vector<uint8_t> kNoPicture;
  return mPictToTree(ufo ? ufo->picture : kNoPicture);
}

// Expression pictures: an editor tree drawn with a border into a platform picture, and the
// (empty) answer a picture gives when asked for the expression behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/zone.h"
#include "graphics/ports/colors.h"

class eExpr;
class eString;
class mUFO;

// Resolutions in dots per inch. Out of their ranges (36..1200, PostScript 300..2400) they are
// put back to 72 (PostScript 300) when a picture is made.
extern int32_t PictureResolution, ContainerResolution, mPICTResolution, PostScriptResolution;
// Pictures also make room for the expression as measured with PostScript metrics.
extern bool PostScriptInPict;
// Border around an expression picture, in points, per side.
extern oZone PictBorder;
// Sizes of the last picture made (bordered, in points; Raw in device units) for the picture
// information window, and whether PostScript room was made.
extern int32_t InfoWindowWidth, InfoWindowHeight, InfoWindowDescent, InfoWindowWidthRaw,
    InfoWindowHeightRaw;
extern bool InfoWindowPS;

// Puts every resolution global outside its range back to its default.
void CorrectPictureResolutions();

// From a zone measured at PictureResolution: the zone in points, the zone in device units with
// the border, and the zone in points with the border; *size (device units) becomes points.
void SetupZones(const oZone& measured, oZone* points, oZone* device, oZone* bordered,
                int32_t* size);

// What a picture of an expression tells its callers, in points.
struct ExprPictureMetrics {
  int16_t baseline = 0;  // from the bordered frame's bottom up to the text baseline
  oZone frame{};         // the expression's zone, without border
  int32_t fontSize = 0;
};

// Draws the expression (laid out anew) into a new picture over the given background colour,
// left unpainted when transparent. Shows error 13120 (without raising it) when a font size was
// not available.
std::vector<uint8_t> mTreeToPict(eExpr* expr, const oColor& background, bool transparent,
                                 ExprPictureMetrics* metrics);
// mTreeToPict as an embedded object (owned by the caller); its baseline is the picture's.
mUFO* ExprToUFO(eExpr* expr, const oColor& background, bool transparent,
                ExprPictureMetrics* metrics = nullptr);

// The expression behind a picture: always an empty row here, which tells callers to keep the
// picture itself (owned by the caller).
eString* mPictToTree(const std::vector<uint8_t>& picture);
eString* UFOToExpr(const mUFO* ufo);

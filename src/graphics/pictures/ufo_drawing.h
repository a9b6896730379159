// Drawing embedded pictures into any port (pixels, pictures, PostScript), and embedded objects
// made from pixel maps.
#pragma once

#include <cstdint>
#include <memory>

class mUFO;
class oGraphPort;
class oPixMap;
class oPostScriptPort;
struct oFramePixels;
struct oRGBImage;

// Draws the picture with its top-left at (x, y), magnified by the port's unit: scaled into pixel
// and picture ports; rasterised into PostScript ports (see oWriteUFOPSImage).
void oDrawUFO(mUFO* ufo, oGraphPort* port, int32_t x, int32_t y);
// The picture drawn on white into a new map of a kind at a scale, magnified by that scale's unit.
std::unique_ptr<oPixMap> oRasterizeUFO(const mUFO* ufo, int32_t scale, int kind);
// 32-bit pixels as hexadecimal colour data, 4 bits a channel, in the form PSOutputType chooses:
// 0 a colorimage at (x, y), 1 a placed image ("XI" with "%%BeginData:"), else only the rows. A
// row of odd width gets one more "0"; each row ends with a line feed.
void oWriteUFOPSImage(oPostScriptPort* port, const oFramePixels& pixels, int32_t x, int32_t y);

// A picture recording the map at its zone's top-left, at a resolution in dots per inch.
mUFO* oMakePixmapUFO(oPixMap* pm, int32_t resolution);
// The embedded-object text services: the picture drawn at its size into an RGB image, and
// objects made from RGB pixels or one-bit rows (rows of rowBytes bytes, high bit first).
void oDrawUFOIntoImage(mUFO* ufo, oRGBImage* image);
mUFO* oMakeImageUFO(const oRGBImage& image, int scale);
mUFO* oMakeBitsUFO(const unsigned char* bits, long rowBytes, int32_t width, int32_t height,
                   int scale);

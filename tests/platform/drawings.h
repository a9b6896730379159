// The families of drawings that every port must draw alike: lines, fills, circles and horns,
// integral signs, images and text.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "graphics/fonts/fonts.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/ports.h"

namespace drawings {

using Drawing = std::function<void(oGraphPort*)>;

// Holds a table of named drawings that can be replayed on any oGraphPort, so that several ports
// receive the same calls. fontOf turns a family, size and style into the font index that the text
// calls take. A drawing needs nothing but the port pointer, and the one with images builds and
// frees its own pixel maps.
inline int fontOf(int16_t family, int16_t size, uint8_t style = 0) {
  oFontID id{family, size, style};
  return oGetFontIndex(&id, size);
}

inline const oColor kRed{220, 0, 0, 0xFF}, kBlue{0, 0, 200, 0xFF}, kGreen{0, 150, 0, 0xFF};

// The coordinates given reach no further than 190 across and 95 down, which is the room a port
// needs for these drawings.
inline const std::pair<const char*, Drawing> kDrawings[] = {
    {"lines",
     [](oGraphPort* p) {
       p->startDeluxeLine(3, &oBlack, 0, 0);
       p->moveTo(10, 10);
       p->lineTo(190, 10);
       p->lineTo(100, 90);
       p->endLine();
       p->startDeluxeLine(1, &kBlue, 0, 0);
       p->moveTo(10, 50);
       p->lineTo(190, 60);
       p->endLine();
     }},
    {"fills",
     [](oGraphPort* p) {
       const oZone a{10, 10, 60, 40, 0, 0}, b{70, 20, 120, 80, 0, 0};
       p->paintZone(&a, &kRed);
       p->frameZone(&b, 2, &kBlue, 0, 0);
       const oPoint tri[] = {{130, 90}, {190, 90}, {160, 20}};
       p->paintPolygon(3, tri, &kGreen, 0, 0, 0);
     }},
    {"circle and horns",
     [](oGraphPort* p) {
       const oZone c{10, 10, 70, 70, 0, 0}, h{100, 10, 140, 60, 0, 0}, v{150, 10, 190, 60, 0, 0};
       p->paintCircle(&c);
       p->paintHorn(&h, 4, 1, 0);
       p->paintHorn(&v, 4, 3, 1);
     }},
    {"integral signs",
     [](oGraphPort* p) {
       const oZone z{20, 10, 36, 90, 0, 0};
       p->integralSign(&z, 24, 2, 3, 4, 0);
     }},
    {"images",
     [](oGraphPort* p) {
       const oZone z{0, 0, 60, 40, 0, 0}, inner{10, 10, 30, 30, 0, 0};
       std::unique_ptr<oPixMap> colour(oNewPixMap(&z, 16, kPixMap32));
       colour->paintZone(&z, &kRed);
       colour->paintZone(&inner, &kBlue);
       // The fills above went to the colour map, so the current port is reset before that map
       // serves as a source for p.
       mResetThePort();
       p->restorePix(20, 30, colour.get());
       std::unique_ptr<oPixMap> mask(oNewPixMap(&z, 16, kPixMapOneBit));
       // Sets the diagonal from (0, 0) to (39, 39); the map is 60 by 40, so row 39 is the last one
       // setPixel accepts.
       for (int i = 0; i < 40; ++i) mask->setPixel(i, i, 1);
       p->restorePix(110, 30, mask.get());
     }},
    {"text",
     [](oGraphPort* p) {
       p->drawString("Times Hxg", fontOf(kTimesFamily, 18), 5, 25);
       p->drawString("Helvetica Hxg", fontOf(kHelveticaFamily, 18), 5, 50);
       p->drawString("Courier Hxg", fontOf(kCourierFamily, 18), 5, 75);
       // The literal is split because a hex escape takes as many hex digits as follow, and the b
       // would become part of it.
       p->drawString("Bold a\xB7" "b", fontOf(kTimesFamily, 18, 1), 110, 25);
       p->drawString("abc\xE5", fontOf(kSymbolFamily, 18), 110, 95);
     }},
};

}  // namespace drawings

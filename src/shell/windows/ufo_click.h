// Clicks on embedded pictures (a double click plays the picture's movie),
// and the equation editor's services for its embedded objects.
#pragma once

#include <cstdint>

#include "editor/embedded_object_services.h"
#include "foundation/objects/zone.h"

class mUFO;
class oGraphPort;

// A double click on the picture drawn at (x, y) of the pane plays its movie in place. 1 when
// handled; 0 for any other click and for a picture without a movie.
int oClickUFO(mUFO* ufo, oGraphPort* pane, int32_t x, int32_t y);

// ---- The editor's services over embedded objects (mUFO records) ----
void* oDuplicateEmbedded(void* object);
void oDisposeEmbedded(void* object);
// Width, height and baseline.
eUFOInfo oEmbeddedInfo(void* object);
void oDrawEmbedded(void* object, oGraphPort* port, int32_t left, int32_t top);
// oClickUFO on the object (the picture itself never changes by a click).
bool oClickEmbedded(void* object, oGraphPort* widget, int32_t left, int32_t top, oPoint* press,
                    void (*changed)(eExpr*), eExpr* node);
// The editor's Copy of a picture, or of a selection drawn as one.
void oCopyEmbedded(void* object, unsigned char cut, int withEncoding);

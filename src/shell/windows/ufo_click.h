// Clicks on embedded pictures (a double click sends the picture for editing or plays its movie),
// and the equation editor's services for its embedded objects.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

class mUFO;
class oGraphPort;

// A double click on the picture drawn at (x, y) of the pane: sends it to the program that made
// it when it names one, else plays its movie in place. 1 when handled; 0 for any other click and
// for a picture with neither an editing program nor a movie.
int oClickUFO(mUFO* ufo, oGraphPort* pane, int32_t x, int32_t y, const oPoint* point,
              void (*callback)(void*), void* argument);
// Fills the editor's record of embedded-object services (copy, disposal, size, drawing, clicks).
void oInstallEmbeddedObjects();

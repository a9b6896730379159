// Embedded pictures on the clipboard: the picture flavour (our PICT data) in and out, with a PNG
// of the picture for other programs; movies come in only where they can be played.
#pragma once

#include <cstdint>
#include <vector>

class mUFO;

// The clipboard's picture as a new object (with the clipboard movie when movies can be played),
// or null when the clipboard holds no picture.
mUFO* oGetClipboardUFO();
// The clipboard's movie bytes into *movie; false when there is none or movies cannot be played.
bool mGetAnyQuickTimeData(std::vector<uint8_t>* movie);
// Replaces the clipboard with the picture (and its PNG); the movie is not put. The two further
// arguments have no effect.
void oSetClipboardUFO(mUFO* ufo, int cut = 0, int withEncoding = 0);
// The end of a copy: nothing more to do here. Answers 1.
int oFlushCopy();

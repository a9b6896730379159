// Picture files: 512 zero bytes, then the picture exactly as held.
#pragma once

class mUFO;
struct oFilename;

// Writes the picture file (through a temporary that replaces the target) and disposes of the
// object, also on failure. A picture shorter than 25 bytes raises -108 and writes nothing.
void oMakeUFOFile(const oFilename& file, mUFO* ufo);

// The PICT player: draws a version 1 or 2 picture through a native port, scaled to a zone.
//
// Pictures come from files and the clipboard: every length, region, polygon and PackBits run is
// checked, nothing is read past the end, and unknown opcodes are skipped by the format's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/zone.h"

class oNativePort;

// Draws the picture with its frame mapped onto dest (port units). Returns 0, or 13136 for a
// damaged picture (what came before the damage stays drawn).
int mDrawPicture(oNativePort* port, const uint8_t* pict, size_t length, const oZone* dest);
// Reads the whole picture without drawing; 0 when it is sound, else 13136.
int oCheckPicture(const uint8_t* pict, size_t length);

// A long comment of a picture: its kind, its data, and how many other opcodes came before it.
struct oPictComment {
  uint16_t kind;
  std::string data;
  size_t opsBefore;
};
// The picture's long comments in order (nothing drawn); 0, or 13136 for a damaged picture.
int oPictureComments(const uint8_t* pict, size_t length, std::vector<oPictComment>* out);

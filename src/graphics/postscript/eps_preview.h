// EPS previews: the DOS EPS binary header that carries a TIFF image beside the PostScript, and
// the small uncompressed TIFF writer behind it.
#pragma once

#include <cstdint>
#include <string>

class oPixMap;

// The 30-byte header's fields (little-endian): magic C5 D0 D3 C6, PostScript offset and length,
// metafile offset and length (0), TIFF offset and length, checksum FFFF.
constexpr uint32_t kDosEpsMagic = 0xC6D3D0C5;
constexpr size_t kDosEpsHeaderBytes = 30;

// An RGB image (3 bytes a pixel, rows top to bottom, no padding) as a baseline TIFF: little-endian,
// one uncompressed strip, 72 dots per inch. Raises 13136 for an empty image or one whose size
// does not fit the format's 32-bit offsets.
std::string oTiffImage(const uint8_t* rgb, int32_t width, int32_t height);
// The pixel map's pixels as a TIFF.
std::string oTiffOfPixMap(const oPixMap* pm);
// A DOS EPS file: the header, the PostScript, then the TIFF.
std::string oDosEps(const std::string& postscript, const std::string& tiff);

// Gives the EPS file at path the pixel map as its preview: the file is rewritten as a DOS EPS
// through a temporary that replaces it only when complete. A file that is already a DOS EPS has
// its preview replaced. Raises the system error (or 13136) and leaves the file as it was.
void mAttachMacPreview(const std::string& path, const oPixMap* pm);

// PNG datastreams in memory: 32-bit filler-first pixels to PNG and back, through libpng.
#pragma once

#include <cstdint>
#include <string>

struct oRGBImage;

// Raised for every PNG conversion failure, with a detail line naming the cause.
constexpr short kErrPNG = 13154;

// Encodes width x height pixels (4 bytes each: filler, red, green, blue; rows rowBytes apart,
// top row first) as an 8-bit RGB PNG with the text chunk "ExprEncoding" holding text. On return
// *data is a new block from oAllocMem (the caller frees it with _oDisposeMem) of *length bytes.
void opngEncode(unsigned char** data, long* length, const unsigned char* pixels, int32_t width,
                int32_t height, int32_t rowBytes, const char* text);

// Decodes an 8-bit RGB PNG of exactly width x height pixels into the caller's buffer, in the
// encoder's pixel layout with filler 0. Never reads data past length.
void opngDecodeOLD(unsigned char* pixels, int32_t width, int32_t height, int32_t rowBytes,
                   const unsigned char* data, long length);

// The pixel layout hooks of embedded-object previews: 4-byte pixels with a filler byte 0 before
// the three colour bytes, stripped on writing and added on reading.
typedef struct png_struct_def png_struct;
void opngMDWriteOptions(png_struct* write);
void opngMDReadOptions(png_struct* read);

// The embedded objects' coder over three-byte RGB rows: the image as PNG with one text chunk
// "ExprEncoding" holding text, and a PNG of exactly the image's size decoded into its pixels.
void EncodeImagePNG(std::string* png, const oRGBImage& image, const char* text);
void DecodeImagePNG(oRGBImage* image, const unsigned char* png, long length);

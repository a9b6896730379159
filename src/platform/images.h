// The program's built-in images by id: icons (0x1000), small icons (0x2000), pictures (0x3000, 0x4000).
#pragma once

#include <QImage>
#include <cstdint>

// Resource number of an image id: 800 + (id - 0x3000) / 16 for pictures (0x3010 -> 801,
// 0x4010 -> 1057); 800 + (id & 0xFFF) / 16 for icons and small icons.
int32_t mImageResourceNumber(int32_t id);
bool mImageIsPicture(int32_t id);
// The image of an id, decoded once from the images compiled in (ICON n, SICN n holding the small
// icons as a column of 16 x 16 images, PICT n). An image that is not there, or an id of another
// kind, raises 13480 with its name as the message's text below; it then draws as empty.
const QImage& mImageById(int32_t id);
// Natural size: 32 x 32 icons, 16 x 16 small icons, a picture's own size.
void oGetImageSize(int32_t id, int32_t* w, int32_t* h);

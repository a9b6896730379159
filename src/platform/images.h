// The program's built-in images by id: icons (0x1000), small icons (0x2000), pictures (0x3000, 0x4000).
#pragma once

#include <QImage>
#include <cstdint>

// Resource number of an image id: 800 + (id - 0x3000) / 16 for pictures (0x3010 -> 801,
// 0x4010 -> 1057); 800 + (id & 0xFFF) / 16 for icons and small icons.
int32_t mImageResourceNumber(int32_t id);
bool mImageIsPicture(int32_t id);
// The image of an id, loaded once from resources/images (icon_N.png, sicn_N.png holding the
// small icons as a column of 16 x 16 images, pict_N.png). A missing image stops with
// "No ICON", "No SICN" or "No PICT <use>"; an id of another kind with otherKindLabel.
const QImage& mImageById(int32_t id, const char* otherKindLabel, const char* use);
// Natural size: 32 x 32 icons, 16 x 16 small icons, a picture's own size.
void oGetImageSize(int32_t id, int32_t* w, int32_t* h);

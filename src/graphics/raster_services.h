// Off-screen drawing surfaces and pixel maps, supplied by the platform at graphics start-up.
#pragma once

class oRasterSurface;
class oPixMap;
struct oZone;

// What the platform supplies for off-screen drawing, installed at graphics start-up.
// Empty: a scratch surface is an internal fault; a pixel map raises 13373.
struct oRasterServices {
  // A new surface that draws nowhere until attached (owned by the caller).
  // Filled by mInstallGraphicsServices with mNewSurface (platform/surface.cpp).
  oRasterSurface* (*newSurface)() = nullptr;
  // A new 32-bit pixel map over z, or null when its pixels cannot be had.
  // Filled by mInstallGraphicsServices with mNewGWorld (platform/pixel_map.cpp).
  oPixMap* (*newWorld)(const oZone& z) = nullptr;
};

extern oRasterServices gRaster;

// The Qt side of native ports: the highlight colour, and the graphics start-up and screen checks.
#pragma once

#include <QColor>

#include "graphics/ports/native_port.h"

// ---- Highlight ----
// Follows the background of the current surface (see mHighlightFor).
extern QColor mHighlightColor;
// System highlight on white; white on dark backgrounds (red + green <= 200), else black.
QColor mHighlightFor(const oColor& back, const QColor& system);

// ---- Start-up and screens ----
// Scratch ports, screen depth, scale, the windows layer, fonts, pattern tables and the raster services.
void mInitGraphics();
// The platform's entries in the graphics layer's records: raster surfaces and pixel maps, the print
// backend and the PostScript output's font faces (platform/install.cpp; called first by
// mInitGraphics).
void mInstallGraphicsServices();
void FixColorDepth();
// Called on every event: when the screens changed, rebuilds and invalidates cached pixel maps.
void mCheckScreenDepth();

// What the drag gesture needs from the graphics layer, the display and the shell, as hooks.
//
// Regions belong to the graphics layer and the feedback drawing and mouse tracking to the shell,
// both above the engine; the display fills this record at start-up (the region hooks take the
// graphics functions as they stand: oNewRegion, oDisposeRegion, ...). A null hook does the least
// that keeps the gesture consistent, noted at each hook; regions are then null pointers.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

struct oRegion;
struct Obj;

using DragTrackProc = void (*)(oPoint* pt);

struct oDragServices {
  // A new region of z's rectangle, empty for null (null hook: no region).
  // Filled by InstallDisplay with oNewRegion (graphics/ports/regions.cpp).
  oRegion* (*NewRegion)(const oZone* z) = nullptr;
  // Filled by InstallDisplay with oDisposeRegion (graphics/ports/regions.cpp).
  void (*DisposeRegion)(oRegion* r) = nullptr;
  // Filled by InstallDisplay with oDuplicateRegion (graphics/ports/regions.cpp).
  oRegion* (*DuplicateRegion)(const oRegion* r) = nullptr;
  // True when a and b cover the same pixels (null hook: the same pointer).
  // Filled by InstallDisplay with oEqualRegion (graphics/ports/regions.cpp).
  bool (*EqualRegion)(const oRegion* a, const oRegion* b) = nullptr;
  // Filled by InstallDisplay with oOffsetRegion (graphics/ports/regions.cpp).
  void (*OffsetRegion)(oRegion* r, int32_t dx, int32_t dy) = nullptr;

  // A new region covering the highlight of every selected object (null hook: no region).
  // Filled by InstallDisplay with NewSelRegion (display/window/drag_tracking.cpp).
  oRegion* (*NewSelRegion)() = nullptr;
  // Exclusive-or outline (one-pixel pen) and inversion of a region in the active view; drawing
  // either twice restores the screen (null hook: nothing drawn).
  // Filled by InstallDisplay with OutlineRegion (display/window/drag_tracking.cpp).
  void (*OutlineRegion)(oRegion* r) = nullptr;
  // Filled by InstallDisplay with InvertRegion (display/window/drag_tracking.cpp).
  void (*InvertRegion)(oRegion* r) = nullptr;
  // The active view's mouse tracking: drag with each new position while the button is held,
  // release once at the end, ghost when the feedback must be shown again; returns after the
  // release (null hook: the drag ends at once without a drop).
  // Filled by InstallDisplay with TrackMouse (display/window/drag_tracking.cpp).
  void (*TrackMouse)(DragTrackProc drag, DragTrackProc release, DragTrackProc ghost) = nullptr;

  // The absolute zone of an object in the active view (null hook: the drop zones are unknown).
  // Filled by InstallDisplay with DragZoneOf (display/window/drag_tracking.cpp).
  void (*AbsoluteZone)(Obj** h, oZone* out) = nullptr;
  // The width of a statement's icon (null hook: 16).
  // Filled by InstallDisplay with DragIconSize (display/window/drag_tracking.cpp).
  int32_t (*IconSize)() = nullptr;
  // Exclusive-or of z's rectangle into r (null hook: r unchanged).
  // Filled by InstallDisplay with oXorRegion (graphics/ports/regions.cpp).
  void (*XorZone)(oRegion* r, const oZone* z) = nullptr;

  // True when the click being handled is a double-click (null hook: false).
  // Filled by InstallDisplay with DragIsDoubleClick (display/window/drag_tracking.cpp).
  bool (*IsDoubleClick)() = nullptr;
  // Opens or closes the outline of the selected statements at pt (null hook: nothing).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*DoOutline)(oPoint* pt) = nullptr;
};

extern oDragServices gDragServices;

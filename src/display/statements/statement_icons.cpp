// Statement icons by kind and size, and the dialog widgets that draw and click math objects.
#include "display/statements/statement_icons.h"

#include <algorithm>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/size_draw.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "shell/windows/platform.h"
#include "shell/windows/widget.h"

oDlgWidget* activePort = nullptr;
oZone activeZone{};
int activeID = 0;
unsigned char buttonOn = 0;

namespace {

struct IconRow {
  char type;
  int32_t ids[3];  // 8, 16 and 32 pixels
};
// Assumption, conclusion, and both as definitions first (in that order), then the other kinds.
constexpr IconRow kIcons[] = {
    {'A', {13216, 13200, 13184}}, {'C', {13264, 13248, 13232}}, {'a', {13312, 13296, 13280}},
    {'c', {13360, 13344, 13328}}, {'T', {13600, 13584, 13568}}, {'Q', {13696, 13680, 13664}},
    {'B', {13744, 13728, 13712}}, {'V', {13504, 13488, 13472}}, {'I', {13552, 13536, 13520}},
    {'H', {13648, 13632, 13616}}, {'L', {13888, 13872, 13856}}, {'X', {14032, 14016, 14000}},
    {'Y', {14080, 14064, 14048}}, {'R', {14128, 14112, 14096}}, {'O', {14224, 14208, 14192}},
    {'D', {14176, 14160, 14144}}, {'S', {13936, 13920, 13904}}, {'F', {13984, 13968, 13952}},
};

void DrawIcon(const int32_t ids[3], const oZone* zone) {
  if (!DrawPort) return;
  // On a screen of two device pixels per point the next larger icon fills the same zone, drawn
  // at the screen's resolution instead of enlarged.
  const auto* widget = dynamic_cast<const oWidget*>(DrawPort.get());
  const oPlatformWindow* window = widget ? widget->hostWindow() : nullptr;
  const double ratio = window ? window->pixelRatio() : 1.0;
  const int32_t larger = ratio >= 3.0 ? 2 : ratio >= 1.5 ? 1 : 0;
  DrawPort->stretchImage(ids[std::clamp<int32_t>(dIconIndex + larger, 0, 2)], zone);
}

bool Inside(const oPoint* p) { return oPtInZone(&activeZone, p); }

}  // namespace

void SizePropIcon(oZone* zone) {
  zone->right = zone->left + dIconSize;
  zone->bottom = zone->top + dIconSize;
  zone->axis = dIconHalf;
}

int32_t IconVariant(const int32_t ids[3]) { return ids[std::clamp<int32_t>(dIconIndex, 0, 2)]; }

void DrawPropIcon(int32_t id0, int32_t id1, int32_t id2, const oZone* zone) {
  const int32_t ids[3] = {id0, id1, id2};
  if (dShowIcons) DrawIcon(ids, zone);
}

void DrawGraphIcon(int32_t id0, int32_t id1, int32_t id2, const oZone* zone) {
  const int32_t ids[3] = {id0, id1, id2};
  if (dShowIcons || gShowIcons) DrawIcon(ids, zone);
}

const int32_t* StatementIcons(Obj** s) {
  char key = static_cast<char>((*s)->type);
  if ((key == 'A' || key == 'C') && (*s)->count >= kConclusionSlots && (StateOf(s).flags & kConclusionDefinition))
    key = static_cast<char>(key - 'A' + 'a');
  for (const IconRow& row : kIcons)
    if (row.type == key) return row.ids;
  return nullptr;
}

void DrawDialogWidgetObj(oGraphPort* port) {
  if (port) DrawObjCentred(DialogWidgetObj, port, port->zone);
}

void DrawObjCentred(Obj** h, oGraphPort* port, const oZone& zone) {
  if (!h || !port) return;
  Obj** copy = DupObj(h);
  struct Disposer {
    Obj** h;
    ~Disposer() { DisposeObjSilently(h); }
  } disposer{copy};
  // The guard puts the ports and the visible area back, so the dialog leaves no display state.
  oDisplayStateGuard guard;
  SetSizePort(port);
  SetDrawPort(port);
  SizeTree(copy, kMainLevel);
  const int32_t dx = zone.left + std::max<int32_t>(0, (zone.right - zone.left - ZoneWidth(copy)) / 2);
  const int32_t dy = zone.top + std::max<int32_t>(0, (zone.bottom - zone.top - ZoneHeight(copy)) / 2);
  OffsetObj(copy, dx - (*copy)->zone.left, dy - (*copy)->zone.top);
  VisDrawArea = zone;
  DrawTree(copy);
}

bool DoWidgetClick(oEnableHook enable, oDlgWidget* widget, int id) {
  if (!widget || (enable && !enable(id))) return false;
  activePort = widget;
  activeZone = widget->zone;
  activeID = id;
  widget->invertZone(&activeZone);
  buttonOn = 1;
  bool released = false;
  widget->track(
      [](oPoint* p) {
        if (Inside(p) != (buttonOn != 0)) {
          buttonOn = !buttonOn;
          activePort->invertZone(&activeZone);
        }
      },
      [&released](oPoint* p) {
        released = Inside(p);
        // The button never stays shown pressed once the mouse is up.
        if (buttonOn) activePort->invertZone(&activeZone);
        buttonOn = 0;
      },
      nullptr, 0);
  activePort = nullptr;
  if (released) oDialogStatus = activeID + 1;
  return released;
}

// The dialog items hand their widgets over as drawing ports.
void DrawDialogWidgetItem(void* widget, short, int) { DrawDialogWidgetObj(static_cast<oGraphPort*>(widget)); }

void DrawErrorObj(Obj** h, oGraphPort* port, oZone* zone) {
  if (port) DrawObjCentred(h, port, zone ? *zone : port->zone);
}

bool ClickDialogWidgetItem(oEnableHook enable, void* widget, int id) {
  return DoWidgetClick(enable, dynamic_cast<oDlgWidget*>(static_cast<oGraphPort*>(widget)), id);
}

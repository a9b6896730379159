// Drawing areas and pop-up menus on dialog user items.
#include "shell/menus/dialog_items.h"

#include <algorithm>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/dialog_item_services.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "shell/windows/dialog_filter.h"
#include "shell/loop/events.h"
#include "shell/windows/platform.h"

// Puts drawing areas and pop-up menus on the user items of the open dialog. A pop-up is set up
// once by mInitDlgPopup, which draws and lists it; clicks then go through mClickDlgPopup, and
// oGetPopup reads the choice back by item number. Drawing goes through a short-lived widget in the
// item's own coordinates, while a listed pop-up keeps its zone in the dialog's.
mDialogPopup* mTheDialogPopupList = nullptr;

namespace {

// The dialog whose pop-ups the list holds; a new dialog starts with an empty list.
const oOpenDialog* gPopupsOf = nullptr;

void forgetPopupsOfOtherDialogs() {
  if (gPopupsOf == mTheDialog) return;
  // The records are dropped from the list, not freed: they belong to the callers.
  mTheDialogPopupList = nullptr;
  gPopupsOf = mTheDialog;
}

oDialogItemState& userItem(long item, const char* label) {
  oDialogItemState* it = mTheDialog ? mTheDialog->item(item) : nullptr;
  if (!it || it->kind != kDialogUserItem) oAssertionFailure(label);
  return *it;
}

}  // namespace

oDlgWidget* mInitDlgWidget(long item) {
  const oDialogRect r = userItem(item, "mInitDlgWidget").rect;
  auto* w = new oDlgWidget;
  w->item = item;
  w->host = mTheDialogWindow;
  w->originX = r.left;
  w->originY = r.top;
  // The zone starts at 0, 0; originX and originY keep the way back to dialog coordinates.
  const oZone z{0, 0, r.right - r.left, r.bottom - r.top, 0, 0};
  w->initWidget(&z);
  return w;
}

void mInitDlgPopup(mDialogPopup* p, long item, long menu, long value) {
  forgetPopupsOfOtherDialogs();
  oInitPopupValue(&p->p, menu, value);
  const oDialogRect r = userItem(item, "mInitDlgPopup Res File Mismatch").rect;
  p->p.zone = oZone{r.left, r.top - 3, r.right, r.bottom + 3, 0, 0};
  p->item = item;
  mDrawDlgPopup(p);
  // The record is linked in place, so it must stay alive while listed and must not be listed
  // twice.
  p->next = mTheDialogPopupList;
  mTheDialogPopupList = p;
}

void mDrawDlgPopup(mDialogPopup* p) {
  oDlgWidget* w = mInitDlgWidget(p->item);
  w->eraseZone(&w->zone);
  p->p.zone = w->zone;
  oSizePopup(&p->p, w, oDialogFont);
  oDrawPopup(&p->p, w, oDialogFont, 0, 0);
  // Sizing and drawing used widget coordinates; clicks need the dialog's. With the item's left at
  // 100, a zone from 0 to 80 becomes 100 to 180.
  oZone& z = p->p.zone;
  z.left += w->originX, z.right += w->originX, z.top += w->originY, z.bottom += w->originY;
  delete w;
}

void mClickDlgPopup(mDialogPopup* p) {
  oPoint where = mTheEvent.where;
  if (mTheDialogWindow) {
    // The event's point is made relative to the window's content, to match the pop-up's zone.
    const oZone c = mTheDialogWindow->contentRect();
    where.x -= c.left, where.y -= c.top;
  }
  oDlgWidget* w = mInitDlgWidget(p->item);
  w->eraseZone(&w->zone);
  delete w;
  mClickPopup(&p->p, where, 0, 0, mTheDialogWindow);
  mDrawDlgPopup(p);
}

long oGetPopup(long item) {
  forgetPopupsOfOtherDialogs();
  for (mDialogPopup* p = mTheDialogPopupList; p; p = p->next)
    if (p->item == item) return p->p.value;
  oAssertionFailure("GetPop");
}

void oDrawCentredText(const char* text, oGraphPort* port, oZone* zone) {
  if (!text || !port) return;
  const oZone z = zone ? *zone : port->zone;
  const oFontID id{mSystemID, static_cast<int16_t>(mSystemFontDSize), 0};
  const int font = oGetFontIndex(&id, mSystemFontDSize);
  const oFontMetrics* metrics = oGetMetrics(font, port->scale);
  // Text wider than the zone starts at its left edge instead of sticking out on both sides.
  const int32_t x = z.left + std::max<int32_t>(0, (z.right - z.left - port->stringWidth(text, font)) / 2);
  // This is the baseline: height 20, ascent 12 and descent 4 give 14, so the text fills 2 to 18.
  const int32_t y = z.top + (z.bottom - z.top + metrics->ascent - metrics->descent) / 2;
  port->drawString(text, font, x, y);
}

bool mDlgPopupValue(const popm* p, int32_t* value) {
  // The code packs two bytes: 0x0503 looks up 5 and 3.
  return mMenuTableValue((p->code >> 8) & 0xFF, p->code & 0xFF, value);
}

// A widget travels in an answers record as its graphics port.
void* mInitDlgWidgetPort(long item) { return static_cast<oGraphPort*>(mInitDlgWidget(item)); }

// The cast goes back through oGraphPort because that is the pointer the void* was made from.
void mDisposeDlgWidgetPort(void* widget) { delete static_cast<oDlgWidget*>(static_cast<oGraphPort*>(widget)); }

void mDrawCentredInWidget(void* widget, const char* text) {
  oDrawCentredText(text, static_cast<oGraphPort*>(widget), nullptr);
}

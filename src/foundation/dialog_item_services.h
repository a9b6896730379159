// What the dialog drivers need of the shell's dialog pop-ups and drawing areas.
#pragma once

#include <cstddef>
#include <cstdint>

struct mDialogPopup;
struct popm;

// What the drivers need of the shell's dialog pop-ups and drawing areas, filled at start-up. An empty
// entry does nothing: without them (the foundation alone, headless runs) a pop-up keeps its value in its item's state, where a
// scripted host sets it, and no drawing area is made.
struct oDialogItemServices {
  // Filled by mInstallDialogItemServices with mInitDlgPopup (shell/menus/dialog_items.cpp).
  void (*InitPopup)(mDialogPopup* p, long item, long menu, long value) = nullptr;
  // Filled by mInstallDialogItemServices with mDrawDlgPopup (shell/menus/dialog_items.cpp).
  void (*DrawPopup)(mDialogPopup* p) = nullptr;
  // Filled by mInstallDialogItemServices with mClickDlgPopup (shell/menus/dialog_items.cpp).
  void (*ClickPopup)(mDialogPopup* p) = nullptr;
  // The value table's entry at the pop-up's current item; false when the table has none.
  // Filled by mInstallDialogItemServices with mDlgPopupValue (shell/menus/dialog_items.cpp).
  bool (*PopupValue)(const popm* p, int32_t* value) = nullptr;
  // Filled by mInstallDialogItemServices with mInitDlgWidgetPort (shell/menus/dialog_items.cpp).
  void* (*InitWidget)(long item) = nullptr;
  // Filled by mInstallDialogItemServices with mDisposeDlgWidgetPort (shell/menus/dialog_items.cpp).
  void (*DisposeWidget)(void* widget) = nullptr;
  // Draws plain text centred in a drawing item's widget (null: the item stays empty).
  // Filled by mInstallDialogItemServices with mDrawCentredInWidget (shell/menus/dialog_items.cpp).
  void (*DrawText)(void* widget, const char* text) = nullptr;
};

extern oDialogItemServices gDialogItemServices;

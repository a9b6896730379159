// Start-up of the shell layer: its entries in the service records of the layers below.
#include "shell/install.h"

#include "editor/editor_services.h"
#include "editor/embedded_object_services.h"
#include "foundation/dialog_item_services.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/list_box_services.h"
#include "foundation/shell_services.h"
#include "graphics/animation_services.h"
#include "shell/files/file_types.h"
#include "shell/files/text_catalogue_file.h"
#include "shell/loop/main_loop.h"
#include "shell/loop/save_changes.h"
#include "shell/loop/yield.h"
#include "shell/menus/dialog_items.h"
#include "shell/menus/macros.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"
#include "shell/windows/dialog_filter.h"
#include "shell/windows/list_box.h"
#include "shell/windows/ufo_click.h"

// Connects the layers by storing this layer's functions in global service records that the lower
// layers call through, so those needn't include the shell. Nothing is drawn or run here; the
// functions are merely assigned, and installing twice stores the same values again. The
// dialog-item and file entries are delegated to two helpers below. A second group, filled through
// mInstallShellHooks, covers the event-loop hooks and list boxes, so both entry points have to run
// before all the records shown here are complete.
void InstallShell() {
  gShellHooks.inhibitDialogRepaint = mSetDialogRepaintInhibited;
  gShellHooks.flashEditMenu = mFlashEditMenu;
  mInstallDialogItemServices();
  gDialogHooks.oListFamilies = mListFontFamilies;
  gEditorServices.familyOfRow = oGetFamily;
  gEmbeddedObjectServices.duplicate = oDuplicateEmbedded;
  gEmbeddedObjectServices.dispose = oDisposeEmbedded;
  gEmbeddedObjectServices.info = oEmbeddedInfo;
  gEmbeddedObjectServices.draw = oDrawEmbedded;
  gEmbeddedObjectServices.click = oClickEmbedded;
  gEditorServices.setClipboardUFO = oCopyEmbedded;
  gEditorServices.loadTextCatalogue = oLoadTextCatalogue;
  oInstallFileServices();
  // The tool palette and its macros.
  gNeighbours.kInitFonts = kInitFonts;
  gNeighbours.StartPalette = StartPalette;
  gNeighbours.InvalidatePalette = InvalidatePalette;
  gNeighbours.NewBuiltInMacro = NewBuiltInMacro;
  gEditorServices.macroExpr = [](int code) { return FindMacroEquiv(code); };
}

// Fills one entry outside the dialog-item record too: the error alert's text drawing belongs to
// gShellHooks.
void mInstallDialogItemServices() {
  gDialogItemServices.InitPopup = mInitDlgPopup;
  gDialogItemServices.DrawPopup = mDrawDlgPopup;
  gDialogItemServices.ClickPopup = mClickDlgPopup;
  gDialogItemServices.PopupValue = mDlgPopupValue;
  gDialogItemServices.InitWidget = mInitDlgWidgetPort;
  gDialogItemServices.DisposeWidget = mDisposeDlgWidgetPort;
  gDialogItemServices.DrawText = mDrawCentredInWidget;
  gShellHooks.drawErrorText = oDrawCentredText;
}

void oInstallFileServices() {
  gAnimationServices.pathOf = oPathOf;
  gAnimationServices.askSavePath = oAskSavePath;
}

// Shares gShellHooks and gDialogHooks with InstallShell but sets different members of them, so
// neither call undoes the other, whichever runs first.
void mInstallShellHooks() {
  gShellHooks.takeABreath = mTakeABreath;
  gShellHooks.beep = mBeep;
  gShellHooks.lifeboatQuit = mLifeboatQuit;
  gShellHooks.menuTitle = oGetMenuTitle;
  mInstallListBoxServices();
  gDialogHooks.mSaveChangesInit = mSaveChangesInit;
}

// NewListBox and Dispose are installed together with the entries that work on a box in between, so
// that a list box is created, used and released by the same implementation.
void mInstallListBoxServices() {
  gListBoxServices.NewListBox = oNewListBox;
  gListBoxServices.ItemOf = oListBoxItem;
  gListBoxServices.RowSize = oListBoxRowSize;
  gListBoxServices.DrawText = oDrawListText;
  gListBoxServices.DrawLine = oDrawListLine;
  gListBoxServices.DrawName = oDrawListName;
  gListBoxServices.Click = oClickListBox;
  gListBoxServices.WasDoubleClick = oListWasDoubleClick;
  gListBoxServices.Repaint = oRepaintListBox;
  gListBoxServices.GetValue = oListBoxValue;
  gListBoxServices.SetValue = oSetListBoxValue;
  gListBoxServices.Dispose = oDisposeListBox;
}

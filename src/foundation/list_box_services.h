// What the foundation needs of the shell's dialog list boxes, as hooks the shell installs at start-up.
//
// A list box lives on a user item of the open dialog and draws every row through a callback of
// the code that made it. The foundation only makes list boxes and draws rows; it never looks
// inside one, so the shell's type stays opaque here. Every hook is null until the shell installs
// it; without the shell (tests of the foundation, headless runs) no list box is made.
#pragma once

#include <cstdint>

struct Obj;
class oListBox;

// Draws one row of a list box; the list box is positioned on that row's cell while it runs.
using oDrawRow = void (*)(oListBox* box, int row);

struct oListBoxServices {
  // A list box on item `item` of the open dialog: rows rows of rowHeight pixels, row `selected`
  // shown selected (-1 none), every row drawn by draw.
  // Filled by mInstallListBoxServices with oNewListBox (shell/windows/list_box.cpp).
  oListBox* (*NewListBox)(long item, int rows, int selected, long rowHeight, oDrawRow draw) = nullptr;
  // The dialog item a list box stands on.
  // Filled by mInstallListBoxServices with oListBoxItem (shell/windows/list_box.cpp).
  long (*ItemOf)(oListBox* box) = nullptr;
  // Width and height of the cell of the row being drawn (its top-left is (0, 0)).
  // Filled by mInstallListBoxServices with oListBoxRowSize (shell/windows/list_box.cpp).
  void (*RowSize)(oListBox* box, int32_t* width, int32_t* height) = nullptr;
  // Plain text at a size in points with its baseline at (x, y) in the row being drawn.
  // Filled by mInstallListBoxServices with oDrawListText (shell/windows/list_box.cpp).
  void (*DrawText)(oListBox* box, const char* text, int32_t size, int32_t x, int32_t y) = nullptr;
  // A line one point wide from (x1, y1) to (x2, y2) in the row being drawn.
  // Filled by mInstallListBoxServices with oDrawListLine (shell/windows/list_box.cpp).
  void (*DrawLine)(oListBox* box, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
  // An expression laid out at display size level 0 with its top-left at (x, y) in the row being drawn.
  // Filled by mInstallListBoxServices with oDrawListName (shell/windows/list_box.cpp).
  void (*DrawName)(oListBox* box, Obj** name, int32_t x, int32_t y) = nullptr;
  // What the dialog drivers do with a list box: a click on it (1 when the selected row changed
  // or on a double click), whether that click was a double click, drawing it, its selected row
  // (-1 none), selecting a row, and releasing it.
  // Filled by mInstallListBoxServices with oClickListBox (shell/windows/list_box.cpp).
  long (*Click)(oListBox* box) = nullptr;
  // Filled by mInstallListBoxServices with oListWasDoubleClick (shell/windows/list_box.cpp).
  bool (*WasDoubleClick)() = nullptr;
  // Filled by mInstallListBoxServices with oRepaintListBox (shell/windows/list_box.cpp).
  void (*Repaint)(oListBox* box) = nullptr;
  // Filled by mInstallListBoxServices with oListBoxValue (shell/windows/list_box.cpp).
  long (*GetValue)(oListBox* box) = nullptr;
  // Filled by mInstallListBoxServices with oSetListBoxValue (shell/windows/list_box.cpp).
  void (*SetValue)(oListBox* box, int row) = nullptr;
  // Filled by mInstallListBoxServices with oDisposeListBox (shell/windows/list_box.cpp).
  void (*Dispose)(oListBox* box) = nullptr;
};

extern oListBoxServices gListBoxServices;

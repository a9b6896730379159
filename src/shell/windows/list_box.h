// List boxes: one-column scrolling lists on a dialog user item, every row drawn by the driver's
// callback through the port interface; and the font-family list.
#pragma once

#include <string>

#include "foundation/list_box_services.h"
#include "graphics/ports/colors.h"
#include "shell/windows/widget.h"

class oListBox : public oDlgWidget {
 public:
  ~oListBox() override = default;

  // Frames the list, draws the visible rows (the value's row selected) and the scroll bar.
  void repaint();
  // Handles the current mouse-down on the item: 1 when the selected row changed or on a double
  // click, else 0 (also for a click outside every row, which changes nothing).
  long click();
  long getValue() const { return value; }
  void setValue(int v);
  // Adds empty rows, or deletes rows, at the top until there are n.
  void setNCells(int n);

  int visibleRows() const { return viewHeight_ / rowHeight_; }
  int firstVisibleRow() const { return top_; }
  int selectedRow() const { return selected_; }

  long rows = 0;
  oDrawRow draw = nullptr;
  long value = -1;

 private:
  friend oListBox* oNewListBox(long item, int rows, int initial, long rowHeight, oDrawRow draw);
  void drawRow(int row);
  void drawScrollBar();
  void scrollIntoView(int row);

  int32_t rowHeight_ = 16, viewWidth_ = 0, viewHeight_ = 0;
  int top_ = 0;
  int selected_ = -1;  // the row the list shows selected (moves with its row in setNCells)
};

// The row highlight colour.
extern oColor hicolor;
// The list box that row drawing is for.
extern oListBox* TheListBox;
constexpr int32_t kListScrollBarWidth = 15;

// A list box on user item `item` with rows rows of rowHeight pixels, row `initial` selected.
oListBox* oNewListBox(long item, int rows, int initial, long rowHeight, oDrawRow draw);
// The font-family list on `item`, the family named current selected (none when not installed).
oListBox* oListFamilies(long item, const char* current);
// The family name of a row of the font-family list ("" past its end).
std::string oGetFamily(int row);
// Installs the list-box services that the foundation's variable lists use.
void mInstallListBoxServices();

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

// ---- The list-box services of the foundation's variable lists ----
long oListBoxItem(oListBox* box);
// The width and height of a row's drawing area.
void oListBoxRowSize(oListBox* box, int32_t* width, int32_t* height);
// Plain text in the system font of that size; a line one screen point wide; a listed name
// (x, x_1, x_i) in the system font with its top at y.
void oDrawListText(oListBox* box, const char* text, int32_t size, int32_t x, int32_t y);
void oDrawListLine(oListBox* box, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void oDrawListName(oListBox* box, Obj** name, int32_t x, int32_t y);
long oClickListBox(oListBox* box);
// Whether the last click was the second of a double click.
bool oListWasDoubleClick();
void oRepaintListBox(oListBox* box);
long oListBoxValue(oListBox* box);
void oSetListBoxValue(oListBox* box, int row);
void oDisposeListBox(oListBox* box);

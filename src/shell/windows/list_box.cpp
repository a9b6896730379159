// List boxes drawn by the program on dialog user items, and the font-family list.
#include "shell/windows/list_box.h"

#include <algorithm>

#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/zone_ops.h"
#include "shell/windows/dialog_filter.h"
#include "shell/menus/dialog_items.h"
#include "shell/loop/events.h"
#include "shell/menus/menus.h"
#include "shell/windows/platform.h"

// Draws a one-column scrolling list on a dialog item and turns mouse-downs into row choices.
// oNewListBox takes place and size from the item's widget, then repaint draws the frame, the
// visible rows and the scroll bar. drawRow moves the port's origin to the row before it calls the
// callback, so a callback draws as if its row began at 0,0. click and setValue change the state
// first and then repaint, which copies value into selected_. The font-family list is such a box
// over the items of the font menu, and TheListBox names the box last created, drawn or clicked.
oColor hicolor{0xB5, 0xD5, 0xFF, 0xFF};
oListBox* TheListBox = nullptr;

namespace {

constexpr short kFontMenu = 1000;
const oColor kScrollTrack{0xE8, 0xE8, 0xE8, 0xFF};
const oColor kScrollThumb{0xA0, 0xA0, 0xA0, 0xFF};

// The mouse-down's position in the list's coordinates.
oPoint clickPoint(const oListBox& box) {
  // The event's point is global, so the window's content corner and then the box's origin come
  // off: x 150 with content left 100 and originX 30 gives 20.
  oPoint p = mTheEvent.where;
  if (box.host) {
    const oZone c = box.host->contentRect();
    p.x -= c.left, p.y -= c.top;
  }
  return oPoint{p.x - box.originX, p.y - box.originY};
}

mMenu& fontMenu() {
  mMenu& m = mInstallMenu(kFontMenu, "fonts");
  // Filling only an empty menu keeps later calls from adding the families twice.
  if (m.items.empty())
    for (const std::string& family : mThePlatform().fontFamilies()) {
      mMenuItem item;
      item.text = family;
      m.items.push_back(item);
    }
  return m;
}

void drawfontitem(oListBox* box, int row) {
  std::string name = oGetFamily(row);
  const char mapping = oGetFontMapping(name.c_str());
  int16_t family = mSystemID;
  if (name == "Symbol" && oUseTessark) {
    family = static_cast<int16_t>(oSymbolID);
    name = "Tessark";
  }
  if (mapping != 'f' && mapping != '?') {
    // Tested before the placeholder replaces the name; a name of three characters or fewer never
    // counts as capital, so its placeholder is drawn in kTimesFamily.
    const bool capital = name.size() > 3 && name[0] >= 'A' && name[0] <= 'Z';
    if (name.size() <= 3) name = "[Unknown Fontname]";
    if (!capital || mapping == 's') family = kTimesFamily;
  }
  const oFontID id{family, static_cast<int16_t>(mSystemFontDSize), 0};
  const int font = oGetFontIndex(&id, mSystemFontDSize);
  // The baseline sits a quarter of the row above its bottom: a row from 0 to 16 gives 12.
  box->drawString(name.c_str(), font, box->zone.left + 3, (3 * box->zone.bottom + box->zone.top) / 4);
}

// The text of a listed name (x, x_1, x_i): what a row shows until expressions are laid out by the
// notebook display.
std::string nameText(Obj** h) {
  if (!h) return std::string();
  switch ((*h)->type) {
    case '_': return nameText(SubObj(h, 0)) + "_" + nameText(SubObj(h, 1));
    case 'i': return std::to_string(static_cast<int32_t>(ObjInt(h)));
    case '\'': return ObjText(h);
    default: return "?";
  }
}

int plainFont(int32_t size) {
  const oFontID id{mSystemID, static_cast<int16_t>(size), 0};
  return oGetFontIndex(&id, size);
}

}  // namespace

long oListBoxItem(oListBox* box) { return box->item; }

void oListBoxRowSize(oListBox* box, int32_t* width, int32_t* height) {
  *width = box->zone.right - box->zone.left;
  *height = box->zone.bottom - box->zone.top;
}

void oDrawListText(oListBox* box, const char* text, int32_t size, int32_t x, int32_t y) {
  box->drawString(text, plainFont(size), x, y);
}

void oDrawListLine(oListBox* box, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  box->startLine(oScreenOnePoint);
  box->moveTo(x1, y1);
  box->lineTo(x2, y2);
  box->endLine();
}

void oDrawListName(oListBox* box, Obj** name, int32_t x, int32_t y) {
  const int font = plainFont(mSystemFontDSize);
  box->drawString(nameText(name).c_str(), font, x, y + oGetMetrics(font, box->scale)->ascent);
}

long oClickListBox(oListBox* box) { return box->click(); }
bool oListWasDoubleClick() { return oDoubleClick != 0; }
void oRepaintListBox(oListBox* box) { box->repaint(); }
long oListBoxValue(oListBox* box) { return box->getValue(); }
void oSetListBoxValue(oListBox* box, int row) { box->setValue(row); }
void oDisposeListBox(oListBox* box) { delete box; }

oListBox* oNewListBox(long item, int rows, int initial, long rowHeight, oDrawRow draw) {
  oDlgWidget* area = mInitDlgWidget(item);
  auto* box = new oListBox;
  box->item = item;
  box->host = area->host;
  box->originX = area->originX;
  box->originY = area->originY;
  // At least 1, because the row height is a divisor here and in visibleRows.
  box->rowHeight_ = static_cast<int32_t>(std::max(1L, rowHeight));
  box->viewWidth_ = std::max(0, area->width - kListScrollBarWidth);
  // Rounded down to whole rows: height 100 with rows of 16 gives 96, so no row is cut off.
  box->viewHeight_ = area->height / box->rowHeight_ * box->rowHeight_;
  const oZone z{0, 0, area->width, box->viewHeight_, 0, 0};
  delete area;
  box->initWidget(&z);
  box->rows = std::max(0, rows);
  box->draw = draw;
  box->value = initial;
  box->selected_ = initial;
  box->scrollIntoView(initial);
  TheListBox = box;
  box->repaint();
  return box;
}

// Moves top_ no further than needed: with 6 rows shown from 0, row 9 gives top_ 4. A row of -1
// only clamps top_, which keeps the last page full and starts a short list at 0.
void oListBox::scrollIntoView(int row) {
  const int shown = std::max(1, visibleRows());
  if (row >= 0 && row < top_) top_ = row;
  if (row >= top_ + shown) top_ = row - shown + 1;
  top_ = std::clamp(top_, 0, std::max(0, static_cast<int>(rows) - shown));
}

void oListBox::drawRow(int row) {
  TheListBox = this;
  const int32_t savedY = originY;
  const oZone savedZone = zone, savedClip = clipZone;
  const oColor savedBack = back;
  mResetThePort();
  originY += (row - top_) * rowHeight_;
  zone = clipZone = oZone{0, 0, viewWidth_, rowHeight_, 0, 0};
  const bool selected = row == selected_;
  paintZone(&zone, selected ? &hicolor : &oWhite);
  if (selected) back = hicolor;
  // Rows past the end stay blank and never reach the callback.
  if (draw && row < rows) draw(this, row);
  back = savedBack;
  mResetThePort();
  originY = savedY;
  zone = savedZone;
  clipZone = savedClip;
}

void oListBox::drawScrollBar() {
  const oZone track{viewWidth_, 0, viewWidth_ + kListScrollBarWidth, viewHeight_, 0, 0};
  paintZone(&track, &kScrollTrack);
  const int shown = std::max(1, visibleRows());
  // Also keeps the division by rows - shown below from being by zero.
  if (rows <= shown || viewHeight_ <= 0) return;
  const int32_t thumbHeight = std::max<int32_t>(8, viewHeight_ * shown / static_cast<int32_t>(rows));
  // The thumb touches the bottom at the last page: height 96 with 6 of 24 rows shown gives a thumb
  // of 24, and top_ 18 puts it at 72.
  const int32_t thumbTop = (viewHeight_ - thumbHeight) * top_ / static_cast<int32_t>(rows - shown);
  const oZone thumb{viewWidth_ + 2, thumbTop, viewWidth_ + kListScrollBarWidth - 2, thumbTop + thumbHeight, 0, 0};
  paintZone(&thumb, &kScrollThumb);
}

void oListBox::repaint() {
  TheListBox = this;
  // A selected_ that setNCells has shifted is replaced by value here.
  selected_ = static_cast<int>(value);
  const oZone frame{-1, -1, width + 1, viewHeight_ + 1, 0, 0};
  // Widened while drawing, since the frame lies one pixel outside the zone.
  clipZone = frame;
  mResetThePort();
  frameZone(&frame, 1, &oBlack, 0, kModeCopy);
  for (int row = top_; row < top_ + visibleRows(); ++row) drawRow(row);
  drawScrollBar();
  clipZone = zone;
  mResetThePort();
}

long oListBox::click() {
  TheListBox = this;
  const oPoint p = clickPoint(*this);
  if (p.x >= viewWidth_ && p.x < viewWidth_ + kListScrollBarWidth && p.y >= 0 && p.y < viewHeight_) {
    const int page = std::max(1, visibleRows());
    top_ += p.y < viewHeight_ / 2 ? -page : page;
    scrollIntoView(-1);
    repaint();
    return 0;
  }
  const int row = p.y >= 0 && p.x >= 0 && p.x < viewWidth_ ? top_ + p.y / rowHeight_ : -1;
  if (p.y < 0 || p.y >= viewHeight_ || row < 0 || row >= rows) return 0;
  selected_ = row;
  // Compared before value is overwritten, or a change of row would go unreported.
  const long report = (row != value || oDoubleClick) ? 1 : 0;
  value = row;
  repaint();
  return report;
}

void oListBox::setValue(int v) {
  value = v >= 0 && v < rows ? v : -1;
  if (value >= 0) scrollIntoView(v);
  repaint();
}

// Rows come and go at the top, so the selection shifts with its row: from 5 to 7 rows, 2 becomes
// 4; from 5 to 2 rows, it becomes -1 because its row is gone.
void oListBox::setNCells(int n) {
  n = std::max(0, n);
  const int added = n - static_cast<int>(rows);
  if (selected_ >= 0) selected_ = selected_ + added >= 0 ? selected_ + added : -1;
  rows = n;
  scrollIntoView(-1);
}

oListBox* oListFamilies(long item, const char* current) {
  mMenu& fonts = fontMenu();
  int initial = -1;
  for (size_t i = 0; current && i < fonts.items.size(); ++i)
    if (fonts.items[i].text == current) {
      initial = static_cast<int>(i);
      break;
    }
  const long rowHeight = mSystemFontDSize * oScreenSixteenPoints / 12;
  return oNewListBox(item, static_cast<int>(fonts.items.size()), initial, rowHeight, drawfontitem);
}

std::string oGetFamily(int row) {
  // Menu items count from 1, list rows from 0.
  const mMenuItem* it = fontMenu().item(row + 1);
  return it ? it->text : std::string();
}

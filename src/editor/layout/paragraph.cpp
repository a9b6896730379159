// Comment paragraphs: line breaking with tab stops, line placement, clicks by line band, highlights.
#include "editor/layout/paragraph.h"

#include <algorithm>

#include "editor/editing/clicks.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "editor/layout/ruler.h"
#include "editor/editing/selection.h"
#include "foundation/objects/errors.h"
#include "graphics/ports/output_port.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/ports.h"
#include "graphics/print/print_session.h"
#include "graphics/ports/zone_ops.h"

// Breaks a paragraph's children into lines, places them, and answers clicks and highlights from
// the result. size() lets Layout scan and position one line after another and records each line's
// first child and top, closed by an end entry; clicks, highlights and shrink() work from that
// table, so layout must come first. On a screen port draw() keeps the drawn paragraph as a picture
// and reuses it while its size, colours, modes and generation still match. desize() drops the
// picture along with the layout.
int32_t MetricSystem = 0;
uint32_t eParagraphPictureGeneration = 0;

// Raising the generation makes every kept picture stale without visiting the paragraphs; each is
// replaced when its paragraph is next drawn.
void eDropParagraphPictures() { ++eParagraphPictureGeneration; }

eParagraphPicture::eParagraphPicture() = default;
// A copy starts without a picture and draws its own when needed.
eParagraphPicture::eParagraphPicture(const eParagraphPicture&) {}
eParagraphPicture& eParagraphPicture::operator=(const eParagraphPicture&) {
  map.reset();
  return *this;
}
eParagraphPicture::~eParagraphPicture() = default;

oObject* eDxString::dupBytes() const { return oDupBytes(*this); }
bool eDxString::isDxString() const { return true; }
eString* eDxString::newOfKind(int n) const { return eNewDxString(this, n); }

void eDxString::init(int n) {
  eString::init(n);
  // An empty table means not yet laid out, which click() refuses.
  lines.clear();
}

// A paragraph as model passes on its alignment, ruler settings and tweaks; another kind of node
// passes on only its colour. The children are never copied.
eDxString* eNewDxString(const eExpr* model, int n) {
  eDxString* row = eNewWithTail<eDxString>(static_cast<long>(n) * sizeof(eExpr*));
  static_cast<eString*>(row)->tailOffset = eTailOffset<eDxString>();
  row->init(n);
  if (model && model->isDxString()) {
    const auto* m = static_cast<const eDxString*>(model);
    row->verticalAlign = m->verticalAlign;
    row->justification = m->justification;
    row->inheritRuler = m->inheritRuler;
    row->columnWidth = m->columnWidth;
    std::copy(m->tabs, m->tabs + 10, row->tabs);
    row->tweakX = m->tweakX;
    row->tweakY = m->tweakY;
    const_cast<eDxString*>(m)->coAttach(row);
  } else {
    for (int k = 0; k < 10; ++k) {
      // Six stops are set and the other four marked unset. They lie at 72, 144 and so on up to 432
      // points, or under MetricSystem 1 at 1070 / 15 = 71, 2133 / 15 = 142 and onwards.
      const int position = k >= 6 ? kTabUnset : MetricSystem == 1 ? (7 + 1063 * (k + 1)) / 15 : 72 * (k + 1);
      row->tabs[k] = eTabStop(kTabLeft, position);
    }
  }
  if (model) row->colour = model->colour;
  return row;
}

namespace {

int32_t heightOf(const eExpr* n) { return n->zone.bottom - n->zone.top; }
int32_t widthOf(const eExpr* n) { return n->zone.right - n->zone.left; }

// The measures of the line being scanned.
struct LineScan {
  // Spaces collect in pending and join width only when something follows them, so a space alone
  // never makes a line too long.
  int32_t width = 0, pending = 0, ascent = 0, descent = 0, size = 0;
  eExpr* tab = nullptr;  // the tab being stretched
  int kind = kTabLeft;   // kind of the last stop passed
};

// How much of an item lies above the line's reference. take() and positionLine() must both use
// this value, or items would stick out of the measured line.
int32_t verticalRef(const eExpr* item, int align) {
  switch (align) {
    case 0: return 0;
    case 1: return heightOf(item) / 2;
    case 2: return heightOf(item);
    case 3: return item->zone.axis;
    default: return item->zone.baseline;
  }
}

int32_t stopDevice(uint16_t stop) { return eDeviceSize(eTabPosition(stop) * Magnify2); }

// Where the item splits at its stop: the part before it, or -1 when the character is missing.
int32_t splitPoint(eExpr* item, int kind, char decimal) {
  if (kind == kTabDecimal) {
    const int32_t at = item->whereChar(decimal);
    // whereChar reports a missing character as -7777.
    return at == -7777 ? -1 : at;
  }
  static const char kRelations[] = {'=', '<', '>', '\xA3', '\xB3', '\xB9'};
  // The list order decides, not the place in the item: an equals sign wins over a less-than sign
  // that stands before it.
  for (char ch : kRelations) {
    const int32_t at = item->whereChar(ch);
    if (at != -7777) return at;
  }
  return -1;
}

}  // namespace

namespace {

// Works on one line at a time. The item at `first` never moves on to the next line, even when it
// is wider than V, so every line takes in at least one child.
struct Layout {
  eDxString* p;
  int32_t V;
  LineScan line;
  int first = 0;

  // Measures child k into the line; true when it starts the next line instead.
  bool scanExpr(int k, bool forced) {
    eExpr* item = p->get(k);
    if (!item) return false;
    if (item->isTab()) {
      int32_t stop = -1;
      int stopKind = kTabLeft;
      for (uint16_t s : p->tabs) {
        // The search ends at the first unset stop, so set stops must come first, and in rising
        // order for the nearest one to be found.
        if (eTabPosition(s) == kTabUnset) break;
        if (stopDevice(s) > line.width) {
          stop = stopDevice(s);
          stopKind = eTabKind(s);
          break;
        }
      }
      // With no stop left, or only one beyond the column, the tab opens the next line unless it
      // already stands first.
      if (stop < 0 && !forced && k != first) return true;
      if (stop < 0) stop = line.width;  // the first item of a line never moves on
      if (stop > V && k != first && !forced) return true;
      // The stretched width is stored in the tab's zone, from which positionLine() later takes its
      // step.
      item->zone.right = item->zone.left + (stop - line.width);
      line.width = stop;
      line.tab = item;
      line.kind = stopKind;
      take(item);
      return false;
    }
    const int32_t w = widthOf(item);
    int32_t before;
    if (line.kind >= kTabDecimal) {
      const int32_t at = splitPoint(item, line.kind, '.');
      // An item without the character goes wholly before the stop. Once the character is found,
      // the kind returns to left and later items follow the stop normally.
      before = at < 0 ? w : at;
      if (at >= 0) line.kind = kTabLeft;
    } else {
      // Kind 0 puts nothing before the stop, kind 1 half the item and kind 2 all of it.
      before = w * line.kind / 2;
    }
    const int32_t after = w - before;
    if (item->isSpace()) {
      line.pending += after;
    } else {
      line.width += after + line.pending;
      line.pending = 0;
    }
    // The part before the stop is taken out of the tab. If the line is at 40 and a kind 2 stop at
    // 100, the tab is 60 wide; an item of 25 cuts it to 35 and the line stays at 100. An item of
    // 70 uses up the tab and pushes the line to 110.
    if (line.tab && before > 0) {
      const int32_t tabWidth = widthOf(line.tab) - before;
      if (tabWidth < 0) {
        line.tab->zone.right = line.tab->zone.left;
        line.width -= tabWidth;
      } else {
        line.tab->zone.right = line.tab->zone.left + tabWidth;
      }
    }
    if (!forced && line.width > V && k != first) {
      line.width -= after;
      return true;
    }
    // Heights count only once the item stays, so an item that moves on does not raise this line.
    take(item);
    return false;
  }

  void take(eExpr* item) {
    const int32_t ref = verticalRef(item, p->verticalAlign);
    line.ascent = std::max(line.ascent, ref);
    line.descent = std::max(line.descent, heightOf(item) - ref);
    line.size = std::max(line.size, item->fontSize);
  }

  // Scans the line from `from`; returns its end (exclusive).
  int scanLine(int from) {
    first = from;
    line = LineScan{};
    line.size = 6 * Magnify2;
    int k = from;
    while (k < p->count && !scanExpr(k, false)) ++k;
    int end = k;
    if (k < p->count) {
      // Spaces and punctuation at the break do not open a line. If nothing else follows, they are
      // forced into this line and end the paragraph. Otherwise they hang at its end: with a comma
      // at 7, a space at 8 and a word at 9, the next line starts at 9.
      int j = k;
      while (j < p->count && p->get(j) && (p->get(j)->isSpace() || p->get(j)->isPunctuation())) ++j;
      if (j == p->count) {
        for (int i = k; i < p->count; ++i) scanExpr(i, true);
        line.width += line.pending;
        end = p->count;
      } else {
        end = std::max(j, from + 1);
      }
    } else {
      line.width += line.pending;
    }
    // A line is given room for about 9/8 of its font size, shared out by alignment. At size 16, m
    // = 18, and baseline alignment (4) asks for at least 13 above and 4 below.
    const int32_t m = line.size + line.size / 8;
    if (line.ascent + line.descent < m) {
      switch (p->verticalAlign) {
        case 0: line.ascent = std::max(line.ascent, m / 8); line.descent = std::max(line.descent, m); break;
        case 2: line.ascent = std::max(line.ascent, m); line.descent = std::max(line.descent, m / 8); break;
        case 4: line.ascent = std::max(line.ascent, 3 * m / 4); line.descent = std::max(line.descent, m / 4); break;
        default: line.ascent = std::max(line.ascent, m / 2); line.descent = std::max(line.descent, m / 2); break;
      }
    }
    return end;
  }

  void positionLine(int from, int end, int32_t top, int32_t* height, int32_t* width) {
    // Justification 0, 1 or 2 puts none, half or all of the free room in front: V = 100 and a line
    // of 60 start at 0, 20 or 40. An overfull line starts no further left than 0.
    int32_t x = std::max<int32_t>(0, p->justification * (V - line.width) / 2 + Guide3);
    for (int k = from; k < end; ++k) {
      eExpr* item = p->get(k);
      if (!item) continue;
      const int32_t w = widthOf(item);
      // Puts the reference of every item at the same height, top + ascent.
      eOffsetSub(item, x, top + line.ascent - verticalRef(item, p->verticalAlign));
      x += w;
    }
    *height += line.ascent + line.descent;
    *width = std::max(*width, line.width);
  }
};

}  // namespace

// An empty paragraph still gets a height and a one-line table, so clicks and highlights work on
// it. It has width only when justified, which gives the highlight a column to be placed in.
void eDxString::sizeZero() {
  const int32_t scale = SizePort ? SizePort->scale : 16;
  const int32_t V = eDeviceSize(columnWidth * Magnify2);
  const int32_t h = eDeviceSize(LocalTypeStyle.size);
  int32_t bottom = h;
  if (RulerMode) bottom = h + 3 + (rulerInherited ? 0 : 2 * scale);
  zone = oZone{0, 0, justification ? V : 0, bottom, bottom / 2, bottom / 2 + bottom / 4};
  fontSize = h;
  if (GuideMode) {
    zone.baseline = h / 2;
    zone.bottom = h / 2 + 2 * Guide3;
    zone.axis = Guide3;
    zone.right += 2 * Guide3;
  }
  lines = {{0, 0}, {1, zone.bottom}};
  flags |= kLayoutValid | kLaidOutOnce;
}

void eDxString::size() {
  rulerInherited = 0;
  // A paragraph nested two levels down takes over the outer one's ruler. The outer size() copies
  // its own settings before it sizes its children, so inheritance reaches through several levels.
  if (inheritRuler && parent && parent->parent && parent->parent->isDxString()) {
    const auto* outer = static_cast<const eDxString*>(parent->parent);
    justification = outer->justification;
    columnWidth = outer->columnWidth;
    std::copy(outer->tabs, outer->tabs + 10, tabs);
    rulerInherited = 1;
  }
  if (count == 0) return sizeZero();
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i)) SizeSubExpr(child);
  const int32_t scale = SizePort ? SizePort->scale : 16;
  Layout layout{this, eDeviceSize(columnWidth * Magnify2), {}};
  // A ruler of the paragraph's own takes 2 * scale above the first line; an inherited one takes no
  // room.
  int32_t height = Guide3 + (RulerMode && !rulerInherited ? 2 * scale : 0);
  int32_t width = justification || RulerMode ? layout.V : 0;
  std::vector<eDxStringLine> table;
  table.reserve(static_cast<size_t>(count / 8 + 3));
  int32_t lastSize = 0;
  for (int from = 0; from < count;) {
    const int end = layout.scanLine(from);
    table.push_back({from, height});
    // The line's top is passed by value while the same height is raised through the pointer, so
    // the items are placed from the height before this line.
    layout.positionLine(from, end, height, &height, &width);
    lastSize = layout.line.size;
    from = end;
  }
  // The end entry makes lines[i + 1].top the bottom of line i, for the last line too. Its index
  // lies past count, so users of it as an end clamp it.
  table.push_back({count + 1, height});
  lines = std::move(table);
  const int n = static_cast<int>(lines.size()) - 1;
  // A paragraph that had to break is at least as wide as the column.
  if (n > 1) width = std::max(width, layout.V);
  zone = oZone{0, 0, width + 20, height + Guide3, 0, 0};
  fontSize = lastSize;
  // Four lines put the axis at the top of the third; three lines take the axis of the first item
  // in the second.
  if (n % 2 == 0) {
    zone.axis = lines[n / 2].top;
  } else {
    eExpr* first = get(lines[n / 2].first);
    zone.axis = first ? first->zone.top + first->zone.axis : height / 2;
  }
  int32_t baseline = 0;
  // The paragraph's baseline is the lowest one found among the items of its last line.
  for (int k = lines[n - 1].first; k < count; ++k)
    if (eExpr* c = get(k)) baseline = std::max(baseline, c->zone.top + c->zone.baseline);
  zone.baseline = baseline;
  flags |= kLayoutValid | kLaidOutOnce;
}

void eDxString::desize() {
  // The picture shows the old layout, so it must go as soon as the layout does.
  picture.map.reset();
  eString::desize();
}

namespace {

// Each mode alters what is drawn, so together they form part of the key that decides whether a
// picture still fits.
unsigned char drawingModes() { return static_cast<unsigned char>((GuideMode ? 1 : 0) | (MagnifyMode ? 2 : 0) | (RulerMode ? 4 : 0)); }
bool sameColour(const oColor& a, const oColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.set == b.set; }

// The paragraph drawing into its own picture, if any.
const eDxString* drawingIntoPicture = nullptr;

// Pictures are kept only for screen drawing: never while printing, for a picture or PostScript.
bool mayCache(const oGraphPort* port) {
  return !ePrintDrawing && !oDoingPrinting && port->scale == oScreenSixteenPoints &&
         !dynamic_cast<const oOutputPort*>(port) && dynamic_cast<const oNativePort*>(port);
}

}  // namespace

void eDxString::drawRaw(oGraphPort* port) {
  // The children draw through the global DrawPort, so it is redirected for the call and put back
  // even if drawing is aborted.
  struct Restore {
    oPortRef<oGraphPort> port = DrawPort;
    ~Restore() { DrawPort = port; }
  } restore;
  DrawPort = port;
  eString::draw();
  if (RulerMode && !rulerInherited) drawRuler(this);
}

void eDxString::draw() {
  oGraphPort* port = DrawPort;
  // Inside a paragraph's picture (this one's or an enclosing one's) drawing goes straight in.
  if (drawingIntoPicture || !mayCache(port)) return drawRaw(port);
  eParagraphPicture& pic = picture;
  // Position is not part of the test: a paragraph that has only moved reuses its picture at the
  // new origin. The picture is left purgeable between uses, hence the isPurged() check.
  const bool current = pic.map && !pic.map->isPurged() && pic.generation == eParagraphPictureGeneration &&
                       pic.modes == drawingModes() && sameColour(pic.fore, port->fore) &&
                       sameColour(pic.back, port->back) && pic.map->width == eWhere.right - eWhere.left &&
                       pic.map->height == eWhere.bottom - eWhere.top;
  if (current) {
    pic.map->setOrigin(eWhere.left, eWhere.top);
    port->restorePix(eWhere.left, eWhere.top, pic.map.get());
    pic.map->purgeable();
    return;
  }
  pic.map.reset(oTryPixMap(&eWhere));
  // Without memory for a picture the paragraph is simply drawn straight to the port.
  if (!pic.map) return drawRaw(port);
  oPixMap* map = pic.map.get();
  map->setOrigin(eWhere.left, eWhere.top);
  map->setColors(&port->fore, &port->back);
  map->eraseZone(&map->zone);
  {
    struct Inside {
      const eDxString* saved = drawingIntoPicture;
      unsigned char colour = LastColorByte;
      ~Inside() {
        drawingIntoPicture = saved;
        LastColorByte = colour;
      }
    } inside;
    // Paragraphs nested in this one see the mark and draw into this picture instead of keeping
    // their own.
    drawingIntoPicture = this;
    drawRaw(map);
  }
  mSetThePort(port);
  port->restorePix(eWhere.left, eWhere.top, map);
  // These values are the key the next draw() compares with.
  pic.fore = port->fore;
  pic.back = port->back;
  pic.modes = drawingModes();
  pic.generation = eParagraphPictureGeneration;
  map->purgeable();
}

void eDxString::shrink() {
  // ShrinkNode converts only zones, so the line tops have to be converted here to stay level with
  // the items.
  for (auto& line : lines) line.top = eShrinkLength(line.top);
  ShrinkNode(this);
}

int eDxString::lineOf(int k) const {
  const int n = static_cast<int>(lines.size()) - 1;
  // Searches from the end for the last line that starts at or before k, so k = count yields the
  // last line. An empty table yields 0.
  for (int i = n - 1; i >= 0; --i)
    if (lines[i].first <= k) return i;
  return 0;
}

void eDxString::click(oPoint* press, oPoint* release, esel* sel) {
  if (lines.empty()) oAssertionFailure("dxsInfoNull");
  const bool ruler = TheExprContext ? TheExprContext->ruler : RulerMode;
  // The strip above the first line belongs to the paragraph's own ruler; a press there never
  // reaches the text.
  if (ruler && !rulerInherited && press->y < eWhere.top + lines[0].top) {
    // The ruler handles the press itself; the click selects nothing further.
    if (press->x == release->x && press->y == release->y) DoRulerClick(this, press);
    *sel = esel{};
    return;
  }
  for (int i = 0; i < count; ++i)
    if (eExpr* child = get(i); child && eLocateClick(child, press, release, sel)) return;
  const bool twice = gEditorServices.mouse && gEditorServices.mouse().doubleClick;
  if (twice || count == 0) {
    *sel = esel{this, 0, count, 0, 0};
    return;
  }
  const int n = static_cast<int>(lines.size()) - 1;
  oPoint p1 = *press, p2 = *release;
  // The points are put in reading order, so dragging upwards selects the same as dragging
  // downwards.
  if (p2.y < p1.y || (p2.y == p1.y && p2.x < p1.x)) std::swap(p1, p2);
  // The band of a line: from its top to the next line's top (the first from the paragraph's
  // top, the last to its bottom).
  auto bandOf = [&](int32_t y) {
    const int32_t rel = y - eWhere.top;
    for (int i = 0; i < n; ++i)
      if (i == n - 1 || rel < lines[i + 1].top) return i;
    return n - 1;
  };
  auto position = [&](const oPoint& pt, bool start) {
    const int line = bandOf(pt.y);
    const int from = lines[line].first, end = std::min<int>(lines[line + 1].first, count);
    int at = from;
    for (int k = from; k < end; ++k) {
      eExpr* c = get(k);
      if (!c) continue;
      const int32_t l = eWhere.left + c->zone.left, r = eWhere.left + c->zone.right;
      // For an item from 100 to 140 the start passes it beyond 130 and the end beyond 110. A click
      // at 120 therefore selects the item, while one at 135 puts the caret behind it.
      const int32_t mark = start ? (l + 3 * r) / 4 : (3 * l + r) / 4;
      if (mark < pt.x) at = k + 1;
    }
    eExpr* last = get(count - 1);
    // A point to the right of the last item and not above it means the end of the paragraph.
    if (last && pt.x >= eWhere.left + last->zone.right && pt.y >= eWhere.top + last->zone.top) at = count;
    return at;
  };
  const int a = position(p1, true), b = position(p2, false);
  *sel = esel{this, std::min(a, b), std::max(a, b), 0, 0};
}

void eDxString::getHiliteArea(esel* sel) {
  // The exclusions are cleared first, because only a selection over several lines sets them.
  eUpperLeftExclusion = eLowerRightExclusion = oPoint{0, 0};
  if (count == 0 || lines.size() < 2) {
    // An empty paragraph shows a caret at the left, middle or right of its width by justification,
    // at least 6 units high.
    const int32_t x = eWhere.left + (justification ? (zone.right - zone.left) * justification / 2 : 0);
    eWhere.left = eWhere.right = x;
    eWhere.bottom = std::max(eWhere.bottom, eWhere.top + 6);
    return;
  }
  const oZone whole = eWhere;
  auto xOf = [&](int at) {
    if (at >= count) return whole.left + (get(count - 1) ? get(count - 1)->zone.right : 0);
    return whole.left + (get(at) ? get(at)->zone.left : 0);
  };
  // The end line is that of the last selected item, b - 1, since b itself may already stand on the
  // next line. The max keeps an empty selection on the line of a.
  const int la = lineOf(sel->a), lb = lineOf(std::max(sel->a, sel->b - 1));
  const int32_t topA = whole.top + lines[la].top, bottomA = whole.top + lines[la + 1].top;
  const int32_t bottomB = whole.top + lines[lb + 1].top;
  if (la == lb) {
    eWhere = oZone{std::min(xOf(sel->a), xOf(sel->b)), topA, std::max(xOf(sel->a), xOf(sel->b)), bottomA, 0, 0};
    return;
  }
  eWhere = oZone{whole.left, topA, whole.right, bottomB, 0, 0};
  // The area is a full-width block, and the exclusions are the sizes of its two unselected
  // corners: before a on the first line and after b on the last.
  eUpperLeftExclusion = oPoint{xOf(sel->a) - whole.left, bottomA - topA};
  eLowerRightExclusion = oPoint{whole.right - xOf(sel->b), bottomB - (whole.top + lines[lb].top)};
}

eExpr* eDxString::extract(esel* sel) {
  // Both ends are clamped and b is never below a, so a reversed or empty range returns null.
  const int a = std::clamp<int>(sel->a, 0, count), b = std::clamp<int>(sel->b, a, count);
  if (a == b) return nullptr;
  eOwned copy(eNewDxString(this, b - a));
  static_cast<eString*>(copy.get())->coDetach();
  // The children are duplicated and the paragraph keeps its own; empty slots are passed over. The
  // caller receives ownership of the result.
  for (int i = a; i < b; ++i)
    if (eExpr* child = get(i)) copy->set(i - a, child->dupExpr());
  return copy.release();
}

// The plot records ~L ~D ~O ~S ~F ~X ~Y ~R: their fields after the letter, written and read back.
//
// Pop-ups are kept in the order of kLayouts; a colour pop-up is written as its packed colour and
// rebuilt from it when read.
#include <cstdio>

#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/records/graph_records.h"
#include "graphs/plots/plot_record.h"
#include "notebook/file/file_format.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/text_writer.h"
#include "shell/menus/menus.h"

namespace {

// The colour that a "?" stands for in X, Y and R records; L and S take 0 instead, and F takes -1.
constexpr int32_t kQuestionColor = 0x804080;
constexpr int kShadingPopup = 4;  // a surface's first colour, or its shading, by its mapping

// What a plot kind needs when it is built and read. Pop-ups are numbered from 1, so pop-up k has
// its menu in menus[k - 1].
struct PlotLayout {
  unsigned char type;
  int menus[kMaxPlotPopups];
  bool curveCache;
};
// The fourth menu of D is only its starting one: ReadSurface puts menu 189 or 190 there when the
// third pop-up is 3 or 6.
constexpr PlotLayout kLayouts[] = {
    {'L', {198, 210}, true},
    {'D', {186, 185, 188, 210, 210}, false},
    {'O', {199, 201, 198, 210, 200}, false},
    {'S', {204, 210}, true},
    {'F', {205, 206, 207, 208, 210}, true},
    {'X', {191, 210}, true},
    {'Y', {193, 194, 210}, true},
    {'R', {210}, false},
};
constexpr int kDefaultColorItem = 4;  // black

const PlotLayout& LayoutOf(unsigned char type) {
  for (const PlotLayout& l : kLayouts)
    if (l.type == type) return l;
  oError(kErrBadInput);
}

int16_t V(Obj** plot, int k) {
  const popm* p = PlotPopupOf(plot, k);
  return static_cast<int16_t>(p ? p->value : 0);
}

// A colour as written: the packed colour, unset written as low.
long Packed(const oColor* c, long low) {
  // The floor decides how a missing colour is written: with low 0 a packed -1 becomes 0, with low
  // -1 it stays -1 and is read back as unset.
  const long v = c ? oPackColor(c) : low;
  return v < low ? low : v;
}
long C(Obj** plot, int k, long low = 0) { return Packed(PlotColorOf(plot, k), low); }

// Each case must write as many fields, in the same order, as ReadFields takes for that letter; a
// "?" holds the place of a field whose value is not kept.
void WriteFields(Obj** p) {
  switch ((*p)->type) {
    case 'L': return putstream->putF("%hd %ld ? ", V(p, 1), C(p, 2));
    case 'D':
      putstream->putF("%hd %hd %hd ", V(p, 1), V(p, 2), V(p, 3));
      // The third pop-up decides what the last three fields mean, but three are written in every
      // case, so the reader can take them before it looks at the mapping.
      switch (V(p, 3)) {
        case 1: return putstream->putF("%ld ? ? ", C(p, 4));
        case 2: return putstream->putF("%ld %ld ? ", C(p, 4), C(p, 5));
        case 3: case 6: return putstream->putF("%hd ? ? ", V(p, 4));
        default: return putstream->putF("? ? ? ");
      }
    case 'O': return putstream->putF("%hd ? ? %hd:%hd:%ld:%hd:", static_cast<int16_t>(V(p, 1) - 1), V(p, 2), V(p, 3), C(p, 4), V(p, 5));
    case 'S': return putstream->putF("%hd ? %ld ? ? ", V(p, 1), C(p, 2));
    case 'F': return putstream->putF("%hd %hd %hd %hd ? ? %ld ? ? ", V(p, 1), V(p, 2), V(p, 3), V(p, 4), C(p, 5, -1));
    case 'X': return putstream->putF("%hd %ld ", V(p, 1), C(p, 2, -1));
    case 'Y': return putstream->putF("%hd %hd ? ? %ld ", V(p, 1), V(p, 2), C(p, 3, -1));
    case 'R': return putstream->putF("%ld ? ", C(p, 1));
    default: oError(kErrBadInput);
  }
}

// ---- Reading ----

void Popup(Obj** p, int k, int low, int high) { SetPlotPopupValue(p, k, LayoutOf((*p)->type).menus[k - 1], GetShort(low, high)); }

// Both colour fields are read whatever the mapping, which keeps the stream in step. Mappings 1 and
// 2 take them as colours without their top byte, 3 and 6 take the first as a plain menu value, and
// the rest leave the default pop-ups.
void ReadSurface(Obj** p) {
  Popup(p, 1, 1, 4);
  Popup(p, 2, 1, 10);
  Popup(p, 3, 1, 100);
  const int32_t first = GetLong(0, 0x16FFFFFF), second = GetLong(0, 0x16FFFFFF);
  GetShort(-99, 99);
  switch (V(p, 3)) {
    case 1: return UnpackColorPopup(p, 4, first & 0xFFFFFF);
    case 2:
      UnpackColorPopup(p, 4, first & 0xFFFFFF);
      return UnpackColorPopup(p, 5, second & 0xFFFFFF);
    case 3: return SetPlotPopupValue(p, kShadingPopup, 189, first);
    case 6: return SetPlotPopupValue(p, kShadingPopup, 190, first);
    default: return;
  }
}

// The settings after the contour record's fields ("styles:line:colour:labels:"), when the text
// there starts with a number 1 .. 10; they are consumed here so that typing never sees them.
void ReadContourSettings(Obj** p) {
  const std::string head = ReadNewData(1);
  int first = 0;
  // Text that does not start this way is left for whoever reads next; once a number 1 .. 10 is
  // found, incomplete settings are an error.
  if (std::sscanf(head.c_str(), "%d:", &first) != 1 || first < 1 || first > 10) return;
  const std::string all = ReadNewData(4);
  int a = 0, b = 0, d = 0;
  long colour = 0;
  if (std::sscanf(all.c_str(), "%d:%d:%ld:%d:", &a, &b, &colour, &d) != 4) oError(kErrBadInput);
  // The scan above worked on a copy of the text; this loop takes the characters from the stream,
  // up to and including the fourth colon. It also catches a missing last colon, which sscanf does
  // not report.
  for (int colons = 0; colons < 4;) {
    const int ch = GetRawChar();
    if (ch == -1) oError(kErrBadInput);
    if (ch == ':') ++colons;
  }
  SetPlotPopupValue(p, 2, 201, a);
  SetPlotPopupValue(p, 3, 198, b);
  if (colour < -1 || colour > 0x16FFFFFF) oError(kErrBadInput);
  // -1 is kept apart from the mask, which would turn an unset colour into 0xFFFFFF.
  UnpackColorPopup(p, 4, colour == -1 ? -1 : static_cast<int32_t>(colour & 0xFFFFFF));
  SetPlotPopupValue(p, 5, 200, d);
}

// Reads whose result is dropped still matter: they step over the places that WriteFields fills
// with "?", and without them the next field would be read from the wrong place.
void ReadFields(Obj** p) {
  switch ((*p)->type) {
    case 'L':
      Popup(p, 1, 1, 9);
      UnpackColorPopup(p, 2, GetColorField(0, 0x10FFFFFF, 0));
      GetLong(INT32_MIN, INT32_MAX);
      return;
    case 'D': return ReadSurface(p);
    case 'O':
      // The file counts this setting from 0 and the pop-up from 1: a written 4 is kept as 5, and
      // WriteFields takes the 1 off again.
      SetPlotPopupValue(p, 1, 199, GetShort(0, 20) + 1);
      GetShort(1, 10);
      GetShort(1, 10);
      return ReadContourSettings(p);
    case 'S':
      Popup(p, 1, 1, 2000);
      GetShort(-32768, 32767);
      UnpackColorPopup(p, 2, GetColorField(0, 0x16FFFFFF, 0));
      GetShort(-32768, 32767);
      GetShort(-32768, 32767);
      return;
    case 'F':
      Popup(p, 1, 1, 6);
      Popup(p, 2, 0, 1);
      Popup(p, 3, 1, 5);
      Popup(p, 4, 0, 5);
      GetShort(-32768, 32767);
      GetShort(-32768, 32767);
      UnpackColorPopup(p, 5, GetColorField(-1, 0x16FFFFFF, -1));
      GetShort(-32768, 32767);
      GetShort(-32768, 32767);
      return;
    case 'X':
      Popup(p, 1, 1, 2);
      return UnpackColorPopup(p, 2, GetColorField(-1, 0x10FFFFFF, kQuestionColor));
    case 'Y':
      Popup(p, 1, 11, 33);
      Popup(p, 2, 0, 1);
      GetShort(-999, 999);
      GetShort(-999, 999);
      return UnpackColorPopup(p, 3, GetColorField(-1, 0x16FFFFFF, kQuestionColor));
    case 'R':
      UnpackColorPopup(p, 1, GetColorField(-1, 0x16FFFFFF, kQuestionColor));
      GetLong(INT32_MIN, INT32_MAX);
      return;
    default: oError(kErrBadInput);
  }
}

// A plot of the kind with placeholder operands, default pop-ups and, for the kinds that keep
// curve caches, a cache for the resolution r.
Obj** NewPlaceholderPlot(unsigned char type, int r) {
  // Looked up before the record is made, so an unknown letter fails with nothing to dispose of.
  const PlotLayout& layout = LayoutOf(type);
  Obj** p = NewPlotRecord(type);
  for (int i = FirstSubObj(p); i < (*p)->count; ++i) SetObj(p, i, NewUnk());
  for (int k = 1; k <= PlotPopupCount(type); ++k)
    InitPlotPopup(p, k, layout.menus[k - 1], layout.menus[k - 1] == kColorMenu ? kDefaultColorItem : 1);
  // The size handed to the cache doubles with each step of resolution: 3 for r = 0, 6 for r = 1,
  // 48 for r = 4.
  if (layout.curveCache) Slot(p, 0).obj = NewCurveCache(3 << r);
  return p;
}

}  // namespace

void txPlot(Obj** plot) {
  putstream->putF("%c%c", '~', (*plot)->type);
  WriteFields(plot);
  txAllSubs(plot);
  WriteInfo(plot);
  if (SavingGraphCaches) txGraphicCache(plot);
}

void rdPlot(unsigned char type, Sel* entry) {
  // A plot goes into a graph and nowhere else.
  Obj** container = ContainerAtEntry(entry);
  // Checked before the plot exists, so this error needs no cleanup. It also rules out a null
  // entry->object, for which ContainerAtEntry returns null, before the resolution is asked for.
  if (!container || !IsGraph(container)) oError(kErrBadInput);
  const int r = GetGraphResolution(entry->object);
  Obj** plot = NewPlaceholderPlot(type, r);
  try {
    ReadFields(plot);
  } catch (...) {
    // Until it is inserted the plot belongs to this function, so a bad field must dispose of it
    // before the error goes on; the graph has not been touched by then.
    DisposeObjSilently(plot);
    throw;
  }
  InsertAndSelect(plot, entry);
}

// Plot statement records: the kind table of slots and pop-ups, and the fields after the slots.
#include "graphs/plots/plot_record.h"

#include <algorithm>
#include <cstring>

#include "foundation/objects/memory.h"
#include "foundation/objects/tree.h"
#include "graphs/graph/graph_record.h"
#include "graphs/records/graph_records.h"
#include "graphs/plots/sheet_cache.h"
#include "notebook/file/prefs.h"
#include "shell/menus/menus.h"

namespace {

// Lays out plot records from one table of slot and pop-up counts, and finds the fields that follow
// the slots. Creation and lookup derive the same offset from a record's type, so the table must
// agree with the records in use. The lookups build on each other, from fields to pop-up to colour,
// and answer null when a step fails. A colour is recognised by its pop-up's menu, so pop-ups have
// to be set up before their colours can be reached.
struct PlotKind {
  unsigned char type;
  int slots, popups;
};
// Slot counts include the cache in slot 0: 'S' has 4, the cache and three operands. Pop-up counts
// may not exceed kMaxPlotPopups, the size of the arrays in PlotFields.
constexpr PlotKind kPlotKinds[] = {{'L', 3, 2}, {'D', 5, 5}, {'O', 5, 5}, {'S', 4, 2},
                                   {'F', 4, 5}, {'Y', 3, 3}, {'R', 5, 1}, {'X', 4, 2}};

const PlotKind* KindOf(unsigned char type) {
  for (const PlotKind& k : kPlotKinds)
    if (k.type == type) return &k;
  return nullptr;
}

long FieldsOffset(int slots) { return static_cast<long>(slots) * kObjSlotSize; }

}  // namespace

int PlotSlotCount(unsigned char type) {
  const PlotKind* k = KindOf(type);
  return k ? k->slots : 0;
}

int PlotPopupCount(unsigned char type) {
  const PlotKind* k = KindOf(type);
  return k ? k->popups : 0;
}

bool IsPlot(Obj** h) { return h && KindOf((*h)->type); }

Obj** NewPlotRecord(unsigned char type) {
  const int slots = PlotSlotCount(type);
  const long bytes = FieldsOffset(slots) + static_cast<long>(sizeof(PlotFields));
  Obj** h = NewObj(type, bytes);
  // Cleared slots read as empty, and a menu of 0 keeps PlotColorOf from taking an unset pop-up for
  // a colour.
  std::memset((*h)->payload(), 0, static_cast<size_t>(bytes));
  (*h)->count = slots;
  return h;
}

PlotFields* PlotFieldsOf(Obj** h) {
  if (!IsPlot(h)) return nullptr;
  const long offset = FieldsOffset(PlotSlotCount((*h)->type));
  // Checks the real size of the handle, so a record too short for the fields gives null instead of
  // a pointer past its end.
  if (_GetObjHandleSize(h) < kObjHeaderSize + offset + static_cast<long>(sizeof(PlotFields))) return nullptr;
  return reinterpret_cast<PlotFields*>((*h)->payload() + offset);
}

popm* PlotPopupOf(Obj** plot, int k) {
  PlotFields* f = PlotFieldsOf(plot);
  if (!f || k < 1 || k > PlotPopupCount((*plot)->type)) return nullptr;
  return &f->popups[k - 1];
}

oColor* PlotColorOf(Obj** plot, int k) {
  popm* p = PlotPopupOf(plot, k);
  if (!p || p->menu != kColorMenu) return nullptr;
  return &PlotFieldsOf(plot)->colours[k - 1];
}

oColor* PlotLineColorOf(Obj** plot) {
  PlotFields* f = PlotFieldsOf(plot);
  if (!f) return nullptr;
  const int n = PlotPopupCount((*plot)->type);
  for (int k = 1; k <= n; ++k)
    if (oColor* c = PlotColorOf(plot, k)) return c;
  // With one pop-up that is no colour pop-up, the line colour sits in colours[1]. A kind using all
  // five pop-ups has no spare entry and gets null.
  return n < kMaxPlotPopups ? &f->colours[n] : nullptr;
}

void SetDefaultPlotColor(Obj** plot) {
  const int32_t colour = static_cast<int32_t>(ThePrefs ? ThePrefs->plotColor : kDefaultPlotColor);
  for (int k = 1; k <= PlotPopupCount((*plot)->type); ++k)
    if (PlotColorOf(plot, k)) return UnpackColorPopup(plot, k, colour);
  if (oColor* c = PlotLineColorOf(plot)) oUnpackColor(c, colour);
}

void InitPlotPopup(Obj** plot, int k, int menu, int item) {
  popm* p = PlotPopupOf(plot, k);
  if (!p) return;
  // The value packs the menu above the item: menu 210, item 11 gives 210 * 256 + 11 = 53771. This
  // comes before PlotColorOf, which tests the menu.
  oInitPopup(p, menu, (menu << 8) | item);
  if (oColor* c = PlotColorOf(plot, k)) oUnpackColor(c, p->value);
}

Obj** NewSheetPlot(unsigned char type, Obj** vector, Obj** range1, Obj** range2, Obj** expr, int r) {
  Obj** plot = NewPlotRecord(type);
  // Points, not intervals: r = 3 gives 8 intervals and 9 cells a side.
  const int32_t side = (1 << std::clamp(r, 0, kMaxResolution)) + 1;
  Slot(plot, 0).obj = NewSheetCache(side, side);
  SetObj(plot, 1, vector);
  SetObj(plot, 2, range1);
  SetObj(plot, 3, range2);
  SetObj(plot, 4, expr);
  return plot;
}

Obj** GraphOfPlot(Obj** plot) {
  // The search starts at the plot itself and stops at the innermost graph.
  for (Obj** p = plot; p; p = (*p)->parent)
    if ((*p)->type == 'G' || (*p)->type == 'Z') return p;
  return nullptr;
}

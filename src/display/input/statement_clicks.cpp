// Clicks on the pop-ups that statements draw inside themselves: declarations, independence
// declarations, rules, graphs and the plot statements of graphs; the colour picker behind a
// colour pop-up's other-colour item.
#include <cstdint>
#include <string>

#include "display/commands/commands.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/input/hit_test.h"
#include "display/statements/invalidation.h"
#include "display/statement_body_services.h"
#include "display/input/statement_clicks.h"
#include "display/input/typing.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/colors.h"
#include "notebook/file/notebook.h"
#include "notebook/file/statements.h"
#include "shell/files/file_types.h"
#include "shell/menus/menus.h"
#include "shell/windows/pane.h"

namespace {

// Takes a press inside a statement to the operand or pop-up under it, then carries out what a
// changed pop-up means. InstallStatementClicks enters the handlers in ClickMsg by type letter;
// they offer the press to operands before pop-ups and fall back on the statement's own area.
// ClickPropPopup runs one pop-up and leaves its former code in savemenuid, which GetMenuColor
// needs when the picker is cancelled, so no other pop-up may run between the two. Plots and graphs
// are reached through gStatementBodyServices, whose entries may be null and are tested before each
// call.
constexpr int kColorMenu = 210, kOtherColorItem = 19;
constexpr int kColorPrompt = 299;
constexpr int kPlotResMenu = 201, kColorMappingMenu = 188, kMeshMenu = 186, kOpticalMenu = 185;
constexpr int kCustomMappingMenu = 189, kDirectMappingsMenu = 190;

// The code of the pop-up item current before the last pop-up click.
int32_t savemenuid = 0;

// Menu in the high bits, item in the low byte: menu 210, item 19 gives 53779. An item above 255
// would spill into the menu number.
int32_t Code(int menu, int item) { return menu << 8 | item; }
bool IsOtherColor(const popm* p) { return p->code == Code(kColorMenu, kOtherColorItem); }

// ---- Plot statements ----

Obj** GraphOf(Obj** plot) {
  // Starts at the parent, so the nearest enclosing graph is found; null when the plot stands
  // outside one.
  for (Obj** h = Parent(plot); h; h = Parent(h))
    if (TypeOfObj(h) == 'G' || TypeOfObj(h) == 'Z') return h;
  return nullptr;
}

// Pop-ups are numbered from 1 without gaps: the loops over k stop at the first null.
popm* PlotPopup(Obj** plot, int k) {
  return gStatementBodyServices.PlotPopup ? gStatementBodyServices.PlotPopup(plot, k) : nullptr;
}

// Returns 0 for a menu the plot does not have, which callers can test as false because numbering
// starts at 1.
int FindPopup(Obj** plot, int menu) {
  for (int k = 1; popm* p = PlotPopup(plot, k); ++k)
    if (p->menu == menu) return k;
  return 0;
}

void ColourInto(Obj** plot, int k, popm* p) {
  oColor* c = gStatementBodyServices.PlotColor ? gStatementBodyServices.PlotColor(plot, k) : nullptr;
  if (c) GetMenuColor(p, c);
}

// With an empty zone, ClickPropPopup's width test fails, so the pop-up can no longer be hit.
void Hide(popm* p) { p->zone = oZone{}; }

// A contour plot's resolution pop-up: value 1 the graph's own resolution, v for 11 - v.
void ReResolve(Obj** plot, int32_t before, int32_t after) {
  Obj** graph = GraphOf(plot);
  const int own = graph && gStatementBodyServices.GraphResolution ? gStatementBodyServices.GraphResolution(graph) : 0;
  // Puts both kinds of value on one scale. With a graph resolution of 5, value 1 becomes 6; going
  // from 1 to 3 gives k = -3, so the loop takes three steps of +1, from resolution 5 to 8.
  auto level = [own](int32_t v) { return v == 1 ? 11 - own : v; };
  const int k = level(after) - level(before);
  for (int i = 0; i < (k < 0 ? -k : k); ++i) {
    PChangeObj(plot);
    if (gStatementBodyServices.ResolveSurfacePlot) gStatementBodyServices.ResolveSurfacePlot(plot, k > 0 ? -1 : 1);
  }
  // Also reached when k is 0, so a switch from the graph's own resolution to an equal explicit one
  // is still recorded.
  PChangeObj(plot);
}

// A surface's colour mapping changed: its two colour pop-ups (after the mapping's) are reset.
void ResetMapping(Obj** plot, int mapping) {
  popm* first = PlotPopup(plot, mapping + 1);
  popm* second = PlotPopup(plot, mapping + 2);
  // A plot that lacks either colour pop-up has nothing to reset, but the changed mapping must
  // still be recorded.
  if (!first || !second) return PChangeObj(plot);
  switch (PlotPopup(plot, mapping)->value) {
    case 1:
      // The pop-up gets its new item before ColourInto, which reads the colour from the item now
      // current.
      oInitPopup(first, kColorMenu, Code(kColorMenu, 1));
      ColourInto(plot, mapping + 1, first);
      Hide(second);
      break;
    case 2:
      oInitPopup(first, kColorMenu, Code(kColorMenu, 4));
      ColourInto(plot, mapping + 1, first);
      oInitPopup(second, kColorMenu, Code(kColorMenu, 1));
      ColourInto(plot, mapping + 2, second);
      break;
    case 3:
      oInitPopup(first, kCustomMappingMenu, Code(kCustomMappingMenu, 3));
      Hide(second);
      break;
    case 5: Hide(first); Hide(second); break;
    case 6:
      oInitPopup(first, kDirectMappingsMenu, Code(kDirectMappingsMenu, 1));
      Hide(second);
      break;
    default: break;
  }
  PChangeObj(plot);
}

// What a changed pop-up k of a plot does.
void PlotPopupChanged(Obj** plot, int k, popm* p, int32_t before) {
  const bool surface = TypeOfObj(plot) == 'D';
  // The value before the click is passed along because the plot is resolved in steps from the old
  // level to the new one.
  if (p->menu == kPlotResMenu && TypeOfObj(plot) == 'O') return ReResolve(plot, before, p->value);
  // Mesh and optical changes take the redraw path: the statement is laid out and the enclosing
  // graph redrawn, without PChangeObj.
  if (surface && (p->menu == kMeshMenu || p->menu == kOpticalMenu)) {
    ChangeNotebook();
    DisplayDeSizeNDraw(plot);
    if (Obj** graph = GraphOf(plot); graph && gStatementBodyServices.RedrawGraph) gStatementBodyServices.RedrawGraph(graph);
    return;
  }
  if (surface && p->menu == kColorMappingMenu) return ResetMapping(plot, k);
  // The colour is stored before PChangeObj, so that whatever follows the change finds the new
  // colour in the plot.
  if (p->menu == kColorMenu) ColourInto(plot, k, p);
  PChangeObj(plot);
}

// The operand slots of each plot statement tried before its pop-ups.
struct PlotSlots {
  char type;
  int first, last;
};
// The type letters here are those registered for cPlot; a new plot type needs both a row and a
// registration, or its operands are never offered the press.
constexpr PlotSlots kPlotSlots[] = {{'L', 1, 2}, {'Y', 1, 2}, {'X', 1, 3}, {'S', 1, 3},
                                    {'R', 1, 4}, {'F', 1, 3}, {'O', 1, 4}, {'D', 1, 4}};

void cPlot(Obj** plot, oPoint* press, oPoint* now, Sel* result) {
  const unsigned char t = TypeOfObj(plot);
  for (const PlotSlots& row : kPlotSlots) {
    if (row.type != t) continue;
    int last = row.last;
    // A surface coloured by height has no colour-function operand.
    if (t == 'D')
      if (const int m = FindPopup(plot, kColorMappingMenu); m && PlotPopup(plot, m)->value == 1) last = 3;
    for (int i = row.first; i <= last; ++i)
      if (ClickChild(plot, i, press, now, result)) return;
  }
  for (int k = 1; popm* p = PlotPopup(plot, k); ++k) {
    // Read before the click, since running the pop-up can overwrite the value and ReResolve needs
    // the old one.
    const int32_t before = p->value;
    bool changed = false;
    if (!ClickPropPopup(p, press, &changed)) continue;
    TakeClick(result);
    if (changed) PlotPopupChanged(plot, k, p, before);
    return;
  }
  ClickStatementArea(plot, press, now, result, true);
}

// ---- Declarations, independence declarations, rules ----

// One pop-up of a statement after its child: a change records the statement.
template <popm& (*Popup)(Obj**), int Child>
void cOnePopup(Obj** s, oPoint* press, oPoint* now, Sel* result) {
  // Child is the last operand slot tried, inclusive: independence declarations offer slot 0, rules
  // slots 0 and 1.
  for (int i = 0; i <= Child; ++i)
    if (ClickChild(s, i, press, now, result)) return;
  bool changed = false;
  if (!ClickPropPopup(&Popup(s), press, &changed)) return ClickStatementArea(s, press, now, result, true);
  TakeClick(result);
  if (changed) PChangeObj(s);
}

popm& IndependencePopup(Obj** s) { return IndepFieldsOf(s).kind; }

void cVarDef(Obj** s, oPoint* press, oPoint* now, Sel* result) { ClickVarDef(s, press, now, result, true); }

// ---- Graphs ----

constexpr int kAnimationSpeedMenu = 196, kAnimationUpToMenu = 197, kAspectRatioMenu = 184;
constexpr int kCroppingMenu = 183, kPerspectiveMenu = 182;

popm* GraphPopup(Obj** g, int menu) {
  return gStatementBodyServices.GraphPopup ? gStatementBodyServices.GraphPopup(g, menu) : nullptr;
}

// Runs the graph's pop-up of menu when it is shown; true when it was hit and changed.
bool GraphPopupChanged(Obj** g, int menu, oPoint* press) {
  // The terms run in order: a pop-up that is not shown is never clicked, and changed is read only
  // after ClickPropPopup has set it.
  popm* p = GraphPopup(g, menu);
  bool changed = false;
  return p && ClickPropPopup(p, press, &changed) && changed;
}

// A change of the graph's shape is the user's, for as long as the graph is laid out again.
class FromUserScope {
 public:
  // Both flags are saved here and put back by the destructor, so an early return or an exception
  // during layout cannot leave them altered.
  FromUserScope() : file_(FromFile), keyboard_(FromKeyboard) {
    FromFile = false;
    FromKeyboard = true;
  }
  ~FromUserScope() {
    FromFile = file_;
    FromKeyboard = keyboard_;
  }
  FromUserScope(const FromUserScope&) = delete;
  FromUserScope& operator=(const FromUserScope&) = delete;

 private:
  bool file_, keyboard_;
};

// Rows and panel pop-ups come first, then the icon square, which acts as the statement's area.
// What remains belongs to the picture, and the click is taken even when no ClickGraph service is
// installed.
void cGraph(Obj** g, oPoint* press, oPoint* now, Sel* result) {
  if (ClickGraphRows(g, press, now, result)) return;
  if (InGraphIcon(press)) return ClickStatementArea(g, press, now, result, true);
  TakeClick(result);
  if (gStatementBodyServices.ClickGraph) gStatementBodyServices.ClickGraph(g, press);
}

}  // namespace

// Both pop-ups are given the press before either result is acted on. A changed class only records
// the statement and may lay the notebook out again; a changed behaviour also sets the class, may
// fill in the name, and recompiles.
void ClickVarDef(Obj** s, oPoint* press, oPoint* now, Sel* result, bool relayOut) {
  if (ClickChild(s, 0, press, now, result)) return;
  VarDefFields& f = VarFields(s);
  // A name that stands for a predefined function keeps its class.
  const bool predefined = f.behavior.value != 0;
  if (predefined)
    for (int item = 1; item <= 5; ++item) oEnableMenu(Code(kKindMenu, item), f.kind.code == Code(kKindMenu, item));
  bool classChanged = false, behaviourChanged = false;
  const bool classHit = ClickPropPopup(&f.kind, press, &classChanged);
  if (predefined)
    for (int item = 1; item <= 5; ++item) oEnableMenu(Code(kKindMenu, item), 1);
  // The class items have been enabled again by now. They are switched by menu code, not by pop-up,
  // so they would otherwise stay disabled for the next declaration.
  const bool behaviourHit = ClickPropPopup(&f.behavior, press, &behaviourChanged);
  if (!classHit && !behaviourHit) return ClickStatementArea(s, press, now, result, true);
  TakeClick(result);
  if (classChanged) {
    PChangeObj(s);
    if (relayOut && ActiveNotebook) DeSizeNotebook(ActiveNotebook);
  }
  if (behaviourChanged) {
    SetVarDefClass(s);
    const int32_t id = f.behavior.value;
    Obj** name = SubObj(s, 0);
    // Only a name still left as a placeholder is filled in from the chosen function; a name
    // already typed is kept. The ids 0, 1023 and -1 supply no name.
    if (TypeOfObj(name) == '?' && id != 0 && id != 1023 && id != -1) SetMe(name, NewSym(IDToShortName(id).c_str()));
    PChangeObj(s);
    // Compiling comes last so that it works on the new class and name.
    if (MainTheory) Compile(MainTheory);
  }
}

bool ClickGraphRows(Obj** g, oPoint* press, oPoint* now, Sel* result) {
  // The presence of one pop-up stands for its whole row or panel: the speed pop-up for the
  // animation row, the aspect ratio pop-up for the details.
  const bool animation = GraphPopup(g, kAnimationSpeedMenu) != nullptr;
  const bool details = GraphPopup(g, kAspectRatioMenu) != nullptr;
  if (animation || details)
    for (int i = FirstSubObj(g); i < (*g)->count; ++i)
      if (ClickChild(g, i, press, now, result)) return true;
  if (animation && GraphPopupChanged(g, kAnimationSpeedMenu, press)) {
    TakeClick(result);
    DisplayDeSizeNDraw(g);
    return true;
  }
  if (animation && GraphPopupChanged(g, kAnimationUpToMenu, press)) {
    TakeClick(result);
    if (gStatementBodyServices.FixAnimation) gStatementBodyServices.FixAnimation(g);
    PChangeObj(g);
    return true;
  }
  if (details && GraphPopupChanged(g, kAspectRatioMenu, press)) {
    TakeClick(result);
    PChangeObj(g);
    return true;
  }
  if (details && (GraphPopupChanged(g, kCroppingMenu, press) || GraphPopupChanged(g, kPerspectiveMenu, press))) {
    TakeClick(result);
    // Declared before the layout and alive until the return, so layout, redraw and ChangeNotebook
    // all run as the user's action.
    FromUserScope user;
    DisplayDeSizeObj(g);
    if (gStatementBodyServices.RedrawGraph) gStatementBodyServices.RedrawGraph(g);
    ChangeNotebook();
    return true;
  }
  return false;
}

// Only the right and bottom edges are tested, so the press must already lie in the graph's zone.
// The bounds are exclusive: with left 100 and an icon size of 16, x = 115 is inside and 116 is
// not.
bool InGraphIcon(const oPoint* press) { return press->x < tWhere.left + dIconSize && press->y < tWhere.top + dIconSize; }

bool ClickPropPopup(popm* p, oPoint* at, bool* changed) {
  // Saved before the click replaces the code; each call overwrites it, even for a hidden pop-up.
  savemenuid = p->code;
  int r = 0;
  if (p->zone.right > p->zone.left) {
    if (ActiveView) r = oClickPopup(p, at, ActiveView, dSmallFont, tWhere.left, tWhere.top);
    else r = mClickPopup(p, *at, tWhere.left, tWhere.top, nullptr);
  }
  *changed = r == 2;
  // Choosing the other colour always asks for a colour, even when it was the current item.
  if (p->menu == kColorMenu && IsOtherColor(p)) *changed = r != 0;
  // A result of 0 is a miss, 2 a new choice, and another nonzero value a hit that kept the current
  // item.
  return r != 0;
}

void GetMenuColor(popm* p, oColor* colour) {
  if (!IsOtherColor(p)) return oUnpackColor(colour, p->value);
  // Multiplying by 257 repeats the byte in both halves: 128 becomes 0x8080 and 255 becomes 65535.
  // The shift by 8 afterwards gives the same byte back, so an untouched colour survives exactly.
  uint16_t rgb[3] = {static_cast<uint16_t>(colour->r * 257), static_cast<uint16_t>(colour->g * 257),
                     static_cast<uint16_t>(colour->b * 257)};
  if (oColorWheelDialog(oGetString(kColorPrompt).c_str(), rgb)) {
    *colour = oColor{static_cast<uint8_t>(rgb[0] >> 8), static_cast<uint8_t>(rgb[1] >> 8),
                     static_cast<uint8_t>(rgb[2] >> 8), 0xFF};
    return;
  }
  // Back on the item it had; it stays where it is drawn.
  const oZone zone = p->zone;
  oInitPopup(p, kColorMenu, savemenuid);
  p->zone = zone;
}

void InstallStatementClicks() {
  // The type letter selects the handler. Plots share one, which tells them apart again by
  // TypeOfObj, and G and Z share the graph handler just as GraphOf accepts both.
  ClickMsg.Register('V', cVarDef);
  ClickMsg.Register('I', cOnePopup<IndependencePopup, 0>);
  ClickMsg.Register('H', cOnePopup<RulePopup, 1>);
  ClickMsg.Register("LYXSRFOD", cPlot);
  ClickMsg.Register("GZ", cGraph);
}

// Menu state and preference application: enables, ticks, key bindings, Clarify and the toggles.
#include "display/commands/menu_state.h"

#include <algorithm>

#include "display/commands/commands.h"
#include "display/statements/comment_view.h"
#include "display/graph_display_services.h"
#include "display/statements/invalidation.h"
#include "display/input/keys.h"
#include "display/input/typing.h"
#include "display/window/notebook_view.h"
#include "display/window/pixel_cache.h"
#include "display/commands/pref_fields.h"
#include "display/commands/undo_steps.h"
#include "editor/editor_services.h"
#include "editor/encoding/expr_picture.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/modes.h"
#include "engine/conclusions/replay.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/interaction/undo.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ps_services.h"
#include "notebook/comments/copy_paste.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "shell/neighbour_services.h"
#include "shell/palette/palette.h"

oGraphDisplayServices gGraphDisplay;

namespace {

constexpr long Item(int menu, int item) { return (static_cast<long>(menu) << 8) | item; }

// The whole menus and the items a notebook window enables, in the order they are set.
constexpr long kNotebookMenus[] = {136, 156, 144, 0x8105, 0x8107, 0x8108, 0x8109, 0x810B, 0x810A, 0x810F,
                                   0x810E, 0x8201, 0x8203, 0x8204, 0x8205, 0x8207, 0x8208, 0x8209, 0x820B,
                                   0x820D, 0x820E, 0x820F, 0x8212};

// The items that act on the selection, as ranges of items of a menu: Cut, Copy, Copy as Text and
// as Picture, Clear; Select In, Out, Next and Statement; Move Left and Right; the manipulations of
// menu 144 and its submenus of rearranging, factoring, numbers, the square, solving, calculus and
// inequalities; the numeric commands on a table or equation; Make Independent, Remove Dependants,
// Divert Cascade; Define and Undefine.
struct ItemRange {
  short menu, first, last;
};
constexpr ItemRange kNeedSelection[] = {{130, 3, 6},   {130, 9, 9},   {131, 1, 3},  {131, 5, 5},  {140, 6, 7},
                                        {144, 1, 5},   {144, 7, 13},  {145, 1, 10}, {146, 1, 3},  {147, 1, 16},
                                        {148, 1, 1},   {149, 1, 3},   {150, 1, 6},  {151, 1, 5},  {152, 3, 5},
                                        {153, 3, 5},   {154, 1, 2}};

// Paste in the Edit menu and in the expression and comment context menus.
constexpr long kPasteItems[] = {Item(130, 8), Item(229, 5), Item(237, 5)};

struct Tick {
  long item;
  bool (*on)(Prefs&);
};

// Each menu item that shows a preference, and when it is ticked.
constexpr Tick kTicks[] = {
    {0x810A, [](Prefs& p) { return pref::autoSave(p) != 0; }},
    {0x8701, [](Prefs& p) { return pref::linearNotation(p) != 0; }},
    {0x8703, [](Prefs& p) { return pref::autoCompute(p) != 0; }},
    {0x8704, [](Prefs& p) { return pref::prefMenu135Item4(p) != 0; }},
    {0x8705, [](Prefs& p) { return pref::symbolFontInUse(p) != 0; }},
    {0x9A03, [](Prefs& p) { return pref::prefMenu154Item3(p) != 0; }},
    {0x8809, [](Prefs& p) { return pref::showSteps(p) != 0; }},
    {0x880A, [](Prefs& p) { return pref::rulerMode(p) != 0; }},
    {0x8A01, [](Prefs& p) { return pref::paletteNumber(p) == 1; }},
    {0x8A02, [](Prefs& p) { return pref::paletteNumber(p) == 2; }},
    {0x8E01, [](Prefs& p) { return pref::iconMode(p) == 3; }},
    {0x8E02, [](Prefs& p) { return pref::iconMode(p) == 4; }},
    {0x8E03, [](Prefs& p) { return pref::iconMode(p) == 2; }},
    {0x8E04, [](Prefs& p) { return pref::iconMode(p) == 0; }},
    {0x9B01, [](Prefs& p) { return pref::autoSimplify(p) != 0; }},
    {0x9B02, [](Prefs& p) { return pref::autoCasing(p) != 0; }},
    {0x9B03, [](Prefs& p) { return pref::collapseLarge(p) != 0; }},
    {0x9902, [](Prefs& p) { return pref::autoReManipulate(p) != 0; }},
    {0xA202, [](Prefs& p) { return pref::graphsManual(p) == 0; }},
    {0x9D1D, [](Prefs& p) { return pref::implicitOff(p) != 0; }},
    {0x9E17, [](Prefs& p) { return pref::implicitOff(p) != 0; }},
};

// The precision items of menu 139: items 1 to 8 for 1 to 8 digits, 9 for 10, 10 for 15.
constexpr int kPrecisionDigits[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 15};

// Return, Enter, Shift-Return and Shift-Enter in the keystroke table.
constexpr int kBoundKeys[4] = {0x10D, 0x103, 0x14D, 0x143};
constexpr int kEnterKeyMenu = 221;

void SetTicks(Prefs& p) {
  for (const Tick& t : kTicks) oCheckMenu(t.item, t.on(p) ? 1 : 0);
  for (int i = 0; i < 10; ++i) oCheckMenu(Item(139, i + 1), pref::precision(p) == kPrecisionDigits[i] ? 1 : 0);
  const bool implicitOn = pref::implicitOff(p) == 0;
  oEnableMenu(0x9D15, implicitOn);
  oEnableMenu(0x9E0F, implicitOn);
  const bool hasPassword = ActiveNotebook && !ActiveNotebook->passwordVerifier.empty();
  const bool locked = ActiveNotebook && ActiveNotebook->locked;
  oEnableMenu(0x8F02, !hasPassword);
  oEnableMenu(0x8F03, hasPassword && !locked);
  oEnableMenu(0x8F04, locked);
}

void DeDrawAllGraphs() {
  if (ActiveNotebook && gGraphDisplay.DeDrawAllGraphs) gGraphDisplay.DeDrawAllGraphs(ActiveNotebook);
}

void DeQualifyAllGraphs() {
  if (MainTheory && gGraphDisplay.DeQualifyAllGraphs) gGraphDisplay.DeQualifyAllGraphs(MainTheory);
}

void ReLayOut() {
  if (!ActiveNotebook) return;
  DeSizeNotebook(ActiveNotebook);
  ScrollToCurrentSel();
}

template <class Field>
void Toggle(Field& field) {
  field = field ? 0 : 1;
  PrefsEdited();
}

void ToggleTypingOption(long item, long) {
  if (item == 3) Toggle(pref::autoCompute(*ThePrefs));
  else Toggle(pref::prefMenu135Item4(*ThePrefs));
}

// Drawing graphs by hand or by themselves changes no picture: a graph whose picture is kept still
// shows it; the notebook is only painted again, so that a graph without one is crossed out or waits
// to be drawn.
void ToggleGraphsByHand(long, long) {
  uint8_t& byHand = pref::graphsManual(*ThePrefs);
  byHand = byHand ? 0 : 1;
  if (ActiveNotebook) DeDrawNotebook(ActiveNotebook);
  ChangeNotebook();
  ActualizePrefs();
}

void ToggleReManipulate(long, long) {
  Toggle(pref::autoReManipulate(*ThePrefs));
  if (pref::autoReManipulate(*ThePrefs)) DoReManipulateAll();
}

// The program's own symbol font: the notebook's switch, as reading it from a file sets it.
void ToggleSymbolFont(long, long) {
  uint8_t& on = pref::symbolFontInUse(*ThePrefs);
  on = on ? 0 : 1;
  oUseTessark = on;
  PrefsEdited();
}

// Implicit plots on or off: every graph is computed again.
void ToggleImplicitPlots(long, long) {
  Toggle(pref::implicitOff(*ThePrefs));
  DeQualifyAllGraphs();
}

// Menu toggles run only while a notebook is active (the menu table sees to it).
template <uint8_t& (*F)(Prefs&)>
void ToggleField(long, long) {
  Toggle(F(*ThePrefs));
}

}  // namespace

void AdjustMenusToSelection() {
  const bool selected = ActiveNotebook && (TheSelection[0].object || CommentBeingEdited());
  for (const ItemRange& r : kNeedSelection)
    for (short item = r.first; item <= r.last; ++item) oEnableMenu(Item(r.menu, item), selected ? 1 : 0);
  const bool paste = ActiveNotebook && ClipboardCanBePasted();
  for (long item : kPasteItems) oEnableMenu(item, paste ? 1 : 0);
  oEnableMenu(Item(156, 6), gGraphDisplay.AnimationToStop && gGraphDisplay.AnimationToStop() ? 1 : 0);
  ShowUndoInMenu();
}

bool MenuItemNeedsSelection(short menu, short item) {
  for (const ItemRange& r : kNeedSelection)
    if (r.menu == menu && item >= r.first && item <= r.last) return true;
  return false;
}

void NBMenuEnable(bool enable, oAdHocCallback callback, void* data) {
  for (long code : kNotebookMenus) oEnableMenu(code, enable ? 1 : 0);
  if (callback) oSetCheckMenuItem(0x8802, callback, data, enable ? 1 : 0);
}

int BoundKeyCommand(const Prefs& prefs, int slot) {
  const int wanted = prefs.keyBindings[slot];
  int32_t value = 0;
  for (int item = 1; mMenuTableValue(kEnterKeyMenu, item, &value); ++item)
    if (value == wanted && value != kMenuTableSeparator && value != kMenuTableSubmenu) return wanted;
  return kDefaultKeyBindings[slot];
}

void ApplyKeyBindings(const Prefs& prefs) {
  for (int i = 0; i < 4; ++i) KeystrokeCommands[kBoundKeys[i]] = BoundKeyCommand(prefs, i);
}

void ActualizePrefs() {
  if (!ThePrefs) return;
  if (ActiveNotebook) SetTicks(*ThePrefs);
  Fortranish = pref::linearNotation(*ThePrefs) != 0;
  gDisplayPrecision = pref::precision(*ThePrefs);
  gMinusSubtracts = (pref::keyOptions(*ThePrefs) & 1) != 0;
  ApplyKeyBindings(*ThePrefs);
  PostScriptInPict = pref::postScriptInPict(*ThePrefs) != 0;
  // The palette shows the design the notebook's preference names.
  ActualizePalette();
}

void PrefsChanged() {
  if (!ActiveNotebook || !ThePrefs) return;
  AutoSimplifyMode = pref::autoSimplify(*ThePrefs);
  AutoCasingMode = pref::autoCasing(*ThePrefs);
  ReLayOut();
  if (gNeighbours.InvalidatePalette) gNeighbours.InvalidatePalette();
  DeDrawAllGraphs();
  ActualizePrefs();
  DrawToggleModeButtons();
}

void ActivatePrefs() {
  // Making the notebook active set its modes; its own-symbol-font switch is put back here.
  if (ThePrefs) oUseTessark = pref::symbolFontInUse(*ThePrefs);
  ActualizePrefs();
  DrawToggleModeButtons();
}

void PrefsEdited() {
  PrefsChanged();
  ChangeNotebook();
}

void DoClarify() {
  if (!ActiveNotebook) return;
  DeQualifyAllGraphs();
  FlushPixCaches();
  HiliteSel(false);
  ForceReCompile();
  ReLayOut();
  DePixNotebook(ActiveNotebook);
  HiliteSel(true);
  ResetUndo();
}

void DoSetPrecision(int digits) {
  if (!ThePrefs) return;
  // The code 0x7540 asks for 0 digits, which the notebook file could not read back.
  pref::precision(*ThePrefs) = std::clamp(digits, 1, 15);
  ReLayOut();
  ChangeNotebook();
  ActualizePrefs();
}

void DoShowSteps() {
  if (!ThePrefs) return;
  Toggle(pref::showSteps(*ThePrefs));
}

void DoShowIcons(int mode) {
  if (!ThePrefs) return;
  pref::iconMode(*ThePrefs) = mode;
  PrefsEdited();
}

void FlipRulerMode() {
  if (!ThePrefs) return;
  uint8_t& ruler = pref::rulerMode(*ThePrefs);
  ruler = ruler ? 0 : 1;
  ReLayOut();
  ChangeNotebook();
  ActualizePrefs();
  DrawToggleModeButtons();
}

void EnableNotebookMenus(bool on) { NBMenuEnable(on, nullptr, nullptr); }

bool AutoReManipulatePref() { return !ThePrefs || pref::autoReManipulate(*ThePrefs) != 0; }

bool LiveUpdatingPref() { return !ThePrefs || pref::autoCompute(*ThePrefs) != 0; }

int PrintFontEmbeddingPref() { return ThePrefs ? static_cast<int>(pref::printFontEmbedding(*ThePrefs)) : -1; }

int PrintFontNamingPref() { return ThePrefs ? static_cast<int>(pref::printFontNaming(*ThePrefs)) : -1; }

void InstallMenuState() {
  struct Row {
    const char* name;
    oCommandAction action;
  };
  static constexpr Row kActions[] = {
      {"DoClarify", [](long, long) { DoClarify(); }},
      {"DoSetPrecision", [](long digits, long) { DoSetPrecision(static_cast<int>(digits)); }},
      {"DoShowSteps", [](long, long) { DoShowSteps(); }},
      {"DoShowIcons", [](long mode, long) { DoShowIcons(static_cast<int>(mode)); }},
      {"FlipRulerMode", [](long, long) { FlipRulerMode(); }},
      {"ToggleFortranish", ToggleField<pref::linearNotation>},
      {"ToggleTypingOption", ToggleTypingOption},
      {"ToggleSymbolFont", ToggleSymbolFont},
      {"ToggleReManipulate", ToggleReManipulate},
      {"ToggleDefinitionOption", ToggleField<pref::prefMenu154Item3>},
      {"ToggleAutomationOption", ToggleField<pref::collapseLarge>},
      {"ToggleGraphOption", ToggleGraphsByHand},
      {"ToggleImplicitPlots", ToggleImplicitPlots},
  };
  for (const Row& r : kActions) SetCommandAction(r.name, r.action);
}

// The menu-command table of the menu bar's menus and the dispatch of a menu choice.
#include "display/commands/menu_commands.h"

#include "display/commands/commands.h"
#include "display/commands/menu_state.h"
#include "display/statements/comment_view.h"
#include "engine/conclusions/manipulate.h"
#include "display/commands/undo_steps.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/selection.h"
#include "foundation/interaction/undo.h"
#include "notebook/file/prefs.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menus.h"

namespace {

// A menu choice travels as a menu and item pair: genMenu looks it up with MenuAction, which scans
// a constant table of these rows, and hands the action found to Run, which picks the dispatcher by
// the action's kind. The table holds only names, codes and numbers, so actions are bound at run
// time, for example those InstallMenuState registers through SetCommandAction. genMenu wraps the
// run with the selection check, the undo bookkeeping and the error path, so a choice should enter
// there rather than at Run.
struct MenuRow {
  // Together the two numbers are the lookup key. The menu number is signed because the Help menu's
  // is negative (-16490), and item numbers start at 1.
  short menu, item;
  oMenuAction action;
};

// The code goes to tUserCommand as it stands. The name stays null, so a command must not be sent
// through RunCommandAction.
constexpr oMenuAction Cmd(int code) { return {oMenuKind::kCommand, code, nullptr, 0, 0}; }
// The name must match, letter for letter, the one the action is registered under, since nothing
// ties the two together at compile time. Only the pointer is kept, so pass a string literal or
// other text that lives as long as the program.
constexpr oMenuAction Call(const char* name, long a = 0, long b = 0) { return {oMenuKind::kCall, 0, name, a, b}; }
// Runs only while a notebook is active (preference toggles, the palette choice).
constexpr oMenuAction Toggle(const char* name, long a = 0) { return {oMenuKind::kToggle, 0, name, a, 0}; }
// The key takes the place of an action name here. Run passes it on as an argument and supplies the
// action's name itself.
constexpr oMenuAction Web(const char* key) { return {oMenuKind::kWeb, 0, key, 0, 0}; }
// Both numbers reach the one DoNewGraphStuff action unchanged as its two arguments, so Graph(2,
// 129) arrives as 2 and 129. As a plain call it is not held back when ThePrefs is null.
constexpr oMenuAction Graph(long major, long minor) { return Call("DoNewGraphStuff", major, minor); }
// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7, so Rgb(255, 109, 0) gives
// 0xFF6D00. Nothing is masked: each part must lie in 0 to 255 or it spills into its neighbour.
constexpr long Rgb(long r, long g, long b) { return (r << 16) | (g << 8) | b; }

// Renumbering an item here also means changing menu_state.cpp, which names the same items in its
// tick, enable and selection tables. The precision rows must agree with kPrecisionDigits: item 9
// sets 10 digits and item 10 sets 15, and the tick follows that list. Likewise the icon items 1 to
// 4 pass 3, 4, 2 and 0, the modes their ticks test for.
constexpr MenuRow kRows[] = {
    // File.
    {129, 1, Cmd(0x7566)}, {129, 3, Cmd(0x7560)}, {129, 4, Cmd(0x7561)}, {129, 5, Cmd(0x7562)},
    {129, 7, Cmd(0x7563)}, {129, 8, Cmd(0x7568)}, {129, 9, Cmd(0x7569)}, {129, 10, Call("DoAutoSave")},
    {129, 11, Cmd(0x7567)}, {129, 13, Call("DoPageSetup")}, {129, 14, Cmd(0x7564)},
    {129, 15, Call("DoPrintPrefsDialog")}, {129, 17, Cmd(0x7565)},
    // Edit.
    {130, 1, Cmd(0x6111)}, {130, 2, Cmd(0x6112)}, {130, 3, Cmd(0x6113)}, {130, 4, Cmd(0x6114)}, {130, 5, Cmd(0x6124)},
    {130, 6, Cmd(0x6125)}, {130, 7, Call("DoCopyHTMLEmbedder")}, {130, 8, Cmd(0x6115)}, {130, 9, Cmd(0x6116)},
    {130, 13, Cmd(0x6400)}, {130, 19, Call("DoEditStarters")},
    // Selection.
    {131, 1, Cmd(0x6300)}, {131, 2, Cmd(0x6301)}, {131, 3, Cmd(0x6304)}, {131, 4, Cmd(0x6306)}, {131, 5, Cmd(0x6302)},
    // Comment style.
    {132, 1, Call("SetComStyle", 3)}, {132, 3, Call("SetComStyle", 4)}, {132, 4, Call("SetComStyle", 5)},
    {132, 5, Call("SetComStyle", 12)},
    // Comment text colour.
    {133, 1, Call("SetComColor", Rgb(255, 255, 255))}, {133, 2, Call("SetComColor", Rgb(182, 182, 182))},
    {133, 3, Call("SetComColor", Rgb(73, 73, 73))}, {133, 4, Call("SetComColor", Rgb(0, 0, 0))},
    {133, 6, Call("SetComColor", Rgb(255, 0, 0))}, {133, 7, Call("SetComColor", Rgb(255, 109, 0))},
    {133, 8, Call("SetComColor", Rgb(255, 255, 0))}, {133, 9, Call("SetComColor", Rgb(0, 255, 0))},
    {133, 10, Call("SetComColor", Rgb(0, 255, 255))}, {133, 11, Call("SetComColor", Rgb(0, 0, 255))},
    {133, 12, Call("SetComColor", Rgb(145, 0, 255))}, {133, 13, Call("SetComColor", Rgb(255, 0, 255))},
    {133, 15, Call("SetComColor", Rgb(255, 182, 36))}, {133, 16, Call("SetComColor", Rgb(109, 36, 0))},
    {133, 18, Call("SetOtherComColor")},
    // Comment background colour.
    {134, 1, Call("SetComBGColor", Rgb(255, 255, 255))}, {134, 2, Call("SetComBGColor", Rgb(182, 182, 182))},
    {134, 3, Call("SetComBGColor", Rgb(73, 73, 73))}, {134, 4, Call("SetComBGColor", Rgb(0, 0, 0))},
    {134, 6, Call("SetComBGColor", Rgb(255, 0, 0))}, {134, 7, Call("SetComBGColor", Rgb(255, 109, 0))},
    {134, 8, Call("SetComBGColor", Rgb(255, 255, 0))}, {134, 9, Call("SetComBGColor", Rgb(0, 255, 0))},
    {134, 10, Call("SetComBGColor", Rgb(0, 255, 255))}, {134, 11, Call("SetComBGColor", Rgb(0, 0, 255))},
    {134, 12, Call("SetComBGColor", Rgb(145, 0, 255))}, {134, 13, Call("SetComBGColor", Rgb(255, 0, 255))},
    {134, 15, Call("SetComBGColor", Rgb(255, 182, 36))}, {134, 16, Call("SetComBGColor", Rgb(109, 36, 0))},
    {134, 18, Call("SetOtherComBGColor")},
    // Typing options.
    {135, 1, Toggle("ToggleFortranish")}, {135, 2, Call("DoEnterKeyPrefs")}, {135, 3, Toggle("ToggleTypingOption", 3)},
    {135, 4, Toggle("ToggleTypingOption", 4)}, {135, 5, Toggle("ToggleSymbolFont")},
    // Notebook.
    {136, 1, Cmd(0x7502)}, {136, 9, Call("DoShowSteps")}, {136, 10, Call("FlipRulerMode")}, {136, 13, Cmd(0x7507)},
    {136, 14, Call("DoNotebookInfo")},
    // Palette choice.
    {138, 1, Toggle("SetActivePalette", 1)}, {138, 2, Toggle("SetActivePalette", 2)},
    // Display precision.
    {139, 1, Call("DoSetPrecision", 1)}, {139, 2, Call("DoSetPrecision", 2)}, {139, 3, Call("DoSetPrecision", 3)},
    {139, 4, Call("DoSetPrecision", 4)}, {139, 5, Call("DoSetPrecision", 5)}, {139, 6, Call("DoSetPrecision", 6)},
    {139, 7, Call("DoSetPrecision", 7)}, {139, 8, Call("DoSetPrecision", 8)}, {139, 9, Call("DoSetPrecision", 10)},
    {139, 10, Call("DoSetPrecision", 15)},
    // Outline and pages.
    {140, 1, Call("DoNewPageBreak")}, {140, 3, Call("DoNotebookFontPrefs")}, {140, 4, Call("DoCommentsDialog")},
    {140, 6, Cmd(0x6631)}, {140, 7, Cmd(0x6632)}, {140, 8, Cmd(0x750A)}, {140, 9, Call("DoCollapseAll", 0)},
    {140, 10, Cmd(0x750B)}, {140, 11, Call("DoCollapseAll", 1)},
    // New statements.
    {141, 1, Cmd(0x6641)}, {141, 2, Cmd(0x6642)}, {141, 3, Cmd(0x6645)}, {141, 4, Cmd(0x7505)}, {141, 5, Cmd(0x6644)},
    {141, 6, Cmd(0x6643)}, {141, 8, Cmd(0x5401)}, {141, 10, Cmd(0x8000)},
    // Statement icons.
    {142, 1, Call("DoShowIcons", 3)}, {142, 2, Call("DoShowIcons", 4)}, {142, 3, Call("DoShowIcons", 2)},
    {142, 4, Call("DoShowIcons", 0)},
    // Lock and password.
    {143, 1, Cmd(0x750E)}, {143, 2, Call("DoChangePassword")}, {143, 3, Call("DoChangePassword")},
    {143, 4, Call("DoUnlockPassword")},
    // Manipulation and its submenus.
    {144, 1, Call("DoCalculate")}, {144, 2, Call("DoSimplify")}, {144, 3, Call("DoSuperExpand")},
    {144, 4, Call("DoCollect")}, {144, 5, Call("DoUnCalculate")},
    {145, 1, Call("DoIsolate")}, {145, 2, Call("DoApply")}, {145, 3, Call("DoTransform")}, {145, 4, Call("DoExpand")},
    {145, 6, Call("DoSubstitute")}, {145, 7, Call("DoCommute")}, {145, 8, Call("DoMoveOver")},
    {145, 10, Call("DoSimpleLimitViaFactor")},
    {146, 1, Call("DoFactor")}, {146, 2, Call("DoFactorNice")}, {146, 3, Call("DoFactorOverReal")},
    {147, 1, Call("DoRoundIt")}, {147, 2, Call("DoRoundItDown")}, {147, 3, Call("DoRoundItUp")},
    {147, 5, Call("DoFactorPairs")}, {147, 7, Call("DoReduceRoot")}, {147, 8, Call("DoRationalizeDenominator")},
    {147, 10, Call("DoGetRealPart")}, {147, 11, Call("DoGetImagPart")}, {147, 12, Call("DoGetComplexConjugate")},
    {147, 14, Call("DoUnionList")}, {147, 15, Call("DoSortList")}, {147, 16, Call("DoConvertTableToList")},
    {148, 1, Call("DoCompleteSquare")},
    {149, 1, Call("DoSolveByFactoring")}, {149, 2, Call("DoSolveByNewton")}, {149, 3, Call("DoFindRoot")},
    {150, 1, Call("DoTaylor")}, {150, 2, Call("DoIntegrateByParts")}, {150, 3, Call("DoIntegrateByUSub")},
    {150, 5, Call("DoLimitViaFactor")}, {150, 6, Call("DoLimitViaLHopital")},
    {151, 1, Call("DoGraph2DIntersection")}, {151, 2, Call("DoGraph1DInequality")},
    {151, 4, Call("DoGraph2DInequality")}, {151, 5, Call("DoGraphDouble2DInequality")},
    {152, 1, Call("DoNewTable")}, {152, 3, Call("DoODE")}, {152, 4, Call("DoFFT")}, {152, 5, Call("DoInverseFFT")},
    {153, 1, Cmd(0x7522)}, {153, 2, Toggle("ToggleReManipulate")}, {153, 3, Call("DoDeContingent")},
    {153, 4, Call("DoDeDependent")}, {153, 5, Call("DoDivertCascade")},
    {154, 1, Cmd(0x750D)}, {154, 2, Call("DoMakeDefinition", 0)}, {154, 3, Toggle("ToggleDefinitionOption")},
    {155, 1, Cmd(0x6208)}, {155, 2, Cmd(0x6209)}, {155, 3, Toggle("ToggleAutomationOption")},
    {155, 5, Call("DoArbConDlg")}, {155, 6, Call("DoNumIntPrefs")},
    // Graph and its submenus.
    {156, 5, Cmd(0x7461)}, {156, 6, Cmd(0x7462)},
    {157, 1, Graph(2, 129)}, {157, 2, Graph(2, 161)}, {157, 4, Graph(2, 642)}, {157, 5, Graph(2, 387)},
    {157, 6, Graph(2, 900)}, {157, 8, Graph(2, 1157)}, {157, 9, Graph(2, 1189)}, {157, 11, Graph(2, 180)},
    {157, 12, Graph(2, 21)}, {157, 13, Graph(2, 22)}, {157, 15, Graph(2, 177)}, {157, 16, Graph(2, 156)},
    {157, 18, Graph(3, 0)}, {157, 19, Graph(4, 0)}, {157, 20, Graph(5, 0)}, {157, 21, Graph(95, 0)},
    {157, 22, Graph(6, 0)}, {157, 23, Graph(9, 0)}, {157, 25, Graph(7, 0)}, {157, 26, Graph(8, 0)},
    {157, 27, Graph(10, 0)}, {157, 29, Toggle("ToggleImplicitPlots")},
    {158, 1, Graph(2, 217)}, {158, 3, Graph(2, 1114)}, {158, 4, Graph(2, 1115)}, {158, 6, Graph(2, 242)},
    {158, 7, Graph(2, 2738)}, {158, 8, Graph(2, 114)}, {158, 10, Graph(2, 196)}, {158, 12, Graph(3, 0)},
    {158, 13, Graph(4, 0)}, {158, 14, Graph(5, 0)}, {158, 15, Graph(95, 0)}, {158, 16, Graph(6, 0)},
    {158, 17, Graph(9, 0)}, {158, 19, Graph(7, 0)}, {158, 20, Graph(8, 0)}, {158, 21, Graph(10, 0)},
    {158, 23, Toggle("ToggleImplicitPlots")},
    {159, 1, Graph(2, 161)}, {159, 3, Graph(2, 674)}, {159, 4, Graph(2, 419)}, {159, 5, Graph(2, 932)},
    {159, 6, Graph(2, 1189)}, {159, 8, Graph(2, 230)},
    {160, 1, Call("DoSaveAnimation", 2)}, {160, 2, Call("DoSaveAnimation", 1)}, {160, 3, Call("DoSaveAnimation", 3)},
    {161, 1, Call("GenerateEPSPICT", 'E')}, {161, 2, Call("GenerateEPSPICT", 'A')}, {161, 3, Call("DoGenerateVRML")},
    {161, 4, Call("GenerateEPSPICT", 'P')},
    {162, 1, Cmd(0x7481)}, {162, 2, Toggle("ToggleGraphOption")}, {162, 3, Call("DoNewGraphPrefs")},
    {162, 4, Call("DoGraphSavingPrefs")}, {162, 5, Call("DoGraphDialog")},
    // Learning: starters, guided examples, tips and web pages.
    {163, 1, Call("DoDownloadStarters")},
    {164, 1, Call("DoExampleA1")}, {164, 2, Call("DoExampleA2")}, {164, 3, Call("DoExampleA3")},
    {164, 4, Call("DoExampleA4")},
    {165, 1, Call("DoExampleB1")}, {165, 2, Call("DoExampleB2")}, {165, 3, Call("DoExampleB3")},
    {166, 1, Call("DoExampleC1")}, {166, 2, Call("DoExampleC2")}, {166, 3, Call("DoExampleC3")},
    {167, 1, Call("DoExampleD1")}, {167, 2, Call("DoExampleD2")}, {167, 3, Call("DoExampleD3")},
    {168, 1, Call("DoExampleE1")}, {168, 2, Call("DoExampleE2")}, {168, 3, Call("DoExampleE3")},
    {169, 1, Call("DoExampleF1")}, {169, 2, Call("DoExampleF2")}, {169, 3, Call("DoExampleF3")},
    {169, 4, Call("DoExampleF4")},
    {170, 1, Call("DoExampleG1")}, {170, 2, Call("DoExampleG2")}, {170, 3, Call("DoExampleG3")},
    {170, 4, Call("DoExampleG4")}, {170, 5, Call("DoExampleG5")},
    {171, 1, Call("DoCustomizeNewNotebook")}, {171, 2, Call("DoCustomizeStarterLibrary")},
    {171, 4, Call("DoSecretKeystrokes")}, {171, 5, Call("DoTypingFunctionNames")}, {171, 6, Call("DoContextualMenus")},
    {172, 1, Web("support")}, {172, 2, Web("userslib")}, {172, 3, Web("training")}, {172, 4, Web("faq")},
    {172, 5, Web("plugintest")},
    {173, 1, Web("teacher")}, {173, 2, Web("students")}, {173, 3, Web("gallery")}, {173, 4, Web("quicktour")},
    {173, 6, Web("download")}, {173, 7, Web("qxboard")}, {173, 8, Web("qxstorage")},
    // Help.
    {-16490, 1, Web("userslib")}, {-16490, 2, Call("DoGoGetFromCDYourself")}, {-16490, 4, Call("DoBuildPaletteLegend")},
    {-16490, 5, Call("DoComputePaletteLegend")}, {-16490, 6, Call("DoGraphPaletteLegend")},
    {-16490, 7, Call("DoOtherPaletteLegend")}, {-16490, 8, Call("DoPrintQuickRefCard")},
    {-16490, 10, Call("DoAboutQXP")}, {-16490, 11, Call("DoAboutGlyphor")}, {-16490, 12, Call("DoShowQXPUsage")},
    {-16490, 14, Web("checkupdate")},
};

// Catches nothing itself: an error raised by an action goes up to the oCatchError in genMenu.
void Run(const oMenuAction& a) {
  switch (a.kind) {
    case oMenuKind::kCommand: tUserCommand(a.code, 0); break;
    case oMenuKind::kCall: RunCommandAction(a.name, a.a, a.b); break;
    // The toggle handlers in menu_state.cpp dereference ThePrefs without testing it, so this test
    // is what keeps them from a null pointer. Without preferences the choice is silently dropped,
    // with no error.
    case oMenuKind::kToggle:
      if (ThePrefs) RunCommandAction(a.name, a.a, a.b);
      break;
    // The page key travels as a pointer stored in the first long argument, so the action that
    // receives it has to turn it back into a const char* before reading it.
    case oMenuKind::kWeb: RunCommandAction("oSurfOrvanta", reinterpret_cast<long>(a.name)); break;
    case oMenuKind::kNone: break;
  }
}

}  // namespace

// Scans from the top and returns a copy of the first match, so a second row for the same pair
// would never be reached, and the order of rows otherwise has no effect. MenuAction(139, 9), for
// example, gives a kCall of DoSetPrecision with a = 10.
oMenuAction MenuAction(short menu, short item) {
  for (const MenuRow& row : kRows)
    if (row.menu == menu && row.item == item) return row.action;
  // A pair without a row, such as item 2 of menu 129, yields the default action of kind kNone,
  // which Run ignores. Callers can therefore ask about any numbers without checking them first.
  return {};
}

// The order matters: look up, open the undo scope, run under oCatchError, name the undo step,
// clear the highlight, and only then raise the error again.
long genMenu(short menu, short item) {
  const oMenuAction action = MenuAction(menu, item);
  // Toggles count as calls here, so they too run under the limit on name questions and get their
  // undo step named. Command codes and web pages do neither.
  const bool call = action.kind == oMenuKind::kCall || action.kind == oMenuKind::kToggle;
  // Has to be a named local: it lasts until genMenu is left, by return or by an error, and so
  // covers the naming of the step as well as the command. An unnamed temporary would end on this
  // same line.
  const UndoCommandScope oneStep;
  // Read before the command runs, because NameUndoStepAs below needs the value from before any
  // change the command makes.
  const uint32_t generation = UndoGeneration();
  const short code = oCatchError([&] {
    // Greyed with nothing selected; chosen all the same (a key, a menu not yet brought up to date),
    // it says so.
    if (MenuItemNeedsSelection(menu, item) && !TheSelection[0].object && !CommentBeingEdited())
      oError(kErrEmptySelection);
    // Runs for every menu, ahead of the choice of branch, so it also sees items that have no row
    // in the table.
    mDoAdHocMenu(menu, item);
    // Menu 128 has no rows, so its action is kNone and Run would do nothing; the item goes to its
    // own handler instead.
    if (menu == 128) {
      mDoAppleMenu(item);
    } else if (call) {
      // A command the menu calls itself asks about new names only in the statements it works on.
      const AskNamesOnlyIn workedOn(SelectedStatements());
      // The limit set up just above holds only while workedOn is in scope, so the action must run
      // inside this block.
      Run(action);
    } else {
      // Reached by command codes, web pages and items without a row; for the last, Run does
      // nothing.
      Run(action);
    }
  });
  // The step takes the item's own menu title, looked up by menu << 8 | item: menu 144, item 1
  // gives 0x9001. This is also reached when the command failed, since the error is still held in
  // code.
  if (call) NameUndoStepAs(oGetMenuTitle((static_cast<long>(menu) << 8) | item), generation);
  // Must come before the error is raised again, or a failed command would leave the menu title
  // highlighted.
  mHiliteMenu(0);
  // Zero means the command finished; any other code is passed on to the caller, who has to be
  // ready for it.
  if (code) oError(code);
  // The result carries no information, as success always gives 0 and failure leaves through the
  // error above.
  return 0;
}

// The display's installation: handler tables and the hooks of the layers below.
#include "display/commands/clipboard_commands.h"
#include "display/commands/commands.h"
#include "display/commands/context_menus.h"
#include "display/commands/menu_state.h"
#include "display/commands/names_palette.h"
#include "display/commands/pref_dialogs.h"
#include "display/input/char_maps.h"
#include "display/input/hit_test.h"
#include "display/input/keys.h"
#include "display/input/typing.h"
#include "display/install.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/math/infix.h"
#include "display/math/leaves.h"
#include "display/math/size_draw.h"
#include "display/math/two_dim.h"
#include "display/statements/comment_view.h"
#include "display/statements/invalidation.h"
#include "display/statements/statement_icons.h"
#include "display/statements/statement_picture.h"
#include "display/statements/statements.h"
#include "display/statements/table_view.h"
#include "display/window/cursor_feedback.h"
#include "display/window/drag_tracking.h"
#include "display/window/notebook_info.h"
#include "display/window/notebook_view.h"
#include "display/window/pixel_cache.h"
#include "display/window/print_notebook.h"
#include "display/window/save_as_html.h"
#include "display/window/starter_notebooks.h"
#include "editor/editor_host_services.h"
#include "editor/editor_services.h"
#include "editor/highlight_services.h"
#include "engine/drag_services.h"
#include "engine/manip_host_services.h"
#include "foundation/display_services.h"
#include "foundation/graph_services.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/undo_journal_services.h"
#include "graphics/ports/regions.h"
#include "graphics/ports/zone_ops.h"
#include "graphics/ps_services.h"
#include "notebook/notebook_display_services.h"
#include "notebook/outline/statement_info.h"
#include "notebook/typing_services.h"
#include "numeric/numeric_command_services.h"
#include "shell/loop/yield.h"
#include "shell/neighbour_services.h"

namespace {

// Stores through all three pointers without a null check, so a caller has to supply every one. The
// values are read at the time of the call, so an answer kept across a change of preferences can be
// stale.
void TextSizes(int32_t* mainSize, int32_t* mainDescent, int32_t* tinySize) {
  *mainSize = dMainSize;
  *mainDescent = dMainDescent;
  *tinySize = dTinySize;
}

// One switch is enough. SetUpdatePrefs derives both from the icon mode, so this is true from mode
// 2 upward: mode 2 sets only dShowIcons, mode 3 sets both, and mode 4 sets only gShowIcons.
bool ShowsIcons() { return dShowIcons || gShowIcons; }
int32_t IconSize() { return dIconSize; }

// Serves both the engine's and the numeric commands' DeDrawNotebook hook. Those callers need no
// check of their own, because with no active notebook the call does nothing.
void deDrawActiveNotebook() {
  if (ActiveNotebook) DeDrawNotebook(ActiveNotebook);
}

// Erases area less the statements' zones, which are relative to the container in tWhere.
void EraseAreaExcept(const oZone& area, const std::vector<oZone>& statements) {
  // Leaves before the region is created, so this return has nothing to dispose of.
  if (!DrawPort || oZoneEmpty(area)) return;
  // The region starts as the whole area, and the loop then cuts the statements out of it.
  oRegion* region = oNewRegion(&area);
  // Each zone is copied, so the shift below leaves the caller's vector in its container-relative
  // coordinates.
  for (oZone z : statements) {
    oOffsetZone(&z, tWhere.left, tWhere.top);
    oZone part{};
    // Exclusive-or removes a part only while it lies inside the region, hence the clipping to area
    // first. With an area from 0 to 100 and a statement from 80 to 120, the part is 80 to 100 and
    // 0 to 80 is left to erase. Unclipped, the strip from 100 to 120 would be added and erased
    // too. The zones must not overlap one another, since a point covered twice is toggled back
    // into the region.
    if (oSectZone(&z, &area, &part) && !oZoneEmpty(part)) oXorRegion(region, &part);
  }
  // One call erases what is left, so the statements are not wiped and need no redrawing on account
  // of this erasure.
  DrawPort->eraseArea(region);
  // The region belongs to this function, and the path that creates it always reaches this line.
  oDisposeRegion(region);
}

// The notebook layer's calls into the notebook window's display.
void installNotebookHooks() {
  // These are plain pointer assignments: nothing is called here, and running the function again
  // stores the same values. A handler's signature has to match its field exactly, so changing one
  // means changing the service header as well.
  gNotebookDisplayServices.RClick = NotebookRClick;
  gNotebookDisplayServices.PrefsChanged = PrefsChanged;
  gNotebookDisplayServices.ActivatePrefs = ActivatePrefs;
  gNotebookDisplayServices.MenuEnable = EnableNotebookMenus;
  gNotebookDisplayServices.Click = NotebookClick;
  gNotebookDisplayServices.Keystroke = NotebookKeystroke;
  gNotebookDisplayServices.AsianKeystroke = AsianKeystroke;
  gNotebookDisplayServices.Cursor = NotebookCursor;
  gNotebookDisplayServices.Manipulate = ManipulateClick;
  gNotebookDisplayServices.PageMarkers = PageMarkers;
  gNotebookDisplayServices.SizeMainTheory = SizeNotebookTheory;
  gNotebookDisplayServices.DrawMainTheory = DrawNotebookTheory;
  gNotebookDisplayServices.DeSizeNotebook = DeSizeWhole;
  gNotebookDisplayServices.BackgroundLayout = LayOutAtIdle;
  gNotebookDisplayServices.Blink = Blink;
  gNotebookDisplayServices.SelectionZone = SelectionZoneOf;
  gNotebookDisplayServices.OfferStarters = DoStarterNotebook;
  // Typing calls go through a table of their own, apart from the window hooks above, though both
  // are filled here.
  gTypingServices.BeginTextTyping = BeginTextTyping;
  gTypingServices.EndTextTyping = EndTextTyping;
  gTypingServices.NotebookChar = TypeNotebookCharacter;
  // The editor's needsParens hook gets this same function, so the notebook's typing and the
  // editor's conversion of math objects agree on where parentheses are needed.
  gTypingServices.NeedsParens = NeedsParens;
  gTypingServices.VandToSymbol = VandToSymbol;
  gNotebookServices.RefreshTable = RefreshTableView;
}

// The equation editor's calls: comments being edited, pictures of statements, names, pasting.
void installEditorHooks() {
  // The editor's calls are spread over several tables: gEditorServices, gEditorHostHooks,
  // gUndoHooks and gHighlightHooks. A new hook has to go into the table its caller reads.
  gEditorServices.doPaste = CommentPaste;
  gEditorServices.flipRulerMode = FlipRulerMode;
  gEditorServices.nameFromKey = GetNameFromKey;
  gEditorServices.insertIJDialog = AskInsertIJ;
  gEditorServices.statementPicture = StatementPicture;
  gEditorServices.copyDigits = CopyDigitsPref;
  gEditorServices.styleChoice = StyleChoicePref;
  gEditorServices.includeDocFont = IncludeCommentFont;
  gEditorHostHooks.postLazyModify = CommentChanged;
  gEditorHostHooks.funcname = FunctionName;
  gEditorHostHooks.deleteAtStartOfExpr = DeleteAtStartOfComment;
  gEditorServices.postPostModify = CommentCommandDone;
  gEditorServices.editedComment = EditedComment;
  gEditorServices.installComment = InstallCommentRoot;
  gEditorServices.selectInComment = EditCommentAgain;
  gEditorServices.commentUndone = RelayoutUndoneComment;
  gEditorServices.selectWholeComment = SelectWholeComment;
  gEditorServices.notebookCommand = CommentNotebookCommand;
  gEditorServices.splitComment = SplitEditedComment;
  gUndoHooks.DoCommentUndo = UndoInComment;
  gEditorServices.mouse = CommentMouseState;
  gEditorServices.userAnxious = oUserAnxious;
  gEditorServices.track = TrackInWidget;
  gEditorServices.outlineZone = OutlineInWidget;
  gHighlightHooks.invertZone = InvertInWidget;
  gHighlightHooks.highlightZone = HighlightInWidget;
}

// The dialog drivers' hooks of the display's dialogs.
void installDialogHooks() {
  // The dialog drivers reach the display's dialog code through this table, so they do not have to
  // call the display directly.
  gDialogHooks.AdjustExprFontSizeProgression = AdjustExprFontSizeProgression;
  gDialogHooks.InitExprFontListBox = InitExprFontListBox;
  gDialogHooks.RulerUnitChange = RulerUnitChange;
  gDialogHooks.NIEpsilonType = NIEpsilonType;
  gDialogHooks.PrepNPrintPrefs = PrepNPrintPrefs;
  gDialogHooks.InitRealCmplxList = InitRealCmplxList;
  gDialogHooks.InitIntegerList = InitIntegerList;
  gDialogHooks.InitVariableList = InitVariableList;
  gDialogHooks.DrawDialogWidgetObj = DrawDialogWidgetItem;
  gDialogHooks.DoWidgetClick = ClickDialogWidgetItem;
  gDialogHooks.InitGNIDialog = InitGNIDialog;
  gDialogHooks.InitPrintWide = InitPrintWide;
  gDialogHooks.InitStarterListBox = InitStarterListBox;
  gDialogHooks.InitStarterDlg = InitStarterDlg;
  gDialogHooks.ClickStarterListBox = ClickStarterListBox;
}

// The other lower layers' calls: the foundation's text forms and alerts, the engine's drags and
// preferences, PostScript's preferences, the shell's palette and start-up.
void installLowerHooks() {
  gDisplayServices.IsSymbolicChar = IsSymbolicCharacter;
  gDisplayServices.VandToApostrophe = VandToApostropheChar;
  gDisplayServices.ApostropheToVand = ApostropheToVandChar;
  gDisplayServices.DrawErrorObj = DrawErrorObj;
  gDisplayServices.LayoutNamesInPalette = LayoutNamesInPalette;
  gDisplayServices.HiliteSel = ShowHilite;
  gDisplayServices.RefreshBeforeDialog = RefreshBeforeDialog;
  // The region functions go in as they are, without wrappers. Creation, copying and disposal have
  // to stay a matching set, because a region made through NewRegion or DuplicateRegion is released
  // through DisposeRegion.
  gDragServices.NewRegion = oNewRegion;
  gDragServices.DisposeRegion = oDisposeRegion;
  gDragServices.DuplicateRegion = oDuplicateRegion;
  gDragServices.EqualRegion = oEqualRegion;
  gDragServices.OffsetRegion = oOffsetRegion;
  gDragServices.XorZone = oXorRegion;
  gDragServices.NewSelRegion = NewSelRegion;
  gDragServices.OutlineRegion = OutlineRegion;
  gDragServices.InvertRegion = InvertRegion;
  gDragServices.TrackMouse = TrackMouse;
  gDragServices.AbsoluteZone = DragZoneOf;
  // Not the same hook as IconSize in gDisplayServices, which returns dIconSize; the drag code gets
  // its own function.
  gDragServices.IconSize = DragIconSize;
  gDragServices.IsDoubleClick = DragIsDoubleClick;
  gManipHostServices.AutoReManipulate = AutoReManipulatePref;
  gManipHostServices.LiveUpdating = LiveUpdatingPref;
  gManipHostServices.MarkTableNumberLinked = MarkTableNumberLinked;
  gPSServices.fontEmbedding = PrintFontEmbeddingPref;
  gPSServices.fontNameMethod = PrintFontNamingPref;
  gNeighbours.AdjustMenus = AdjustMenusToSelection;
  gNeighbours.DrawVarRefBox = DrawVarRefBox;
  gNeighbours.DrawWildcardButton = DrawWildcardButton;
  // Both snoopers and InitRandomSeed work on the random pool declared in display/input/typing.h,
  // so the three belong together.
  gNeighbours.oSnoopKeystrokes = oSnoopKeystrokes;
  gNeighbours.oSnoopMouse = oSnoopMouse;
  gNeighbours.InitRandomSeed = InitRandomSeed;
  gNeighbours.MassagePrefs = MassageKeystrokePrefs;
  gNeighbours.PrecalcPrinting = PrecalcNotebookPrinting;
}

}  // namespace

// Connects the display to the layers below it in three stages: size and draw handlers are
// registered by object type, each part of the display then runs its own installer, and last the
// service tables are filled with function pointers. Calls from the lower layers reach the display
// through those tables, so this has to run before anything is laid out, drawn or typed.
void InstallDisplay() {
  struct Handlers {
    const char* types;
    void (*size)(Obj**);
    void (*draw)(Obj**);
  };
  // Each row ties a type code to its pair of handlers. Parentheses and matrices are registered
  // here, while the installers below take care of their own types.
  static constexpr Handlers kOwn[] = {{"(", sParen, dParen}, {"m", sMatrix, dMatrix}};
  for (const Handlers& h : kOwn) {
    // Sizing and drawing are separate dispatch tables, so a type has to be entered in both; with
    // only one entry it could be measured but not drawn, or the reverse.
    SizeMsg.Register(h.types, h.size);
    DrawMsg.Register(h.types, h.draw);
  }
  InstallLeafHandlers();
  InstallInfixHandlers();
  InstallTwoDimHandlers();
  InstallStatementHandlers();
  // According to display/key_services.h, this installer, InstallTyping and InstallCommentDisplay
  // each fill a share of gKeyServices. Dropping one leaves its entries null, and the dispatchers
  // then use the fallbacks described there.
  InstallCommandActions();
  InstallTyping();
  InstallHitTesting();
  InstallNotebookPrinting();
  InstallCommentDisplay();
  InstallTableDisplay();
  InstallMenuState();
  InstallPrefDialogs();
  InstallContextMenus();
  InstallCursorFeedback();
  InstallNotebookInfo();
  InstallStarterNotebooks();
  InstallSaveAsHTML();
  InstallClipboardCommands();
  // The lambda adapts the signature: a command action receives two longs, which DoGetInfo does not
  // need.
  SetCommandAction("DoGetInfo", [](long, long) { DoGetInfo(); });
  gManipHostServices.tUserCommand = [](int code, int source) { tUserCommand(code, source); };
  gManipHostServices.MoveSelection = DisplayMoveSelection;
  gManipHostServices.SetUpNewton = DisplayNewtonSetUp;
  gManipHostServices.MakeDefinition = DisplayMakeDefinition;
  // The operator the typing code typed last, read by the Apply replay's sign check.
  gManipHostServices.CurrentOperator = [] { return static_cast<int>(opType); };
  // Commands that declare a name of their own clarify the notebook afterwards.
  gManipHostServices.DoClarify = [] {
    // The action is looked up at each call rather than during installation, so it may be
    // registered later. Without a registration the hook does nothing.
    if (GetCommandAction("DoClarify")) RunCommandAction("DoClarify");
  };

  // Statement layout, drawing and erasing are handed to the foundation here, while the de-sizing
  // hooks below go to the engine's table.
  gDisplayServices.SizeObj = SizeStatement;
  gDisplayServices.DrawObj = DrawObj;
  gDisplayServices.MeasureName = MeasureDeclName;
  gDisplayServices.TextSizes = TextSizes;
  gDisplayServices.ShowsIcons = ShowsIcons;
  gDisplayServices.IconSize = IconSize;
  gDisplayServices.EraseAreaExcept = EraseAreaExcept;
  gDisplayServices.DeDrawObj = DisplayDeDrawObj;
  gManipHostServices.DeSizeObj = DisplayDeSizeObj;
  gManipHostServices.DeSizeNDraw = DisplayDeSizeNDraw;
  gManipHostServices.DeDrawNotebook = deDrawActiveNotebook;
  // Reads FromKeyboard when asked; storing its value here would freeze the state it had at
  // start-up.
  gManipHostServices.EditFromKeyboard = [] { return FromKeyboard; };
  gNumericCommandServices.DeDrawNotebook = deDrawActiveNotebook;
  gDisplayServices.LiteDeSize = LiteDeSize;
  gGraphServices.DePxCache = DePxCache;
  // The equation editor converts math objects with the display's parenthesis rule, and its undo
  // snapshot remembers the notebook it was taken in.
  gEditorServices.needsParens = NeedsParens;
  gEditorServices.vandToSymbol = VandToSymbol;
  // The notebook is passed as an untyped pointer, enough for comparing identity without the editor
  // knowing the type. It is null while no notebook is active.
  gEditorServices.activeNotebook = [] { return static_cast<const void*>(ActiveNotebook); };
  // The four groups write different fields from one another and from the assignments above, so
  // their order does not matter.
  installNotebookHooks();
  installEditorHooks();
  installDialogHooks();
  installLowerHooks();
}

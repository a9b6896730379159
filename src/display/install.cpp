// The display's installation: handler tables and the hooks of the layers below.
#include "display/install.h"

#include <vector>

#include "display/input/char_maps.h"
#include "display/commands/clipboard_commands.h"
#include "display/commands/commands.h"
#include "display/statements/comment_view.h"
#include "display/commands/context_menus.h"
#include "display/window/cursor_feedback.h"
#include "display/display_host_services.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/window/drag_tracking.h"
#include "display/input/hit_test.h"
#include "display/math/infix.h"
#include "display/statements/invalidation.h"
#include "display/input/keys.h"
#include "display/math/leaves.h"
#include "display/commands/menu_state.h"
#include "display/commands/names_palette.h"
#include "display/window/notebook_info.h"
#include "display/commands/pref_dialogs.h"
#include "display/window/pixel_cache.h"
#include "display/window/print_notebook.h"
#include "display/window/save_as_html.h"
#include "display/math/size_draw.h"
#include "display/statements/statement_icons.h"
#include "display/statements/statement_picture.h"
#include "display/window/starter_notebooks.h"
#include "display/statements/statements.h"
#include "display/statements/table_view.h"
#include "display/math/two_dim.h"
#include "display/input/typing.h"
#include "editor/editor_services.h"
#include "engine/manip_host_services.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/display_services.h"
#include "foundation/graph_services.h"
#include "graphics/ports/regions.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/outline/statement_info.h"
#include "numeric/numeric_command_services.h"

oDisplayHostServices gDisplayHostServices;

namespace {

void TextSizes(int32_t* mainSize, int32_t* mainDescent, int32_t* tinySize) {
  *mainSize = dMainSize;
  *mainDescent = dMainDescent;
  *tinySize = dTinySize;
}

bool ShowsIcons() { return dShowIcons || gShowIcons; }
int32_t IconSize() { return dIconSize; }

void deDrawActiveNotebook() {
  if (ActiveNotebook) DeDrawNotebook(ActiveNotebook);
}

// Erases area less the statements' zones, which are relative to the container in tWhere.
void EraseAreaExcept(const oZone& area, const std::vector<oZone>& statements) {
  if (!DrawPort || oZoneEmpty(area)) return;
  oRegion* region = oNewRegion(&area);
  for (oZone z : statements) {
    oOffsetZone(&z, tWhere.left, tWhere.top);
    oZone part{};
    if (oSectZone(&z, &area, &part) && !oZoneEmpty(part)) oXorRegion(region, &part);
  }
  DrawPort->eraseArea(region);
  oDisposeRegion(region);
}

}  // namespace

void InstallDisplay() {
  struct Handlers {
    const char* types;
    void (*size)(Obj**);
    void (*draw)(Obj**);
  };
  static constexpr Handlers kOwn[] = {{"(", sParen, dParen}, {"m", sMatrix, dMatrix}};
  for (const Handlers& h : kOwn) {
    SizeMsg.Register(h.types, h.size);
    DrawMsg.Register(h.types, h.draw);
  }
  InstallLeafHandlers();
  InstallInfixHandlers();
  InstallTwoDimHandlers();
  InstallStatementHandlers();
  InstallDialogWidgets();
  InstallCommandActions();
  InstallTyping();
  InstallHitTesting();
  InstallDragTracking();
  InstallNotebookPrinting();
  InstallStatementPictures();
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
  SetCommandAction("DoGetInfo", [](long, long) { DoGetInfo(); });
  InstallNamesPalette();
  gManipHostServices.tUserCommand = [](int code, int source) { tUserCommand(code, source); };
  gManipHostServices.MoveSelection = DisplayMoveSelection;
  gManipHostServices.SetUpNewton = DisplayNewtonSetUp;
  gManipHostServices.MakeDefinition = DisplayMakeDefinition;
  // The operator the typing code typed last, read by the Apply replay's sign check.
  gManipHostServices.CurrentOperator = [] { return static_cast<int>(opType); };
  // Commands that declare a name of their own clarify the notebook afterwards.
  gManipHostServices.DoClarify = [] {
    if (GetCommandAction("DoClarify")) RunCommandAction("DoClarify");
  };

  gDisplayServices.SizeObj = SizeObj;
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
  gManipHostServices.EditFromKeyboard = [] { return FromKeyboard; };
  gNumericCommandServices.DeDrawNotebook = deDrawActiveNotebook;
  gDisplayServices.LiteDeSize = LiteDeSize;
  gGraphServices.DePxCache = DePxCache;
  // The equation editor converts math objects with the display's parenthesis rule, and its undo
  // snapshot remembers the notebook it was taken in.
  gEditorServices.needsParens = NeedsParens;
  gEditorServices.vandToSymbol = VandToSymbol;
  gEditorServices.activeNotebook = [] { return static_cast<const void*>(ActiveNotebook); };
}

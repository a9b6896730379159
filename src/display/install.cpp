// The display's installation: handler tables and the hooks of the layers below.
#include "display/install.h"

#include <vector>

#include "display/char_maps.h"
#include "display/clipboard_commands.h"
#include "display/commands.h"
#include "display/comment_view.h"
#include "display/context_menus.h"
#include "display/cursor_feedback.h"
#include "display/display_host_services.h"
#include "display/display_prefs.h"
#include "display/display_state.h"
#include "display/drag_tracking.h"
#include "display/hit_test.h"
#include "display/infix.h"
#include "display/invalidation.h"
#include "display/keys.h"
#include "display/leaves.h"
#include "display/menu_state.h"
#include "display/names_palette.h"
#include "display/notebook_info.h"
#include "display/pref_dialogs.h"
#include "display/pixel_cache.h"
#include "display/print_notebook.h"
#include "display/save_as_html.h"
#include "display/size_draw.h"
#include "display/statement_icons.h"
#include "display/statement_picture.h"
#include "display/starter_notebooks.h"
#include "display/statements.h"
#include "display/table_view.h"
#include "display/two_dim.h"
#include "display/typing.h"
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

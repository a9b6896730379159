// The equation editor's entries in the hook records of the layers below.
#include "editor/install.h"

#include "editor/editing/font_commands.h"
#include "editor/editing/undo.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/undo_journal_services.h"

void InstallEditorServices() {
  // Emptying the notebook's undo journal drops the editor's snapshot with it, so one Undo never
  // reaches back past an edit the journal has forgotten.
  gUndoHooks.eResetUndo = eResetUndo;
  // The font dialog selects its size field and shows its legend as it opens.
  gDialogHooks.SetupFSS = SetupFSS;
}

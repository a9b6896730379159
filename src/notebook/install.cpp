// The notebook's hook records, their fallbacks, and the hooks of lower layers this layer fills.
#include "notebook/install.h"

#include "engine/conclusions/drag_manipulate.h"
#include "engine/drag_services.h"
#include "engine/manip_host_services.h"
#include "foundation/comment_services.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/notebook_services.h"
#include "foundation/interaction/selection.h"
#include "notebook/comments/comments.h"
#include "notebook/outline/file_view.h"
#include "notebook/outline/lifeboat.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "notebook/outline/outline.h"
#include "notebook/comments/plain_typing.h"
#include "notebook/file/prefs.h"
#include "notebook/service_calls.h"
#include "notebook/outline/statement_info.h"
#include "notebook/tables/table_commands.h"
#include "notebook/tables/table_records.h"
#include "notebook/tables/tables.h"
#include "notebook/typing_services.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/integrate.h"
#include "numeric/numeric_command_services.h"
#include "numeric/numeric_services.h"
#include "shell/loop/events.h"
#include "shell/neighbour_services.h"

oTypingServices gTypingServices;
oNotebookDisplayServices gNotebookDisplayServices;

void NotebookPrefsChanged() {
  if (gNotebookDisplayServices.PrefsChanged) gNotebookDisplayServices.PrefsChanged();
}

void NotebookPrefsActivated() {
  if (gNotebookDisplayServices.ActivatePrefs) gNotebookDisplayServices.ActivatePrefs();
}

void TypeNotebookChar(int ch) {
  if (gTypingServices.NotebookChar) gTypingServices.NotebookChar(ch);
  else PlainNotebookChar(ch);
}

void InstallNotebookServices() {
  gNotebookServices.ChangeNotebook = ChangeNotebook;
  gNeighbours.KeepRescueTexts = KeepRescueTexts;
  // Definitions menu, item 3: an unmarked equation x = value is made x's definition when asked.
  gNotebookServices.AutoDefinitions = [] { return ThePrefs && ThePrefs->switch7 != 0; };
  gNotebookServices.ScrollToCurrentSel = ScrollToCurrentSel;
  gNotebookServices.ResizeToBirddog = [](Obj** h) { ResizeToBirddog(h, kSelWhole, nullptr); };
  // Arbitrary constants take their names and subscripts from the active notebook's preferences,
  // so the counter a new constant advances is saved with the notebook.
  gNotebookServices.ArbitraryConstantPrefs = []() -> ArbitraryConstants* {
    return ThePrefs ? &ThePrefs->constants : nullptr;
  };
  gNotebookServices.SelectedObjects = [] {
    std::vector<Obj**> objects;
    for (int i = 0; i < SelCount(TheSelection); ++i) objects.push_back(TheSelection[i].object);
    return objects;
  };
  gNotebookServices.SelectOnly = [](Obj** h) {
    ZeroTheSel();
    if (h) Select(h, kSelWhole);
  };
  gNotebookServices.ForEachSelEntry = [](void (*visit)(Obj***, long*)) {
    for (int i = 0; i < SelCount(TheSelection); ++i) {
      long position = static_cast<int32_t>(TheSelection[i].position);
      visit(&TheSelection[i].object, &position);
      TheSelection[i].position = static_cast<uint32_t>(position);
    }
  };
  gDragHandlers[kDragOutline] = TryOutline;
  gDragServices.DoOutline = [](oPoint*) { DoOutline(); };
  gNumericServices.IntegrationPreferences = [](IntegrationSettings* settings) {
    if (!ThePrefs) return;
    settings->maxDepth = ThePrefs->numeric1;
    settings->minDepth = ThePrefs->numeric2;
    settings->tolerance[0] = ThePrefs->numeric3;
    settings->tolerance[1] = ThePrefs->numeric4;
    settings->tolerance[2] = ThePrefs->numeric5;
  };
  gManipHostServices.AutoCasingPreference = [] { return ThePrefs ? ThePrefs->autoCasing != 0 : false; };
  gManipHostServices.CommandAndOption = [] { return mCommandModifier && mOptionModifier; };
  gManipHostServices.OptionHeld = [] { return mOptionModifier != 0; };
  gManipHostServices.ScrollToObj = [](Obj** h) { ScrollToSel(h, kSelWhole); };
  InstallTableServices();
  InstallTableCommands();
  InstallCommentServices();
  gDialogHooks.InitGetInfoDialog = InitGetInfoDialog;
  gDialogHooks.InitMoreVarInfo = InitMoreVarInfo;
  gDialogHooks.DrawMoreVarInfoW = DrawMoreVarInfoW;
  gDialogHooks.MoreInfoClickable = MoreInfoClickable;
  gDialogHooks.InitMorePdefInfo = InitMorePdefInfo;
  gDialogHooks.MorePdefClickable = MorePdefClickable;
  gDialogHooks.InitMoreContigDialog = InitMoreContigDialog;
  gDialogHooks.DrawMoreContigW = DrawMoreContigW;
  gDialogHooks.MoreContigClickable = MoreContigClickable;
}

void InstallTableServices() {
  gNumericServices.CalcTabulation = CalcTabulation;
  gNotebookServices.TabulationMark = TableTabulated;
  gNotebookServices.SetTabulationMark = SetTableTabulated;
  gNumericCommandServices.ReadTable = ReadNumericTable;
  gNumericCommandServices.NewTable = NewNumericTable;
}

void InstallTableCommands() {
  gDialogHooks.InitNTBox = InitNTBox;
  gDialogHooks.NTRecalcIncr = NTRecalcIncr;
  gDialogHooks.NTChangeSeparation = NTChangeSeparation;
}

void InstallCommentServices() {
  gCommentServices.DuplicateComment = DuplicateComment;
  gCommentServices.DisposeComment = DisposeComment;
}

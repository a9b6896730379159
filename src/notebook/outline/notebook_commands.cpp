// The File menu's notebook commands over notebook windows and their files.
#include "notebook/outline/notebook_commands.h"

#include "engine/conclusions/conclusions.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/comments.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/service_calls.h"
#include "notebook/notebook_display_services.h"
#include "shell/files/file_types.h"
#include "shell/files/web_help.h"
#include "shell/windows/window.h"

namespace {

// Runs the File menu commands on the active window, and keeps errors of opening and saving from
// leaving the command by catching them and showing a dialog. New and Open both go through
// OpenFileView, which reuses a window already on the file before it reads anything; New falls back
// on a notebook built in code when that raises. Revert reads into a second window first and closes
// the old one only after success. Closing asks about unsaved changes through the notebook's
// changed flag, so code that discards a notebook on purpose clears that flag first.
constexpr long kOpenPrompt = 586;
constexpr long kSaveAsPrompt = 596;

struct Declaration {
  const char* name;
  int kind;
};
constexpr Declaration kDefaultDeclarations[] = {{"x", 2}, {"y", 2}, {"z", 2}, {"a", 2}, {"c", 1}, {"n", 1}, {"k", 2}};
// pi, sin, cos, log, d and ln: the functions the guided examples type by name in a new notebook.
constexpr int kDefaultPredefs[] = {1, 256, 257, 32, 16, 307};
constexpr long kDeclarationsHeading = 592;

// Untitled windows are skipped, so a file opened as a stationery or template source does not count
// as open and can be opened again.
FileView* viewOn(const oFilename& file) {
  for (FileView* v = FileViewList; v; v = v->next)
    if (!v->untitled && oFilenamesEqual(oFilename::fromPath(v->file), file)) return v;
  return nullptr;
}

// Zero means success, and a user's cancel is no failure, so neither brings up a dialog.
void showError(short code) {
  if (code && code != kErrUserAbort) oErrorDialog(code);
}

}  // namespace

void DefaultProps(Notebook* notebook) {
  ActiveNotebookScope active(notebook);
  Obj** theory = notebook->mainTheory;
  // A collapsed comment heads the declarations, which go under it as its outline children.
  AppendProp(NewDeclarationsHeading(kDeclarationsHeading), theory);
  for (const Declaration& d : kDefaultDeclarations) Declare(d.name, d.kind, theory);
  for (int id : kDefaultPredefs) GeneratePreDef(theory, id);
  Obj** hole = NewUnk();
  AppendProp(NewAssum(hole), theory);
  Select(hole, kSelWhole);
}

void DoNewNotebook() {
  oFilename templ;
  oGetNewNotebook(&templ);
  const short code = oCatchError([&] { OpenFileView(templ, true); });
  if (code == 0) return;
  // No template (or a bad one): the defaults stand in, and the failure is not shown later.
  oDropError();
  FileView* view = NewNotebookWindow(nullptr, nullptr, true);
  // DoRevert tests this mark to build the defaults again instead of looking for a file to read.
  view->builtFromDefaults = 1;
  DefaultProps(view->notebook);
  // DefaultProps edits the notebook, so the counters are cleared after it; otherwise an untouched
  // new window would count as unsaved work.
  view->notebook->changed = 0;
  view->notebook->actionCount = 0;
  ActiveNotebookScope active(view->notebook);
  oCatchError([&] { Compile(view->notebook->mainTheory); });
  view->resizeNotebook(nullptr, kSelWhole, nullptr);
}

void OpenDefaultFiles() { DoNewNotebook(); }

void DoOpenNotebook() {
  oFilename file;
  if (!oOpenFileDialog(oGetString(kOpenPrompt).c_str(), &file, "")) return;
  showError(oCatchError([&] { OpenFileView(file, false); }));
}

FileView* OpenFileView(const oFilename& file, bool untitled) {
  if (FileView* open = viewOn(file)) {
    // A view whose parent is not an oWindow is still returned, only without being brought forward.
    if (auto* w = dynamic_cast<oWindow*>(open->parent)) mBringToFront(w->platformWindow());
    return open;
  }
  switch (oGetFileType(file)) {
    case 'c': return nullptr;
    case 'N': untitled = true; break;
    case 'h':
      // A web page is no notebook: the browser shows it and the starters are offered instead.
      oFileSurfTo(file.path());
      if (gNotebookDisplayServices.OfferStarters) gNotebookDisplayServices.OfferStarters();
      return nullptr;
    default: break;
  }
  return OpenNotebookFile(file.path(), untitled);
}

bool DoSaveNotebook() {
  if (!ActiveFileView) return true;
  bool saved = false;
  // When save raises, the assignment never happens and saved keeps its false.
  showError(oCatchError([&] { saved = ActiveFileView->save(); }));
  return saved;
}

bool DoSaveAsNotebook() {
  FileView* view = ActiveFileView;
  if (!view) return false;
  oFilename file = oFilename::fromPath(SaveAsProposal(view->file));
  if (!oSaveFileDialog(oGetString(kSaveAsPrompt).c_str(), &file)) return false;
  bool saved = false;
  showError(oCatchError([&] { saved = view->saveUnderName(file.path()); }));
  return saved;
}

long DoCloseNotebook() {
  if (!ActiveFileView) return 1;
  // The enclosing window is closed when there is one; a view without a parent closes itself.
  oPane* window = ActiveFileView->parent ? ActiveFileView->parent : ActiveFileView;
  return window->close();
}

void DoRevert() {
  FileView* old = ActiveFileView;
  if (!old) return;
  ConfirmRevertAnswers answers;
  if (DoConfirmRevertDialog(&answers) != 1) return;
  const bool fromSource = old->untitled && !old->builtFromDefaults && !old->sourceFile.empty();
  const bool untitled = old->untitled;
  if (old->builtFromDefaults) {
    // Made without a file: revert builds the defaults again.
    old->notebook->changed = 0;
    DoCloseNotebook();
    DoNewNotebook();
    return;
  }
  const std::string path = fromSource ? old->sourceFile : old->file;
  // The old window's hold on the file is released before the file is read again; if reading fails,
  // hold() takes it back for a titled window.
  if (old->heldFile) {
    std::fclose(old->heldFile);
    old->heldFile = nullptr;
  }
  FileView* fresh = nullptr;
  // OpenFileView would not do here: for a titled window it would find the old view and return it
  // unread.
  const short code = oCatchError([&] { fresh = OpenNotebookFile(path, untitled); });
  if (code || !fresh) {
    // The old window stays, with what the user had.
    if (!untitled) old->hold();
    if (code != kErrUserAbort) ShowNotebookMessage(kErrRevertFailed, nullptr);
    return;
  }
  // Cleared only once the new window exists, so a failed revert keeps the unsaved state. The old
  // window is closed through its own pointer, since the active view may by now be the new one.
  old->notebook->changed = 0;
  oPane* window = old->parent ? old->parent : old;
  window->close();
}

void DoAutoSave() {
  if (!ActiveNotebook) return;
  ActiveNotebook->prefs.autoSave = ActiveNotebook->prefs.autoSave ? 0 : 1;
  NotebookPrefsChanged();
}

void AutoSaveUserAction(int n) {
  if (!ActiveNotebook) return;
  // With n = 0 the action count stays as it is and only the idle count restarts; with n = 3 a
  // count of 4 becomes 7.
  ActiveNotebook->actionCount += n;
  ActiveNotebook->idleCount = 0;
}

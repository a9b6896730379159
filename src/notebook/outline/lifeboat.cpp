// Keeping each changed notebook's text as a pass begins, and writing it when the program must quit.
#include "notebook/outline/lifeboat.h"

#include <unistd.h>

#include <optional>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/file_view.h"
#include "shell/files/file_names.h"
#include "shell/loop/main_loop.h"

namespace {

constexpr long kCouldNotSave = 641;
// General strings of the quit's message: a rescued notebook's conclusions written as assumptions,
// and its statements written empty (%s: their places).
constexpr long kRescueAssumptions = 646;
constexpr long kRescueEmpty = 647;

std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

std::string Joined(const std::vector<std::string>& places) {
  std::string text;
  for (const std::string& p : places) text += (text.empty() ? "" : ", ") + p;
  return text;
}

// One line of the quit's message: the file, and what the rescue writer changed.
std::string Described(const std::string& path, const RescueChanges& changes) {
  std::string line = "\xD2" + path + "\xD3";
  if (!changes.asAssumptions.empty()) line += " " + oWithValue(oGetString(kRescueAssumptions), Joined(changes.asAssumptions));
  if (!changes.leftEmpty.empty()) line += " " + oWithValue(oGetString(kRescueEmpty), Joined(changes.leftEmpty));
  return line;
}

// The rescue writer's text of the notebook, made the active one while it is written.
std::string RescueText(Notebook* notebook, const WindowRecord& window, RescueChanges* changes) {
  std::optional<ActiveNotebookScope> active;
  if (notebook != ActiveNotebook) active.emplace(notebook);
  return WriteRescueText(notebook, &window, changes);
}

void Keep(FileView* view) {
  Notebook* notebook = view->notebook;
  KeptRescue& kept = notebook->rescue;
  const bool unsaved = notebook->changed != 0;
  if (kept.kept && kept.unsaved == unsaved && kept.changeCount == notebook->changeCount) return;
  KeptRescue fresh;
  fresh.kept = true;
  fresh.unsaved = unsaved;
  fresh.changeCount = notebook->changeCount;
  if (unsaved) {
    const WindowRecord window = view->windowRecord();
    // A text that cannot be written leaves the one kept before.
    const short code = oCatchError([&] { fresh.text = RescueText(notebook, window, &fresh.changes); });
    if (code) {
      oDropError();
      return;
    }
  }
  kept = std::move(fresh);
}

}  // namespace

void KeepRescueTexts() {
  for (FileView* view = FileViewList; view; view = view->next)
    if (view->notebook->views[0] == view) Keep(view);
}

std::string RescuePath(const std::string& file, bool untitled) {
  std::string folder = untitled ? std::string() : FolderOf(file);
  if (folder.empty() || access(folder.c_str(), W_OK | X_OK) != 0) folder = oRescueFolder();
  return RecoveryName(folder + "/" + DisplayName(file));
}

void RescueNotebook(FileView* view) {
  Notebook* notebook = view->notebook;
  const KeptRescue& kept = notebook->rescue;
  if (kept.kept ? !kept.unsaved : !notebook->changed) return;
  const std::string path = RescuePath(view->file, view->untitled);
  const oFailedAction saving(kCouldNotSave, ShownName(path));
  RescueChanges changes = kept.changes;
  std::string text = kept.text;
  if (!kept.kept) text = RescueText(notebook, view->windowRecord(), &changes);
  std::unique_ptr<oOFileStream> out = oNewOFileStream(path);
  out->putBytes(text.data(), static_cast<long>(text.size()));
  out->close();
  mNoteRescue(Described(path, changes));
}

// The starter-notebook chooser (three folder levels, remembered choices) and Edit Starters.
#include "display/window/starter_notebooks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "display/commands/commands.h"
#include "display/commands/menu_state.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/list_box_services.h"
#include "foundation/shell_services.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/notebook_commands.h"
#include "shell/files/file_types.h"
#include "shell/windows/list_box.h"

namespace {

constexpr short kErrNoStarters = 13355;
constexpr short kOpenItem = 5;
constexpr int kLevels = 3;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kRowTextSize = 12;

// One column of the chooser. The entries and the box serve a single run of the dialog, while the
// remembered name outlives it and lets ListRemembered rebuild the columns next time.
struct StarterLevel {
  std::vector<oFilename> entries;
  std::string remembered;  // the name chosen at this level last time ("" none)
  oListBox* box = nullptr;
};

// Kept from one use of the chooser to the next.
StarterLevel gLevels[kLevels];
// The entry clicked last, at whatever level. It may be a folder or a file that can't be opened, so
// its type is tested again before Open is enabled at set-up.
oFilename gSelected;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only s is lowered, so end must already be in lower case.
bool EndsWithNoCase(const std::string& s, const std::string& end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (Lower(s[s.size() - end.size() + i]) != end[i]) return false;
  return true;
}

bool Openable(const oFilename& f) {
  const unsigned char t = oGetFileType(f);
  return t == 'n' || t == 't' || t == 'h';
}

// The match is exact, case included; -1 means no such entry and also serves as the list box's "no
// row selected".
int FindRow(const StarterLevel& level, const std::string& name) {
  for (size_t i = 0; i < level.entries.size(); ++i)
    if (level.entries[i].name == name) return static_cast<int>(i);
  return -1;
}

void EnableOpen(bool on) {
  if (mTheDialog) oEnableDItem(kOpenItem, on);
}

// The drawing callback receives only a box and a row, so the level is fixed as a template argument
// and kDrawRows holds one instance for each level.
template <int Level>
void DrawRow(oListBox* box, int row) {
  const std::vector<oFilename>& entries = gLevels[Level].entries;
  if (row < 0 || row >= static_cast<int>(entries.size())) return;
  const std::string& name = entries[static_cast<size_t>(row)].name;
  // The first row is compared with an empty name, so a grouping prefix there also gets a line
  // above it.
  const std::string above = row > 0 ? entries[static_cast<size_t>(row - 1)].name : "";
  if (StarterStartsGroup(name, above) && gListBoxServices.DrawLine && gListBoxServices.RowSize) {
    int32_t width = 0, height = 0;
    gListBoxServices.RowSize(box, &width, &height);
    gListBoxServices.DrawLine(box, 0, 0, width, 0);
  }
  if (gListBoxServices.DrawText)
    gListBoxServices.DrawText(box, StarterDisplayName(name).c_str(), kRowTextSize, kRowHeight / 4, kRowHeight * 3 / 4);
}

constexpr oDrawRow kDrawRows[kLevels] = {DrawRow<0>, DrawRow<1>, DrawRow<2>};

}  // namespace

// Relies on ListRemembered having filled the entries before the dialog runs. A remembered name
// that is no longer listed gives row -1, and the box starts with nothing selected.
oListBox* InitStarterListBox(short item, int k) {
  StarterLevel& level = gLevels[k];
  const int row = level.remembered.empty() ? -1 : FindRow(level, level.remembered);
  if (row >= 0) {
    const oFilename& f = level.entries[static_cast<size_t>(row)];
    if (f.isFolder()) {
      EnableOpen(false);
    } else if (Openable(f)) {
      // Restoring the row also restores the selection, so Open works without a fresh click.
      gSelected = f;
      EnableOpen(true);
    } else {
      EnableOpen(false);
      oBeep();
    }
  }
  if (!gListBoxServices.NewListBox) return nullptr;
  level.box = gListBoxServices.NewListBox(item, static_cast<int>(level.entries.size()), row, kRowHeight, kDrawRows[k]);
  return level.box;
}

void InitStarterDlg() { EnableOpen(!gSelected.name.empty() && !gSelected.isFolder() && Openable(gSelected)); }

namespace {

// Clears the name as well as the list, since a name remembered under one folder means nothing
// under another. A level whose box has not been created is still cleared.
void Forget(int k) {
  StarterLevel& level = gLevels[k];
  level.entries.clear();
  level.remembered.clear();
  if (level.box) {
    level.box->setNCells(0);
    level.box->setValue(-1);
    level.box->repaint();
  }
}

}  // namespace

void ClickStarterListBox(short, int, int k) {
  // The deeper levels depend on the choice made here, so they are emptied first, even when the
  // click turns out to hit no row.
  for (int deeper = k + 1; deeper < kLevels; ++deeper) Forget(deeper);
  StarterLevel& level = gLevels[k];
  const long row = level.box && gListBoxServices.GetValue ? gListBoxServices.GetValue(level.box) : -1;
  if (row < 0 || row >= static_cast<long>(level.entries.size())) return EnableOpen(false);
  const oFilename f = level.entries[static_cast<size_t>(row)];
  gSelected = f;
  level.remembered = f.name;
  if (f.isFolder()) {
    EnableOpen(false);
    // A folder in the last column has no further column to be listed in.
    if (k + 1 >= kLevels) return;
    StarterLevel& next = gLevels[k + 1];
    // The folder's full path goes in the folder part with an empty name, the form
    // ListStarterFolder lists directly.
    next.entries = ListStarterFolder(oFilename(f.folder / f.name, ""));
    if (next.box) {
      next.box->setNCells(static_cast<int>(next.entries.size()));
      next.box->setValue(-1);
      next.box->repaint();
    }
    return;
  }
  if (!Openable(f)) {
    EnableOpen(false);
    return oBeep();
  }
  EnableOpen(true);
  // Status 1 is the one on which DoStarterNotebook opens gSelected, so a double click on an
  // openable entry acts like Open.
  if (gListBoxServices.WasDoubleClick && gListBoxServices.WasDoubleClick()) oDialogStatus = 1;
}

namespace {

// The levels listed again down the remembered names; 13355 when the starter folder cannot be read.
void ListRemembered() {
  oFilename folder;
  oGetStarterDirectory(&folder);
  std::filesystem::path current = folder.path();
  for (int k = 0; k < kLevels; ++k) {
    gLevels[k].entries = ListStarterFolder(oFilename(current, ""));
    // Nothing was chosen at this level, so the deeper lists have no parent folder and are emptied.
    if (gLevels[k].remembered.empty()) {
      for (int rest = k + 1; rest < kLevels; ++rest) gLevels[rest].entries.clear();
      return;
    }
    const int row = FindRow(gLevels[k], gLevels[k].remembered);
    // The descent ends at a file or a vanished name. With "Math" and then "a.vdr" remembered,
    // level 0 lists the starter folder, level 1 lists "Math", and level 2 is emptied. The name
    // "a.vdr" stays remembered, so its row can be selected again.
    if (row < 0 || !gLevels[k].entries[static_cast<size_t>(row)].isFolder()) {
      for (int rest = k + 1; rest < kLevels; ++rest) gLevels[rest].entries.clear();
      return;
    }
    current /= gLevels[k].remembered;
  }
}

}  // namespace

std::string StarterDisplayName(const std::string& name) {
  std::string shown = name;
  // "a) Algebra" loses three characters and "a)Algebra" two; both show as "Algebra".
  if (shown.size() >= 2 && shown[1] == ')') shown.erase(0, shown.size() > 2 && shown[2] == ' ' ? 3 : 2);
  // Each extension is tried once, in this order, without stopping at a match: "x.html.vdr" ends as
  // "x", but "x.vdr.html" ends as "x.vdr".
  for (const char* ext : {".vdr", ".vdp", ".html", ".htm", ".qt", ".mov", ".ram", ".rm"})
    if (EndsWithNoCase(shown, ext)) shown.erase(shown.size() - std::char_traits<char>::length(ext));
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

bool StarterStartsGroup(const std::string& name, const std::string& above) {
  if (name.size() < 2 || name[1] != ')') return false;
  // Only the row directly above is looked at, so the names must be sorted for a group to get a
  // single line. "a) Sets" below "a) Logic" starts no group; "b) Limits" below it does.
  return above.size() < 2 || above.compare(0, 2, name, 0, 2) != 0;
}

std::vector<oFilename> ListStarterFolder(const oFilename& folder) {
  std::vector<oFilename> entries;
  std::error_code error;
  const std::filesystem::path where = folder.name.empty() ? folder.folder : folder.folder / folder.name;
  for (const auto& e : std::filesystem::directory_iterator(where, error)) {
    const std::string name = e.path().filename().string();
    if (!name.empty() && name[0] != '.') entries.emplace_back(where, name);
  }
  // A folder that can't be opened yields an empty loop, so the failure shows up only in this test.
  if (error) oError(kErrNoStarters);
  std::sort(entries.begin(), entries.end(), [](const oFilename& a, const oFilename& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
  });
  return entries;
}

void DoStarterNotebook() {
  // The lists must be ready before the dialog creates its boxes. If they can't be read, the user
  // gets an error and a new notebook instead of the chooser.
  if (oCatchError(ListRemembered)) {
    oErrorDialog(kErrNoStarters);
    DoNewNotebook();
    return;
  }
  StarterNotebookAnswers a{};
  const long status = DoStarterNotebookDialog(&a);
  // The box pointers must not outlive the dialog; the remembered names and gSelected are kept for
  // the next use.
  for (StarterLevel& level : gLevels) {
    level.entries.clear();
    level.box = nullptr;
  }
  if (status == 2) return DoNewNotebook();
  if (status == 1 && !gSelected.name.empty()) {
    // Type 'h' passes Openable but is not opened as a notebook view, so it takes the route of a
    // double-clicked file.
    if (oGetFileType(gSelected) == 'h') return oOpenUsingDoubleClick(gSelected);
    // A starter opens as an untitled copy: saving never writes over the library.
    OpenFileView(gSelected, true);
    return;
  }
  // Reached when the dialog ends with neither a new notebook nor a selection to open; the menu is
  // disabled only if no file view exists.
  if (!FileViewList) NBMenuEnable(false, nullptr, nullptr);
}

void DoEditStarters() {
  oFilename folder;
  oGetEditStarters(&folder);
  oOpenUsingDoubleClick(folder);
}

void InstallStarterNotebooks() {
  SetCommandAction("DoStarterNotebook", [](long, long) { DoStarterNotebook(); });
  SetCommandAction("DoEditStarters", [](long, long) { DoEditStarters(); });
}

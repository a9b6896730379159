// Save as HTML: the proposed names, the questions before a file is replaced, and the writing.
#include "display/window/save_as_html.h"

#include <cstdio>

#include "display/commands/commands.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/errors.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/html_page.h"
#include "notebook/file/notebook.h"
#include "shell/files/file_names.h"
#include "shell/files/file_types.h"
#include "shell/loop/save_changes.h"

namespace {

constexpr long kSavePrompt = 598;
const char* const kDefaultBase = "notebook";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length test comes first so that the four index expressions stay in range.
bool EndsInVdp(const std::string& name) {
  return name.size() >= 4 && Lower(name[name.size() - 4]) == '.' && Lower(name[name.size() - 3]) == 'v' &&
         Lower(name[name.size() - 2]) == 'd' && Lower(name[name.size() - 1]) == 'p';
}

// A name without a dot comes back whole, and one whose only dot is its first character comes back
// empty, so both callers fall back to kDefaultBase.
std::string CutAtLastDot(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string FlattenFileName(const std::string& name) {
  std::string flat;
  // Bytes outside ASCII fail these ranges, so a name written wholly in such characters flattens to
  // nothing.
  for (char c : name) {
    const char l = Lower(c);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '_' || l == '.') flat += l;
  }
  return flat;
}

// "My Notes.vdr" flattens to "mynotes.vdr" and becomes "mynotes.vdp". A bare ".vdp" fails the size
// test, has an empty base and becomes "notebook.vdp".
std::string ProposedWebName(const std::string& name) {
  const std::string flat = FlattenFileName(name);
  if (EndsInVdp(flat) && flat.size() > 4) return flat;
  const std::string base = CutAtLastDot(flat);
  return (base.empty() ? kDefaultBase : base) + ".vdp";
}

std::string WebBaseName(const std::string& chosen) {
  const std::string base = CutAtLastDot(FlattenFileName(chosen));
  return base.empty() ? kDefaultBase : base;
}

void DoSaveAsHTML() {
  FileView* view = ActiveFileView;
  if (!view || !ActiveNotebook) return;
  const WindowRecord window = view->windowRecord();
  SaveAsHTMLFrom(ActiveNotebook, &window, view->file, view->untitled != 0);
}

void SaveAsHTMLFrom(Notebook* nb, const WindowRecord* window, const std::string& file, bool untitled) {
  oFilename chosen = oFilename::fromPath(file);
  chosen.name = ProposedWebName(DisplayName(file));
  // The file of an untitled notebook is only a name, so no folder is proposed.
  if (untitled) chosen.folder.clear();
  if (!oSaveFileDialog(oGetString(kSavePrompt).c_str(), &chosen)) return;
  SaveAsHTMLAnswers a{};
  if (DoSaveAsHTMLDialog(&a) != 1) return;
  // The base comes from the name the user settled on, not from the proposal: "My Page.html" writes
  // "mypage.vdp" and "mypage.html".
  const std::string base = WebBaseName(chosen.name);
  // The save dialog asked about the name chosen; every other file written is asked about here.
  for (const std::string& name : {base + ".vdp", base + ".html", std::string("htaccess")}) {
    // The match is exact: after choosing "Page.vdp" the user is still asked about "page.vdp", the
    // name really written.
    if (name == chosen.name) continue;
    // One refusal ends the save; the loop finishes before SaveAsHTMLFiles is called, so nothing
    // has been written by then.
    if (!oMayReplaceFile(oFilename(chosen.folder, name))) return;
  }
  SaveAsHTMLFiles(nb, window, chosen.folder.string(), base, a.text2, a.text5);
}

void InstallSaveAsHTML() { SetCommandAction("DoSaveAsHTML", [](long, long) { DoSaveAsHTML(); }); }

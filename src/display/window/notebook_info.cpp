// The notebook information dialog (names, counts, the version needed) and setting, removing and
// unlocking a notebook's password.
#include "display/window/notebook_info.h"

#include <algorithm>
#include <cstring>

#include "display/commands/commands.h"
#include "display/commands/menu_state.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/interaction/resource_strings.h"
#include "foundation/objects/tree.h"
#include "notebook/file/enciphered.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"

namespace {

// Fills the information dialog with counts gathered by a walk of the main theory, and runs the
// dialogs that set, remove and check a notebook's password. DoNotebookInfo hands the notebook to
// the dialog's set-up, InitGNIDialog, through gInfoNotebook. The password commands work on
// ActiveNotebook and move the typed text from the dialog's answer record into a string, wiping
// each copy once it has served. InstallNotebookInfo ties the three commands to their names.
constexpr long kStringPassword = 590, kStringLocked = 591;
constexpr short kMsgPasswordSet = 13350, kMsgPasswordRemoved = 13351, kMsgUnlocked = 13352;
constexpr short kErrWrongPassword = 13353, kErrPasswordsDiffer = 13375;

// Adds h and everything below it to c, depth first. One statement can raise several counts: a 'G'
// adds to objects, statements, theories and graphs.
void Count(Obj** h, NotebookCounts* c) {
  ++c->objects;
  const unsigned char t = (*h)->type;
  if (IsProp(h)) {
    ++c->statements;
    c->comments += t == 'Q';
    c->rules += t == 'H';
    c->theories += t == 'G' || t == 'M' || t == 'T' || t == 'Z';
    c->graphs += t == 'G';
    c->graphs3D += t == 'Z';
    c->tagsOrFields |= t == 'Y' || t == 'F';
  }
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (Obj** child = SubObj(h, i)) Count(child, c);
}

// Null except around the dialog's run; InitGNIDialog then leaves the items untouched.
Notebook* gInfoNotebook = nullptr;

}  // namespace

void InitGNIDialog() {
  Notebook* nb = gInfoNotebook;
  if (!nb) return;
  auto* view = nb->viewCount > 0 ? dynamic_cast<FileView*>(nb->views[0]) : nullptr;
  oSetDText(3, view && !view->untitled ? ShownName(view->file).c_str() : "-");
  const std::string author = nb->authorName[0] ? FillFormat("^1 <^2>", {nb->authorName, nb->authorAddress}) : "";
  oSetDText(5, author.c_str());
  if (!nb->passwordVerifier.empty()) oSetDText(7, oGetString(nb->locked ? kStringLocked : kStringPassword).c_str());
  const NotebookCounts c = CountNotebook(nb->mainTheory);
  auto n = [](long v) { return std::to_string(v); };
  // The item's own text is the format, read and written back filled. The one taken off the
  // statements is the main theory, where the walk starts.
  oSetDText(9, FillFormat(oGetDText(9), {n(c.statements - 1), n(c.comments), n(c.rules), n(c.names), n(c.objects)}).c_str());
  oSetDText(10, FillFormat(oGetDText(10), {n(c.theories), n(c.graphs), n(c.graphs3D)}).c_str());
  oSetDText(12, FillFormat(oGetDText(12), {VersionText(NeededVersion(nb, c))}).c_str());
}

namespace {

// The typed text of a password field, the field wiped.
std::string TakePassword(char* field) {
  // The length is taken before the wipe, which would destroy the terminator. The returned copy is
  // the caller's to wipe.
  std::string text(field);
  oWipe(field, std::strlen(field));
  return text;
}

// Wipes both password fields when the command ends, by error too.
struct WipeOnExit {
  // Both must point to at least 240 bytes that outlive this object, so it is declared after the
  // answer record: locals are destroyed in reverse order.
  char* a;
  char* b;
  ~WipeOnExit() {
    oWipe(a, 240);
    oWipe(b, 240);
  }
};

}  // namespace

// Names are the 'V' statements directly in the main theory; nested ones are left out, so Count
// cannot tally them. A null main gives zeros.
NotebookCounts CountNotebook(Obj** main) {
  NotebookCounts c;
  if (!main) return c;
  Count(main, &c);
  for (int i = FirstSubObj(main); i < (*main)->count; ++i)
    if (Obj** s = SubObj(main, i); s && (*s)->type == 'V') ++c.names;
  return c;
}

int NeededVersion(const Notebook* nb, const NotebookCounts& counts) {
  return (nb && !nb->passwordVerifier.empty()) || counts.tagsOrFields ? 300 : 200;
}

// The clamp guarantees three digits to index: 300 gives "3.0.0", and 1234 becomes 999, so "9.9.9".
std::string VersionText(int version) {
  if (version == 200) return "2.50";
  const std::string digits = std::to_string(std::clamp(version, 100, 999));
  return std::string{digits[0], '.', digits[1], '.', digits[2]};
}

std::string FillFormat(const std::string& format, const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // For "^2" k is 1, the second value. A character below '1' wraps to a huge k and fails the
    // range test, as does a ^ at the end. Inserted values are not scanned for further marks.
    const size_t k = i + 1 < format.size() ? static_cast<size_t>(format[i + 1] - '1') : values.size();
    if (format[i] == '^' && k < values.size()) {
      out += values[k];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

void DoNotebookInfo() {
  if (!ActiveNotebook) return;
  gInfoNotebook = ActiveNotebook;
  GetNotebookInfoAnswers a{};
  DoGetNotebookInfoDialog(&a);
  gInfoNotebook = nullptr;
}

void DoChangePassword() {
  Notebook* nb = ActiveNotebook;
  if (!nb) return;
  CheckForEnkryptedNotebook(nb);
  ChoosePasswordAnswers a{};
  WipeOnExit wipe{a.text3, a.text4};
  for (;;) {
    if (DoChoosePasswordDialog(&a) != 1) return;
    // Typed twice: a typing mistake must not lock the owner out.
    if (std::strcmp(a.text3, a.text4) == 0) break;
    // The same record goes back to the dialog, so both entries are emptied before the next try.
    oWipe(a.text3, sizeof a.text3);
    oWipe(a.text4, sizeof a.text4);
    oErrorDialog(kErrPasswordsDiffer);
  }
  oWipe(a.text4, sizeof a.text4);
  std::string password = TakePassword(a.text3);
  // Noted before the wipe, because the closing message still depends on it.
  const bool removing = password.empty();
  // The error is held back so that the password is wiped before oError gets it.
  const short failed = oCatchError([&] { SetNotebookPassword(nb, password); });
  oWipe(password);
  if (failed) oError(failed);
  oInfoDialog(removing ? kMsgPasswordRemoved : kMsgPasswordSet);
  ChangeNotebook();
  PrefsChanged();
}

// One try for each command: a wrong password is reported and the dialog does not come back.
void DoUnlockPassword() {
  Notebook* nb = ActiveNotebook;
  if (!nb) return;
  UnlockPasswordAnswers a{};
  WipeOnExit wipe{a.text3, a.text4};
  if (DoUnlockPasswordDialog(&a) != 1) return;
  std::string password = TakePassword(a.text3);
  const bool right = UnlockNotebook(nb, password);
  oWipe(password);
  if (right) oInfoDialog(kMsgUnlocked);
  else oErrorDialog(kErrWrongPassword);
  PrefsChanged();
}

void InstallNotebookInfo() {
  SetCommandAction("DoNotebookInfo", [](long, long) { DoNotebookInfo(); });
  SetCommandAction("DoChangePassword", [](long, long) { DoChangePassword(); });
  SetCommandAction("DoUnlockPassword", [](long, long) { DoUnlockPassword(); });
}

// The notebook's hook records, their fallbacks, and the hooks of lower layers this layer fills.
#include "notebook/notebook_services.h"

#include "engine/host_services.h"
#include "foundation/declaration_services.h"
#include "foundation/selection.h"
#include "notebook/file_view.h"
#include "notebook/install.h"
#include "notebook/notebook.h"
#include "notebook/plain_typing.h"
#include "shell/events.h"

oTypingServices gTypingServices;
oNotebookDisplayServices gNotebookDisplayServices;
oNotebookHostServices gNotebookHostServices;

void NotebookPrefsChanged() {
  if (gNotebookDisplayServices.PrefsChanged) gNotebookDisplayServices.PrefsChanged();
}

void TypeNotebookChar(int ch) {
  if (gTypingServices.NotebookChar) gTypingServices.NotebookChar(ch);
  else PlainNotebookChar(ch);
}

void InstallNotebookServices() {
  gNotebookServices.ChangeNotebook = ChangeNotebook;
  gNotebookServices.ScrollToCurrentSel = ScrollToCurrentSel;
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
  gManipHostServices.AutoCasingPreference = [] { return ThePrefs ? ThePrefs->autoCasing != 0 : false; };
  gManipHostServices.CommandAndOption = [] { return mCommandModifier && mOptionModifier; };
}

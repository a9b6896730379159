// Fills every service record as the program starts: each layer's install, from the bottom up.
#include "app/startup.h"

#include "app/install.h"
#include "dialogs/install.h"
#include "display/install.h"
#include "editor/install.h"
#include "graphs/install.h"
#include "integrals/install.h"
#include "notebook/install.h"
#include "platform/qt_file_dialogs.h"
#include "shell/install.h"

void InstallServices() {
  // The numeric and engine layers fill theirs with their tables as the run starts (InitManips,
  // called by oStart through the record filled below).
  InstallIntegrator();
  InstallEditorServices();
  InstallShell();
  InstallNotebookServices();
  InstallDisplay();
  InstallGraphs();
  InstallDialogs();
  mInstallFileDialogs();
  InstallApplication();
}

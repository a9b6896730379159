// Start-up of the dialogs layer: its named commands and the slots it fills.
#include "dialogs/install.h"

#include <string>
#include <utility>

#include "dialogs/guided_examples.h"
#include "dialogs/help_dialogs.h"
#include "dialogs/palette_legends.h"
#include "display/commands/commands.h"
#include "foundation/interaction/dialog_drivers.h"
#include "shell/neighbour_services.h"

namespace {

template <long (*Command)()>
void Run(long, long) {
  Command();
}

struct Row {
  const char* name;
  oCommandAction action;
};

constexpr Row kCommands[] = {
    {"DoCustomizeNewNotebook", Run<DoCustomizeNewNotebook>},
    {"DoCustomizeStarterLibrary", Run<DoCustomizeStarterLibrary>},
    {"DoSecretKeystrokes", Run<DoSecretKeystrokes>},
    {"DoTypingFunctionNames", Run<DoTypingFunctionNames>},
    {"DoContextualMenus", Run<DoContextualMenus>},
    {"DoBuildPaletteLegend", Run<DoBuildPaletteLegend>},
    {"DoComputePaletteLegend", Run<DoComputePaletteLegend>},
    {"DoGraphPaletteLegend", Run<DoGraphPaletteLegend>},
    {"DoOtherPaletteLegend", Run<DoOtherPaletteLegend>},
    {"DoAboutQXP", Run<DoAboutQXP>},
    {"DoAboutGlyphor", Run<DoAboutGlyphor>},
    {"DoShowQXPUsage", Run<DoShowQXPUsage>},
    {"DoGoGetFromCDYourself", Run<DoGoGetFromCDYourself>},
    {"DoPrintQuickRefCard", Run<DoQuickRefCardAsked>},
};

// The examples by name: DoExampleA1 runs example A1.
template <size_t I>
void Example(long, long) {
  RunExample(kExampleScripts[I].name);
}
template <size_t... I>
void InstallExamples(std::index_sequence<I...>) {
  (SetCommandAction((std::string("DoExample") + kExampleScripts[I].name).c_str(), Example<I>), ...);
}

}  // namespace

void InstallDialogs() {
  for (const Row& r : kCommands) SetCommandAction(r.name, r.action);
  InstallExamples(std::make_index_sequence<kExampleCount>());
  gNeighbours.DoAboutDialog = DoProgramAbout;
  gNeighbours.DoAckDialog = DoAcknowledgements;
  gDialogHooks.OpenHelpPage = OpenHelpPage;
  gDialogHooks.FillPaletteLegend = FillPaletteLegend;
}

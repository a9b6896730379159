// Tips, palette legends, about boxes, the starter-library notice and the quick-reference question.
#include "dialogs/help_dialogs.h"

#include <initializer_list>

#include "dialogs/example_modes.h"
#include "dialogs/wait.h"
#include "display/commands/commands.h"
#include "display/commands/quick_ref_card.h"
#include "foundation/interaction/dialog_drivers.h"

namespace {

// Runs a generated driver over a fresh answers record.
template <class Answers>
long Show(long (*driver)(Answers*)) {
  Answers answers{};
  return driver(&answers);
}

// A tip is read while the notebook computes automatically with auto-simplify off; closed with its
// continue item it puts the modes back and brings the display up to date, and on a stop or an
// error the modes come back all the same.
template <class Answers>
long Tip(long (*driver)(Answers*)) {
  ExampleModes modes({0, false, true});
  const long status = Show(driver);
  if (status) {
    modes.restore();
    ClarifyNotebook();
  }
  return status;
}

// The dialogs of a legend in turn, until one is stopped; the last status.
long Legend(std::initializer_list<long (*)()> dialogs) {
  long status = 1;
  for (auto dialog : dialogs)
    if ((status = dialog()) == 0) break;
  return status;
}

template <class Answers, long (*Driver)(Answers*)>
long Page() {
  return Show(Driver);
}

constexpr const char* kHelpPages[] = {"userslib", "download"};

}  // namespace

long DoCustomizeNewNotebook() { return Tip(DoR11Dialog); }
long DoCustomizeStarterLibrary() { return Tip(DoR21Dialog); }
long DoSecretKeystrokes() { return Tip(DoR31Dialog); }
long DoTypingFunctionNames() { return Tip(DoR41Dialog); }
long DoContextualMenus() { return Tip(DoR51Dialog); }

long DoBuildPaletteLegend() {
  return Legend({Page<Z11Answers, DoZ11Dialog>, Page<Z12Answers, DoZ12Dialog>, Page<Z13Answers, DoZ13Dialog>,
                 Page<Z14Answers, DoZ14Dialog>});
}
long DoComputePaletteLegend() {
  return Legend({Page<Z21Answers, DoZ21Dialog>, Page<Z22Answers, DoZ22Dialog>, Page<Z23Answers, DoZ23Dialog>});
}
long DoGraphPaletteLegend() { return Legend({Page<Z31Answers, DoZ31Dialog>, Page<Z32Answers, DoZ32Dialog>}); }
long DoOtherPaletteLegend() { return Legend({Page<Z41Answers, DoZ41Dialog>, Page<Z42Answers, DoZ42Dialog>}); }

long DoAboutQXP() { return Show(DoZ61Dialog); }
long DoAboutGlyphor() { return Show(DoZ71Dialog); }
long DoShowQXPUsage() { return Show(DoZ81Dialog); }
long DoGoGetFromCDYourself() { return Show(DoCDROMDialog); }

long DoQuickRefCardAsked() {
  if (!Show(DoH101Dialog)) return 0;
  DoWait();
  return DoPrintQuickRefCard();
}

long DoProgramAbout() { return Show(DoAboutDialog); }
long DoAcknowledgements() { return Show(DoAckDialog); }

void OpenHelpPage(short, int page, int) {
  // The dialog stays up: only its status items close it.
  RunCommandAction("oSurfOrvanta", reinterpret_cast<long>(kHelpPages[page]));
}

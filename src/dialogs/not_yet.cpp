// The not-yet-written placeholder and the tutorial entries that show it.
#include "dialogs/not_yet.h"

#include "foundation/objects/errors.h"

namespace {
constexpr short kNotYetWritten = 13367;
}  // namespace

void DoNotYetImplemented() { oInfoDialog(kNotYetWritten); }
void DoBuildPaletteTutorial() { DoNotYetImplemented(); }
void DoGraphPaletteTutorial() { DoNotYetImplemented(); }
void DoComputePaletteTutorial() { DoNotYetImplemented(); }
void DoSelectPaletteTutorial() { DoNotYetImplemented(); }
void DoSymbolsPaletteTutorial() { DoNotYetImplemented(); }
void DoGreekKeyboardTutorial() { DoNotYetImplemented(); }
void DoSpecialKeyboardTutorial() { DoNotYetImplemented(); }
void DoShiftKeyboardTutorial() { DoNotYetImplemented(); }
void DoShiftOptKeyboardTutorial() { DoNotYetImplemented(); }
void DoCustomKeyboardTutorial() { DoNotYetImplemented(); }

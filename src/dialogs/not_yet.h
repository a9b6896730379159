// The placeholder of work that is not written, and the tutorials that only show it.
#pragma once

// The information alert of message 13367.
void DoNotYetImplemented();
void DoBuildPaletteTutorial();
void DoGraphPaletteTutorial();
void DoComputePaletteTutorial();
void DoSelectPaletteTutorial();
void DoSymbolsPaletteTutorial();
void DoGreekKeyboardTutorial();
void DoSpecialKeyboardTutorial();
void DoShiftKeyboardTutorial();
void DoShiftOptKeyboardTutorial();
void DoCustomKeyboardTutorial();

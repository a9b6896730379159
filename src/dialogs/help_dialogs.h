// The Help menu's and the tips menu's dialogs: tips, palette legends, about boxes, the starter
// library notice and the question before the quick-reference card.
#pragma once

// Tips (menu 171): each shows its dialog; the first computes automatically while it is up.
long DoCustomizeNewNotebook();
long DoCustomizeStarterLibrary();
long DoSecretKeystrokes();
long DoTypingFunctionNames();
long DoContextualMenus();
// Legends of the palette's groups (lines from its command table): their dialogs in turn until one
// is stopped; the last status.
long DoBuildPaletteLegend();
long DoComputePaletteLegend();
long DoGraphPaletteLegend();
long DoOtherPaletteLegend();
// About boxes of the plug-in and of the equation editor, and the plug-in's usage notes.
long DoAboutQXP();
long DoAboutGlyphor();
long DoShowQXPUsage();
// The notice about the starter library (its page button leaves it open).
long DoGoGetFromCDYourself();
// Asks first; on yes a pause, then the card of the keystroke table in force (0 when not asked for).
long DoQuickRefCardAsked();
// The program's about box (1 closed, 2 the acknowledgements asked for) and the acknowledgements.
long DoProgramAbout();
long DoAcknowledgements();
// The web pages the help dialogs' buttons open (by the index their rows give).
void OpenHelpPage(short item, int page, int);

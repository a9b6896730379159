// The print session on Qt: QPrinter with its dialogs for pages drawn natively, and the PostScript
// path, whose DSC document goes to a file or to a CUPS queue through the CUPS API.
#pragma once

#include <string>

// Fills the graphics layer's print backend.
void mInstallPrinting();
// Print dialogs answer at once, printing to this file (".ps": the PostScript path, else PDF);
// empty: the dialogs are shown again.
void mSetPrintToFile(const std::string& path);

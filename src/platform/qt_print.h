// The print session on Qt: QPrinter with its dialogs for pages drawn natively, and the PostScript
// path, whose DSC document goes to a file or to a CUPS queue through the CUPS API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/print/print_session.h"

class oRasterSurface;

// The print backend's entries (the graphics layer's oPrintBackend says what each does). A page
// setup or print dialog answers at once when a print-to file is set.
int mPrintCreateSession();
int mPrintPageSetupDialog();
bool mPrintDialog(oPrintChoice* choice);
void mPrintPageRects(mPMRect* page, mPMRect* paper);
// Native pages print at 72 to 300 dots per inch.
int32_t mPrintMaxResolution();
int32_t mPrintSetResolution(int32_t dpi);
std::vector<std::string> mPrintDocumentFormats();
int mPrintSetDocumentFormat(const std::string& format);
int mPrintBeginDocument(const std::string& title);
oRasterSurface* mPrintBeginPage();
int mPrintEndPage();
int mPrintEndDocument();
int mPrintAbortDocument();
int mPrintPostScriptData(const char* bytes, size_t n);
// Print dialogs answer at once, printing to this file (".ps": the PostScript path, else PDF);
// empty: the dialogs are shown again.
void mSetPrintToFile(const std::string& path);

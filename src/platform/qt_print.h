// The print session on Qt: QPrinter with its dialogs for pages drawn natively, and the PostScript
// path, whose DSC document goes to a file or to a CUPS queue through the CUPS API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/print/print_session.h"

class QPrinter;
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
// The page setup's margins in points, as its dialog would set them (for scripted jobs).
void mPrintSetMargins(double left, double top, double right, double bottom);
// The choices of the print dialog a CUPS queue must be told of.
struct mPrintQueueChoice {
  enum Sides { kOneSided, kTwoSidedAuto, kTwoSidedLongEdge, kTwoSidedShortEdge };
  int copies = 1;
  bool collate = false;
  Sides sides = kOneSided;
  bool landscape = false;
  bool lastPageFirst = false;
};
mPrintQueueChoice mPrintQueueChoiceOf(const QPrinter& printer);
// The choices as the job's options, in the order sent: copies, collate, sides and outputorder.
std::vector<std::pair<std::string, std::string>> mPrintQueueOptions(const mPrintQueueChoice& choice);

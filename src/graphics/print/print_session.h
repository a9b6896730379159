// Print sessions: the process-wide print state, the page-setup and print dialogs, the printer's
// page and resolution, and the page loop that hands each page to a drawing callback (a native
// printer port, or a PostScript port whose text goes into the job).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/postscript/font_data.h"
#include "graphics/ports/native_port.h"

class oRasterSurface;
class PrinterPort;
class oPostScriptPort;

// What an accepted print dialog chose.
struct oPrintChoice {
  int32_t firstPage = 1;
  int32_t lastPage = 9999;  // below 100: a chosen last page; all pages otherwise
  int destination = 1;      // 1 a printer, 2 a file, 4 a preview
  std::string format;       // the destination's document format ("application/pdf", ...)
};

// ---- Process-wide print state ----
extern bool hPrint;              // there is a print session
extern mPMRect adjPage;          // page rectangle at currentQDres {top, left, bottom, right}
extern mPMRect adjPaper;         // paper rectangle at currentQDres
extern int32_t HiResRes;         // the printer's highest resolution (72 without a session)
extern int32_t currentQDres;     // the resolution native pages are drawn at
extern bool IsPostScriptPrinter;
extern bool noPSForPreviewYet;   // PostScript must not be used for this job
extern bool doingPostScript;
extern bool doinghires;
extern int printDestination;
extern bool readyForPrint;
// macFontMagicByPass (graphics/postscript/font_data.h): no PostScript while set (the quick-reference card).
extern bool oDoingPrinting;      // a page callback is running
extern int lasterror;
extern int gPrintError;          // the print session's error
extern oPrintChoice gPrintChoice;
extern PrinterPort* printerport;
extern oPostScriptPort* postscriptport;

constexpr int kErrNoPrinter = 13122;
constexpr int kErrPrintCallback = -30870;
// The user stopped the job (the progress dialog's Cancel, or the abort key): never shown.
constexpr int kErrPrintCancelled = 128;
constexpr int kErrPrintingHandOff = 13130;

using oPrintProc = void (*)(oGraphPort* port, int32_t page);

void InithPrint(bool silent);
void CheckCurrentPrinter();
// True when the job goes out as PostScript; sets the document format.
bool IncludePostScriptInSpoolFile();
void SetRes(bool high);
void UpdatePageSize();
// Shows the session error once (-43 as 13122) and returns it.
int PrWarnError();

// Drops the session and every setting (tests start from nothing).
void oResetPrinting();

int oDoPageSetup();
bool oDoPrintingDialog(bool high, const char* title);
void oGetPrinterInfo(bool high, oPoint* pageSize, int32_t* resolution, oZone* paper,
                     bool* postscript, bool* known);
// Prints pages 1..count, or the chosen range, through callback, with the progress dialog up;
// returns the session error (kErrPrintCancelled when the user stopped it).
int oPrintPages(bool high, const char* title, int32_t count, oPrintProc callback);

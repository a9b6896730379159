// The printing system as the print session calls it, filled by the platform (tests fill a fake).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/print/print_session.h"

class oRasterSurface;

// The printing system, filled by the platform (tests fill a fake). Codes: 0 or an error. Empty, no
// session starts (no printer) and the rest are never reached.
struct oPrintBackend {
  // Filled by mInstallGraphicsServices with mPrintCreateSession (platform/qt_print.cpp).
  int (*createSession)() = nullptr;
  // Filled by mInstallGraphicsServices with mPrintPageSetupDialog (platform/qt_print.cpp).
  int (*pageSetupDialog)() = nullptr;
  // Filled by mInstallGraphicsServices with mPrintDialog (platform/qt_print.cpp).
  bool (*printDialog)(oPrintChoice* choice) = nullptr;
  // The imageable page and the paper in points, both relative to the page's top-left.
  // Filled by mInstallGraphicsServices with mPrintPageRects (platform/qt_print.cpp).
  void (*pageRects)(mPMRect* page, mPMRect* paper) = nullptr;
  // Filled by mInstallGraphicsServices with mPrintMaxResolution (platform/qt_print.cpp).
  int32_t (*maxResolution)() = nullptr;
  // Sets the resolution of native pages; returns the one in force.
  // Filled by mInstallGraphicsServices with mPrintSetResolution (platform/qt_print.cpp).
  int32_t (*setResolution)(int32_t dpi) = nullptr;
  // Filled by mInstallGraphicsServices with mPrintDocumentFormats (platform/qt_print.cpp).
  std::vector<std::string> (*documentFormats)() = nullptr;
  // Filled by mInstallGraphicsServices with mPrintSetDocumentFormat (platform/qt_print.cpp).
  int (*setDocumentFormat)(const std::string& format) = nullptr;
  // Filled by mInstallGraphicsServices with mPrintBeginDocument (platform/qt_print.cpp).
  int (*beginDocument)(const std::string& title) = nullptr;
  // The pixels of one page at the job's resolution, the page's top-left at (0, 0); null: none.
  // Filled by mInstallGraphicsServices with mPrintBeginPage (platform/qt_print.cpp).
  oRasterSurface* (*beginPage)() = nullptr;
  // Filled by mInstallGraphicsServices with mPrintEndPage (platform/qt_print.cpp).
  int (*endPage)() = nullptr;
  // Filled by mInstallGraphicsServices with mPrintEndDocument (platform/qt_print.cpp).
  int (*endDocument)() = nullptr;
  // Ends a job the user stopped: nothing more of it is printed or kept (null: endDocument).
  // Filled by mInstallGraphicsServices with mPrintAbortDocument (platform/qt_print.cpp).
  int (*abortDocument)() = nullptr;
  // PostScript text of the current page.
  // Filled by mInstallGraphicsServices with mPrintPostScriptData (platform/qt_print.cpp).
  int (*postScriptData)(const char* bytes, size_t n) = nullptr;
};

extern oPrintBackend gPrintBackend;

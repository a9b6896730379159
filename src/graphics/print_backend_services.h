// The printing system as the print session calls it, filled by the platform (tests fill a fake).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/print_session.h"

class oRasterSurface;

// The printing system, filled by the platform (tests fill a fake). Codes: 0 or an error. Empty, no
// session starts (no printer) and the rest are never reached.
struct oPrintBackend {
  int (*createSession)() = nullptr;
  int (*pageSetupDialog)() = nullptr;
  bool (*printDialog)(oPrintChoice* choice) = nullptr;
  // The imageable page and the paper in points, both relative to the page's top-left.
  void (*pageRects)(mPMRect* page, mPMRect* paper) = nullptr;
  int32_t (*maxResolution)() = nullptr;
  // Sets the resolution of native pages; returns the one in force.
  int32_t (*setResolution)(int32_t dpi) = nullptr;
  std::vector<std::string> (*documentFormats)() = nullptr;
  int (*setDocumentFormat)(const std::string& format) = nullptr;
  int (*beginDocument)(const std::string& title) = nullptr;
  // The pixels of one page at the job's resolution, the page's top-left at (0, 0); null: none.
  oRasterSurface* (*beginPage)() = nullptr;
  int (*endPage)() = nullptr;
  int (*endDocument)() = nullptr;
  // Ends a job the user stopped: nothing more of it is printed or kept (null: endDocument).
  int (*abortDocument)() = nullptr;
  // PostScript text of the current page.
  int (*postScriptData)(const char* bytes, size_t n) = nullptr;
};

extern oPrintBackend gPrintBackend;

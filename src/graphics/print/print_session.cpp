// The print session: state, dialogs, printer information, resolution and page size, the page loop.
#include "graphics/print/print_session.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"
#include "graphics/ports/output_port.h"
#include "graphics/print_backend_services.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/ports/raster_surface.h"

oPrintBackend gPrintBackend;

bool hPrint = false;
mPMRect adjPage{72, 72, 720, 540};
mPMRect adjPaper{72, 72, 720, 540};
int32_t HiResRes = 72;
int32_t currentQDres = 72;
bool IsPostScriptPrinter = false;
bool noPSForPreviewYet = false;
bool doingPostScript = false;
bool doinghires = false;
int printDestination = 1;
bool readyForPrint = false;
bool oDoingPrinting = false;
int lasterror = 0;
int gPrintError = 0;
oPrintChoice gPrintChoice;
PrinterPort* printerport = nullptr;
oPostScriptPort* postscriptport = nullptr;

namespace {

constexpr mPMRect kDefaultPage{72, 72, 720, 540};
constexpr short kPrintProgressDialog = 800;

bool Lower(const std::string& a, const char* b) {
  std::string s = a;
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s == b;
}

bool Offers(const std::vector<std::string>& formats, const char* format) {
  return std::any_of(formats.begin(), formats.end(), [&](const std::string& f) { return Lower(f, format); });
}

void SetError(int code) {
  if (code && !gPrintError) gPrintError = code;
}

mPMRect Scaled(const mPMRect& r, double k) { return {r.top * k, r.left * k, r.bottom * k, r.right * k}; }

// A page's pixels when the printing system gives none (PostScript pages draw no pixels).
oNullSurface gNoPixels;

}  // namespace

void oResetPrinting() {
  hPrint = false;
  adjPage = adjPaper = kDefaultPage;
  HiResRes = currentQDres = 72;
  IsPostScriptPrinter = noPSForPreviewYet = doingPostScript = doinghires = false;
  printDestination = 1;
  readyForPrint = oDoingPrinting = false;
  macFontMagicByPass = 0;
  lasterror = gPrintError = 0;
  gPrintChoice = {};
}

void InithPrint(bool silent) {
  if (hPrint) return;
  const int err = gPrintBackend.createSession ? gPrintBackend.createSession() : kErrNoPrinter;
  if (err == 0) {
    hPrint = true;
    UpdatePageSize();
    return;
  }
  if (!silent) oInfoDialog(kErrNoPrinter);
  adjPage = adjPaper = kDefaultPage;
  HiResRes = 72;
}

void CheckCurrentPrinter() {
  if (!hPrint) {
    HiResRes = 72;
    IsPostScriptPrinter = false;
  } else {
    IsPostScriptPrinter = false;
    IncludePostScriptInSpoolFile();
    HiResRes = std::max<int32_t>(72, gPrintBackend.maxResolution ? gPrintBackend.maxResolution() : 72);
  }
  doinghires = false;
  currentQDres = 72;
}

bool IncludePostScriptInSpoolFile() {
  const std::vector<std::string> formats =
      gPrintBackend.documentFormats ? gPrintBackend.documentFormats() : std::vector<std::string>{};
  auto choose = [](const char* f) {
    return gPrintBackend.setDocumentFormat ? gPrintBackend.setDocumentFormat(f) : 0;
  };
  if (Offers(formats, "application/postscript")) {
    if (printDestination == 4) {
      choose("application/pdf");
      return false;
    }
    if (choose("application/postscript") == 0) {
      IsPostScriptPrinter = true;
      return true;
    }
    return false;
  }
  if (Offers(formats, "application/pdf")) choose("application/pdf");
  return false;
}

void SetRes(bool high) {
  currentQDres = 72;
  doinghires = false;
  // Only a printer that takes no PostScript draws its pages at the high resolution.
  const bool native = !IsPostScriptPrinter;
  const int32_t asked = native && high ? HiResRes : 72;
  const int32_t granted = gPrintBackend.setResolution ? gPrintBackend.setResolution(asked) : 72;
  if (native && granted > 0) currentQDres = granted;
  doinghires = high;
}

void UpdatePageSize() {
  if (!hPrint || !gPrintBackend.pageRects) {
    adjPage = adjPaper = kDefaultPage;
    return;
  }
  mPMRect page{}, paper{};
  gPrintBackend.pageRects(&page, &paper);
  // Under PostScript the page reaches 10 points further left and up; the format keeps its own.
  if (doingPostScript) {
    page.left -= 10;
    page.top -= 10;
  }
  const double k = currentQDres / 72.0;
  adjPage = Scaled(page, k);
  adjPaper = Scaled(paper, k);
}

int PrWarnError() {
  int err = gPrintError;
  if (err == kErrFileNotFound) err = kErrNoPrinter;
  if (err && err != lasterror && err != kErrPrintCancelled) oErrorDialog(short(err));
  lasterror = err;
  return err;
}

int oDoPageSetup() {
  InithPrint(false);
  if (!hPrint) return kErrNoPrinter;
  if (gPrintBackend.pageSetupDialog) SetError(gPrintBackend.pageSetupDialog());
  PrWarnError();
  UpdatePageSize();
  CheckCurrentPrinter();
  return gPrintError;
}

bool oDoPrintingDialog(bool high, const char* /*title*/) {
  InithPrint(false);
  gPrintError = 0;
  CheckCurrentPrinter();
  lasterror = 0;
  if (!IsPostScriptPrinter) SetRes(high);
  UpdatePageSize();
  if (!hPrint || gPrintError) return false;
  oPrintChoice choice;
  const bool accepted = gPrintBackend.printDialog && gPrintBackend.printDialog(&choice);
  if (!accepted) return false;
  gPrintChoice = choice;
  printDestination = choice.destination;
  CheckCurrentPrinter();
  noPSForPreviewYet = !IsPostScriptPrinter || printDestination == 4 ||
                      Lower(choice.format, "application/pdf") || macFontMagicByPass;
  if (!IsPostScriptPrinter) {
    SetRes(high);
    doingPostScript = false;
  } else if (noPSForPreviewYet) {
    SetRes(false);
    doingPostScript = false;
  } else {
    doingPostScript = true;
  }
  UpdatePageSize();
  readyForPrint = gPrintError == 0;
  return readyForPrint;
}

void oGetPrinterInfo(bool high, oPoint* pageSize, int32_t* resolution, oZone* paper,
                     bool* postscript, bool* known) {
  InithPrint(true);
  CheckCurrentPrinter();
  const bool excluded = IsPostScriptPrinter && (noPSForPreviewYet || macFontMagicByPass);
  SetRes(excluded ? false : high);
  UpdatePageSize();
  // What the notebook may fill: the page right of and below its origin (the printable corner).
  // The ten points a PostScript page reaches further left and up lie before the origin.
  double w = adjPage.right - std::max(0.0, adjPage.left), h = adjPage.bottom - std::max(0.0, adjPage.top);
  mPMRect paperRect = hPrint ? adjPaper : adjPage;
  *resolution = currentQDres;
  *postscript = IsPostScriptPrinter;
  if (IsPostScriptPrinter && !excluded && high) {
    const double k = double(HiResRes) / currentQDres;
    w *= k;
    h *= k;
    paperRect = Scaled(paperRect, k);
    *resolution = HiResRes;
  } else if (IsPostScriptPrinter && excluded) {
    *postscript = false;
  }
  pageSize->x = int32_t(std::lround(w));
  pageSize->y = int32_t(std::lround(h));
  *paper = *mPMRectToZone(&paperRect);
  *known = true;
}

namespace {

// The progress dialog, up while the pages print: it names the page and stops the job on Cancel.
class Progress {
 public:
  explicit Progress(int32_t count) : count_(count) {
    PrintProgressAnswers answers{};
    ShowPrintProgressDialog(&answers);
    if (up()) line_ = oGetDText(kPageLine);
  }
  ~Progress() { close(); }
  // Shows the page about to print and lets the user stop; true when the job is to stop.
  bool stopped(int32_t page) {
    if (up()) oSetDText(kPageLine, PageLine(page).c_str());
    if (PollPrintProgressDialog() < 0) return false;
    SetError(kErrPrintCancelled);
    return true;
  }
  void close() { ClosePrintProgressDialog(); }

 private:
  static constexpr long kPageLine = 3;
  static bool up() { return mTheDialog && mTheDialog->id() == kPrintProgressDialog; }
  // The item's own text with its first "%d" the page and the second the count.
  std::string PageLine(int32_t page) const {
    std::string text = line_;
    for (int32_t n : {page, count_})
      if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
  }
  int32_t count_;
  std::string line_;
};

void PrintOnePage(bool high, int32_t i, oPrintProc callback) {
  const bool viaPostScript = IsPostScriptPrinter && !noPSForPreviewYet;
  if (!viaPostScript) {
    callback(printerport, i + 1);
    return;
  }
  oZone zone = printerport->zone;
  int32_t resolution = currentQDres;
  if (high) {
    const double k = HiResRes / 72.0;
    zone = {int32_t(zone.left * k), int32_t(zone.top * k), int32_t(zone.right * k),
            int32_t(zone.bottom * k), 0, 0};
    resolution = HiResRes;
  }
  // The page's PostScript starts at the printable area's corner on the paper, where a native
  // page starts: the page's reach of 10 points further out under PostScript must not move its
  // drawing off the printable area.
  const double toPoints = 72.0 / currentQDres;
  const oPoint origin{int32_t(std::lround(-adjPaper.left * toPoints)),
                      int32_t(std::lround(-adjPaper.top * toPoints))};
  postscriptport = printerport->newPostScriptPort(&zone, &origin, (2 * resolution + 4) / 9, 0);
  postscriptport->nativePort = printerport->nativePort;
  callback(postscriptport, i + 1);
  postscriptport = nullptr;
  printerport->closePostScriptPort();
  printerport->startNonPostScript();
  printerport->endNonPostScript();
}

}  // namespace

int oPrintPages(bool high, const char* title, int32_t count, oPrintProc callback) {
  if (!readyForPrint) oAssertionFailure("oPrintPages");
  readyForPrint = false;
  Progress progress(count);
  IncludePostScriptInSpoolFile();
  if (gPrintBackend.beginDocument) SetError(gPrintBackend.beginDocument(title ? title : ""));
  std::unique_ptr<PrinterPort> port(new PrinterPort);
  printerport = port.get();
  port->originX = int32_t(adjPage.left);
  port->originY = int32_t(adjPage.top);
  port->width = int32_t(adjPage.right - adjPage.left);
  port->height = int32_t(adjPage.bottom - adjPage.top);
  port->zone = port->clipZone = {0, 0, port->width, port->height, 0, 0};
  port->fore = oBlack;
  port->back = oWhite;
  port->measureOnly = false;
  port->scale = currentQDres * 16 / 72;
  port->unit = (port->scale + 8) / 16;
  if (!gPrintError) {
    // The first page, and the last one: a chosen last page of any size bounds the range.
    const int32_t first = std::max(0, gPrintChoice.firstPage - 1);
    const int32_t last = std::min(count, gPrintChoice.lastPage);
    for (int32_t i = first; i < last && !gPrintError; ++i) {
      if (progress.stopped(i + 1)) break;
      oRasterSurface* pixels = gPrintBackend.beginPage ? gPrintBackend.beginPage() : nullptr;
      port->nativePort = pixels ? pixels : &gNoPixels;
      // The page's pixels start at the page's top-left.
      port->originX = port->originY = 0;
      oPlatformPort* saved = mThePlatformPort;
      oDoingPrinting = true;
      const short err = oCatchError([&] {
        oTakeABreath();
        PrintOnePage(high, i, callback);
      });
      mResetThePort();
      oDoingPrinting = false;
      mThePlatformPort = saved;
      if (err) {
        // The abort key stops the job as Cancel does; any other error is shown and ends it.
        const bool abort = err == kErrUserAbort;
        if (!abort) oErrorDialog(err);
        oDropError();
        if (port->postscript) port->closePostScriptPort();
        postscriptport = nullptr;
        SetError(abort ? kErrPrintCancelled : kErrPrintCallback);
      }
      if (gPrintBackend.endPage) SetError(gPrintBackend.endPage());
      port->nativePort = nullptr;
    }
  }
  UpdatePageSize();
  const bool cancelled = gPrintError == kErrPrintCancelled;
  if (cancelled && gPrintBackend.abortDocument) gPrintBackend.abortDocument();
  else if (gPrintBackend.endDocument) SetError(gPrintBackend.endDocument());
  port.reset();
  printerport = nullptr;
  progress.close();
  return PrWarnError();
}

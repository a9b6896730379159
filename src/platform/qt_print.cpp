// The Qt print backend: QPrinter, QPrintDialog and QPageSetupDialog; native pages painted from a
// buffer at the job's resolution; PostScript pages through a DSC spool to a file or a CUPS queue.
#include "platform/qt_print.h"

#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdio>
#include <cups/cups.h>
#include <memory>

#include "graphics/print_backend_services.h"
#include "graphics/print/print_session.h"
#include "graphics/postscript/ps_spool.h"
#include "platform/qt_shell.h"
#include "platform/surface.h"

namespace {

// Keeps one print job in gJob and carries it from the dialog to its output along one of two paths.
// For PostScript, the bytes gather in a spool that ends as a file or goes to a CUPS queue; for
// other formats, each page is painted into an image and then drawn on the QPrinter. The session
// must be created first, because the dialogs, page rectangles and document start all use its
// printer. Format and resolution are read when the document begins, so they must be set before
// that. Pages then come in begin and end pairs until the document is ended or aborted.
struct Job {
  std::unique_ptr<QPrinter> printer;
  std::string scriptedFile;     // answered dialogs print here
  std::string targetFile;       // the chosen file, or empty for a queue
  std::string queue;
  std::string title;
  bool postscript = false;
  int32_t resolution = 72;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<oPSSpool> spool;
  QImage page;
  std::unique_ptr<mSurface> surface;
  int pages = 0;
} gJob;

// The length test comes first because the unsigned subtraction would wrap for a string shorter
// than the tail. Case matters: "a.PDF" does not end with ".pdf".
bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// "/tmp/a.ps" gives "/tmp", and a bare "a.ps" gives ".", the current directory.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int mPrintCreateSession() {
  // An existing printer is kept, so margins and dialog choices carry over to later jobs.
  if (!gJob.printer) gJob.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return 0;
}

int mPrintPageSetupDialog() {
  QPageSetupDialog dialog(gJob.printer.get());
  mPutInFront(&dialog);
  dialog.exec();
  return 0;
}

bool mPrintDialog(oPrintChoice* choice) {
  if (!gJob.scriptedFile.empty()) {
    gJob.targetFile = gJob.scriptedFile;
    gJob.queue.clear();
  } else {
    QPrintDialog dialog(gJob.printer.get());
    mPutInFront(&dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    // QPrinter reports page 0 when no range was chosen; the caller's firstPage and lastPage then
    // stay as they were.
    if (gJob.printer->fromPage() > 0) {
      choice->firstPage = gJob.printer->fromPage();
      choice->lastPage = gJob.printer->toPage();
    }
    gJob.targetFile = gJob.printer->outputFileName().toStdString();
    gJob.queue = gJob.targetFile.empty() ? gJob.printer->printerName().toStdString() : "";
  }
  const bool ps = EndsWith(gJob.targetFile, ".ps");
  choice->destination = gJob.targetFile.empty() ? 1 : 2;
  // The test reads as (no file, or ".ps"), since || binds tighter than ?:. A queue and "out.ps"
  // get PostScript, while "out.pdf" and plain "out" get PDF.
  choice->format = gJob.targetFile.empty() || ps ? "application/postscript" : "application/pdf";
  return true;
}

// Both rectangles are in points, ordered top, left, bottom, right, with the origin at the corner
// of the printable area, so the paper starts at negative coordinates. For 595 by 842 paper with
// 18-point margins, page is {0, 0, 806, 559} and paper is {-18, -18, 824, 577}.
void mPrintPageRects(mPMRect* page, mPMRect* paper) {
  const QPageLayout layout = gJob.printer->pageLayout();
  const QRectF full = layout.fullRectPoints(), paint = layout.paintRectPoints();
  *page = {0, 0, paint.height(), paint.width()};
  *paper = {-paint.top(), -paint.left(), full.height() - paint.top(), full.width() - paint.left()};
}

std::vector<std::string> mPrintDocumentFormats() {
  // The scripted file goes first because it is known before mPrintDialog copies it to targetFile,
  // which may still hold the name from an earlier job.
  const std::string& file = gJob.scriptedFile.empty() ? gJob.targetFile : gJob.scriptedFile;
  if (EndsWith(file, ".pdf")) return {"application/pdf"};
  if (EndsWith(file, ".ps")) return {"application/postscript", "application/pdf"};
  // A CUPS queue takes PostScript whatever the printer speaks: its filters convert it.
  if (!file.empty() || !QPrinterInfo::defaultPrinter().isNull() || !gJob.queue.empty())
    return {"application/postscript", "application/pdf"};
  return {"application/pdf"};
}

int mPrintSetDocumentFormat(const std::string& format) {
  // Any string other than this exact one selects the native path.
  gJob.postscript = format == "application/postscript";
  return 0;
}

int mPrintBeginDocument(const std::string& title) {
  gJob.title = title;
  gJob.pages = 0;
  if (gJob.postscript) {
    gJob.spool = std::make_unique<oPSSpool>(gJob.targetFile.empty() ? "" : FolderOf(gJob.targetFile));
    if (!gJob.spool->ok()) return kErrNoPrinter;
    const QRectF full = gJob.printer->pageLayout().fullRectPoints();
    gJob.spool->beginDocument(title, full.width(), full.height());
    return 0;
  }
  // The printer's name, resolution and output settings must be in place before begin(), since
  // QPrinter does not take such changes while it is printing.
  gJob.printer->setDocName(QString::fromStdString(title));
  gJob.printer->setResolution(gJob.resolution);
  if (!gJob.targetFile.empty()) {
    gJob.printer->setOutputFormat(QPrinter::PdfFormat);
    gJob.printer->setOutputFileName(QString::fromStdString(gJob.targetFile));
  }
  gJob.painter = std::make_unique<QPainter>();
  return gJob.painter->begin(gJob.printer.get()) ? 0 : kErrNoPrinter;
}

oRasterSurface* mPrintBeginPage() {
  if (gJob.postscript) {
    gJob.spool->beginPage();
    // No raster surface exists on this path; the page's content arrives through
    // mPrintPostScriptData.
    return nullptr;
  }
  // QPainter::begin has already opened the first page, so newPage is called only from the second
  // page on.
  if (gJob.pages++ > 0) gJob.printer->newPage();
  const QRectF paint = gJob.printer->pageLayout().paintRectPoints();
  // Pixels per point: at 300 dpi a printable width of 559 points becomes 2329 pixels, the fraction
  // being cut off.
  const double k = gJob.resolution / 72.0;
  gJob.page = QImage(int(paint.width() * k), int(paint.height() * k), QImage::Format_RGB32);
  gJob.page.fill(Qt::white);
  gJob.surface = std::make_unique<mSurface>(&gJob.page);
  return gJob.surface.get();
}

int mPrintEndPage() {
  if (gJob.postscript) {
    gJob.spool->endPage();
    return 0;
  }
  // The surface was built over gJob.page, so it is released before that image is drawn.
  gJob.surface.reset();
  const QRect target = gJob.printer->pageLayout().paintRectPixels(gJob.printer->resolution());
  // The image is stretched to the printable area at the printer's own resolution, which absorbs
  // the cut-off fractions and any difference from gJob.resolution.
  gJob.painter->drawImage(QRect(0, 0, target.width(), target.height()), gJob.page);
  return 0;
}

int mPrintEndDocument() {
  if (!gJob.postscript) {
    const bool ok = gJob.painter && gJob.painter->end();
    gJob.painter.reset();
    return ok ? 0 : kErrNoPrinter;
  }
  // Taking the spool out of gJob ends the job's hold on it, yet keeps the object alive until this
  // function returns, after the file has been moved or given to CUPS.
  std::unique_ptr<oPSSpool> spool = std::move(gJob.spool);
  const std::string path = spool->endDocument();
  if (path.empty()) return kErrNoPrinter;
  if (!gJob.targetFile.empty()) return spool->moveTo(gJob.targetFile) ? 0 : kErrNoPrinter;
  // The queue, the file, the title and the options go to CUPS as arguments of its API, never
  // through a shell.
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption may reallocate the array and returns the new count, so both are passed back in
  // on each turn.
  for (const auto& [name, value] : mPrintQueueOptions(mPrintQueueChoiceOf(*gJob.printer)))
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  const int job = cupsPrintFile(gJob.queue.c_str(), path.c_str(), gJob.title.c_str(), count, options);
  cupsFreeOptions(count, options);
  // cupsPrintFile returns the job's id, or 0 on failure.
  return job > 0 ? 0 : kErrNoPrinter;
}

// A stopped job: the PostScript spool is dropped before it reaches a queue or a file; a PDF file
// holds only whole jobs, so the pages made before the stop go with it.
int mPrintAbortDocument() {
  if (gJob.postscript) {
    gJob.spool.reset();
    return 0;
  }
  gJob.surface.reset();
  gJob.printer->abort();
  if (gJob.painter && gJob.painter->isActive()) gJob.painter->end();
  gJob.painter.reset();
  // The file is removed last, after the printer and painter have finished with it.
  if (!gJob.targetFile.empty()) std::remove(gJob.targetFile.c_str());
  return 0;
}

int mPrintPostScriptData(const char* bytes, size_t n) {
  // Data that arrives when no spool is open is dropped, and the call still returns 0.
  if (gJob.spool) gJob.spool->data(bytes, n);
  return 0;
}

int32_t mPrintMaxResolution() { return 300; }

// Stores and returns the value actually used: 600 becomes 300 and 50 becomes 72.
int32_t mPrintSetResolution(int32_t dpi) { return gJob.resolution = std::clamp<int32_t>(dpi, 72, 300); }

void mSetPrintToFile(const std::string& path) { gJob.scriptedFile = path; }

void mPrintSetMargins(double left, double top, double right, double bottom) {
  // Creates the printer if there is none yet, so margins can be set before a session is opened.
  mPrintCreateSession();
  gJob.printer->setPageMargins(QMarginsF(left, top, right, bottom), QPageLayout::Point);
}

mPrintQueueChoice mPrintQueueChoiceOf(const QPrinter& printer) {
  mPrintQueueChoice choice;
  choice.copies = printer.copyCount();
  choice.collate = printer.collateCopies();
  switch (printer.duplex()) {
    case QPrinter::DuplexNone: choice.sides = mPrintQueueChoice::kOneSided; break;
    case QPrinter::DuplexAuto: choice.sides = mPrintQueueChoice::kTwoSidedAuto; break;
    case QPrinter::DuplexLongSide: choice.sides = mPrintQueueChoice::kTwoSidedLongEdge; break;
    case QPrinter::DuplexShortSide: choice.sides = mPrintQueueChoice::kTwoSidedShortEdge; break;
  }
  choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  choice.lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
  return choice;
}

// Two copies, two-sided automatic, in landscape give copies=2, collate=false,
// sides=two-sided-short-edge and outputorder=normal; the same choice in portrait gives
// two-sided-long-edge. A copy count below 1 is sent as 1.
std::vector<std::pair<std::string, std::string>> mPrintQueueOptions(const mPrintQueueChoice& c) {
  // Automatic two-sided printing turns the sheet along the long edge of the page as printed.
  const bool shortEdge = c.sides == mPrintQueueChoice::kTwoSidedShortEdge ||
                         (c.sides == mPrintQueueChoice::kTwoSidedAuto && c.landscape);
  const char* sides = c.sides == mPrintQueueChoice::kOneSided ? "one-sided"
                      : shortEdge                              ? "two-sided-short-edge"
                                                               : "two-sided-long-edge";
  return {{"copies", std::to_string(std::max(1, c.copies))},
          {"collate", c.collate ? "true" : "false"},
          {"sides", sides},
          {"outputorder", c.lastPageFirst ? "reverse" : "normal"}};
}

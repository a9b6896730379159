// Notebook windows: opening, drawing the notebook, saving and the close question.
#include "notebook/outline/file_view.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/objects/error_advice.h"
#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "graphics/fonts/text_encodings.h"
#include "graphics/ports/zone_ops.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/comments.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/lifeboat.h"
#include "notebook/outline/notebook_commands.h"
#include "notebook/notebook_display_services.h"
#include "notebook/outline/outline_view.h"
#include "notebook/file/record_fields.h"
#include "shell/loop/events.h"
#include "shell/files/file_names.h"
#include "shell/files/file_types.h"
#include "shell/loop/main_loop.h"
#include "shell/menus/menus.h"
#include "shell/loop/save_changes.h"
#include "shell/windows/window.h"

namespace {

constexpr int kRecoveryNameLength = 27;
constexpr long kSaveAsPrompt = 596;
// General strings naming what failed in an error dialog, with the file's name.
constexpr long kCouldNotOpen = 640;
constexpr long kCouldNotSave = 641;
// General strings after the message of a damaged notebook: how to read it leniently, and, after a
// lenient read, what the untitled copy holds.
constexpr long kAdviseLenientOpen = 643;
constexpr long kLenientCopyHolds = 644;

// Whether a lenient read (Alt held in the Open dialog) could open more of the file than the strict
// read that failed with code: the file is damaged, or statements were read before the failure.
bool LenientReadHelps(short code, const Notebook* notebook) {
  if (code == kErrBadInput || code == kErrTooDeep || code == kErrTooManyOperands) return true;
  return notebook->mainTheory && (*notebook->mainTheory)->count > FirstProp(notebook->mainTheory);
}

constexpr int32_t kHalfScale = 8;

int gUntitledCount = 0;

// Asks dialog id with the buttons 1 and 2; the item chosen.
int RunQuestion(short id) {
  mOpenDialog(id, 1, 2, -1, nullptr);
  int answer = 0;
  const short code = oCatchError([&] {
    mPrepareDialog();
    while (oDialogStatus < 0) {
      short item = 0;
      mRunDialog(&item);
      if (item == 1 || item == 2) oDialogStatus = item;
    }
    answer = static_cast<int>(oDialogStatus);
  });
  mCloseDialog();
  oCheck(code);
  return answer;
}

// The windows list of the Window menu: one item per notebook window, which brings it forward.
constexpr long kWindowsMenu = 137;
std::vector<FileView*> gWindowItems;

void FocusWindow(void* data, long) { static_cast<FileView*>(data)->focus(); }

void AddWindowItem(FileView* view, const std::string& title) {
  if (!mGetPopupHandle(kWindowsMenu)) return;
  oNewMenuItemUnicode(kWindowsMenu, 0, title, FocusWindow, view);
  gWindowItems.push_back(view);
}

void RemoveWindowItem(FileView* view) {
  auto it = std::find(gWindowItems.begin(), gWindowItems.end(), view);
  if (it == gWindowItems.end()) return;
  gWindowItems.erase(it);
  oDeleteMenuItem(kWindowsMenu, view);
}

void CheckWindowItem(FileView* view, bool on) {
  if (std::find(gWindowItems.begin(), gWindowItems.end(), view) != gWindowItems.end())
    oSetCheckMenuItem(kWindowsMenu, FocusWindow, view, on ? 1 : 0);
}

oZone DefaultFrame() {
  const int32_t offset = 24 * (gUntitledCount % 8);
  return {60 + offset, 80 + offset, 700 + offset, 560 + offset, 0, 0};
}

}  // namespace

std::string NewUntitledName() {
  ++gUntitledCount;
  return gUntitledCount == 1 ? "Untitled" : "Untitled " + std::to_string(gUntitledCount);
}

std::string DisplayName(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string ShownName(const std::string& file) { return oUtf8ToMacRoman(DisplayName(file)); }

std::string SaveAsProposal(const std::string& file) {
  const std::string name = DisplayName(file);
  const size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0 && dot + 1 < name.size();
  return hasExtension ? file : file + ".vdr";
}

std::string RecoveryName(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
  return folder + DisplayName(file).substr(0, kRecoveryNameLength) + " rec";
}

FileView::FileView(Notebook* nb, const std::string& title, const oZone* z) : notebook(nb) {
  notebook->marry(this);
  initScrollPane(title, z, kDocumentWindowFlags);
  next = FileViewList;
  FileViewList = this;
  AddWindowItem(this, title);
}

FileView::~FileView() {
  RemoveWindowItem(this);
  if (heldFile) std::fclose(heldFile);
  if (ActiveFileView == this) ActiveFileView = nullptr;
  if (ActiveView == this) ActiveView = nullptr;
  for (FileView** p = &FileViewList; *p; p = &(*p)->next)
    if (*p == this) {
      *p = next;
      break;
    }
  if (ActiveNotebook == notebook && notebook->viewCount == 1) ResetActiveNotebook();
  notebook->divorce(this);
}

long FileView::keystroke(int key) {
  AutoSaveUserAction(0);
  if (!gNotebookDisplayServices.Keystroke) return 0;
  return gNotebookDisplayServices.Keystroke(notebook, key) ? 1 : 0;
}

long FileView::asianKeystroke(unsigned short character) {
  AutoSaveUserAction(0);
  if (gNotebookDisplayServices.AsianKeystroke) gNotebookDisplayServices.AsianKeystroke(notebook, character);
  return 1;
}

void FileView::click(oPoint* p) {
  notebook->idleCount = 0;
  ActiveFileView = this;
  notebook->click(p);
}

void FileView::rclick(oPoint* p) {
  notebook->idleCount = 0;
  notebook->rclick(p);
}

void FileView::cursor(oPoint* p, int* kind, long* help, oZone* z) {
  // The scroll bars answer for themselves; the document through the display.
  if (childAt(p) || !gNotebookDisplayServices.Cursor) return oScrollPane::cursor(p, kind, help, z);
  int32_t right = zone.right, bottom = zone.bottom;
  if (Obj** main = notebook->mainTheory) {
    right = std::max(right, (*main)->zone.right);
    bottom = std::max(bottom, (*main)->zone.bottom);
  }
  gNotebookDisplayServices.Cursor(notebook, this, p, kind, help, z, right, bottom);
}

long FileView::confirmClose() {
  if (Lifeboats) {
    // No question: the program ends after this quit, and a Cancel would leave the notebooks after
    // this one unsaved. The quit asks each window before it closes any.
    if (!notebook->rescue.written) RescueNotebook(this);
    notebook->rescue.written = true;
    return 1;
  }
  if (notebook->viewCount > 1) return 1;
  if (notebook->changed && notebook->locked) {
    // The changes cannot be saved; closing loses them, so never without asking.
    if (RunQuestion(1015) != 1) return 0;
  } else if (notebook->changed) {
    switch (oSaveChangesDialog(DisplayName(file))) {
      case 0: return 0;
      case 1:
        if (!save()) return 0;
        break;
      default: break;
    }
  }
  if (heldFile) {
    std::fclose(heldFile);
    heldFile = nullptr;
  }
  return 1;
}

void FileView::resize(const oPoint* d) {
  repaintFrameGhost(0);  // the markers stand at the old edges; the repaint after draws them anew
  oScrollPane::resize(d);
  resizeNotebook(nullptr, kSelWhole, nullptr);
  notebook->idleCount = 0;
}

void FileView::repaintFrameGhost(unsigned char phase) {
  oScrollPane::repaintFrameGhost(phase);
  if (gNotebookDisplayServices.PageMarkers) gNotebookDisplayServices.PageMarkers(this, phase);
}

void FileView::activate() {
  ActiveFileView = this;
  CheckWindowItem(this, true);
  if (gNotebookDisplayServices.MenuEnable) gNotebookDisplayServices.MenuEnable(true);
  notebook->activate(this);
  if (gDisplayServices.LayoutNamesInPalette) gDisplayServices.LayoutNamesInPalette();
  notebook->idleCount = 0;
}

void FileView::deactivate() {
  CheckWindowItem(this, false);
  if (gNotebookDisplayServices.MenuEnable) gNotebookDisplayServices.MenuEnable(false);
  notebook->idleCount = 0;
  ActiveFileView = nullptr;
  notebook->deactivate(this);
}

long FileView::background() {
  ActiveNotebookScope active(notebook);
  return notebook->background();
}

void FileView::drawPanorama(oZone* z) {
  eraseZone(z);
  ActiveNotebookScope active(notebook);
  if (gNotebookDisplayServices.DrawMainTheory) notebook->paint(z, this);
  else DrawOutline(notebook, this, z);
}

bool FileView::blink() { return gNotebookDisplayServices.Blink && gNotebookDisplayServices.Blink(notebook); }

void FileView::resizeNotebook(Obj** obj, uint32_t position, const oZone* keep) {
  oZone size{};
  ActiveNotebookScope active(notebook);
  if (gNotebookDisplayServices.SizeMainTheory) gNotebookDisplayServices.SizeMainTheory(notebook->mainTheory, this, &size);
  else size = OutlineZone(notebook);
  oPoint point{keep ? keep->left : 0, keep ? keep->top : 0};
  bool follow = keep != nullptr;
  if (!keep && obj && gNotebookDisplayServices.SelectionZone) {
    // The object is followed when it lies outside what the view shows: to its middle, or to its
    // top left edge when it is larger than the view.
    oZone z{};
    gNotebookDisplayServices.SelectionZone(obj, position, this, &z);
    const bool inside = z.left >= zone.left && z.right <= zone.right && z.top >= zone.top && z.bottom <= zone.bottom;
    follow = !oZoneEmpty(z) && !inside;
    const auto middle = [](int32_t lo, int32_t hi, int32_t view) { return hi - lo < view ? (lo + hi) / 2 : lo; };
    point = {middle(z.left, z.right, zone.right - zone.left), middle(z.top, z.bottom, zone.bottom - zone.top)};
  }
  setPanorama(size.right + kHalfScale, size.bottom + kHalfScale, follow ? &point : nullptr);
  invalidate(nullptr);
}

void FileView::fitPanorama() {
  oZone size{};
  ActiveNotebookScope active(notebook);
  if (gNotebookDisplayServices.SizeMainTheory) gNotebookDisplayServices.SizeMainTheory(notebook->mainTheory, this, &size);
  else size = OutlineZone(notebook);
  growPanorama(size.right + kHalfScale, size.bottom + kHalfScale);
}

bool FileView::hold() {
  if (heldFile) std::fclose(heldFile);
  heldFile = std::fopen(file.c_str(), "ab");
  return heldFile != nullptr;
}

WindowRecord FileView::windowRecord() {
  WindowRecord w;
  oZone frame{};
  getLocation(&frame);
  w.top = std::clamp<int32_t>(frame.top, -2000, 5000);
  w.left = std::clamp<int32_t>(frame.left, -2000, 5000);
  w.height = std::clamp<int32_t>(frame.bottom - frame.top, -2000, 5000);
  w.width = std::clamp<int32_t>(frame.right - frame.left, -2000, 5000);
  w.verticalScroll = verticalBar ? std::max<int32_t>(0, verticalBar->value) : 0;
  w.horizontalScroll = horizontalBar ? std::max<int32_t>(0, horizontalBar->value) : 0;
  w.panoramaHeight = std::clamp<int32_t>(panoramaHeight, 1, 10000000);
  w.panoramaWidth = std::clamp<int32_t>(panoramaWidth, 1, 10000000);
  return w;
}

bool FileView::saveUnderName(const std::string& path) {
  const oFailedAction saving(kCouldNotSave, ShownName(path));
  if (notebook->locked) oError(kErrNotebookLocked);
  // The window record keeps the panorama's height: the layout the views left for idle time ends first.
  while (gNotebookDisplayServices.BackgroundLayout && gNotebookDisplayServices.BackgroundLayout(notebook)) {
  }
  const WindowRecord w = windowRecord();
  if (heldFile) {
    std::fclose(heldFile);
    heldFile = nullptr;
  }
  {
    ActiveNotebookScope active(notebook);
    std::unique_ptr<oOFileStream> out = oNewOFileStream(path);
    WriteNotebook(notebook, &w, out.get());
    out->close();
  }
  file = path;
  hold();
  untitled = 0;
  notebook->changed = 0;
  notebook->actionCount = 0;
  showFileName();
  return true;
}

void FileView::showFileName() {
  const std::string title = ShownName(file);
  setTitle(title);
  if (std::find(gWindowItems.begin(), gWindowItems.end(), this) == gWindowItems.end()) return;
  RemoveWindowItem(this);
  AddWindowItem(this, title);
  CheckWindowItem(this, ActiveFileView == this);
}

bool FileView::save() {
  if (notebook->locked) oError(kErrNotebookLocked);
  if (!untitled) return saveUnderName(file);
  oFilename chosen = oFilename::fromPath(SaveAsProposal(file));
  if (!oSaveFileDialog(oGetString(kSaveAsPrompt).c_str(), &chosen)) return false;
  return saveUnderName(chosen.path());
}

FileView* NewNotebookWindow(const std::string* given, const oZone* frame, bool untitled, Notebook* notebook) {
  const std::string file = untitled || !given ? NewUntitledName() : *given;
  const oZone z = frame ? *frame : DefaultFrame();
  const bool own = notebook == nullptr;
  if (own) notebook = new Notebook;
  FileView* view = nullptr;
  try {
    view = new FileView(notebook, ShownName(file), &z);
  } catch (...) {
    if (own) delete notebook;
    throw;
  }
  view->file = file;
  if (given) view->sourceFile = *given;
  view->untitled = untitled ? 1 : 0;
  notebook->changed = 0;
  // A notebook that cannot be laid out (nested deeper than the stack allows, say) leaves no
  // window behind: the window goes with its notebook and the error is raised once, by the caller.
  if (const short code = oCatchError([&] { view->resizeNotebook(nullptr, kSelWhole, nullptr); })) {
    delete view->parent;
    oError(code);
  }
  view->parent->birth();
  return view;
}

FileView* OpenNotebookFile(const std::string& path, bool untitled) {
  const oFailedAction opening(kCouldNotOpen, ShownName(path));
  Notebook* notebook = new Notebook;
  WindowRecord w;
  // Holding Option reads leniently and keeps what was read before a failure.
  const bool lenient = mOptionModifier != 0;
  LenientReading = lenient;
  const short code = oCatchError([&] {
    std::unique_ptr<oIFileStream> in = oNewIFileStream(path);
    // Larger than any notebook the program can show: refused before it is read.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && info.st_size > kMaxNotebookFileBytes) oError(oSystemErrorCode(EFBIG));
    ReadNotebook(notebook, in.get(), &w);
  });
  LenientReading = false;
  if (code && (!lenient || !notebook->mainTheory || (*notebook->mainTheory)->count <= FirstProp(notebook->mainTheory))) {
    const bool advise = !lenient && code != kErrUserAbort && LenientReadHelps(code, notebook);
    delete notebook;
    if (advise) oAdviseNextMessage(code, kAdviseLenientOpen);
    oError(code);
  }
  if (code) {
    // What could be read opens only as an untitled copy, after saying so: a save never puts
    // less in place of the original.
    oAdviseNextMessage(code, kLenientCopyHolds);
    ShowNotebookMessage(code, nullptr);
    untitled = true;
  }
  oZone frame{w.left, w.top, w.left + w.width, w.top + w.height, 0, 0};
  if (w.width < 100 || w.height < 100) frame = DefaultFrame();
  FileView* view = NewNotebookWindow(&path, &frame, untitled, notebook);
  if (!untitled && !view->hold()) {
    // Save must ask for a name when the file cannot be kept.
    view->untitled = 1;
    ShowNotebookMessage(kErrHoldFile, nullptr);
  }
  return view;
}

void ResizeToBirddog(Obj** obj, uint32_t position, const oZone* zone) {
  if (!ActiveNotebook) return;
  for (int i = 0; i < ActiveNotebook->viewCount; ++i) {
    auto* view = dynamic_cast<FileView*>(ActiveNotebook->views[i]);
    if (!view) continue;
    if (view == ActiveFileView) view->resizeNotebook(obj, position, zone);
    else view->resizeNotebook(nullptr, kSelWhole, nullptr);
  }
}

void ScrollToSel(Obj** obj, uint32_t position) {
  ResizeToBirddog(obj, position, nullptr);
  if (!ActiveNotebook) return;
  for (int i = 0; i < ActiveNotebook->viewCount; ++i) ActiveNotebook->views[i]->invalidate(nullptr);
}

void ScrollToCurrentSel() {
  if (!ActiveNotebook) return;
  // The comment being typed in is where the user works, wherever the selection stands.
  if (theComment && GetObjNotebook(theComment) == ActiveNotebook) return ScrollToSel(theComment, kSelWhole);
  ScrollToSel(TheSelection[0].object, TheSelection[0].position);
}

void ReLabelWindowsMenu(const std::string& title) {
  if (!ActiveFileView) return;
  RemoveWindowItem(ActiveFileView);
  AddWindowItem(ActiveFileView, title);
  CheckWindowItem(ActiveFileView, true);
}

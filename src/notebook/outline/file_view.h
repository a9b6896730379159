// Notebook windows: the scroll pane that shows a notebook, opening one on a file or untitled,
// saving, and the close question.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/windows/scroll_pane.h"

class Notebook;
struct Obj;
struct WindowRecord;

// A file that cannot be kept open after reading: the window becomes untitled.
constexpr short kErrHoldFile = 13331;

class FileView : public oScrollPane {
 public:
  // Attaches to the notebook (13340 beyond four views) and opens the window.
  FileView(Notebook* notebook, const std::string& title, const oZone* z);
  ~FileView() override;

  long keystroke(int code) override;
  long asianKeystroke(unsigned short character) override;
  void click(oPoint* p) override;
  void rclick(oPoint* p) override;
  void cursor(oPoint* p, int* kind, long* help, oZone* zone) override;
  // True lets the window close: asks to save a changed notebook when this is its last window.
  long confirmClose() override;
  void resize(const oPoint* d) override;
  // Phase 0 takes the page markers away before the view is drawn or moved, phase 1 draws them again.
  void repaintFrameGhost(unsigned char phase) override;
  void activate() override;
  void deactivate() override;
  long background() override;
  void drawPanorama(oZone* z) override;
  bool blink() override;

  // Sizes the notebook, sets the panorama and keeps obj's zone in view (null: nothing).
  virtual void resizeNotebook(Obj** obj, uint32_t position, const oZone* zone);
  // The panorama follows the notebook as laid out so far; the view stays where it is.
  void fitPanorama();
  // Writes the notebook to path; the file becomes the window's.
  virtual bool saveUnderName(const std::string& path);
  // Save: through Save As when untitled; false when that was cancelled.
  virtual bool save();

  // The window record of this view.
  WindowRecord windowRecord();
  // Keeps the window's file open for appending while the window is open; false when it cannot.
  bool hold();

  FileView* next = nullptr;
  Notebook* notebook = nullptr;
  std::string file;
  std::string sourceFile;
  std::FILE* heldFile = nullptr;
  uint8_t untitled = 0;
  uint8_t builtFromDefaults = 0;
  // The page width the page markers on screen were drawn with (0: none shown).
  int32_t markerWidth = 0;

 private:
  // The title bar and the window's item of the Windows menu name the file.
  void showFileName();
};

// A window on a new notebook (or on the given one): untitled with a generated name, else on file.
FileView* NewNotebookWindow(const std::string* file, const oZone* frame, bool untitled, Notebook* notebook = nullptr);
// Reads a notebook file into a new window (untitled: the file is only its source); a file that
// cannot be read raises its error and no window is left.
FileView* OpenNotebookFile(const std::string& path, bool untitled = false);
// "Untitled", then "Untitled 2", ...
std::string NewUntitledName();
// The recovery file of a lifeboat quit: the display name cut to 27 characters + " rec", same folder.
std::string RecoveryName(const std::string& file);
// The display name of a file (its last path element).
std::string DisplayName(const std::string& file);
// The name of a file as titles, the Windows menu and messages show it: its UTF-8 read as the
// system spells it, in the program's text encoding.
std::string ShownName(const std::string& file);
// The name Save As proposes for a notebook's file: the file itself, with the notebook extension
// added when its name has none ("Untitled 3" proposes "Untitled 3.vdr").
std::string SaveAsProposal(const std::string& file);
// Every view of the active notebook is sized again, the active one keeping obj in view.
void ResizeToBirddog(Obj** obj, uint32_t position, const oZone* zone);
void ScrollToSel(Obj** obj, uint32_t position);
void ScrollToCurrentSel();
// Retitles the active window's Window-menu item.
void ReLabelWindowsMenu(const std::string& title);

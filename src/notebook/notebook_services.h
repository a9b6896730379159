// What the notebook document needs from the layers above it (typing, display, dialogs), as hooks.
//
// The display layer fills the typing and display records at start-up; until it does, typed
// expression text goes to the plain typing stand-in and windows show the notebook's outline as
// lines of text. The application fills the host record (the Window menu).
#pragma once

#include <cstdint>
#include <string>

struct Obj;
struct oZone;
struct oPoint;
class oGraphPort;
class FileView;
class Notebook;

// The notebook's typing interpreter: text read from files and pasted is typed through it.
struct oTypingServices {
  // Puts typing into text mode before a read and back after it.
  void (*BeginTextTyping)() = nullptr;
  void (*EndTextTyping)() = nullptr;
  // Types one character at every selection entry.
  void (*NotebookChar)(int ch) = nullptr;
  // The extra parenthesis rule of typed text (null: precedence alone decides).
  bool (*NeedsParens)(Obj** parent, Obj** obj) = nullptr;
  // The Symbol-font character of a name character, 0 when none (null: none).
  unsigned char (*VandToSymbol)(unsigned char ch) = nullptr;
};

// Sizing and drawing of a notebook's statements.
struct oNotebookDisplayServices {
  // Sizes the whole main theory against port; the zone of the laid-out notebook.
  void (*SizeMainTheory)(Obj** main, oGraphPort* port, oZone* zone) = nullptr;
  // Draws the part visible of the main theory into port.
  void (*DrawMainTheory)(Obj** main, oGraphPort* port, const oZone* visible) = nullptr;
  // The preferences of the active notebook changed.
  void (*PrefsChanged)() = nullptr;
  // The whole notebook must be sized again.
  void (*DeSizeNotebook)(Obj** main) = nullptr;
  // The caret of the notebook's selection blinks.
  void (*Blink)(Notebook* nb) = nullptr;
  // A key code typed in one of the notebook's views; false when no command is bound to it.
  bool (*Keystroke)(Notebook* nb, int key) = nullptr;
  // A press at p (view coordinates) in view: selects what lies under the mouse while it is held;
  // false when nothing was hit.
  bool (*Click)(Notebook* nb, oGraphPort* view, oPoint* p) = nullptr;
  // A press at p that starts a drag manipulation (Command held inside the selection) and runs it
  // to the drop; false when the press is an ordinary click.
  bool (*Manipulate)(Notebook* nb, oGraphPort* view, oPoint* p) = nullptr;
  // Draws, or takes away again, the page-width markers along the top and bottom of a view.
  void (*PageMarkers)(FileView* view, int phase) = nullptr;
};

// The application around the windows.
struct oNotebookHostServices {
  // The Save As dialog: the chosen path (false: cancelled).
  bool (*ChooseSavePath)(const std::string& proposed, std::string* path) = nullptr;
  // A message shown while reading or writing goes on (null: the error dialog).
  void (*ShowMessage)(short code, Obj** obj) = nullptr;
};

extern oTypingServices gTypingServices;
extern oNotebookDisplayServices gNotebookDisplayServices;
extern oNotebookHostServices gNotebookHostServices;

// The hooks with their fallbacks.
void NotebookPrefsChanged();
void TypeNotebookChar(int ch);

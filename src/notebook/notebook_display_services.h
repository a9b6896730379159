// Sizing, drawing, keys and clicks of a notebook's statements, filled by the display. While an entry
// is empty, windows show the notebook's outline as lines of text and keys and clicks do nothing.
#pragma once

#include <cstdint>
#include <string>

struct Obj;
struct oZone;
struct oPoint;
class oGraphPort;
class FileView;
class Notebook;

// Sizing and drawing of a notebook's statements.
struct oNotebookDisplayServices {
  // Sizes the whole main theory against port; the zone of the laid-out notebook.
  // Filled by InstallDisplay with SizeNotebookTheory (display/window/notebook_view.cpp).
  void (*SizeMainTheory)(Obj** main, oGraphPort* port, oZone* zone) = nullptr;
  // Draws the part visible of the main theory into port.
  // Filled by InstallDisplay with DrawNotebookTheory (display/window/notebook_view.cpp).
  void (*DrawMainTheory)(Obj** main, oGraphPort* port, const oZone* visible) = nullptr;
  // The preferences of the active notebook changed.
  // Filled by InstallDisplay with PrefsChanged (display/commands/menu_state.cpp).
  void (*PrefsChanged)() = nullptr;
  // A notebook window became active: ticks, globals, key table and palette follow the active
  // notebook's preferences; nothing is laid out or drawn again.
  // Filled by InstallDisplay with ActivatePrefs (display/commands/menu_state.cpp).
  void (*ActivatePrefs)() = nullptr;
  // A notebook window became active (true) or inactive: the notebook menus follow.
  // Filled by InstallDisplay with EnableNotebookMenus (display/commands/menu_state.cpp).
  void (*MenuEnable)(bool on) = nullptr;
  // The whole notebook must be sized again.
  // Filled by InstallDisplay with DeSizeWhole (display/window/notebook_view.cpp).
  void (*DeSizeNotebook)(Obj** main) = nullptr;
  // The caret of the notebook's selection blinks; true when a caret showed or hid.
  // Filled by InstallDisplay with Blink (display/window/notebook_view.cpp).
  bool (*Blink)(Notebook* nb) = nullptr;
  // A key code typed in one of the notebook's views; false when no command is bound to it.
  // Filled by InstallDisplay with NotebookKeystroke (display/input/keys.cpp).
  bool (*Keystroke)(Notebook* nb, int key) = nullptr;
  // A two-byte character from an input method, typed into a comment (null: dropped).
  // Filled by InstallDisplay with AsianKeystroke (display/statements/comment_view.cpp).
  void (*AsianKeystroke)(Notebook* nb, unsigned short code) = nullptr;
  // A press at p (view coordinates) in view: selects what lies under the mouse while it is held;
  // false when nothing was hit.
  // Filled by InstallDisplay with NotebookClick (display/input/hit_test.cpp).
  bool (*Click)(Notebook* nb, oGraphPort* view, oPoint* p) = nullptr;
  // The cursor, help number and zone of validity at p (view coordinates) in view; right and bottom
  // bound the zone.
  // Filled by InstallDisplay with NotebookCursor (display/window/cursor_feedback.cpp).
  void (*Cursor)(Notebook* nb, oGraphPort* view, oPoint* p, int* cursor, long* help, oZone* zone, int32_t right,
                 int32_t bottom) = nullptr;
  // A right click at p (view coordinates) in view: the context menu of what lies under the mouse;
  // false when nothing was hit.
  // Filled by InstallDisplay with NotebookRClick (display/commands/context_menus.cpp).
  bool (*RClick)(Notebook* nb, oGraphPort* view, oPoint* p) = nullptr;
  // A press at p that starts a drag manipulation (Command held inside the selection) and runs it
  // to the drop; false when the press is an ordinary click.
  // Filled by InstallDisplay with ManipulateClick (display/window/drag_tracking.cpp).
  bool (*Manipulate)(Notebook* nb, oGraphPort* view, oPoint* p) = nullptr;
  // The zone (coordinates of view, which measures) of one selection entry of a laid-out notebook,
  // empty when it has none; a view scrolls to keep it in sight.
  // Filled by InstallDisplay with SelectionZoneOf (display/window/notebook_view.cpp).
  void (*SelectionZone)(Obj** obj, uint32_t position, oGraphPort* view, oZone* zone) = nullptr;
  // Draws, or takes away again, the page-width markers along the top and bottom of a view.
  // Filled by InstallDisplay with PageMarkers (display/window/print_notebook.cpp).
  void (*PageMarkers)(FileView* view, int phase) = nullptr;
  // The idle task of the notebook's graphs: renders one waiting graph; true when it did work
  // (null: there is no graph work).
  // Filled by InstallGraphs (graphs/install.cpp).
  bool (*BackgroundGraphs)(Notebook* nb) = nullptr;
  // The idle task of the notebook's layout: lays out more of what its views have not needed yet
  // and lets their scroll ranges follow; true when it did work (null: views lay out everything).
  // Filled by InstallDisplay with LayOutAtIdle (display/window/notebook_view.cpp).
  bool (*BackgroundLayout)(Notebook* nb) = nullptr;
  // Offers the starter-notebook chooser, as after a web page was opened (empty: nothing offered).
  // Filled by InstallDisplay with DoStarterNotebook (display/window/starter_notebooks.cpp).
  void (*OfferStarters)() = nullptr;
  // Draws every graph of the active notebook again, as a click on empty space asks (null: there
  // are no graphs to draw).
  // Filled by InstallGraphs with DoReDrawAll (graphs/animation/background_render.cpp).
  void (*RedrawAllGraphs)() = nullptr;
};

extern oNotebookDisplayServices gNotebookDisplayServices;

// What the engine needs from the notebook, its display and the graphs above it, as hooks.
//
// The notebook layer (preferences, modifier keys), the display (layout and redraw) and the graphs
// fill this record at start-up. A null hook does the least that keeps the engine consistent,
// noted at each hook; tests set the ones they look at.
#pragma once

#include <cstdint>

struct Obj;

// The display's selection moves that the multi-step commands make between their manipulations.
enum class SelectionMove { kIn, kOut, kAll, kFirst, kNext, kWholeRelation };

struct oManipHostServices {
  // The display's dispatcher run on a typed code, for the Apply replay's typing of the user's
  // recorded codes; the engine never sequences its own commands through it (null: the replay
  // raises 13373).
  // Filled by InstallDisplay (display/install.cpp).
  void (*tUserCommand)(int code, int argument) = nullptr;
  // Moves the selection as the display's Select In, Out, All, First, Next and Whole Relation keys
  // do, with their highlight, undo and scrolling (null: the selection stays).
  // Filled by InstallDisplay (display/install.cpp) with DisplayMoveSelection
  // (display/commands/commands.cpp).
  void (*MoveSelection)(SelectionMove move) = nullptr;
  // Newton's set-up on the selected equation's statement: declares NewtonSeed and NewtonVar and
  // concludes NewtonSeed = 1 from it, as the display's typing code 0x8007 does (null: nothing is
  // set up).
  // Filled by InstallDisplay (display/install.cpp) with DisplayNewtonSetUp
  // (display/commands/commands.cpp).
  void (*SetUpNewton)() = nullptr;
  // The Make Definition command on the selected statements, as the display's command code runs
  // it (null: they are not made definitions).
  // Filled by InstallDisplay (display/install.cpp) with DisplayMakeDefinition
  // (display/commands/commands.cpp).
  void (*MakeDefinition)() = nullptr;
  // The type character of the operator the typing code last typed ('*' also when a factor was
  // attached by multiplication), read by the Apply replay (null: '*', so a sign check always runs).
  // Filled by InstallDisplay (display/install.cpp).
  int (*CurrentOperator)() = nullptr;
  // The automatic re-manipulation and live-updating switches of the active notebook's
  // preferences; both must be on for an edit to queue its dependants (null: on).
  // Filled by InstallDisplay with AutoReManipulatePref (display/commands/menu_state.cpp).
  bool (*AutoReManipulate)() = nullptr;
  // Filled by InstallDisplay with LiveUpdatingPref (display/commands/menu_state.cpp).
  bool (*LiveUpdating)() = nullptr;
  // The auto-casing byte of the active notebook's preferences (null: AutoCasingMode).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  bool (*AutoCasingPreference)() = nullptr;
  // True when Command and Option (Ctrl and Alt) were both held at the last event (null: false).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  bool (*CommandAndOption)() = nullptr;
  // True when Option (Alt) was held at the last event (null: false).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  bool (*OptionHeld)() = nullptr;
  // h changed: its layout and its ancestors' are invalidated (null: nothing).
  // Filled by InstallDisplay (display/install.cpp).
  void (*DeSizeObj)(Obj** h) = nullptr;
  // DeSizeObj and an immediate redraw of the enclosing statement (null: DeSizeObj).
  // Filled by InstallDisplay (display/install.cpp).
  void (*DeSizeNDraw)(Obj** h) = nullptr;
  // Invalidates every view of the active notebook (null: nothing).
  // Filled by InstallDisplay (display/install.cpp).
  void (*DeDrawNotebook)() = nullptr;
  // Scrolls the active view to h (null: nothing).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*ScrollToObj)(Obj** h) = nullptr;
  // Flags a graph out of date (null: nothing).
  // Filled by InstallGraphs (graphs/install.cpp).
  void (*DeQualifyGraph)(Obj** graph, unsigned char how) = nullptr;
  // A statement of the tree under root was edited and may define what a graph could not be
  // drawn without: such graphs are drawn again (null: nothing).
  // Filled by InstallGraphs with RedrawWaitingGraphs (graphs/graph/waiting_graphs.cpp).
  void (*RedrawWaitingGraphs)(Obj** root) = nullptr;
  // Brings an animated graph's animation range, step and frame count back in line after a
  // keyboard edit of edited inside it (null: nothing).
  // Filled by InstallAnimation (graphs/install.cpp).
  void (*FixAniParms)(Obj** graph, Obj** edited) = nullptr;
  // Sets a table's flag for a linked number field after one of its number texts was edited
  // (null: nothing).
  // Filled by InstallDisplay with MarkTableNumberLinked (display/statements/table_view.cpp).
  void (*MarkTableNumberLinked)(Obj** table) = nullptr;
  // True while the edit being reported comes from the keyboard (null: false).
  // Filled by InstallDisplay (display/install.cpp).
  bool (*EditFromKeyboard)() = nullptr;
  // The Clarify command, run after a command declared a name (null: the knowledge is recompiled).
  // Filled by InstallDisplay (display/install.cpp).
  void (*DoClarify)() = nullptr;
};

extern oManipHostServices gManipHostServices;

// The hooks with their fallbacks.
void MoveSelection(SelectionMove move);
void SetUpNewton();
void MakeSelectionDefinitions();
bool AutoQueueingOn();
void DeSizeObj(Obj** h);
void DeSizeNDraw(Obj** h);
void DeDrawObj(Obj** h);
void DeDrawNotebook();
void ScrollToObj(Obj** h);
// After a name was declared: the Clarify command while a command runs; during a replay only the
// recompilation, so that the replay neither redraws nor empties the undo journal.
void ClarifyAfterDeclaring();

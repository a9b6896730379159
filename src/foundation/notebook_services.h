// What the foundation and the engine need of the notebook document: changes, selection, preferences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Obj;

// The arbitrary-constant part of a notebook's preference record (names as long as the notebook
// file allows).
struct ArbitraryConstants {
  char realPrefix[256];
  char integerPrefix[256];
  char otherPrefix[256];
  int32_t counter;
};

// The notebook document: changes, the selection, preferences and table statements, filled by the
// notebook layer.
// An empty entry does nothing and answers false or null, unless its comment names another fallback.
struct oNotebookServices {
  // Flags the active notebook changed.
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*ChangeNotebook)() = nullptr;
  // The objects of the selection entries, in order (null: nothing selected).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  std::vector<Obj**> (*SelectedObjects)() = nullptr;
  // Empties the selection, then selects h whole (null h: only empties it).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*SelectOnly)(Obj** h) = nullptr;
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*ScrollToCurrentSel)() = nullptr;
  // Lays the active notebook out again from statement h on (null: nothing).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*ResizeToBirddog)(Obj** h) = nullptr;
  // Recomputes a table statement's column values after its heading changed.
  // Filled by InstallDisplay with RefreshTableView (display/statements/table_view.cpp).
  void (*RefreshTable)(Obj** table) = nullptr;
  // The tabulation mark of a table statement 'N' (null: unmarked; setting does nothing).
  // Filled by InstallTableServices with TableTabulated (notebook/tables/table_records.cpp).
  bool (*TabulationMark)(Obj** table) = nullptr;
  // Filled by InstallTableServices with SetTableTabulated (notebook/tables/table_records.cpp).
  void (*SetTabulationMark)(Obj** table, bool on) = nullptr;
  // The automatic-definitions preference of the active notebook; false without one.
  // Filled by InstallNotebookServices (notebook/install.cpp).
  bool (*AutoDefinitions)() = nullptr;
  // Calls visit for every selection entry: its object and position (-1 the whole object,
  // start << 16 | end a range); visit may change both.
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*ForEachSelEntry)(void (*visit)(Obj*** object, long* position)) = nullptr;
  // Arbitrary-constant prefixes (kind 'r', 'i', other) and counter of the active notebook's
  // preferences; null when there is no notebook.
  // Filled by InstallNotebookServices (notebook/install.cpp).
  struct ArbitraryConstants* (*ArbitraryConstantPrefs)() = nullptr;
};

extern oNotebookServices gNotebookServices;

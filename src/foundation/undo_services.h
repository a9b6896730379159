// The undo journal's saving calls as the foundation's declarations and theories make them.
#pragma once

#include <cstdint>
#include <vector>

struct Obj;

// The undo journal.
// An empty entry does nothing: nothing is saved in the journal.
struct oUndoServices {
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*ResetUndo)() = nullptr;
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*UndoSavePropIns)(Obj** statement) = nullptr;
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*UndoSavePropDel)(Obj** statement) = nullptr;
  // Records where a statement stands before it is moved.
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*UndoSaveMove)(Obj** statement) = nullptr;
  // Widens a saved child of node to node itself before node is restructured.
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*ElevateUndo)(Obj** node) = nullptr;
};

extern oUndoServices gUndoServices;

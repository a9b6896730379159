// What the undo journal needs of propagation, the editors and the display when it undoes a change.
#pragma once

struct Obj;

// What Undo needs from the engine, the editor and the display (null: nothing).
struct oUndoHooks {
  // An edit of h happened (change propagation).
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*ChangeObj)(Obj** h) = nullptr;
  // Statement s is about to be removed: what outside it depends on it or on a statement inside it
  // is cut loose.
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*PropFuneral)(Obj** s) = nullptr;
  // Statement before was exchanged for after in its slot: what depended on before depends on
  // after (before goes into the journal and is freed with it).
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*StatementReplaced)(Obj** before, Obj** after) = nullptr;
  // Undo or Redo gave statement s another list of premises (the one an entry kept).
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*PremisesExchanged)(Obj** s) = nullptr;
  // Statement s was put back by Undo or Redo: a pending conclusion (s, or inside s) is queued for
  // replay again.
  // Filled by InstallEngineServices with RequeueIfPending (engine/conclusions/propagation.cpp).
  void (*StatementRestored)(Obj** s) = nullptr;
  // Drops the equation editor's own undo snapshot.
  // Filled by InstallEditorServices (editor/install.cpp).
  void (*eResetUndo)() = nullptr;
  // Undoes (way 0), redoes (1) or either (2) the last comment edit; true when it took the command
  // (also when there was nothing that way).
  // Filled by InstallDisplay with UndoInComment (display/statements/comment_view.cpp).
  bool (*DoCommentUndo)(int way) = nullptr;
  // Invalidates a changed object's layout (DeSizeObj) and scrolls to it.
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*DeSizeObj)(Obj** h) = nullptr;
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*ScrollToObj)(Obj** h) = nullptr;
  // Invalidates every view of the active notebook.
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*DeDrawNotebook)() = nullptr;
};

extern oUndoHooks gUndoHooks;

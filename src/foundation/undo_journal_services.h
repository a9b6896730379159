// What the undo journal needs of propagation, the editors and the display when it undoes a change.
#pragma once

struct Obj;

// What Undo needs from the engine, the editor and the display (null: nothing).
struct oUndoHooks {
  // An edit of h happened (change propagation).
  void (*ChangeObj)(Obj** h) = nullptr;
  // Statement s is about to be removed: its dependants are cut loose.
  void (*PropFuneral)(Obj** s) = nullptr;
  // Statement before was exchanged for after in its slot: what depended on before depends on
  // after (before goes into the journal and is freed with it).
  void (*StatementReplaced)(Obj** before, Obj** after) = nullptr;
  // Drops the equation editor's own undo snapshot.
  void (*eResetUndo)() = nullptr;
  // Undoes the last comment edit; true when it took the command.
  bool (*DoCommentUndo)() = nullptr;
  // Invalidates a changed object's layout (DeSizeObj) and scrolls to it.
  void (*DeSizeObj)(Obj** h) = nullptr;
  void (*ScrollToObj)(Obj** h) = nullptr;
  // Invalidates every view of the active notebook.
  void (*DeDrawNotebook)() = nullptr;
};

extern oUndoHooks gUndoHooks;

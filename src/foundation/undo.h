// The one-level undo journal: slot contents, deleted and inserted statements of the last command,
// exchanged with the present state by Undo, so that a second Undo redoes.
//
// The journal belongs to one notebook. It is reset when a command starts, when a save would mix
// two notebooks, and when a tree that holds a recorded parent is disposed of (closing a notebook
// disposes of its main theory), so Undo never writes into freed records.
#pragma once

#include <cstdint>

#include "foundation/obj.h"

class Notebook;

constexpr int kUndoEntries = 251;
constexpr short kErrUndoFull = 13327;

// Entry kinds.
enum : uint8_t {
  kUndoSlot = 2,       // the former content of a slot
  kUndoDeleted = 3,    // a statement that was deleted (a decoded copy)
  kUndoInserted = 4,   // a statement that was inserted (nothing saved)
};

extern Obj** modobj[kUndoEntries];
extern Obj** modparent[kUndoEntries];
extern int32_t modindex[kUndoEntries];
extern uint8_t modmode[kUndoEntries];
extern int32_t nmods;
// 0: the next Undo walks backwards (undoes); 1: forwards (redoes).
extern uint8_t undoundo;
extern Notebook* modnotebook;

// Empties the journal (disposing of what it saved) and resets the editor's undo.
void ResetUndo();
// Records the present content of slot i of parent. A save for another notebook than the one the
// entries belong to resets the journal first.
void UndoSave(Obj** parent, int i);
// ResetUndo, then UndoSave of x's slot.
void SingleUndoSave(Obj** x);
// Records that statement s has just been inserted.
void UndoSavePropIns(Obj** s);
// Records statement s before it is deleted.
void UndoSavePropDel(Obj** s);
// Widens the first slot entry whose parent is node to node itself.
void ElevateUndo(Obj** node);
// Turns every variable reference inside x back into a symbol.
void decodeobj(Obj** x);
// True when saves were dropped because the journal was full.
bool UndoOverflowed();
// The Undo command. A journal that dropped saves is refused with 13327 (nothing changes).
void DoUndo();
// Called by disposal for every detached tree about to be freed: a journal with a parent inside it
// is reset.
void UndoNoticeDisposal(Obj** tree);

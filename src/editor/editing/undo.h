// One level of undo in the equation editor: a deep copy of the edited tree and its selections.
//
// A run of commands of one non-zero undo kind (typing, Backspace, Return) shares the snapshot of
// its first command. Undo swaps the snapshot in after snapshotting the present, so Undo and Redo
// alternate. The snapshot remembers the comment and notebook it was taken in; when either is
// disposed of, eForgetUndoOf drops the snapshot so nothing points at them.
#pragma once

#include <cstdint>

class eExpr;
struct esel;
struct ExprContext;

// Undo kinds: 0 always snapshots; 1 typing from the notebook; 2 Backspace; 3 Return.
extern eExpr* undoTree;
extern ExprContext* undoContext;
extern esel* undoSel;
extern int32_t selsallocated;
extern const void* undoCommentObj;
extern const void* UndoNotebook;
extern int LastWasTyping;
// The command code whose change the snapshot takes back (0 when it came from elsewhere), and
// whether an Undo has swapped it in, so that the next one is a Redo.
extern int UndoCode;
extern bool UndoSwapped;
// The code of the command eUserCommand runs (0 outside it): a snapshot taken meanwhile is its.
extern int eCommandRunning;

void eUndoSave(int kind);
// The node of copy standing where node stands in root (null when there is none).
eExpr* eGetCousin(eExpr* node, eExpr* root, eExpr* copy);
void eDoUndo();
void eResetUndo();
// Drops the snapshot when it was taken in this comment or this notebook (either may be null).
void eForgetUndoOf(const void* comment, const void* notebook);
// Notebook-level Undo while a comment's snapshot is current: false when there is none or it
// belongs to another notebook. way: kUndoWay or kRedoWay alone (the other does nothing, but is
// taken), or kEitherWay.
enum eUndoWay { kUndoWay, kRedoWay, kEitherWay };
bool DoCommentUndo(eUndoWay way = kEitherWay);
// Whether a snapshot of the active notebook stands: the comment's Undo or Redo takes it.
bool eCommentSnapshotStands();

// One-level undo: taking, swapping in and dropping the editor's snapshot.
#include "editor/editing/undo.h"

#include <cstring>

#include "editor/editing/edit_copy.h"
#include "editor/editing/edit_hooks.h"
#include "editor/editor_services.h"
#include "editor/nodes/expr.h"
#include "editor/editing/selection.h"
#include "foundation/objects/memory.h"

// Holds one snapshot: a duplicate of the edited tree plus the selections translated onto that
// duplicate. eUndoSave takes it, replacing the previous one, and eDoUndo takes it out of the
// globals, lets the present be snapshotted in its place and installs the old tree. DoCommentUndo
// wraps this for the notebook, checking the owner and the direction first.
eExpr* undoTree = nullptr;
ExprContext* undoContext = nullptr;
esel* undoSel = nullptr;
int32_t selsallocated = 0;
const void* undoCommentObj = nullptr;
const void* UndoNotebook = nullptr;
int LastWasTyping = 0;
int UndoCode = 0;
bool UndoSwapped = false;
int eCommandRunning = 0;

namespace {

void freeSels(esel* sels) {
  if (sels) _oDisposeMem(reinterpret_cast<unsigned char*>(sels));
}

void dropSnapshot() {
  delete undoTree;
  undoTree = nullptr;
  freeSels(undoSel);
  undoSel = nullptr;
  selsallocated = 0;
}

// The snapshot taken out of the globals; it frees what it still holds.
struct Taken {
  // These initializers run before the constructor body, so the pointers are copied before the
  // globals are cleared.
  eExpr* tree = undoTree;
  esel* sels = undoSel;
  Taken() {
    undoTree = nullptr;
    undoSel = nullptr;
    selsallocated = 0;
  }
  ~Taken() {
    delete tree;
    freeSels(sels);
  }
};

}  // namespace

eExpr* eGetCousin(eExpr* node, eExpr* root, eExpr* copy) {
  if (!node || !copy) return nullptr;
  if (node == root) return copy;
  // Climbs to root, then repeats the same indices downwards in the copy: slot 2 of the child at
  // slot 0 becomes copy->get(0)->get(2). A node outside root runs out of parents and yields null.
  eExpr* cousinParent = eGetCousin(node->parent, root, copy);
  if (!cousinParent || node->index >= cousinParent->count) return nullptr;
  return cousinParent->get(node->index);
}

void eUndoSave(int kind) {
  // Kinds 1, 1, 0, 1 in a row snapshot at the first, third and fourth command; the second reuses
  // the first's snapshot.
  if (kind != 0 && kind == LastWasTyping) return;
  ExprContext* ctx = TheExprContext;
  if (ctx && ctx->root) {
    dropSnapshot();
    undoTree = eDuplicate(ctx->root);
    undoContext = ctx;
    selsallocated = ctx->capacity > 0 ? ctx->capacity : 1;
    undoSel = reinterpret_cast<esel*>(oAllocMem(static_cast<long>(selsallocated) * sizeof(esel)));
    int n = 0;
    for (const esel* s = ctx->list; s && s->expr && n < selsallocated - 1; ++s) {
      esel copy = *s;
      // The copied selection must point into the duplicate, since the live nodes may be gone by
      // the time it is restored.
      copy.expr = eGetCousin(s->expr, ctx->root, undoTree);
      if (copy.expr) undoSel[n++] = copy;
    }
    undoSel[n] = esel{};
    undoCommentObj = gEditorServices.editedComment ? gEditorServices.editedComment() : nullptr;
    UndoNotebook = gEditorServices.activeNotebook ? gEditorServices.activeNotebook() : nullptr;
    UndoCode = eCommandRunning;
    UndoSwapped = false;
  }
  LastWasTyping = kind;
}

void eDoUndo() {
  ExprContext* ctx = TheExprContext;
  if (!undoTree || !ctx || undoContext != ctx || !ctx->root) return;
  // Taken out before PrePreModify, because the new snapshot would otherwise delete the very tree
  // being restored.
  Taken snapshot;
  const int code = UndoCode;
  const bool swapped = UndoSwapped;
  PrePreModify(0);  // snapshots the present, so the next Undo comes back to it
  // Taking a snapshot overwrites both values, so they are put back afterwards, with the direction
  // flipped.
  UndoCode = code;
  UndoSwapped = !swapped;
  // Dropped before the tree is deleted, as these selections point into it.
  ctx->list[0] = esel{};
  PreModify(ctx->root);
  delete ctx->root;
  ctx->root = snapshot.tree;
  // Ownership has passed to the context; left set, the destructor would delete the installed tree.
  snapshot.tree = nullptr;
  if (gEditorServices.installComment) gEditorServices.installComment(ctx->root);
  for (esel* s = snapshot.sels; s && s->expr; ++s) eSelectSel(s);
  PostModify(ctx->root);
  PostPostModify();
}

void eResetUndo() {
  dropSnapshot();
  undoContext = nullptr;
  undoCommentObj = nullptr;
  UndoNotebook = nullptr;
  // Ends the current run, so the next typed character takes a fresh snapshot.
  LastWasTyping = 0;
  UndoCode = 0;
  UndoSwapped = false;
}

void eForgetUndoOf(const void* comment, const void* notebook) {
  // The null tests keep an absent argument from matching a snapshot that has no comment or
  // notebook.
  if ((comment && comment == undoCommentObj) || (notebook && notebook == UndoNotebook)) eResetUndo();
}

bool eCommentSnapshotStands() {
  const void* active = gEditorServices.activeNotebook ? gEditorServices.activeNotebook() : nullptr;
  return undoTree && UndoNotebook == active;
}

bool DoCommentUndo(eUndoWay way) {
  if (!eCommentSnapshotStands()) return false;
  // Redo before an Undo, or Undo after one, has nothing to take back.
  if ((way == kUndoWay && UndoSwapped) || (way == kRedoWay && !UndoSwapped)) return true;
  const void* edited = gEditorServices.editedComment ? gEditorServices.editedComment() : nullptr;
  // The snapshot's comment is selected first because eDoUndo does nothing unless the snapshot's
  // context is current.
  if (edited != undoCommentObj && gEditorServices.selectInComment)
    gEditorServices.selectInComment(undoCommentObj);
  eDoUndo();
  if (gEditorServices.commentUndone) gEditorServices.commentUndone(undoCommentObj);
  return true;
}

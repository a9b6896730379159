// The edit protocol around changed nodes and the typed command's leaf.
#include "editor/edit_hooks.h"

#include "editor/char.h"
#include "editor/layout.h"
#include "editor/selection.h"

eHostHooks gEditorHostHooks;
int TheCommand = 0;

void PreModify(eExpr*) {}

// An installed hook replaces the default entirely, so it must do its own invalidation, and its
// result is passed on.
bool PostLazyModify(eExpr* node) {
  if (gEditorHostHooks.postLazyModify) return gEditorHostHooks.postLazyModify(node);
  eInvalAbove(node);
  return true;
}

bool PostModify(eExpr* node) { return PostLazyModify(node); }

void eDeleteAtStartOfExpr(eExpr* row) {
  if (gEditorHostHooks.deleteAtStartOfExpr) gEditorHostHooks.deleteAtStartOfExpr(row);
}

void eCommandStyle(tsts* style, unsigned char* colour) {
  // Both outputs are set before the context is tested, so callers get defined values even without
  // one.
  ZeroTypeStyle(style);
  *colour = 0;
  if (!TheExprContext) return;
  *style = TheExprContext->typingStyle;
  CertifyTypeStyle(style);
  // A negative typing colour means none is set and leaves 0.
  if (TheExprContext->typingColour >= 0) *colour = static_cast<unsigned char>(TheExprContext->typingColour);
}

eChar* TheCommandWord() {
  tsts style;
  unsigned char colour;
  eCommandStyle(&style, &colour);
  // Only the low byte counts: 0x141 gives 'A'.
  return eNewChar(static_cast<char>(TheCommand & 0xFF), &style, colour);
}

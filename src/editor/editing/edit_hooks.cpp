// The edit protocol around changed nodes and the typed command's leaf.
#include "editor/editing/edit_hooks.h"

#include "editor/nodes/char.h"
#include "editor/editor_host_services.h"
#include "editor/editor_services.h"
#include "editor/nodes/expr.h"
#include "editor/editing/highlight.h"
#include "editor/layout/layout.h"
#include "editor/editing/selection.h"
#include "editor/editing/undo.h"
#include "graphics/ports/ports.h"

// Brackets each edit with the steps that keep undo, highlight, layout and screen in agreement.
// PrePreModify saves the undo state and hides the highlight, PostModify reports each changed node
// and may redraw it at once, and PostPostModify closes the command. The flags kBulkMode and
// fastermode decide how much of this runs. Installed host hooks replace the default handling of a
// change.
eHostHooks gEditorHostHooks;
eEditorServices gEditorServices;
int TheCommand = 0;
unsigned char kBulkMode = 0;
unsigned char eChanges = 0;
unsigned char fastermode = 0;

namespace {

unsigned anxiousCounter = 0;

// Where a changed leaf is drawn now: its own zone, or just after its previous sibling on that
// sibling's axis when it was never laid out. False when there is no such place yet.
bool redrawBox(eExpr* node, oZone* box) {
  // For a leaf not yet laid out, size() leaves its width and height in right and bottom, and the
  // zone is then placed so that both axes meet. With a previous top of 10 and axis of 8, a node
  // whose axis is 5 gets top 10 + 8 - 5 = 13.
  if (node->flags & kLaidOutOnce) {
    *box = node->zone;
    return true;
  }
  eExpr* parent = node->parent;
  if (!parent || node->isString() || node->index < 1) return false;
  eExpr* previous = parent->get(node->index - 1);
  if (!previous || !previous->layoutValid()) return false;
  SetLocalTypeStyle(node);
  node->size();
  const int32_t w = node->zone.right, h = node->zone.bottom;
  const int32_t left = previous->zone.right, top = previous->zone.top + previous->zone.axis - node->zone.axis;
  node->zone = oZone{left, top, left + w, top + h, node->zone.axis, node->zone.baseline};
  *box = node->zone;
  return true;
}

void redrawLeaf(eExpr* node) {
  oGraphPort* widget = TheExprWidget;
  const ExprContext* ctx = TheExprContext;
  if (!widget || !ctx) return;
  struct KeepPort {
    oPortRef<oMeasurePort> port = SizePort;
    ~KeepPort() { SizePort = port; }
  } keep;
  // Measuring must use the widget while the leaf is sized; KeepPort puts the former port back on
  // each way out.
  SizePort = widget;
  oZone box;
  if (!redrawBox(node, &box)) return;
  oPoint origin = eOrigin;
  // Zones are relative to the parent, so the offsets of all ancestors are added to reach widget
  // coordinates.
  for (eExpr* n = node->parent; n; n = n->parent) {
    origin.x += n->zone.left;
    origin.y += n->zone.top;
  }
  box.left += origin.x;
  box.right += origin.x;
  box.top += origin.y;
  box.bottom += origin.y;
  SetProperColors(widget, ctx);
  widget->eraseZone(&box);
  DrawExpr(node, widget, ctx->guide, ctx->magnify, ctx->ruler, origin.x, origin.y);
}

}  // namespace

void PrePreModify(int undoKind) {
  if (kBulkMode) return;
  // The snapshot has to precede the first change, or undo would restore an already altered tree.
  eUndoSave(undoKind);
  eChanges = 0;
  eHiliteToggle();
  if (TheExprContext && eSelectionCount(TheExprContext) >= 4)
    fastermode = 1;
  else if (gEditorServices.userAnxious && gEditorServices.userAnxious())
    fastermode = (++anxiousCounter & 3) != 0;
  else
    fastermode = 0;
}

void PostPostModify() {
  if (kBulkMode) return;
  if (gEditorServices.postPostModify)
    gEditorServices.postPostModify();
  else
    eHiliteToggle();
}

void PreBulkModify() {
  // Must come before the flag is set, since PrePreModify returns early in bulk mode and no undo
  // state would be saved. PostBulkModify clears the flag first for the same reason.
  PrePreModify(0);
  kBulkMode = 1;
}

void PostBulkModify() {
  kBulkMode = 0;
  PostPostModify();
}

void PreModify(eExpr*) {}

bool PostLazyModify(eExpr* node) {
  // With a hook installed, the host takes over entirely: neither eChanges nor the layout is
  // touched here.
  if (gEditorHostHooks.postLazyModify) return gEditorHostHooks.postLazyModify(node);
  eChanges = 1;
  eInvalAbove(node);
  return true;
}

bool PostModify(eExpr* node) {
  const bool result = PostLazyModify(node);
  // Just childless nodes are redrawn directly; other changes wait for the layout.
  if (!kBulkMode && !fastermode && node && node->count == 0) redrawLeaf(node);
  return result;
}

void eDeleteAtStartOfExpr(eExpr* row) {
  if (gEditorHostHooks.deleteAtStartOfExpr) gEditorHostHooks.deleteAtStartOfExpr(row);
}

void eCommandStyle(tsts* style, unsigned char* colour) {
  ZeroTypeStyle(style);
  *colour = 0;
  if (!TheExprContext) return;
  *style = TheExprContext->typingStyle;
  CertifyTypeStyle(style);
  // A typing colour of -1 means none was chosen, and the colour stays 0.
  if (TheExprContext->typingColour >= 0) *colour = static_cast<unsigned char>(TheExprContext->typingColour);
}

eChar* TheCommandWord() {
  tsts style;
  unsigned char colour;
  eCommandStyle(&style, &colour);
  return eNewChar(static_cast<char>(TheCommand & 0xFF), &style, colour);
}

// Editor selections: the context's list under the nesting rule, saving, re-mapping and Shift extension.
#include "editor/editing/selection.h"

#include <algorithm>
#include <cstring>

#include "editor/editing/edit_hooks.h"
#include "editor/nodes/expr.h"
#include "editor/layout/layout.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/memory.h"
#include "graphics/ports/ports.h"

// Keeps the null-terminated selection list of an editing context and the parallel saved list. The
// select helpers build an esel and pass it down to eSelectInContext, which does the adding,
// removing and growing. Saving moves the live entries into a separate array bounded by
// StartSavedSel and EndSavedSel, and reselecting feeds them back one by one through the same
// nesting test. When a node is swapped for another, eReplaceSel repairs both lists. The helpers
// act on TheExprContext, so eMakeCurrent has to come first.
ExprContext* TheExprContext = nullptr;
oGraphPort* TheExprWidget = nullptr;
// Aliases the current context's list, so code that reallocates or frees that list has to update
// this too.
esel* eTheSelection = nullptr;
esel* TheSel = nullptr;
esel* StartSavedSel = nullptr;
esel* EndSavedSel = nullptr;
esel InsertedSel{};
unsigned char BlinkThere = 0;
bool eShiftDown = false;

namespace {

esel* newList(int32_t capacity) {
  auto* list = reinterpret_cast<esel*>(oAllocMem(static_cast<long>(capacity) * sizeof(esel)));
  for (int32_t i = 0; i < capacity; ++i) list[i] = esel{};
  return list;
}

bool nested(const eExpr* a, const eExpr* b) { return a->isWithin(b) || b->isWithin(a); }

// The end of a node's whole selection, in both pairs.
void wholeEnds(eExpr* node, int32_t* b, int32_t* d) {
  esel whole;
  node->getWholeSel(&whole);
  if (whole.expr != node) {  // leaves other than words select whole in their row
    *b = 0;
    *d = 0;
    // With both ends zero, ReformSelection clamps every position on such a leaf to 0.
    return;
  }
  *b = whole.b;
  *d = whole.d;
}

// The position of `from` expressed as a range in `ancestor` up to three levels above it.
bool rangeAt(eExpr* from, int32_t a, int32_t b, int32_t c, int32_t d, eExpr* ancestor, esel* out) {
  eExpr* node = from;
  for (int level = 0; level <= 3 && node; ++level) {
    if (node == ancestor) {
      *out = esel{node, a, b, c, d};
      return true;
    }
    if (!node->parent) return false;
    // Going up one level turns the position into the one slot that holds the child: a caret at 3
    // in a word at index 2 becomes 2..3 in its row.
    a = c = node->index;
    b = d = node->index + 1;
    node = node->parent;
  }
  return false;
}

esel removedEntry;

}  // namespace

void eInitContext(ExprContext* ctx) {
  if (ctx->list) return;
  // Two entries are one selection plus its terminator.
  ctx->capacity = 2;
  ctx->list = newList(ctx->capacity);
}

void eDisposeContext(ExprContext* ctx) {
  if (ctx->list) _oDisposeMem(reinterpret_cast<unsigned char*>(ctx->list));
  ctx->list = nullptr;
  ctx->capacity = 0;
  if (TheExprContext == ctx) {
    TheExprContext = nullptr;
    eTheSelection = nullptr;
  }
}

void ResetContext(ExprContext* ctx, eExpr* root) {
  eInitContext(ctx);
  ctx->root = root;
  // The old list is emptied but kept, so its capacity carries over to the new root.
  ctx->list[0] = esel{};
  ctx->background[0] = ctx->background[1] = ctx->background[2] = 255;
  ctx->noBackground = 1;
  ZeroTypeStyle(&ctx->typingStyle);
  ctx->typingColour = -1;
}

void eMakeCurrent(ExprContext* ctx, oGraphPort* widget) {
  TheExprContext = ctx;
  TheExprWidget = widget;
  eTheSelection = ctx ? ctx->list : nullptr;
}

int eSelectionCount(const ExprContext* ctx) {
  int n = 0;
  while (ctx->list && ctx->list[n].expr) ++n;
  return n;
}

esel* eSelectInContext(ExprContext* ctx, const esel* sel) {
  if (!sel || !sel->expr) return nullptr;
  eInitContext(ctx);
  const int n = eSelectionCount(ctx);
  for (int i = 0; i < n; ++i) {
    // The call ends at the first nested entry and leaves sel out, so one call either removes one
    // entry or adds one.
    if (!nested(ctx->list[i].expr, sel->expr)) continue;
    removedEntry = ctx->list[i];
    // Closes the gap and brings the terminator along: with n = 3 and i = 1, entries 2 and 3 move
    // down, and entry 3 is the terminator.
    std::memmove(&ctx->list[i], &ctx->list[i + 1], static_cast<size_t>(n - i) * sizeof(esel));
    return &removedEntry;
  }
  // One entry is reserved for the terminator: at capacity 2 with one selection, 1 >= 1 grows the
  // list to 4 before the second goes in.
  if (n >= ctx->capacity - 1) {
    const int32_t capacity = ctx->capacity * 2;
    esel* grown = newList(capacity);
    std::memcpy(grown, ctx->list, static_cast<size_t>(n + 1) * sizeof(esel));
    _oDisposeMem(reinterpret_cast<unsigned char*>(ctx->list));
    ctx->list = grown;
    ctx->capacity = capacity;
    // The old array has just been freed, so the alias must follow or it would dangle.
    if (TheExprContext == ctx) eTheSelection = grown;
  }
  ctx->list[n] = *sel;
  ctx->list[n + 1] = esel{};
  return nullptr;
}

void eSelect(eExpr* node, int32_t a, int32_t b, int32_t c, int32_t d) {
  const esel sel{node, a, b, c, d};
  eSelectSel(&sel);
}

void eSelectSel(const esel* sel) {
  if (sel && TheExprContext) eSelectInContext(TheExprContext, sel);
}

void eSelectWhole(eExpr* node) {
  esel sel;
  node->getWholeSel(&sel);
  eSelectSel(&sel);
}

void eSelectEnd(eExpr* node) {
  esel sel;
  node->getEndSel(&sel);
  eSelectSel(&sel);
}

esel* eSaveSel() {
  ExprContext* ctx = TheExprContext;
  if (!ctx) oAssertionFailure("eSaveSel");
  eInitContext(ctx);
  // The same capacity as the live list guarantees room for its n entries and the terminator.
  esel* saved = newList(ctx->capacity);
  const int n = eSelectionCount(ctx);
  std::memcpy(saved, ctx->list, static_cast<size_t>(n + 1) * sizeof(esel));
  StartSavedSel = saved;
  EndSavedSel = saved + n;
  // Emptying the live list matters for eReselectSaved: an entry still present there would count as
  // nested with its saved copy and be removed instead of restored.
  ctx->list[0] = esel{};
  return saved;
}

void eDisposeSel(esel* saved) {
  if (!saved || saved != StartSavedSel) oAssertionFailure("eDS");
  _oDisposeMem(reinterpret_cast<unsigned char*>(saved));
  StartSavedSel = EndSavedSel = nullptr;
}

void eReselectSaved() {
  if (!StartSavedSel) return;
  for (esel* s = StartSavedSel; s < EndSavedSel; ++s)
    if (s->expr) eSelectSel(s);
  eDisposeSel(StartSavedSel);
}

void ReformSelection(esel* sel, eExpr* node) {
  sel->expr = node;
  int32_t b, d;
  wholeEnds(node, &b, &d);
  // Clamping only shrinks a range: when the new node's whole end is 5, 2..7 becomes 2..5, and a
  // caret at 7 lands at 5.
  sel->a = std::clamp(sel->a, 0, b);
  sel->b = std::clamp(sel->b, 0, b);
  sel->c = std::clamp(sel->c, 0, d);
  sel->d = std::clamp(sel->d, 0, d);
}

void eReplaceSel(eExpr* old, eExpr* node) {
  // Bounded by EndSavedSel and not by a null expr, because entries cleared here stay as gaps in
  // the middle and eReselectSaved skips them.
  for (esel* s = StartSavedSel; s && s < EndSavedSel; ++s) {
    if (s->expr != old) continue;
    if (node)
      ReformSelection(s, node);
    else
      s->expr = nullptr;
  }
  if (!TheExprContext || !TheExprContext->list) return;
  for (esel* s = TheExprContext->list; s->expr; ++s) {
    if (s->expr != old) continue;
    if (node) {
      ReformSelection(s, node);
    } else {
      s->expr = nullptr;  // the list ends here
      break;
    }
  }
}

void SquelchNextVariation() {
  if (!TheExprContext) return;
  ZeroTypeStyle(&TheExprContext->typingStyle);
  TheExprContext->typingColour = -1;
}

void eArrowSel(eExpr* node, int32_t pos, int32_t rowpos, esel* current) {
  esel result{node, pos, pos, rowpos, rowpos};
  if (eShiftDown && current && current->expr) {
    esel span;
    // The two positions can only be joined in a common node: first current is lifted into the
    // caret's node, and failing that the caret is lifted into current's node.
    if (rangeAt(current->expr, current->a, current->b, current->c, current->d, node, &span)) {
      // The union only grows: 2..5 with the caret at 7 gives 2..7, while the caret at 3 leaves
      // 2..5.
      result = esel{node, std::min(span.a, pos), std::max(span.b, pos), std::min(span.c, rowpos),
                    std::max(span.d, rowpos)};
    } else if (rangeAt(node, pos, pos, rowpos, rowpos, current->expr, &span)) {
      result = esel{current->expr, std::min(current->a, span.a), std::max(current->b, span.b),
                    std::min(current->c, span.c), std::max(current->d, span.d)};
    } else {
      // Neither node was reached from the other, so current is selected again and the caret
      // follows as a selection of its own.
      eSelectSel(current);
    }
  }
  if (!result.expr->isMatrix()) result.c = result.d = 0;  // only matrices have a row pair
  eSelectSel(&result);
  if (!TheExprWidget) return;
  // eSetWhere and then getHiliteArea leave the selection's area in eWhere, which the bounds test
  // below reads.
  eSetWhere(result.expr);
  result.expr->getHiliteArea(&result);
  const oZone& widget = TheExprWidget->zone;
  if (eWhere.left < widget.left || eWhere.right > widget.right || eWhere.top < widget.top ||
      eWhere.bottom > widget.bottom) {
    PreModify(result.expr);
    PostModify(result.expr);
  }
}

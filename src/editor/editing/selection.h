// Editor selections: the selection record, the editing context with its list, and the rules for adding,
// saving and re-mapping selections.
//
// A selection is a position in one node: a range of a row's slots, of a word's characters, or a
// block of a matrix. The context's list never holds two nested selections (one in a node and one
// in its ancestor or in the same node): adding one removes the other instead.
#pragma once

#include <cstdint>

#include "editor/nodes/type_style.h"

class eExpr;
class oGraphPort;

struct esel {
  eExpr* expr = nullptr;  // null ends a list
  int32_t a = 0, b = 0;   // first and end position; a == b is a caret
  int32_t c = 0, d = 0;   // matrices: first and end row
};

struct ExprContext {
  eExpr* root = nullptr;  // an eHeader holding the edited row
  esel* list = nullptr;   // terminated by an entry whose expr is null
  int32_t capacity = 0;   // entries, terminator included
  tsts typingStyle{};
  int32_t typingColour = -1;
  unsigned char guide = 0, magnify = 0, ruler = 0;
  unsigned char background[3] = {255, 255, 255};
  unsigned char noBackground = 1;
};

extern ExprContext* TheExprContext;
extern oGraphPort* TheExprWidget;
extern esel* eTheSelection;
extern esel* TheSel;
extern esel* StartSavedSel;
extern esel* EndSavedSel;
extern esel InsertedSel;
extern unsigned char BlinkThere;

// Gives the context a list with room for 2 entries when it has none.
void eInitContext(ExprContext* ctx);
// Frees the context's list.
void eDisposeContext(ExprContext* ctx);
// Prepares the context for editing root; makes nothing current.
void ResetContext(ExprContext* ctx, eExpr* root);
// Makes ctx the current context (TheExprContext and eTheSelection).
void eMakeCurrent(ExprContext* ctx, oGraphPort* widget);

// Number of live selections of the context.
int eSelectionCount(const ExprContext* ctx);
// Adds sel under the nesting rule: null when added; else the entry it removed (valid until the next call).
esel* eSelectInContext(ExprContext* ctx, const esel* sel);
void eSelect(eExpr* node, int32_t a, int32_t b, int32_t c = 0, int32_t d = 0);
void eSelectSel(const esel* sel);
// Selects the node whole, or the caret at its end.
void eSelectWhole(eExpr* node);
void eSelectEnd(eExpr* node);

esel* eSaveSel();
void eDisposeSel(esel* saved);
void ReformSelection(esel* sel, eExpr* node);
void eReplaceSel(eExpr* old, eExpr* node);
// Re-selects every saved selection with a node, then frees the saved list.
void eReselectSaved();

// Resets the current context's typing style to the zero style and its typing colour to none.
void SquelchNextVariation();

// Selects the caret (node, pos, pos, rowpos, rowpos), extended from `current` with Shift.
void eArrowSel(eExpr* node, int32_t pos, int32_t rowpos, esel* current);
// Whether Shift is held for the selection moves (set by the key routing).
extern bool eShiftDown;

// The edit protocol around changed nodes, the command being typed, and the hooks the host installs.
//
// Every change to a node is bracketed by PreModify and PostModify. The host (the notebook's
// comment editing) answers through hooks; without a host a change only invalidates the layout.
#pragma once

#include <cstdint>

class eExpr;
class eChar;
class eWord;

struct eHostHooks {
  // After a node changed: mark the document changed, invalidate up to the root, re-lay out.
  bool (*postLazyModify)(eExpr* node) = nullptr;
  // Whether a word is a function name (stays upright under variation 4).
  bool (*funcname)(eWord* word) = nullptr;
  // Backspace with the caret at the start of the whole expression.
  void (*deleteAtStartOfExpr)(eExpr* row) = nullptr;
};
extern eHostHooks gEditorHostHooks;

// The command being executed; its low byte is the typed character.
extern int TheCommand;

void PreModify(eExpr* node);
bool PostModify(eExpr* node);
bool PostLazyModify(eExpr* node);
void eDeleteAtStartOfExpr(eExpr* row);
// A new leaf for the typed character in the context's typing style and colour.
eChar* TheCommandWord();
// The style and colour a typed character takes.
void eCommandStyle(struct tsts* style, unsigned char* colour);

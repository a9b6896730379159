// What the edit protocol needs of the host that edits a comment: changes, function names and
// deletion at the start. An empty entry does nothing (a word is no function name), so without a
// host a change only invalidates the layout.
#pragma once

#include <cstdint>

class eExpr;
class eWord;

struct eHostHooks {
  // After a node changed: mark the document changed, invalidate up to the root, re-lay out.
  // Filled by InstallDisplay with CommentChanged (display/statements/comment_view.cpp).
  bool (*postLazyModify)(eExpr* node) = nullptr;
  // Whether a word is a function name (stays upright under variation 4).
  // Filled by InstallDisplay with FunctionName (display/statements/comment_view.cpp).
  bool (*funcname)(eWord* word) = nullptr;
  // Backspace with the caret at the start of the whole expression.
  // Filled by InstallDisplay with DeleteAtStartOfComment (display/statements/comment_view.cpp).
  void (*deleteAtStartOfExpr)(eExpr* row) = nullptr;
};

extern eHostHooks gEditorHostHooks;

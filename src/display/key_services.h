// What the command dispatchers need of the comment editor, apply mode and the key handlers.
#pragma once

#include <cstdint>

struct Sel;

// What the dispatchers need of the comment editor and the key handlers, filled by their owners.
// An empty entry does nothing and answers false, unless its comment names another fallback.
struct oKeyServices {
  // Apply mode's look at each code (ends the mode or records a step).
  // Filled by InstallCommandActions (display/commands/commands.cpp).
  void (*ApplyCommand)(int code) = nullptr;
  // True while a comment is being edited; the code then goes to KeyComment unchanged.
  // Filled by InstallCommentDisplay (display/statements/comment_view.cpp).
  bool (*CommentEdited)() = nullptr;
  // Filled by InstallCommentDisplay (display/statements/comment_view.cpp).
  void (*KeyComment)(int code) = nullptr;
  // The key handler of an entry's object with thechar (null: the entry is selected again).
  // Filled by InstallTyping (display/input/keys.cpp).
  void (*KeyMsg)(Sel* entry) = nullptr;
  // Statement-creating and navigation codes with nothing selected; false when not taken.
  // Filled by InstallTyping (display/input/keys.cpp).
  bool (*DoControlChar)(int code) = nullptr;
  // Refuses to delete two placeholders of one parent at once.
  // Filled by InstallTyping (display/input/keys.cpp).
  void (*DeleteGuard)() = nullptr;
  // The cell-numbering question before inserting a cell index; false when cancelled.
  // Filled by InstallTyping (display/input/keys.cpp).
  bool (*PrepInsertIJ)() = nullptr;
  // The own math-font character paired with a Symbol-font character (0: none).
  // Filled by InstallTyping (display/input/keys.cpp).
  int (*Symbol2Vand)(int symbol) = nullptr;
};

extern oKeyServices gKeyServices;

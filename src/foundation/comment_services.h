// What copying and disposing of objects need of comment statements (notebook layer).
#pragma once

struct Obj;

// Comment statements (notebook layer).
// An empty entry does nothing: without the notebook's comments there is no comment record.
struct oCommentServices {
  // Gives a byte copy of a comment its own comment record.
  // Filled by InstallCommentServices with DuplicateComment (notebook/comments/comments.cpp).
  void (*DuplicateComment)(Obj** comment, Obj** copy) = nullptr;
  // Frees a comment's record (the statement itself is freed by the caller).
  // Filled by InstallCommentServices with DisposeComment (notebook/comments/comments.cpp).
  void (*DisposeComment)(Obj** comment) = nullptr;
};

extern oCommentServices gCommentServices;

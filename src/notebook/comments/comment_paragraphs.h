// Paragraphs of comments: cutting a comment's text in two at a selection and joining the text of
// two comments, across single paragraphs and galleys.
#pragma once

#include "foundation/objects/obj.h"

class eExpr;
class eDxString;
struct esel;

// Folds into the first galley of the comment's root row whatever stands beside it (a galley's
// rows at its end, any other node as a paragraph of its own), and splices the rows of a one-column
// galley nested in a row in place of that row. A root without a galley is left alone.
void NormaliseGalley(Obj** comment);

// Where a selection cuts a comment: its paragraph (the root row, or row `row` of the galley), and
// the children [start, end) the selection covers, or the word it lies in and the offsets there.
struct CommentCut {
  eDxString* paragraph = nullptr;  // null: the selection is not in a paragraph of the comment
  int row = -1;                    // -1: the root row is the paragraph
  int start = 0, end = 0;
  eExpr* word = nullptr;  // set: start and end are offsets in this word of the paragraph
};
// Finds the cut; changes nothing.
CommentCut FindCommentCut(Obj** comment, const esel& sel);

// Splits the comment at cut (a word is cut at its offsets; a two-byte word goes above when the
// cut ends at its end, else below): returns a copy (detached) holding the text before the cut and the
// paragraphs above it; the comment keeps the text after the cut and the paragraphs below. A galley
// left with one paragraph becomes that paragraph. *caretRow: the comment's cut paragraph.
Obj** SplitCommentText(Obj** comment, CommentCut cut, eExpr** caretRow);

// Joins comment's text to the end of previous's (comment is left empty of text): two paragraphs
// become one, a galley takes the other's paragraphs as rows. Returns the row the caret goes to,
// with the caret's child index in *caret.
eExpr* JoinCommentText(Obj** previous, Obj** comment, int* caret);

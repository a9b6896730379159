// Comment statements 'Q': rich text held as an editor tree, their record and the editing state.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/objects/obj.h"

class eExpr;
class eDxString;
class eHeader;
struct ExprContext;
struct tsts;

// The comment record a 'Q' statement owns (its one raw word points at it).
struct CommData {
  eHeader* text = nullptr;  // the header over the root row
  char style = 'c';         // 'c' for every comment the program makes
  int32_t backColor = -1;   // 0x00RRGGBB, -1 none
};

// The longest word AppendText makes.
constexpr int kCommentWordLength = 17;
// The column width of a comment when no notebook gives one.
constexpr int kDefaultCommentWidth = 468;

CommData* CommentData(Obj** comment);
// The root row of a comment (child 0 of its header).
eExpr* CommentRoot(Obj** comment);
bool IsComment(Obj** h);
// A galley: a root row whose one child is a one-column matrix whose first cell is a paragraph.
bool IsGalley(eExpr* row);

// A new comment over the root row (owned from here on).
Obj** NewCommentFromExpr(eExpr* row, char style, int32_t backColor = -1);
// A new one-paragraph comment of text (blanks as space characters, words of at most 17
// characters); width 0 takes the active notebook's comment width.
Obj** NewComment(std::string_view text, int32_t width, char style);
// A collapsed comment of general string id in the heading style, at the notebook's comment width:
// the heading that new notebooks and new graphs put over their declarations.
Obj** NewDeclarationsHeading(long id);
// The words (at most 17 characters) and space characters of text, in the style and colour.
std::vector<eExpr*> CommentWords(std::string_view text, const tsts* style, unsigned char colour);
// A new paragraph of kind 0 and the given width holding the nodes (owned from here on).
eDxString* NewParagraph(const std::vector<eExpr*>& nodes, int32_t width);
// Replaces the comment's root row (the old one is destroyed).
void SetCommentRoot(Obj** comment, eExpr* row);

// The comment whose text is being edited (null: none), and the one editing context of comments.
extern Obj** theComment;
ExprContext* CommentContext();
// Makes comment the edited one (the context's root, the editor's selection list).
void SelectComment(Obj** comment);
// Ends editing.
void ZeroComment();
// Ends editing with the editor's highlight taken away first (nothing when no comment is edited).
void LeaveComment();
// True when the comment being edited is a statement of the notebook whose main theory is main.
bool CommentEditedIn(Obj** main);

// A copy of comment's record for copy, and the disposal of comment's record.
void DuplicateComment(Obj** comment, Obj** copy);
void DisposeComment(Obj** comment);

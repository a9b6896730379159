// Comments in the notebook window: layout, drawing, clicks, keys and the editor's hooks.
#pragma once

#include <cstdint>

#include "editor/editor_services.h"
#include "foundation/objects/obj.h"

class Notebook;
class eWord;
class oGraphPort;
struct oPoint;
struct oZone;

// True while a comment's text is being edited.
bool CommentBeingEdited();
// A code typed into the edited comment (nothing when none is edited).
void KeyComment(int code);
// The caret of the edited comment blinks.
void BlinkComment();
// Ends editing the comment, taking its highlight away (the notebook's selection takes over).
void EndCommentEditing();
// Edits the comment again with the given editor selection (null or empty: none).
struct esel;
void ResumeCommentEditing(Obj** comment, const esel* sel);
// Registers the comment commands.
void InstallCommentDisplay();
// Comment statements in the notebook window: laid out, drawn, their text style, the notebook's
// selection moved into their text, a click in them.
void SizeComment(Obj** s);
void DrawComment(Obj** s);
char CommentStyle(Obj** s);
void SelectInComment(Obj** s);
void ClickComment(Obj** s, oPoint* press);
// A comment's text forgets its layout; the comment's text.
void DeSizeCommentText(Obj** s);
eExpr* CommentTextOf(Obj** s);

// ---- The equation editor's services while a comment is edited ----
// A keystroke of a two-byte (Asian) input method in the comment being edited.
void AsianKeystroke(Notebook* nb, unsigned short code);
// The editor's hooks: a node changed, a word that names a function, Delete at the start of the
// comment's text, a command done.
bool CommentChanged(eExpr* node);
bool FunctionName(eWord* word);
void DeleteAtStartOfComment(eExpr* row);
void CommentCommandDone();
// The comment being edited (null: none), its new text root, editing a comment again after its
// undo, relaying it out, selecting all its text.
const void* EditedComment();
void InstallCommentRoot(eExpr* root);
void EditCommentAgain(const void* comment);
void RelayoutUndoneComment(const void* comment);
void SelectWholeComment();
// A notebook command from inside the comment; splitting the comment at the insertion point (the
// editor's own split when it cannot be split).
void CommentNotebookCommand(int code, int);
void SplitEditedComment(int);
// Undo (way 0), Redo (1) or either (2) of the edited comment's own step; false when it has none:
// then the notebook's journal goes on, and since that may replace the comment, its editing ends.
bool UndoInComment(int way);
// The modifier keys and double click of the current mouse-down.
eMouseState CommentMouseState();
// Mouse tracking, outlines, inversion and highlight in the widget a comment is drawn in.
void TrackInWidget(oGraphPort* port, void (*drag)(oPoint*), void (*release)(oPoint*), void (*ghost)(oPoint*));
void OutlineInWidget(oGraphPort* port, const oZone* zone, int32_t width);
void InvertInWidget(oGraphPort* port, const oZone* z);
void HighlightInWidget(oGraphPort* port, const oZone* z);

// Comments in the notebook window: layout, drawing, clicks, keys and the editor's hooks.
#pragma once

#include "foundation/objects/obj.h"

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
// Fills the display's records for comments and registers the comment commands.
void InstallCommentDisplay();

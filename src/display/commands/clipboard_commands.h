// The clipboard commands of notebook windows and Paste inside an edited comment.
#pragma once

// Registers Copy (text, expression, picture), Paste and Copy HTML Embedder, and the comment paste.
void InstallClipboardCommands();
// Paste inside the comment being edited: text, a picture or an expression from the clipboard.
void CommentPaste();

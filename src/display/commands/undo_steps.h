// What one Undo takes back: a typing run as one step, the names of undoable commands, and the
// Edit menu's Undo and Redo items that show them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/obj.h"

// True when code types on inside the statement that the undo journal inserted (every selected
// entry lies inside it): the run stays one step, which takes the statement out again.
bool ContinuesTypingRun(int code);
// The name of what a code's command does, in the words of its menu item ("Factor", "Paste",
// "New Statement", ...); "Typing" for characters, templates and editing keys; empty when it has none.
std::string UndoNameOfCode(int code);
// After a command: names the journal after code when the command started a new one (the reset
// count changed from generationBefore) or went on typing, and brings the Edit menu up to date.
void NameUndoStep(int code, uint32_t generationBefore, bool typingRun);
// After a key or command in the comment being edited: names a step of the notebook's journal it
// started (splitting or joining comments, a new statement), and brings the Edit menu up to date.
void NameCommentStep(int code, uint32_t generationBefore);
// After a command a menu item runs itself: names the journal after the item's text when the
// command started a new one, and brings the Edit menu up to date.
void NameUndoStepAs(const std::string& itemText, uint32_t generationBefore);
// The statements of the selection's entries: those a command works on.
std::vector<Obj**> SelectedStatements();
// The Edit menu's Undo and Redo items: "Undo Typing", "Redo Factor", ..., enabled when they
// would change the active notebook; while a comment is edited and has a step of its own, that
// step ("Undo Typing", "Redo Style"), Redo only after an Undo.
void ShowUndoInMenu();

constexpr int kRedoCode = 0x6112;
constexpr short kEditUndoItem = 1, kEditRedoItem = 2;

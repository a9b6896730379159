// Keys in a notebook: the keystroke table from key codes to command codes, the per-type key
// handlers that take each selection entry, and the installation of the typing interpreter.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/obj.h"

struct Sel;
class Notebook;

constexpr short kErrTwoPlaceholders = 13326;
constexpr short kErrNoPlainName = 13203;

// The keystroke table: a command code for each of the 2,048 key codes.
extern int32_t KeystrokeCommands[2048];
int32_t TranslateChar(int key);
// Fills the built-in entries; Return, Enter and their Shift forms from the notebook's bindings.
void InitKeystrokeTable(const int32_t bindings[4]);

// The key handler of an entry's object type (thechar holds the code).
extern ObjMsgTable<void(Sel*)> KeyMsg;
// The key handler of the entry's object with thechar; an object without one is selected again.
void KeyEntry(Sel* entry);
// The cell-numbering question before inserting a cell index (0x5401); false when cancelled.
bool PrepCellIndex();
// Refuses to delete two placeholders of one parent (13326) before anything changes.
void DeleteGuard();
// Deletes a selected statement with its outline kids.
void DelProp(Sel* entry);

// A key pressed in a notebook's window; false when it has no command (the view may scroll).
bool NotebookKeystroke(Notebook* nb, int key);

// From a file, a hexadecimal name escape whose digits are cut by any other character is damage.
void RefuseBrokenHexEscape(const Sel* e, int code);

// Text typed from a file or a paste: the linear notation on, changes neither journalled nor
// propagated. Begin and end nest with what was set before.
void BeginTextTyping();
void EndTextTyping();

// Registers the key handlers and fills the dispatchers' and the notebook's typing hooks.
void InstallTyping();
// NotebookChar for the typing services.
void TypeNotebookCharacter(int ch);
// The character maps for the foundation's text forms: symbolic characters, and the apostrophe
// forms of names.
bool IsSymbolicCharacter(unsigned char c);
char VandToApostropheChar(unsigned char c);
unsigned char ApostropheToVandChar(char c);
// The keystroke preferences brought to the language of the keyboard.
void MassageKeystrokePrefs();
// The Insert Cell dialog: the start index, depth and layout asked for; false when cancelled.
bool AskInsertIJ(std::string* start, int* depth, int* layout);

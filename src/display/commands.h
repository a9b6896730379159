// Command codes and the two command dispatchers: tUserCommand for every code from keys, menus,
// the palette and context menus, and NotebookChar for what reaches the selection.
//
// Commands that belong to layers built later (graphs, comments, file dialogs, the key handlers)
// are named actions filled by their owner at start-up; an action not filled yet raises 13373.
#pragma once

#include <cstdint>

struct Sel;

constexpr short kErrNotAvailableYet = 13373;

// The command being dispatched to the key handlers; the other switches of one command.
extern int thechar;
extern bool FromKeyboard, FromFile, WasMultiSelection, Fortranish;

void tUserCommand(int code, int source);
void NotebookChar(int code);

// What the dispatchers need of the comment editor and the key handlers, filled by their owners.
struct oKeyServices {
  // Apply mode's look at each code (ends the mode or records a step).
  void (*ApplyCommand)(int code) = nullptr;
  // True while a comment is being edited; the code then goes to KeyComment unchanged.
  bool (*CommentEdited)() = nullptr;
  void (*KeyComment)(int code) = nullptr;
  // The key handler of an entry's object with thechar (null: the entry is selected again).
  void (*KeyMsg)(Sel* entry) = nullptr;
  // Statement-creating and navigation codes with nothing selected; false when not taken.
  bool (*DoControlChar)(int code) = nullptr;
  // Refuses to delete two placeholders of one parent at once.
  void (*DeleteGuard)() = nullptr;
  // The cell-numbering question before inserting a cell index; false when cancelled.
  bool (*PrepInsertIJ)() = nullptr;
  // The own math-font character paired with a Symbol-font character (0: none).
  int (*Symbol2Vand)(int symbol) = nullptr;
};
extern oKeyServices gKeyServices;

// Named actions: a command function with up to two arguments.
using oCommandAction = void (*)(long a, long b);
void SetCommandAction(const char* name, oCommandAction action);
oCommandAction GetCommandAction(const char* name);
// Runs the named action; 13373 when nobody filled it.
void RunCommandAction(const char* name, long a = 0, long b = 0);
// Empties every action and fills the ones this program has now (the engine's manipulations, the
// notebook's commands, the display's own).
void InstallCommandActions();

// What a code does in the dispatchers (for the palette, menus and tests).
enum class oCodeStage : uint8_t { kNone, kFile, kOwned, kManipulation, kClipboard, kKey };
oCodeStage CodeStage(int code);
// The action name of a code, null for codes that go to the key handlers.
const char* CodeAction(int code, long* a, long* b);
// The rewriting of palette and keystroke codes into typed characters (before NotebookChar).
int RewriteCode(int code);

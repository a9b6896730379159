// Command codes and the two command dispatchers: tUserCommand for every code from keys, menus,
// the palette and context menus, and NotebookChar for what reaches the selection.
//
// Commands that belong to layers built later (graphs, comments, file dialogs, the key handlers)
// are named actions filled by their owner at start-up; an action not filled yet raises 13373.
#pragma once

#include <cstdint>

#include "engine/manip_host_services.h"

struct Obj;
struct Sel;

// The command being dispatched to the key handlers; the other switches of one command.
extern int thechar;
extern bool FromKeyboard, FromFile, WasMultiSelection, Fortranish;

void tUserCommand(int code, int source);
void NotebookChar(int code);
// The placeholder of the empty statement waiting at the end of the notebook (null when none):
// a character typed or a comment started with nothing selected takes its place.
Obj** WaitingEmptyStatement();

// What the engine's multi-step commands ask of the dispatcher between their manipulations, each
// dispatched as the code typed for it: a selection move, Newton's set-up (0x8007) and Make
// Definition (0x750D).
void DisplayMoveSelection(SelectionMove move);
void DisplayNewtonSetUp();
void DisplayMakeDefinition();

// Named actions: a command function with up to two arguments.
using oCommandAction = void (*)(long a, long b);
void SetCommandAction(const char* name, oCommandAction action);
oCommandAction GetCommandAction(const char* name);
// Runs the named action; 13373 when nobody filled it. When the outermost action's manipulations
// all came out unchanged and nothing else was said, note 13435 says so.
void RunCommandAction(const char* name, long a = 0, long b = 0);
// While one stands, a command whose manipulations change nothing says nothing: the steps of a
// guided example or a test script explain or check what happens themselves.
class QuietUnchangedCommands {
 public:
  QuietUnchangedCommands();
  ~QuietUnchangedCommands();
  QuietUnchangedCommands(const QuietUnchangedCommands&) = delete;
  QuietUnchangedCommands& operator=(const QuietUnchangedCommands&) = delete;
};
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

// The guided examples: lessons played in the active notebook from scripts, step dialog by step
// dialog, with the program typing, selecting and running commands as the user would.
//
// A script is a line of words, read left to right:
//   [A11]              the step dialog A11; its Stop ends the example
//   .                  a pause (DoWait)
//   0x6641             a command code through the command dispatcher
//   "y=x^2"  Tab       characters typed one by one (\\ a backslash); Tab the character 9
//   DoCalculate        a named command; DoNewGraphStuff(2,0x81) with its two arguments
//   remember:S         keeps the first selected object as S
//   select:S  add:S    selects S whole (after emptying the selection), or adds it whole
//   addgraph  clear    adds the graph the last new-graph command made; empties the selection
//   shows:C2           the prepared notebook C2 is shown by the next step dialog's drawn item
//   clarify  restore   brings the display up to date (the selection kept); puts the example's modes back
//   rulepopup[:R]      sets the kind pop-up of the first selected rule (or of R) to simplify
//   wildcards:D        replaces every x in D by the wildcard ?x
//   details            sets the details flag of the graph the last new-graph command made
//   lastplot:P         keeps the last statement of that graph as P
//   red:P              colours the plot P red
#pragma once

#include <string>

#include "dialogs/example_modes.h"

struct ExampleScript {
  const char* name;    // "A1"
  short firstDialog;   // the id of its first step dialog; the others follow in order
  short steps;
  ExampleSwitches modes;
  const char* script;
};

constexpr int kExampleCount = 25;
extern const ExampleScript kExampleScripts[kExampleCount];

// Runs the example of that name in the active notebook (a new one when none is open): 1 when it
// ran to its end, 0 when a step dialog was stopped. The modes come back however it ends.
long RunExample(const std::string& name);
// The first fault of a script (an unknown word, a step dialog out of its example), or "".
std::string CheckExampleScript(const ExampleScript& example);
// The id of step dialog "A13" of an example, or -1.
short StepDialogId(const ExampleScript& example, const std::string& step);
// Runs one step dialog: 1 continue, 0 stop.
long RunStepDialog(short id);

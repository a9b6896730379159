// Declaring a predefined on demand without a question, for names a command needs but the user
// never typed (the letters of the integral table).
#pragma once

struct Obj;

// NewPredef without a question: when id has no declaration visible from the current theory, it is
// declared in the main theory under its short name or, when the notebook uses that name for
// something else, under the first free name of the short name followed by a number. The
// notebook's own names are never changed. Raises 13091 with no notebook open.
Obj** NewPredefQuietly(int id);

// While one lives, NewPredef declares a missing predefined as NewPredefQuietly does: for commands
// that write functions the user never typed (the ln of an antiderivative). Made with journal true,
// every declaration it adds to the main theory is also recorded in the undo journal: a command that
// is one step of Undo takes those away with the rest, and since they go in at the top of the main
// theory after the command recorded its own insertions, Undo would otherwise take out the wrong
// statements.
class QuietPredefScope {
 public:
  explicit QuietPredefScope(bool journal = false);
  ~QuietPredefScope();
  QuietPredefScope(const QuietPredefScope&) = delete;
  QuietPredefScope& operator=(const QuietPredefScope&) = delete;

 private:
  bool journal_;
};

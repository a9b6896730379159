// The editing command dispatcher: every key, palette button and menu command that reaches the
// editor as a 16-bit command code, the insertion table, and removing enclosing templates.
//
// Bit 0x8000 acts on the item before a caret; bit 0x4000 clear types a character; 0x4000 with
// 0x2000 clear inserts a template; 0x6000 to 0x7FFF are editing commands.
#pragma once

#include <string>

class eExpr;
class eString;
struct esel;
struct tsts;

// The decimal separator the number rules use (the shell keeps it in step with the locale).
extern char eDecimalChar;
// The index-insertion settings the dialog remembers (0x5401).
struct eIndexSettings {
  std::string start = "1";
  int depth = 0, layout = 0;
  int rowFactor = 1, columnFactor = 0;
};
extern eIndexSettings gIndexSettings;

void eUserCommand(int code, int undoKind);
// Builds what TheCommand inserts and puts it in place of TheSel.
void DoInsertionCommand();
// Puts expr (owned) in place of TheSel; with wrap, the selected part goes into its first '?'.
void DoInsertion(eExpr* expr, unsigned char wrap);
// Selects the last '?' of the first word in the range that holds one; false when there is none.
bool FindQuest(esel* range);
// A row of one slot per character of text (spaces as space pseudo-characters).
eString* MakeEString(const char* text, const tsts* style);
// "? op 0" in the abstract style at the selection.
eString* ncondition(const char* op);
bool PrepInsertIJ();
// Inserts the index word of the selection's cell (error 13170 outside a matrix).
void DoInsertIJ();
// Removes the templates enclosing the selections (0x6611).
void DoUnmark();
// The template of the limit commands 0x480E, 0x4811 and 0x4812.
eExpr* eLimitTemplate(int code);

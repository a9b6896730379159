// The table commands: New Table over a range, the values' Save, Load, Copy and Paste buttons, and
// pasting numbers as a new table.
#pragma once

#include <string>

#include "foundation/objects/obj.h"

class oListBox;

// A count typed into New Table outside 0 .. the largest table.
constexpr short kErrTableCount = 13314;

// Samples the selected expression (an equation's right side) over the range asked for in dialog
// 824 into a new table after the selected statement; nothing selected gives undefined values.
void DoNewTable();
// The values as text on the clipboard; from the clipboard's text (the table is left as it was
// when the text does not read).
void TableCopy(Obj** table);
void TablePaste(Obj** table);
// The values to a text file and from one.
void TableSave(Obj** table);
void TableLoad(Obj** table);
// A new table from text (real, else complex), inserted at the insertion point and selected.
Obj** PasteNewTable(const std::string& text);
// The hooks of dialog 824: the range variable's list, and the recalculations as fields change.
oListBox* InitNTBox(short item, int);
void NTRecalcIncr(short item, int, int);
void NTChangeSeparation(short item, int, int);

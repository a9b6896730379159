// Table statements in the notebook window: header, bar chart, details panel, clicks and typing.
#pragma once

struct Obj;

struct Sel;
struct oPoint;

// Registers the New Table command.
void InstallTableDisplay();
// Table statements in the notebook window: laid out, drawn, a click in them (true with the entry it
// selects), a keystroke on a selected value, Backspace over length characters of its edit field.
void SizeTable(Obj** t);
void DrawTable(Obj** t);
bool ClickTable(Obj** t, oPoint* press, oPoint* release, Sel* result);
void TableKeystroke(Sel* e);
void TableBS(Obj** t, int length);
// A table whose number cell is linked waits for its edit to be taken; a table shown again.
void MarkTableNumberLinked(Obj** table);
void RefreshTableView(Obj** table);

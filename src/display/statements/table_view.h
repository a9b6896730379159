// Table statements in the notebook window: header, bar chart, details panel, clicks and typing.
#pragma once

struct Obj;

// Fills the display's records for tables and registers the New Table command.
void InstallTableDisplay();
// A table whose number cell is linked waits for its edit to be taken; a table shown again.
void MarkTableNumberLinked(Obj** table);
void RefreshTableView(Obj** table);

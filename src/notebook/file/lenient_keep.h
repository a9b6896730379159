// What a lenient read may keep: only statements that save to a file the strict reader reads back.
#pragma once

class Notebook;

// Drops statements from the end of the notebook's main theory until what is left saves to text
// that the strict reader reads and that saves again byte for byte; conclusions and graphs that
// depended on a dropped statement lose those links. True when anything was dropped.
bool DropWhatDoesNotSaveReadably(Notebook* notebook);

// The notebook's outline as lines of text: what a window shows until statements are drawn by the
// display layer.
#pragma once

#include <string>
#include <vector>

class Notebook;
class oGraphPort;
struct oZone;

struct OutlineLine {
  int indent;  // outline level plus theory depth
  std::string text;
};

// One line per statement, depth first through theories.
std::vector<OutlineLine> NotebookOutline(Notebook* notebook);
// The zone the outline takes.
oZone OutlineZone(Notebook* notebook);
// Draws the lines of the outline that meet the visible zone.
void DrawOutline(Notebook* notebook, oGraphPort* port, const oZone* visible);

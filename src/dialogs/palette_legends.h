// The palette legends' lines, made from the palette's command table: each named command with its
// help text, in four groups (0 the build palette's templates, 1 the compute palette's manipulations
// and modes, 2 the graph palette, 3 selecting, statements and editing).
#pragma once

#include <string>
#include <vector>

constexpr int kLegendGroups = 4;

// The lines of a group, in the command table's order.
std::vector<std::string> PaletteLegendLines(int group);
// Set-up of a legend dialog: its line items (2 up to its first button) show the group's lines
// from first on.
void FillPaletteLegend(short item, int group, int first);

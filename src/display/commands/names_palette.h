// The names palette: the five pop-up designs (one per declaration class) with a button for every
// name declared at the top of the active notebook and a button that declares a new name; which
// name a button's code 0x56nn stands for; and the drawing of name and wildcard buttons.
#pragma once

#include <cstdint>
#include <string>

#include "shell/palette/palette_layout.h"

struct Obj;
struct oZone;
struct oColor;
class oGraphPort;

constexpr int kNameRows = 14, kNameCols = 16, kNameClasses = 5;
constexpr int kNameCodeBase = 0x5600, kNewNameCodeBase = 0x6A10;
constexpr int kMaxNames = 256;
constexpr short kErrStaleNameKey = 13448;
// The button geometry the layout counts in: a cell's width, its bevel and border (the palette's).
constexpr int32_t kNameCellWidth = ButtonXSpacing, kNameBevel = ButtonBeveling, kNameBorder = ButtonBorder;
// The names designs are entries 8 to 12 of the palette's pop-up list (codes 0x6808 to 0x680C).
constexpr int kNamesPopupIndex = 8;

// One class's design: a code per cell (0 empty; a wide button repeats its code), the icon of the
// new-name button, and the cell the pop-up shows on its face.
struct NamesDesign {
  uint16_t code[kNameRows][kNameCols] = {};
  uint16_t icon[kNameRows][kNameCols] = {};
  int currentRow = 4, currentCol = 0;
};
// The designs by class 1 to 5 (index 0 to 4).
extern NamesDesign varRefDesigns[kNameClasses];
extern const uint16_t varRefIcons[kNameClasses];

// The label of a name button's declaration: its name, with "(x)" for a function.
using oLabelWidth = int32_t (*)(const std::string& label);
// Lays the names of main out, label widths measured by width.
void LayoutNames(Obj** main, oLabelWidth width);
// LayoutNames for the active notebook in the palette's plain font; the designs become the
// palette's names pop-ups.
void LayoutNamesInPalette();
// Copies the five designs into the palette's pop-up list (nothing before the palette has one).
void PublishNamesDesigns();

// The declaration a name key (0x56nn, or nn) stands for in main; null when there is none (a key
// from a palette laid out for another notebook, or one recorded before the notebook changed).
Obj** NameKeyDeclaration(Obj** main, int key);
// The name object of a key's declaration and whether it is a function; 13448 for a stale key.
Obj** GetNameFromKeyNum(int key, bool* isFunction);
// Its text (MacRoman).
std::string GetNameFromKey(int key, bool* isFunction);

// The face of a name button: its label at size level 1, a half size unit in from the left.
void DrawVarRefBox(oGraphPort* port, const oZone* zone, const oColor* colour, int key);
// A wildcard letter centred in a button.
void DrawWildcardButton(oGraphPort* port, const oZone* zone, const oColor* colour, int letter);

// The tool palette's records and its compiled-in data: the two palette designs, the pop-up
// palettes, and the command and composite tables that give each code its icon, help and name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One cell of a design: the command code issued (0 empty), the image id of its picture (a
// negative icon is only erased), and a name (empty in every design).
struct PaletteButton {
  int32_t code = 0;
  int32_t icon = 0;
  char name[64] = {};
};

// A design: rows x cols cells row by row; in a pop-up design the face cell is the one shown on
// the palette (and inert inside the pop-up); -1, -1 in the two palette designs.
struct paldes {
  int32_t rows = 0, cols = 0;
  int32_t faceRow = -1, faceCol = -1;
  std::vector<PaletteButton> cells;

  PaletteButton& at(int32_t row, int32_t col) { return cells[static_cast<size_t>(row * cols + col)]; }
  const PaletteButton& at(int32_t row, int32_t col) const { return cells[static_cast<size_t>(row * cols + col)]; }
  bool holds(int32_t row, int32_t col) const { return row >= 0 && col >= 0 && row < rows && col < cols; }
};

// A row of the command table: code, icon image id, general-string number of its help (0: string
// 110), and its name (empty for the pop-up faces).
struct oPaletteCommandInfo {
  int32_t code;
  int32_t icon;
  int32_t help;
  const char* name;
};

// A row of the composite table (codes the command table lacks): code, icon, name.
struct oPaletteCompositeInfo {
  int32_t code;
  int32_t icon;
  const char* name;
};

// The command table (113 rows) and the composite table (70 rows), in table order.
std::span<const oPaletteCommandInfo> PaletteCommandInfo();
std::span<const oPaletteCompositeInfo> PaletteCompositeInfo();
// The first row of either table with the code, or null.
const oPaletteCommandInfo* FindPaletteCommand(int32_t code);
const oPaletteCompositeInfo* FindPaletteComposite(int32_t code);

// The compiled-in palette designs 1 (14 x 21) and 2 (8 x 21), each cell holding its command.
std::unique_ptr<paldes> BuiltInPaletteDesign(int number);

constexpr int kPopupListLength = 60;
// The compiled-in pop-up design of a pop-up code (0x68nn), null for a code without one (also for
// codes outside the group or beyond the list).
std::unique_ptr<paldes> BuiltInPopupDesign(int32_t code);

// The command a pop-up's face stands for, the item whose picture it shows (the summation face
// 0x6A04 stands for 0x480A); 0 for a face that is only a picture.
int32_t PopupFaceCommand(int32_t face);

// The title bars' general strings by their code's low byte (0x6900 .. 0x6906 -> 446 .. 452); 0
// beyond the list.
int32_t PaletteTitleString(int32_t code);

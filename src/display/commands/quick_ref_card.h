// The quick-reference card: every key whose command differs from the built-in default, with its
// description and its command's palette icon, sorted by key, down the columns of printed pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/zone.h"

class oGraphPort;

constexpr int kKeystrokeCodes = 2048;

struct oQuickRefEntry {
  int32_t command = 0;
  std::string key;
};

struct oQuickRefLayout {
  int32_t lineHeight = 0, rowSpacing = 0, rowOffset = 0, colSpacing = 0, colOffset = 30;
  int32_t rows = 1, columns = 1, perPage = 1, pages = 1, textOffset = 0;
};

// The built-in command of a keystroke code (0 for none).
int32_t DefaultKeyCommand(int32_t code);
// The changed keys with a description, sorted by key.
std::vector<oQuickRefEntry> QuickRefEntries(const int32_t* table);
// The prefix up to and including the last blank decides first, then the rest.
bool QuickRefBefore(const std::string& a, const std::string& b);
// Page layout for a page of width w and height h at resolution r with the card's font metrics.
oQuickRefLayout QuickRefLayout(int32_t w, int32_t h, int32_t r, int32_t lineHeight, int32_t ascent,
                               int32_t descent, size_t entries);
// The entry of row and column of a page (from 1), or -1 past the entries.
int32_t QuickRefIndex(const oQuickRefLayout& l, int32_t page, int32_t row, int32_t column, size_t entries);
// Prints the card; the page loop's result (0 when the print dialog was refused).
int PrintQuickRefCard(const int32_t* table);
void DrawQuickRefPage(oGraphPort* port, int32_t page);
// The card of the keystroke table in force; the page loop's result.
int DoPrintQuickRefCard();

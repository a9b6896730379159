// Operator precedence tables, current and version 1.50.
#include "foundation/knowledge/precedence.h"

namespace {

// Builds the current and the 1.50 precedence tables at compile time from one list of rows, each
// naming the characters that share a level and that level in both tables. GetPreced reads through
// precedtab, which RetroGradePrecedence repoints, so a switch affects every later lookup until the
// next call.
struct PrecedenceRow {
  const char* types;
  unsigned char current;
  unsigned char v150;
};

constexpr PrecedenceRow kPrecedence[] = {
    {"(", 10, 10},    {"f", 20, 20}, {"<=>[\\]", 30, 30}, {"):jlx{", 35, 35},
    {"m", 40, 40},    {"+", 50, 50}, {"-", 52, 52},       {"cd", 54, 72},
    {"*", 55, 55},    {"s", 60, 60}, {"/", 65, 65},       {";", 68, 68},
    {"!^ap", 80, 80}, {"_", 90, 90}, {"$%|", 100, 100},   {"'?`inrv", 100, 100},
};

constexpr std::array<unsigned char, 96> BuildTable(bool v150) {
  std::array<unsigned char, 96> table{};
  // Characters in no row keep 255. '*' is 42, so it fills entry 10 with 55 in both tables, while
  // 'c' gets 54, just looser, or 72, tighter.
  table.fill(255);
  table[127 - 32] = 0;
  for (const PrecedenceRow& row : kPrecedence)
    for (const char* t = row.types; *t; ++t)
      table[static_cast<unsigned char>(*t) - 32] = v150 ? row.v150 : row.current;
  return table;
}

}  // namespace

constinit const std::array<unsigned char, 96> precedtabcurrent = BuildTable(false);
constinit const std::array<unsigned char, 96> precedtab150 = BuildTable(true);
const std::array<unsigned char, 96>* precedtab = &precedtabcurrent;

unsigned char GetPreced(unsigned char type) {
  if (type < 32 || type > 127) return 255;
  return (*precedtab)[type - 32];
}

void RetroGradePrecedence(unsigned char old) { precedtab = old ? &precedtab150 : &precedtabcurrent; }

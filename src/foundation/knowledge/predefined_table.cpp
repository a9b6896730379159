// The table of predefined functions and constants, and lookups by id and by name.
#include "foundation/knowledge/predefined_table.h"

#include <cctype>
#include <cstring>

#include "foundation/objects/errors.h"
#include "foundation/shell_services.h"

namespace {

// Keeps the predefined names in one table and answers lookups by id or by short name with a scan
// from the top, so the first matching row wins. Rows with a string number start without a short
// name, and InitPredefTable has to fill them before a search by name can find them. Long names are
// not stored but fetched from the menu hook on demand. Inverses are not stored either: they follow
// from the bits of the id, which ties the numbering of the ids to the code below.
std::string menuTitle(long code) { return gShellHooks.menuTitle ? gShellHooks.menuTitle(code) : std::string(); }

}  // namespace

// Literal short names are MacRoman: 0xB9 pi, 0xB0 infinity, 0xA1 degree, 0xED Gamma (math font).
std::array<PredefRow, kPredefRowCount> IntrinTable = {{
    {212, 2, kKindConstant, 1, 0, "\xB9"},
    {212, 4, kKindConstant, 2, 0, "e"},
    {212, 1, kKindConstant, 3, 0, "\xB0"},
    {212, 3, kKindConstant, 4, 0, "i"},
    {212, 5, kKindConstant, 5, 0, "\xA1"},
    {213, 1, kKindFunction, 38, 241, nullptr},
    {213, 2, kKindFunction, 36, 239, nullptr},
    {213, 3, kKindFunction, 37, 240, nullptr},
    {213, 4, kKindFunction, 160, 260, nullptr},
    {213, 6, kKindFunction, 33, 234, nullptr},
    {213, 7, kKindFunction, 34, 235, nullptr},
    {213, 8, kKindFunction, 42, 236, nullptr},
    {213, 10, kKindFunction, 161, 287, nullptr},
    {213, 11, kKindFunction, 162, 288, nullptr},
    {213, 13, kKindFunction, 169, 237, nullptr},
    {213, 14, kKindFunction, 170, 238, nullptr},
    {214, 1, kKindFunction, 32, 233, nullptr},
    {214, 2, kKindFunction, 307, 262, nullptr},
    {214, 3, kKindFunction, 291, 261, nullptr},
    {214, 8, kKindFunction, 35, 0, "\xED"},
    {214, 5, kKindOperator, 16, 0, "d"},
    {214, 6, kKindConstant, 6, 0, "Cint"},
    {215, 1, kKindFunction, 256, 263, nullptr},
    {215, 2, kKindFunction, 257, 264, nullptr},
    {215, 3, kKindFunction, 258, 265, nullptr},
    {215, 4, kKindFunction, 260, 266, nullptr},
    {215, 5, kKindFunction, 261, 267, nullptr},
    {215, 6, kKindFunction, 262, 268, nullptr},
    {215, 8, kKindFunction, 272, 269, nullptr},
    {215, 9, kKindFunction, 273, 270, nullptr},
    {215, 10, kKindFunction, 274, 271, nullptr},
    {215, 11, kKindFunction, 276, 272, nullptr},
    {215, 12, kKindFunction, 277, 273, nullptr},
    {215, 13, kKindFunction, 278, 274, nullptr},
    {216, 1, kKindFunction, 288, 275, nullptr},
    {216, 2, kKindFunction, 289, 276, nullptr},
    {216, 3, kKindFunction, 290, 277, nullptr},
    {216, 4, kKindFunction, 292, 278, nullptr},
    {216, 5, kKindFunction, 293, 279, nullptr},
    {216, 6, kKindFunction, 294, 280, nullptr},
    {216, 8, kKindFunction, 304, 281, nullptr},
    {216, 9, kKindFunction, 305, 282, nullptr},
    {216, 10, kKindFunction, 306, 283, nullptr},
    {216, 11, kKindFunction, 308, 284, nullptr},
    {216, 12, kKindFunction, 309, 285, nullptr},
    {216, 13, kKindFunction, 310, 286, nullptr},
    {217, 1, kKindFunction, 128, 251, nullptr},
    {217, 2, kKindFunction, 129, 252, nullptr},
    {217, 3, kKindFunction, 130, 253, nullptr},
    {217, 4, kKindFunction, 131, 254, nullptr},
    {217, 5, kKindFunction, 132, 255, nullptr},
    {217, 6, kKindFunction, 133, 256, nullptr},
    {219, 1, kKindFunction, 144, 257, nullptr},
    {219, 2, kKindFunction, 146, 258, nullptr},
    {219, 3, kKindFunction, 145, 259, nullptr},
    {220, 1, kKindConstant, 64, 242, nullptr},
    {220, 2, kKindConstant, 65, 243, nullptr},
    {220, 3, kKindConstant, 66, 244, nullptr},
    {220, 4, kKindConstant, 67, 245, nullptr},
    {220, 5, kKindConstant, 69, 247, nullptr},
    {220, 6, kKindConstant, 68, 246, nullptr},
    {220, 7, kKindConstant, 70, 248, nullptr},
    {220, 8, kKindConstant, 71, 249, nullptr},
    {220, 9, kKindConstant, 72, 250, nullptr},
    {218, 1, kKindFunction, 48, 0, "J"},
    {218, 2, kKindFunction, 49, 0, "Y"},
    {218, 3, kKindFunction, 50, 0, "I"},
    {218, 4, kKindFunction, 51, 0, "K"},
    {218, 5, kKindFunction, 52, 0, "Ai"},
    {218, 6, kKindFunction, 53, 0, "Bi"},
}};

void InitPredefTable() {
  for (PredefRow& row : IntrinTable) {
    // Skips literal names and names already filled, so a second call neither reloads nor leaks a
    // string.
    if (!row.stringNumber || row.shortName) continue;
    std::string text = oGetString(row.stringNumber);
    // The row keeps a bare pointer and text ends with this pass of the loop, so the name gets its
    // own heap copy, with one byte more for the terminator.
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    row.shortName = copy;
  }
}

void FreePredefTable() {
  for (PredefRow& row : IntrinTable) {
    // A row with string number 0 points at a literal, which must not be deleted.
    if (!row.stringNumber || !row.shortName) continue;
    delete[] row.shortName;
    // Null marks the row as unfilled again: a second FreePredefTable passes over it and
    // InitPredefTable can fill it anew.
    row.shortName = nullptr;
  }
}

const PredefRow* FindPredefRow(int id) {
  for (const PredefRow& row : IntrinTable)
    if (row.id == id) return &row;
  return nullptr;
}

namespace {

bool shortNameIs(const PredefRow& row, const char* name) {
  // String rows hold null before InitPredefTable and after FreePredefTable, and strcmp may not be
  // given null.
  return row.shortName && std::strcmp(row.shortName, name) == 0;
}

}  // namespace

int NameToID(const char* token) {
  if (!token) return -1;
  // The cast matters because MacRoman names start with bytes above 127, which may be negative as
  // char and are then outside what isdigit accepts.
  if (std::isdigit(static_cast<unsigned char>(token[0]))) {
    int id = 0;
    // Stops after four digits, so the number stays at 9999 or below. What follows is ignored:
    // "256x" gives 256, while "25678" is read as 2567, which has no row, and gives -1.
    for (int i = 0; i < 4 && std::isdigit(static_cast<unsigned char>(token[i])); ++i) id = id * 10 + (token[i] - '0');
    // A number the table does not know would bind a declaration to nothing.
    return id == kPredefNormal || FindPredefRow(id) ? id : -1;
  }
  // The comparison minds case, which keeps "i" (id 4) and "I" (id 50) apart.
  for (const PredefRow& row : IntrinTable)
    if (shortNameIs(row, token)) return row.id;
  if (std::strcmp(token, "normal") == 0) return kPredefNormal;
  return -1;
}

// The three pointers are written before name is looked at, so they must not be null, while a null
// name just leaves -1 in each. With four matches the slots used are 0, 1, 2 and 2, so c ends up
// with the fourth.
void LookupShortname(const char* name, int* a, int* b, int* c) {
  int* slots[] = {a, b, c};
  for (int* slot : slots) *slot = -1;
  int found = 0;
  for (const PredefRow& row : IntrinTable) {
    if (!name || !shortNameIs(row, name)) continue;
    *slots[found < 2 ? found : 2] = row.id;
    ++found;
  }
}

std::string IDToShortName(int id) {
  const PredefRow* row = FindPredefRow(id);
  // A row whose name has not been filled in also reads "normal". NameToID turns that word into 0,
  // so such an id does not survive the way to a name and back.
  return row && row->shortName ? std::string(row->shortName) : std::string("normal");
}

std::string IDToLongName(int id) {
  const PredefRow* row = FindPredefRow(id);
  // The menu number sits above the low eight bits: menu 215, item 1 gives 55041.
  return row ? menuTitle((long{row->menu} << 8) | row->item) : std::string();
}

int InverseID(int id) {
  // Flipping bit 16 works both ways: 256 gives 272 and 272 gives 256. The partner must have a row,
  // so 259 would give -1. A new function numbered 256 or above must be placed so that its partner
  // id is its inverse or has no row.
  if (id >= 256) return FindPredefRow(id ^ 16) ? id ^ 16 : -1;
  // The range starts on an even id, so flipping the lowest bit stays inside it: 128 and 129 swap,
  // as do 132 and 133.
  if (id >= 128 && id <= 133) return id ^ 1;
  return -1;
}

// The flags are filed under the id asked about, not under its inverse: 256 has an entry, while its
// inverse 272 has none and gets 0. An id without an inverse gets -1.
void ArcInfo(int id, int* inverse, int* flags) {
  struct FlagRow {
    int id;
    int flags;
  };
  static constexpr FlagRow kFlags[] = {
      {256, 25}, {260, 25}, {257, 9}, {261, 9}, {258, 5}, {262, 5}, {291, 3},
      {289, 8},  {293, 8},  {128, 37}, {130, 69}, {132, 129},
  };
  *inverse = InverseID(id);
  *flags = 0;
  for (const FlagRow& row : kFlags)
    if (row.id == id) *flags = row.flags;
}

// The table of predefined functions and constants: ids, kinds, menu items and short names.
//
// Ids are shared by the simplifier, the integrator, the evaluator, the graph builder and the
// notebook file, so they never change. Short names are MacRoman text; some come from the general
// strings at start-up (`InitPredefTable`), the others are written in the table itself.
#pragma once

#include <array>
#include <string>

// Predefined ids used by name across the layers.
enum : int {
  kPredefNormal = 0,  // an ordinary variable
  kPredefPi = 1,
  kPredefE = 2,
  kPredefInfinity = 3,
  kPredefI = 4,
  kPredefDegree = 5,
  kPredefCint = 6,
  kPredefD = 16,
  kPredefLog = 32,
  kPredefSin = 256,
  kPredefExp = 291,
  kPredefLn = 307,
};

// Declaration kinds (values of the kind pop-up); the kind is also the name's algebraic class.
enum : int {
  kKindConstant = 1,
  kKindVariable = 2,
  kKindMatrix = 3,
  kKindOperator = 4,
  kKindFunction = 5,
};

struct PredefRow {
  short menu;          // menu whose item title is the long name
  short item;
  int kind;            // kKindConstant, kKindOperator or kKindFunction
  int id;
  int stringNumber;    // general string holding the short name, 0 when `shortName` is literal
  const char* shortName;  // MacRoman; for string rows filled by InitPredefTable
};

constexpr int kPredefRowCount = 70;
extern std::array<PredefRow, kPredefRowCount> IntrinTable;

// Fills the short names of rows that take theirs from the general strings; FreePredefTable undoes it.
void InitPredefTable();
void FreePredefTable();

// The row of an id, or null when the table has none.
const PredefRow* FindPredefRow(int id);

// The id named by a token of the notebook file: a digit-led token is a number of up to four
// digits, "normal" is 0, otherwise the id of the first row with that short name; -1 when the
// token names nothing in the table (a number that is not a table id included).
int NameToID(const char* token);
// The ids of the rows whose short name is name, in table order: the first into a, the second into
// b, any later one into c; -1 where there is none.
void LookupShortname(const char* name, int* a, int* b, int* c);
// The short name of an id, or "normal" when the table has no row for it.
std::string IDToShortName(int id);
// The long name (the title of the id's menu item); empty for an id not in the table.
std::string IDToLongName(int id);

// The inverse id: id XOR 16 for ids of 256 and above, the coordinate-conversion pairs
// 128/129, 130/131, 132/133; -1 otherwise (the common logarithm's inverse is the power 10^x).
int InverseID(int id);
// The inverse id and the flag bits telling isolation which further solutions the inverse has.
void ArcInfo(int id, int* inverse, int* flags);

// The title of a menu item, (menu << 8) | item. Menus belong to the shell, which installs the
// hook; without it titles are empty.

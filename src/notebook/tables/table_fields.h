// The edit field of a table: which field it lies over, its text, and storing what was typed.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/objects/obj.h"

bool IsValueField(int32_t field);
// Value fields of the table (two per value of a complex table).
int32_t FieldCount(Obj** table);
// The number a field shows: start, end, count, step or value slot k (NaN outside the table).
double FieldValue(Obj** table, int32_t field);
// A field's number as display text: "?" undefined, the glyph 0xB0 for infinities.
void FieldText(double value, char* text);
// The words before value i's field: the abscissa alone for an unnamed table, "v(a) =" for a table
// named by a variable v, "a f =" for one named by a call f(x) (a the abscissa as given).
std::string ValueLabel(Obj** table, const std::string& abscissa);
// Stores the typed number of the edit field into its field when typing is pending; true when it
// did. A typed count keeps 0 <= count <= the largest table; the end of a table of fewer than two
// values leaves the step alone.
bool RefreshTable(Obj** table);
// Moves the edit field over another field (kTableNoField hides it), storing pending typing first.
void ReSelectTable(Obj** table, int32_t field);

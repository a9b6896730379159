// The notebook-file record of table statements and the table services of the lower layers.
#pragma once

#include <vector>

#include "foundation/objects/cx.h"
#include "foundation/objects/obj.h"

// Reads the rest of a "~N" record (after its letter): the header line and the value lines; the
// new table is returned detached. Damage raises 13136 and leaves nothing behind.
Obj** ReadTableRecord();
// Writes the "~N" record of a table to putstream.
void txTable(Obj** table);
// Whether a table holds a tabulation (its values computed from a formula), and setting it.
bool TableTabulated(Obj** table);
void SetTableTabulated(Obj** table, bool on);
// A numeric table's step, kind and values; false for any other object.
bool ReadNumericTable(Obj** table, double* step, bool* isComplex, std::vector<cx>* values);
// A new detached table of those values; more than the most a table holds raises 13136.
Obj** NewNumericTable(double start, double step, const std::vector<cx>& values, bool isComplex);

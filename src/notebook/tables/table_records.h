// The notebook-file record of table statements and the table services of the lower layers.
#pragma once

#include "foundation/objects/obj.h"

// Reads the rest of a "~N" record (after its letter): the header line and the value lines; the
// new table is returned detached. Damage raises 13136 and leaves nothing behind.
Obj** ReadTableRecord();
// Writes the "~N" record of a table to putstream.
void txTable(Obj** table);
// Fills the numeric and notebook services that reach tables.
void InstallTableServices();

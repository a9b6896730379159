// The list of known variables that dialogs asking for a variable show in list boxes.
//
// A dialog prepares the list from the current theory's knowledge table, makes one or more list
// boxes over it (each may start with a label row, such as "none"), and reads back the name of the
// row the user chose. The list lives until it is prepared again.
#pragma once

#include "foundation/list_box_services.h"

// Most list boxes with a label row that may be shown at once.
constexpr int kMaxLabelledListBoxes = 7;

// Builds the list from the current theory's table: scalar variables always, constants and
// matrices when asked, and subscripted variables (x_1, x_i) when asked. With nullLabel every list
// box made over it starts with a label row. 13207 when the theory knows no variables.
void PrepVarListBox(bool includeSubscripts, bool includeConstants, bool includeMatrices, bool nullLabel);
// Raises the knowledge errors of h (13179, 13180, 13181) before a dialog opens.
void PreflightVarListBox(Obj** h);
// A list box on dialog item resID over the list, var's row selected when var is in it, else the
// label row (or none). Null when no list boxes can be shown.
oListBox* NewVarListBox(long resID, Obj** var, const char* label);
// A copy of the name in a row (the caller owns it); null for the label row or a row out of range.
Obj** GetVarListBox(int row);
// Draws one row of a variable list box: the label, or a name centred in the row.
void drawNameItem(oListBox* box, int row);

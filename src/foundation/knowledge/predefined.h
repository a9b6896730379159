// References to predefined functions and constants: binding names to ids, declaring on demand.
//
// In an expression a predefined function is a reference 'v' whose declaration's behaviour holds
// the id; the user may give it any name. `NewPredef` is how every other part of the program puts
// one into an expression.
#pragma once

#include "foundation/knowledge/predefined_table.h"

struct Obj;

// A new reference to the declaration bound to id, declaring it (after asking the user to confirm
// its name) when none is visible from the current theory. Cancelling raises 13091, and so does
// a call with no notebook open.
Obj** NewPredef(int id);
// Declares id under its short name in theory without asking.
Obj** GeneratePreDef(Obj** theory, int id);
// Binds a declaration to id and gives it the kind of id's row. A negative id, or one the table
// does not know (other than 0, an ordinary variable), does nothing.
void SetBehavior(Obj** decl, int id);
// Gives a declaration bound to a table id the kind of that id's row; others keep their kind.
void SetVarDefClass(Obj** decl);

// The id a reference stands for; 0 for an ordinary variable and anything that is not a 'v'.
int PredefID(Obj** h);
// PredefID of h, or of the base of an index expression h (log to a base); 0 otherwise.
int PredefSubID(Obj** h);
bool IsI(Obj** h);
bool IsD(Obj** h);
bool IsInf(Obj** h);

// Puts the id's long name into the placeholder "%s" of a dialog item's text.
void InitItemToLongName(int id, long item);

// Set-up and draw hooks of the name dialogs (818, 819).
void InitConfirmPredefNameDialog();
void ConfirmNameDrawShortName(void* widget);
void InitChoosePredefNameDialog();

// The integral rule table: loading it from the builders, the working copy bound to the active
// notebook's declarations, and the first-match scan.
#pragma once

#include "integrals/rule_builders.h"

struct Obj;

// Slots 1..1400 of the loaded table and of the working copy (slot 0 unused).
extern Obj** integrationrule[kRuleSlots + 1];
extern Obj** irule[kRuleSlots + 1];
extern bool iload;
extern bool oIntegralTablesLoaded;
// The user declined to load the tables: not asked again until the next command.
extern bool ireject;

// Builds the table from GimmeRule1..14 into a scratch table and commits it at the end, so an error
// or a cancel leaves the table as it was. Each pattern's integrand becomes one flat product.
void LoadIntegralTables();
// Builds the working copy: the rules with their function and constant letters replaced by the
// active notebook's declarations, and the end marker.
void BuildWorkingCopy();
// h (consumed) with its function and constant letters replaced by references to the notebook's
// declarations, as the working copy has them.
Obj** LocalizeLetters(Obj** h);
// h (consumed) with every reference to a predefined that a letter stands for replaced by the
// letter, as the loaded table has them.
Obj** DelocalizeLetters(Obj** h);
// Whether the working copy refers to live declarations of the current theory.
bool WorkingCopyValid();
// The answer of the first rule (1..1354) whose pattern matches integral (not consumed), or null;
// *which (may be null) gets the rule's number.
Obj** MatchIntegralTable(Obj** integral, int* which = nullptr);
// The second scan, for an integral the first missed: the answer of the first rule whose pattern
// matches integral (not consumed) regrouped into the form the rules are written in, or null.
Obj** MatchIntegralTableAsWritten(Obj** integral, int* which = nullptr);
// The integrand of integral (not consumed), N/(b + c·g)^k with c a constant other than 1, written
// N/(b/c + g)^k, as the rules write such denominators (1/(b + sinh(a·x)) and no rule with c);
// *scale gets c^k, which the new integrand's antiderivative is divided by. Null for other shapes.
Obj** MonicDenominatorIntegrand(Obj** integral, Obj*** scale);
// Asks to load or rebuild the tables as needed; whether the working copy may be used.
bool IntegralTablesReady();
// Frees both tables (tests; leaving the program).
void FreeIntegralTables();

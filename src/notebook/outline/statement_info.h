// Get Info and More Info: what a selected object is, and the statements that declare or define a
// variable or that a conclusion depends on, any of which can be jumped to.
#pragma once

#include <string>

#include "foundation/objects/obj.h"

constexpr short kErrNothingToDescribe = 13325;

// The Get Info command: one dialog per selection entry (13325 with nothing selected).
void DoGetInfo();
// Fills what Get Info shows of x: its description, class, counts and whether More Info applies.
void DescribeObject(Obj** x);
std::string ObjectDescription(Obj** x);
int DescribedParts();
int DescribedStatements();
const std::string& DescribedClass();
// The premises More Info lists for x (at most seven).
void ListPremisesOf(Obj** x);
int ListedPremises();
// The hooks of dialogs 831 to 834: set-up, the listed names' and premises' widgets and whether
// each can be clicked (the predefined function's page has nothing to set up or click).
void InitGetInfoDialog();
void InitMoreVarInfo();
void DrawMoreVarInfoW(void* widget, short item, int k);
bool MoreInfoClickable(int k);
void InitMorePdefInfo();
bool MorePdefClickable(int k);
void InitMoreContigDialog();
void DrawMoreContigW(void* widget, short item, int k);
bool MoreContigClickable(int k);

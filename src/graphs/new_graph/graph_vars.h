// The variables of a new graph: which are drawn along the axes, which the plot runs over, which
// it shows, read from the selection and the graph's plots, and asked for when unclear.
#pragma once

#include <vector>

#include "foundation/objects/obj.h"

class oListBox;

enum : short {
  kErrTableHeadNotFunction = 13359,
  kErrTooFewAxisVars = 13361,
  kErrTooFewAxisVars3D = 13362,
  kErrNoIndependentVar = 13363,
  kErrNoDependentVar = 13364,
  kErrTooManyGraphVars = 13366,
  kErrSameVariableOnTwoAxes = 13345,
};
constexpr size_t kMaxGraphVars = 7;

// A role list: indices into the variable table, the count wanted, and the partner list whose
// variables never join it.
struct VarRoleList {
  int wanted = 0;
  std::vector<int> items;
  VarRoleList* partner = nullptr;
};

struct GraphVarState {
  std::vector<Obj**> vars;  // owned copies, at most kMaxGraphVars
  VarRoleList spaces, abstracts, indeps, deps;
  Obj** equation = nullptr;  // the relation of the last selected equation (not owned)
  Obj** equationStatement = nullptr;
  Obj** table = nullptr;  // the selected table statement (not owned)
  bool blankSlots = false;  // placeholders instead of chosen variables
  bool vectorForm = false;
  bool depChangeAllowed = true;
  int kind = 0;
  // Typical parts of the graph's existing plots (not owned).
  Obj** typicalVector = nullptr;
  Obj** typicalRange = nullptr;
  Obj** typicalRange2 = nullptr;
};
extern GraphVarState gnVars;

// Empties the lists and the selection facts, keeping the wanted counts.
void gnResetVars();
// The variable of a role list's entry k, null when the list is shorter.
Obj** RoleVar(const VarRoleList& list, size_t k);
// Fills the role lists for a kind from the selected statements; false when the user cancelled,
// chose one variable for two rows (13345), or a required variable is missing (the message was
// shown). Over kMaxGraphVars variables: 13366.
bool PickOutVars(int kind, const std::vector<Obj**>& statements);
// The hooks of the variable dialogs 852 to 855: the variables' list, a row's label, and the check
// boxes kept consistent after a click.
oListBox* InitGraphVarListBox(short item, int row);
void DrawGraphVarLabel(void* widget, short, int row);
void gnvUpdateChecks(short, int clicked, int rows);

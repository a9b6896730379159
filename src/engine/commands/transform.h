// The Transform command: every transform rule that matches the selected part is a candidate; one is
// applied at once, several are offered page by page in the choice dialog, and the choice replays.
// Also New Rule, the short two-way choice, and the flattening of nested products.
#pragma once

#include <cstdint>
#include <vector>

struct Obj;

enum : short {
  // On replay, the recorded premise is no longer a rule statement.
  kErrNotARule = 13270,
};

// The candidates of the current Transform (results and the rules they came from) and the first
// shown on the dialog's page.
struct TransformCandidates {
  std::vector<Obj**> results;
  std::vector<Obj**> rules;
  int startid = 0;
};
extern TransformCandidates gTransform;

// The worker of step 3.
Obj** UserTransform(Obj** expr);
void DoTransform();
// New Rule: a transform rule after each selected statement (copying an equation's sides), or one of
// two boxes when nothing is selected.
void DoNewRule();
// Makes a transform rule and inserts it after anchor (null: after the selection or at the end).
Obj** dnr(Obj** pattern, Obj** replacement, Obj** anchor);
// The short choice dialog: label with two expressions; 1 or 2 for the one clicked, 0 for none.
int Trace(Obj** expr1, Obj** expr2, const char* label);

// Number of factors of a product once nested products are flattened; 0 for anything else.
int CountTheMults(Obj** expr);
// A product with nested products flattened into one (consumes expr); anything else unchanged.
Obj** RemoveParensObj(Obj** expr);

// Replay of step 3 on its part: the recorded rule applied again when it still matches.
Obj** ReTransform(Obj** expr, const int32_t* data, int n, Obj** conc);
// The choice dialog of ambiguous rules: candidate k of the page drawn in its widget, the page's
// arrows enabled, and whether candidate k is there to click.
void SetTransAmbigExp(void* widget, short item, int k);
void InitTransAmbigDialog();
bool TransAmbigClickable(int k);

// Bounded work: a budget of yields after which every further yield raises an error.
//
// While one lives, work that yields is bounded: after `breaths` yields every further yield raises
// `code`, so a computation that runs away (an expansion inside an integral) ends through the
// error path after the same amount of work on every machine. Nested budgets: the tighter holds,
// and what the inner one spends is spent from the outer one too.
#pragma once

class WorkBudget {
 public:
  WorkBudget(long breaths, short code);
  ~WorkBudget();
  WorkBudget(const WorkBudget&) = delete;
  WorkBudget& operator=(const WorkBudget&) = delete;

  // Counts one yield against the innermost budget; raises its error once it is spent.
  static void Spend();
  // Whether the yields left to the innermost budget (this one while it is innermost) are spent.
  static bool Spent();

 private:
  long previousLeft_, granted_;
  short previousCode_;
};

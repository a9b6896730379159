// Forwarders from the foundation to the shell's hooks, with headless defaults; the yield's work budget.
#include "foundation/shell_services.h"

#include "foundation/objects/errors.h"
#include "foundation/work_budget.h"

oShellHooks gShellHooks;

namespace {
long gBreathsLeft = -1;  // yields left in the innermost budget; -1 outside every budget
short gBudgetCode = 0;
}  // namespace

void WorkBudget::Spend() {
  if (gBreathsLeft == 0) oError(gBudgetCode);
  if (gBreathsLeft > 0) --gBreathsLeft;
}

bool WorkBudget::Spent() { return gBreathsLeft == 0; }

void oTakeABreath() {
  WorkBudget::Spend();
  if (gShellHooks.takeABreath) gShellHooks.takeABreath();
}

WorkBudget::WorkBudget(long breaths, short code)
    : previousLeft_(gBreathsLeft), granted_(breaths), previousCode_(gBudgetCode) {
  if (gBreathsLeft >= 0 && gBreathsLeft <= breaths) {
    granted_ = gBreathsLeft;
    return;
  }
  gBreathsLeft = breaths;
  gBudgetCode = code;
}

WorkBudget::~WorkBudget() {
  const long spent = granted_ - gBreathsLeft;
  gBreathsLeft = previousLeft_ < 0 ? -1 : previousLeft_ - spent;
  gBudgetCode = previousCode_;
}

void oBeep(int duration) {
  if (gShellHooks.beep) gShellHooks.beep(duration);
}

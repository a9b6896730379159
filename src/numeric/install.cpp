// The numeric layer's entries in the foundation's records: the evaluator and the ODE dialog.
#include "numeric/install.h"

#include "foundation/evaluator_services.h"
#include "foundation/interaction/dialog_drivers.h"
#include "numeric/commands/numeric_commands.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/evaluator/value_stack.h"

void InstallNumeric() {
  gEvaluatorServices.CalcObj = CalcObj;
  gEvaluatorServices.PushReal = PushReal;
  gEvaluatorServices.NotRecursive = NotRecursive;
  gEvaluatorServices.CalcReal = CalcRealOrNaN;
  gDialogHooks.ODERecalcIncr = ODERecalcIncr;
  gDialogHooks.ODERecalcNPoints = ODERecalcNPoints;
}

void UninstallNumeric() { gEvaluatorServices = {}; }

// Filling the foundation's hook records with the engine's functions (called by InitManips).
#include "engine/install.h"

#include "engine/calculus/derivative.h"
#include "engine/commands/apply_mode.h"
#include "engine/commands/taylor.h"
#include "engine/commands/transform.h"
#include "engine/conclusions/conclusions.h"
#include "engine/rules/algebraic_class.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/propagation.h"
#include "engine/simplify/simplify.h"
#include "foundation/conclusion_services.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/engine_services.h"
#include "foundation/interaction/undo.h"
#include "foundation/simplifier_services.h"
#include "foundation/undo_journal_services.h"
#include "foundation/undo_services.h"
#include "numeric/numeric_services.h"

// Connects the foundation, the numeric layer and the undo journal to the engine by storing
// function pointers in their hook records, so that those lower layers can call upward without
// including engine headers. It runs no engine work itself, and a second call stores the same
// pointers again. Small lambdas stand where a hook's parameters differ from the engine function's
// or where one event needs several calls. Control comes back later through the records, for
// example when the undo journal reports a replaced statement.
void InstallEngineServices() {
  gConclusionServices.DupConclusion = DupConclusion;
  gConclusionServices.DeFrockConclusion = DeFrockConclusion;
  gEngineServices.IsSameThing = IsSameThing;
  gEngineServices.Equivalent = Equivalent;
  gEngineServices.IsDifferential = IsDifferential;
  gEngineServices.NewAssum = NewAssum;
  gEngineServices.DependsOn = DependsOn;
  // The hook carries mode as an int while DQScan takes a bool, so 1 and 2 both arrive as true and
  // only 0 as false.
  gEngineServices.DQScan = [](Obj** container, Obj** m, int mode) { DQScan(container, m, mode != 0); };
  gEngineServices.AppendConting = [](Obj** m) { AppendConting(nullptr, m); };
  gEngineServices.GetClass = GetClass;
  gEngineServices.IsConstant = IsConstant;
  gEngineServices.SimpOne = SimpOne;
  gEngineServices.sDerivative = DoDerivative;
  gSimplifierServices.Simplify = Simplify;
  gNumericServices.EvPartial = EvPartial;
  gNumericServices.DerivativeBy = DerivativeBy;
  gUndoServices.ResetUndo = ResetUndo;
  gUndoServices.UndoSavePropIns = UndoSavePropIns;
  gUndoServices.UndoSavePropDel = UndoSavePropDel;
  gUndoServices.UndoSaveMove = UndoSaveMove;
  gUndoServices.ElevateUndo = ElevateUndo;
  gUndoHooks.ChangeObj = ChangeObj;
  gUndoHooks.PropFuneral = PropFuneral;
  // Both statements are passed because the work has two sides: before is forgotten and leaves the
  // queue, while dependants and kept premises are redirected from it to after.
  gUndoHooks.StatementReplaced = [](Obj** before, Obj** after) {
    ForgetApplyStatement(before);
    RedirectDependants(before, after);
    RedirectKeptPremises(before, after);
    // The statement taken out leaves the replay queue; the one put back joins it if it waits.
    DeQueueTakenOut(before);
    RequeueIfPending(after);
  };
  gUndoHooks.PremisesExchanged = [](Obj**) { NoteContingencyChange(); };
  gUndoHooks.StatementRestored = RequeueIfPending;
  // This and the next two are the wrappers of manip_host_services.cpp, which look up their own
  // hook at each call, so the display may fill its record after this function has run.
  gUndoHooks.DeSizeObj = DeSizeObj;
  gUndoHooks.ScrollToObj = ScrollToObj;
  gUndoHooks.DeDrawNotebook = DeDrawNotebook;
  gDialogHooks.InitBigExpandDialog = InitBigExpandDialog;
  gDialogHooks.InitTaylorVarList = TaylorVarList;
  gDialogHooks.InitTaylorEvalVarList = TaylorPointList;
  gDialogHooks.TaylorMaxTCheck = TaylorMaxTCheck;
  gDialogHooks.SetTransAmbigExp = SetTransAmbigExp;
  gDialogHooks.InitTransAmbigDialog = InitTransAmbigDialog;
  gDialogHooks.TransAmbigClickable = TransAmbigClickable;
}

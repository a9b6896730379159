// Registers the algebra workers for the simplifier's forward calls and for replay, and the
// wildcard matcher for the structural comparison.
#include "engine/commands/algebra_commands.h"

#include "engine/commands/apply_mode.h"
#include "engine/algebra/collect.h"
#include "engine/commands/commute.h"
#include "engine/calculus/derivative.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/factor.h"
#include "engine/rules/forward_calls.h"
#include "engine/forward_services.h"
#include "engine/commands/integration_techniques.h"
#include "engine/commands/isolate.h"
#include "engine/algebra/matrices.h"
#include "engine/commands/multi_step.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/steps.h"
#include "engine/commands/substitute.h"
#include "engine/commands/take.h"
#include "engine/commands/taylor.h"
#include "engine/commands/transform.h"
#include "engine/rules/user_rules.h"
#include "engine/rules/wildcards.h"

void InitAlgebraCommands() {
  gEngineForward.Expand = ExpandFully;
  InitWildcards();
  InitDerivatives();
  InitCommute();
  InitSubstitute();
  InitUserRules();
  InitIsolate();
  InitApply();
  InitTransform();
  InitTake();
  InitMultiStep();
  InitTaylor();
  InitIntegrationTechniques();
  const struct {
    int32_t id;
    ManipWorker worker;
  } steps[] = {{2, ExpandFully}, {5, ExpandShallow}, {6, Collect}, {7, Factor},
               {18, FactorNice}, {19, FactorInsideRoot}, {21, FactorOverReal},
               {kRowReduceStep, RowReduceManip}};
  for (const auto& s : steps) RegisterReplayWorker(s.id, s.worker);
}

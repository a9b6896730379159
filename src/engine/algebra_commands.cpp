// Registers the algebra workers for the simplifier's forward calls and for replay, and the
// wildcard matcher for the structural comparison.
#include "engine/algebra_commands.h"

#include "engine/apply_mode.h"
#include "engine/collect.h"
#include "engine/commute.h"
#include "engine/derivative.h"
#include "engine/expand.h"
#include "engine/factor.h"
#include "engine/forward_calls.h"
#include "engine/forward_services.h"
#include "engine/integration_techniques.h"
#include "engine/isolate.h"
#include "engine/matrices.h"
#include "engine/multi_step.h"
#include "engine/replay.h"
#include "engine/steps.h"
#include "engine/substitute.h"
#include "engine/take.h"
#include "engine/taylor.h"
#include "engine/transform.h"
#include "engine/user_rules.h"
#include "engine/wildcards.h"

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

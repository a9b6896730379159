// Starts the algebra commands: the simplifier's forward call to Expand, the wildcard matcher, the
// derivatives, the user rules, and the drag handlers and dialog hooks of the commands.
#include "engine/algebra_commands.h"

#include "engine/commute.h"
#include "engine/derivative.h"
#include "engine/expand.h"
#include "engine/forward_services.h"
#include "engine/isolate.h"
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
  InitTransform();
  InitTake();
  InitTaylor();
}

// Starts the algebra commands: the simplifier's forward call to Expand, the wildcard matcher, the
// derivatives, the user rules, and the drag handlers and dialog hooks of the commands.
#include "engine/commands/algebra_commands.h"

#include "engine/commands/commute.h"
#include "engine/calculus/derivative.h"
#include "engine/algebra/expand.h"
#include "engine/forward_services.h"
#include "engine/commands/isolate.h"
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
  InitTake();
}

// Starts the algebra commands: the wildcard matcher, the derivatives, and the drag handlers and
// dialog hooks of the commands.
#include "engine/commands/algebra_commands.h"

#include "engine/commands/commute.h"
#include "engine/calculus/derivative.h"
#include "engine/commands/isolate.h"
#include "engine/commands/substitute.h"
#include "engine/commands/take.h"
#include "engine/commands/taylor.h"
#include "engine/commands/transform.h"
#include "engine/rules/wildcards.h"

void InitAlgebraCommands() {
  InitWildcards();
  InitDerivatives();
  InitCommute();
  InitSubstitute();
  InitIsolate();
  InitTake();
}

// Calls from the simplifier into parts filled by their owners: user rules, derivatives, integrals,
// expansion. An empty entry: user rules match nothing; the rewriting entries raise 13373 naming the
// expression (forward_calls.h).
#pragma once

struct Obj;

struct oEngineForward {
  // The first user rule of kind |kind| (reversed below 0) that rewrites expr; null when none
  // matched (expr untouched), else expr is consumed.
  // Filled by InitUserRules (engine/rules/user_rules.cpp).
  Obj** (*LookupTransformation)(Obj** expr, int kind) = nullptr;
  // The derivative of the two-factor product D·f; consumes it.
  // Filled by InitDerivatives (engine/calculus/derivative.cpp).
  Obj** (*sDerivative)(Obj** product) = nullptr;
  // The simplification of an integral node 'j'; consumes it.
  // Filled by InstallIntegrator (integrals/integrate.cpp).
  Obj** (*sIntegral)(Obj** integral) = nullptr;
  // Expansion of a detached expression; consumes it.
  // Filled by InitAlgebraCommands (engine/commands/algebra_commands.cpp).
  Obj** (*Expand)(Obj** expr) = nullptr;
  // Expansion of an integral node (consumed); returns it unchanged when it does not apply.
  // Filled by InstallIntegrator (integrals/integrate.cpp).
  Obj** (*ExpandIntegrate)(Obj** integral) = nullptr;
};

extern oEngineForward gEngineForward;

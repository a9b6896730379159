// Calls from the simplifier and Expand up into the integrator. An empty entry: sIntegral raises
// 13373 naming the expression (forward_calls.h); Expand leaves an integral unexpanded.
#pragma once

struct Obj;

struct oEngineForward {
  // The simplification of an integral node 'j'; consumes it.
  // Filled by InstallIntegrator with sIntegralNode (integrals/integrate.cpp).
  Obj** (*sIntegral)(Obj** integral) = nullptr;
  // Expansion of an integral node (consumed); returns it unchanged when it does not apply.
  // Filled by InstallIntegrator with ExpandIntegrate (integrals/expand_integrate.cpp).
  Obj** (*ExpandIntegrate)(Obj** integral) = nullptr;
};

extern oEngineForward gEngineForward;

// Calls from the simplifier into engine parts built in other files (rules, derivatives, integrals,
// expansion), through one table that those parts fill when they arrive.
//
// A null entry means the part is not built yet: user rules then match nothing, and the rewriting
// entries raise kErrNotAvailable naming the expression, so a command says plainly what is missing.
#pragma once

struct Obj;

enum : short {
  // The operation needs a part of the program that is not available yet.
  kErrNotAvailable = 13373,
};

struct oEngineForward {
  // The first user rule of kind |kind| (reversed below 0) that rewrites expr; null when none
  // matched (expr untouched), else expr is consumed.
  Obj** (*LookupTransformation)(Obj** expr, int kind) = nullptr;
  // The derivative of the two-factor product D·f; consumes it.
  Obj** (*sDerivative)(Obj** product) = nullptr;
  // The simplification of an integral node 'j'; consumes it.
  Obj** (*sIntegral)(Obj** integral) = nullptr;
  // Expansion of a detached expression; consumes it.
  Obj** (*Expand)(Obj** expr) = nullptr;
  // Expansion of an integral node (consumed); returns it unchanged when it does not apply.
  Obj** (*ExpandIntegrate)(Obj** integral) = nullptr;
};

extern oEngineForward gEngineForward;

Obj** LookupTransformation(Obj** expr, int kind);
// False when LookupTransformation(expr, kind) is known to be null for every expr: no lookup is
// installed, or the user rules' lookup has no rule of the kind.
bool AnyTransformation(int kind);
Obj** sDerivative(Obj** product);
Obj** sIntegral(Obj** integral);
Obj** Expand(Obj** expr);

// A 'p' node or a reference to the differential d (predefined 16).
bool IsDerivative(Obj** h);
// The product d·x of the differential and a declared variable of class below 5.
bool IsDifferential(Obj** h);
// The integration variable of an integrand: the x of a trailing d·x; null when there is none.
Obj** GetIntegralVar(Obj** h);

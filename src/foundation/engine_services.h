// What the foundation needs of the engine: equivalence, classes, derivatives, assumptions, dependencies.
#pragma once

#include <cstdint>
#include <vector>

struct Obj;

// Engine tests and rewriting.
struct oEngineServices {
  // Structural equivalence (null: the same handle, or two references to one declaration).
  // Filled by InstallEngineServices (engine/install.cpp).
  bool (*IsSameThing)(Obj** a, Obj** b) = nullptr;
  // The algebraic class of an expression (null: a reference's declaration kind, else 2).
  // Filled by InstallEngineServices with GetClass (engine/rules/algebraic_class.h).
  int (*GetClass)(Obj** h) = nullptr;
  // True when h does not depend on var (null: false).
  // Filled by InstallEngineServices with IsConstant (engine/rules/algebraic_class.cpp).
  bool (*IsConstant)(Obj** h, Obj** var) = nullptr;
  // One simplification pass over a detached expression; consumes it (null: unchanged).
  // Filled by InstallEngineServices with SimpOne (engine/simplify/simplify.cpp).
  Obj** (*SimpOne)(Obj** h) = nullptr;
  // The derivative of a product D·u under the derivative operator D; consumes it (null: unchanged).
  // Filled by InstallEngineServices with DoDerivative (engine/calculus/derivative.cpp).
  Obj** (*sDerivative)(Obj** product) = nullptr;
  // A new assumption 'A' holding expr (null: a bare 'A' with expr in slot 0).
  // Filled by InstallEngineServices (engine/install.cpp).
  Obj** (*NewAssum)(Obj** expr) = nullptr;
  // True when a conclusion's contingency list holds the statement m (null: false).
  // Filled by InstallEngineServices (engine/install.cpp).
  bool (*DependsOn)(Obj** conclusion, Obj** m) = nullptr;
  // Marks what inside a container depended on m (null: nothing).
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*DQScan)(Obj** container, Obj** m, int mode) = nullptr;
  // Draws again the graphs that list s among their premises (null: none is drawn).
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*RedrawGraphsUsing)(Obj** s) = nullptr;
  // Mathematical equivalence: 2 and 2.0 differ (null: the same structure, leaf by leaf).
  // Filled by InstallEngineServices (engine/install.cpp).
  bool (*Equivalent)(Obj** a, Obj** b) = nullptr;
  // True for the differential d·x of a declared variable x (null: a product of two operands, the
  // predefined d and a knowable variable).
  // Filled by InstallEngineServices (engine/install.cpp).
  bool (*IsDifferential)(Obj** h) = nullptr;
  // Records the statement m as a premise of the conclusion being computed (null: nothing).
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*AppendConting)(Obj** m) = nullptr;
};

extern oEngineServices gEngineServices;

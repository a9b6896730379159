// What the evaluator needs of the layers above it (preferences, graphs, the notebook).
#pragma once

struct Obj;

// What the evaluator asks of layers beside or above it; a null hook is noted at each.
struct oNumericServices {
  // Pushes the numeric derivative of the rest of a product under the derivative operator at
  // operand i (engine; null: 13244).
  // Filled by InstallEngineServices with EvPartial (engine/calculus/derivative.cpp).
  void (*EvPartial)(Obj** product, int i, Obj** op) = nullptr;
  // Pushes a table statement's value at argument; a null argument means the argument of the
  // table's own heading (notebook; null: 13244).
  // Filled by InstallTableServices with CalcTabulation (notebook/tables/tables.cpp).
  void (*CalcTabulation)(Obj** argument, Obj** table) = nullptr;
  // Fills the integration settings of the active notebook (notebook; null: the defaults).
  // Filled by InstallNotebookServices (notebook/install.cpp).
  void (*IntegrationPreferences)(struct IntegrationSettings* settings) = nullptr;
  // A new tree: the simplified derivative of f with respect to var; null when it cannot be formed
  // (engine; null hook: Newton's method takes a central difference).
  // Filled by InstallEngineServices with DerivativeBy (engine/calculus/derivative.cpp).
  Obj** (*DerivativeBy)(Obj** f, Obj** var) = nullptr;
};

extern oNumericServices gNumericServices;

// The simplifier, as the foundation calls it (engine layer).
#pragma once

struct Obj;

// The simplifier (engine layer); consumes its argument and returns the result.
// Empty: the expression comes back unsimplified.
struct oSimplifierServices {
  // Filled by InstallEngineServices with Simplify (engine/simplify/simplify.cpp).
  Obj** (*Simplify)(Obj** expr) = nullptr;
};

extern oSimplifierServices gSimplifierServices;

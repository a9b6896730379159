// What copying and disposing of objects need of conclusion records (engine layer).
#pragma once

struct Obj;

// Conclusion records (engine layer).
// An empty entry does nothing: without the engine a copy keeps the source's words as they are.
struct oConclusionServices {
  // Gives a fresh copy its own contingency list and step records, copied from source.
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*DupConclusion)(Obj** copy, Obj** source) = nullptr;
  // Removes a conclusion from the replay queue and frees its steps (the contingency list stays).
  // Filled by InstallEngineServices (engine/install.cpp).
  void (*DeFrockConclusion)(Obj** conclusion) = nullptr;
};

extern oConclusionServices gConclusionServices;

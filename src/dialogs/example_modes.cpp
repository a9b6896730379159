// Switching the modes of an example or tip, and putting them back by a scope guard.
#include "dialogs/example_modes.h"

#include "display/commands/commands.h"
#include "display/commands/pref_fields.h"
#include "engine/conclusions/modes.h"
#include "notebook/file/prefs.h"
#include "notebook/service_calls.h"

void ClarifyNotebook() {
  if (GetCommandAction("DoClarify")) RunCommandAction("DoClarify");
}

ExampleModes::ExampleModes(ExampleSwitches s) : simplify_(AutoSimplifyMode), casing_(AutoCasingMode) {
  // Applying the preferences copies the notebook's auto-simplify byte into the mode, so the
  // preference comes first and auto-simplify after it.
  if (s.computing && ThePrefs) {
    prefs_ = ThePrefs;
    computing_ = pref::autoCompute(*prefs_);
    pref::autoCompute(*prefs_) = 1;
    NotebookPrefsChanged();
  }
  if (s.autoSimplify >= 0) AutoSimplifyMode = static_cast<uint8_t>(s.autoSimplify);
  if (s.casingOff) AutoCasingMode = 0;
}

void ExampleModes::restore() {
  if (!armed_) return;
  armed_ = false;
  AutoSimplifyMode = simplify_;
  AutoCasingMode = casing_;
  if (prefs_) pref::autoCompute(*prefs_) = computing_;
}

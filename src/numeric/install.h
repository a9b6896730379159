// Start-up of the numeric layer: its entries in the service records of the foundation.
#pragma once

// Fills the foundation's evaluator record and the ODE dialog's hooks (called by InitNumeric, as the
// value stack is made).
void InstallNumeric();
// Empties the evaluator record again (called by ExitNumeric, as the value stack goes).
void UninstallNumeric();

// Start-up of the integrals layer.
#pragma once

// Fills the engine's forward entries for integrals (sIntegral, ExpandIntegrate).
void InstallIntegrator();

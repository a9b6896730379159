// The integrator's entries in the engine's forward record.
#include "integrals/install.h"

#include "engine/forward_services.h"
#include "integrals/integrate.h"

void InstallIntegrator() {
  gEngineForward.sIntegral = sIntegralNode;
  gEngineForward.ExpandIntegrate = ExpandIntegrate;
}

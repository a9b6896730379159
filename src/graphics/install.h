// Start-up of the graphics layer: its entries in the service records of the foundation.
#pragma once

// Fills the embedded objects' PNG coder, the copy and disposal of picture statements and the
// embedded-object text services (info, native components, drawing and making objects from
// pixels). Called as the platform's graphics start (mInitGraphics).
void InstallGraphics();

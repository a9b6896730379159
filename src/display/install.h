// Start-up of the display layer.
#pragma once

// Registers every size and draw handler of the display and fills the hooks that the lower layers
// call (layout of statements and names, erasing, invalidation, the pixel cache on disposal).
void InstallDisplay();

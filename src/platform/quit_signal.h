// Quitting on SIGTERM and SIGINT (Ctrl+C in the terminal): the signal only writes a byte to a
// pipe; the event loop reads it and asks the main loop to quit at its next pass, as a quit chosen
// from the menu would.
#pragma once

// Installs the handlers and the pipe's watcher (once; needs the Qt application).
void mQuitOnSignals();

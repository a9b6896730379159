// Stand-ins that give the running program something to show until notebooks and the tool
// palette exist: a document window scrolling over a large panorama and a floating palette.
#pragma once

// Opens one stand-in document window (the default files at start and File > New).
void OpenStandInDocument();
// Opens the floating stand-in palette window.
void OpenStandInPalette();

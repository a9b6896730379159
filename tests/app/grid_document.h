// A test document window scrolling over a large labelled grid (the first window's screenshot).
#pragma once

// Opens one grid document window.
void OpenStandInDocument();

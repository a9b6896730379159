// A notebook in its windows: its display preferences, laying out and drawing its main theory
// into a view, and the highlight of its selection with the blinking caret.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

class Notebook;
class oGraphPort;
struct oDisplayPrefs;
struct Sel;

// Where the main theory's top-left sits in a view.
constexpr int32_t kNotebookMargin = 8;

// The display preferences of a notebook, made from its preference record (fonts are made again
// when its family or sizes changed).
oDisplayPrefs* NotebookDisplayPrefs(Notebook* nb);
// Drops the display preferences kept for a notebook that goes away.
void ForgetNotebookDisplay(const Notebook* nb);
// Lays the main theory out against port; zone := the laid-out notebook.
void SizeNotebookTheory(Obj** main, oGraphPort* port, oZone* zone);
// Draws what of the main theory meets visible into port, then the highlight of the selection.
void DrawNotebookTheory(Obj** main, oGraphPort* port, const oZone* visible);

// The zone an entry highlights (absolute); a zero-width zone is a caret. False when the entry's
// object has no layout.
bool SelEntryZone(const Sel* entry, oZone* zone);
// Shows or hides the active notebook's highlight; showing twice changes nothing.
void HiliteSelection(bool on);
bool SelectionHilited();
// Flips the caret phase (called by the caret timer) and repaints the carets; false when the
// selection has none.
bool BlinkCarets();
// The caret shows again from the start of its period.
void ResetBlink();
// A notebook's views (at most four; view 0 is the one that lays the notebook out; null past the
// last), its main theory, and a zone of a view (its own coordinates; null: the whole view) marked
// for repainting.
int ViewCountOf(Notebook* nb);
oGraphPort* ViewOf(Notebook* nb, int i);
Obj** MainTheoryOf(Notebook* nb);
void InvalidateView(oGraphPort* view, const oZone* zone);
// The notebook layer's painting and highlight: a notebook's whole main theory sized again, the
// carets blinked, the zone of a selected object in a view, the highlight shown or hidden, the
// windows repainted before a dialog opens.
void DeSizeWhole(Obj** main);
bool Blink(Notebook* nb);
// (A statement not yet laid out for the views is laid out first, with the rows above it.)
void SelectionZoneOf(Obj** obj, uint32_t position, oGraphPort* view, oZone* zone);
// Views lay out what they show first; at idle the rest follows a slice at a time, and the views'
// scroll ranges with it. True when there was layout to do.
bool LayOutAtIdle(Notebook* nb);
// The scroll ranges of the notebook's windows follow its layout, each keeping what it shows.
void FitScrollRanges(Notebook* nb);
void ShowHilite(bool on);
void RefreshBeforeDialog();

// Pop-ups inside statements: running one at a click, the colour picker of a colour pop-up, and the
// click handlers of the statements that draw pop-ups.
#pragma once

#include "foundation/objects/popup_record.h"
#include "foundation/objects/zone.h"

struct oColor;

// Runs p (its zone relative to tWhere's top-left) for a click at at; true when the click was in
// it. changed: another item was chosen, or the other-colour item of a colour pop-up was chosen.
bool ClickPropPopup(popm* p, oPoint* at, bool* changed);
// The colour a colour pop-up now names; its other-colour item asks with the colour picker, and a
// cancelled picker puts the pop-up back on the item it had before the click.
void GetMenuColor(popm* p, oColor* colour);
struct Sel;

// A press on a declaration: its name, then its Class and Behavior pop-ups. A changed class records
// the declaration (which lays the names palette out again) and, with relayOut, the notebook.
void ClickVarDef(Obj** s, oPoint* press, oPoint* now, Sel* result, bool relayOut);
// A press on a graph's rows (details panel, animation row): their statements and pop-ups; true when
// one took it. InGraphIcon: the press is on the graph's icon square (tWhere the graph's zone).
bool ClickGraphRows(Obj** g, oPoint* press, oPoint* now, Sel* result);
bool InGraphIcon(const oPoint* press);
// Registers the click handlers of declarations, independence declarations, rules and plots.
void InstallStatementClicks();

// Clicks and drags in the editing widget: hit testing to the deepest node and the drag callbacks.
#pragma once

#include "editor/editing/selection.h"
#include "foundation/objects/zone.h"

class eExpr;

extern oPoint downpt;
extern esel draggingsel;

// A press at p in the current context's widget.
void ExprClick(oPoint* p);
// The tracking callbacks: each mouse move, the release, and a redraw of the drag highlight.
void drag(oPoint* p);
void release(oPoint* p);
void ghost(oPoint* p);
// With eWhere the parent's absolute zone: when both points lie in node, its click fills out and
// true is returned. eWhere is restored either way.
bool eLocateClick(eExpr* node, oPoint* press, oPoint* current, esel* out);
bool eLocateRClick(eExpr* node, oPoint* press, oPoint* current, esel* out);

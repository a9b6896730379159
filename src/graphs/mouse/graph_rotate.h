// Rotating a 3-D graph by the mouse: each mouse step turns the view (upright or freely), shown by
// a ghost wire cube for a graph not yet drawn completely, or by drawing the graph again at every
// step; a release while the mouse moves leaves the graph spinning.
#pragma once

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

class oPane;

// The view's rows: screen x, screen y and depth, each over the world's x, y and z.
struct ViewRows {
  double m[3][3];
};

// One mouse step from `from` to `to` over the plot area `frame`. Upright (the world's z axis
// shown upright, |m[0][2]| < 0.01, and not free): a turn about the world's z axis by horizontal
// motion and by motion around the centre, then a tilt by vertical motion. Free: turns about the
// screen's axes. The rows are made orthonormal again after the step.
void TurnView(ViewRows* v, oPoint from, oPoint to, const oZone& frame, bool free);
// The rows made orthonormal: the x row's direction kept, y made perpendicular to it, the depth
// row their cross product with the handedness the rows had.
void OrthonormalizeView(ViewRows* v);
// A spin step: each component held to -100 .. 100 pixels.
oPoint ClampVelocity(oPoint v);
// The ghost cube's 11 corner indices: the nine edges of the three faces meeting at the corner
// nearest the viewer, from the signs of the depth row.
void GhostIndex(const ViewRows& v, int index[11]);
// The ghost's pen width: 1, 2 when the upright view's turn sits on a 15-degree step, doubled when
// its tilt does as well.
int GhostWidth(const ViewRows& v);

// A press in a 3-D graph's plot area without the knife: tracks the mouse and turns the view.
void RotateDrag(const oPoint& p, Obj** graph, oPane* pane);
// The spinning graph turned by the last step once more and rendered again.
void RotateAgain(Obj** graph);
// Makes the graph the spinning one at gRotatingVelocity (a notebook saved while it spun); its
// limits are set at once, and a failure leaves nothing spinning.
void ResumeSpinning(Obj** graph);

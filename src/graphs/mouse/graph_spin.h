// Spinning 3-D graphs: a rotation released while the mouse still moves goes on turning by its last
// step in idle time, until something stops the graph's motion.
#pragma once

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

class Notebook;

// The spinning graph (null: none) and its step in pixels.
extern Obj** gRotatingGraph;
extern oPoint gRotatingVelocity;

// Whether the graph spinning belongs to nb and is still one of its graph statements.
bool SpinsIn(Notebook* nb);
// One spin step: the view turned by the last step again and the graph rendered.
void KeepRotating();
// Ends spinning.
void StopSpinning();

// The type character of a node, for the integrator's files.
#pragma once

#include "foundation/objects/obj.h"

inline unsigned char Type(Obj** h) { return (*h)->type; }

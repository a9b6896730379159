// Each container's statements of one type, remembered while the container's statement list stands.
//
// Lookups that search a theory for its declarations or its rules ask this index instead of walking
// every statement: a notebook of thousands of equations holds only a few of either. One walk of a
// container files all its statements by type at once. The lists are kept by container and all
// forgotten when the statement-list generation changes, so an edit, an undo, a replay or a freed
// container never leaves a stale entry behind; what the statements hold (a declared name, a rule's
// kind) is read from them at each lookup.
#pragma once

#include <vector>

#include "foundation/objects/obj.h"

// The statements of type `type` in container c (FirstProp on), in slot order. The list stays valid
// until the next edit of any container's statements.
const std::vector<Obj**>& StatementsOfType(Obj** c, unsigned char type);
// The statements of container c that are containers themselves (IsTheory), in slot order; valid as
// long as StatementsOfType's lists.
const std::vector<Obj**>& ContainersIn(Obj** c);

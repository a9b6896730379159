// Stand-ins for the allocator's statistics and stack check until the object allocator is merged in.
#include "foundation/memory.h"

oObjChunkStats oGetObjChunkStats() { return oObjChunkStats{}; }
bool oStackOverflow() { return false; }

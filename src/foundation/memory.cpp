// Raw memory with free-memory checks, the pooled object-block allocator, and oObject.
#include "foundation/memory.h"

#include <cstdlib>

#include "foundation/errors.h"

long mObjectExtraSize = 0;

// Temporary stand-in while the pooled allocator is built.
void* oAllocObjBlock(long n) {
  auto* p = static_cast<long*>(std::malloc(static_cast<std::size_t>(n + 8)));
  *p = n;
  return p + 1;
}
void oDisposeObjBlock(void* p) { std::free(static_cast<long*>(p) - 1); }
long oGetObjBlockSize(void* p) { return static_cast<long*>(p)[-1]; }

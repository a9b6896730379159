// Temporary oObject allocation and raw memory over malloc, until the pooled allocator lands.
#include "foundation/errors.h"
#include "foundation/memory.h"

#include <cstdlib>

void* oObject::operator new(std::size_t size) {
  const long extra = mObjectExtraSize;
  mObjectExtraSize = 0;
  return oAllocObjBlock(static_cast<long>(size) + extra);
}

void oObject::operator delete(void* p) { oDisposeObjBlock(p); }

oObject* oObject::dupBytes() const { oAssertionFailure("dupBytes"); }

// Temporary raw memory until the counted allocator lands.
unsigned char* oAllocMem(long n) {
  if (n < 0 || n >= kMaxRawAlloc) oAssertionFailure("Memory Allocation Unrealistically Large");
  auto* p = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(n ? n : 1)));
  if (!p) oError(kErrOutOfMemory);
  return p;
}

void _oDisposeMem(unsigned char* p) { std::free(p); }

// Raw memory with free-memory checks, the pooled object-block allocator, and the oObject root class.
//
// Raw memory comes from the platform allocator; every request is counted and free memory is
// measured after each 15,000 bytes so the user is warned (and allocation fails cleanly) before the
// system runs out. Object blocks are carved from large chunks of raw memory: every oObject and
// every Obj body and master pointer lives there. The allocator never yields to the event loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Largest raw request (exclusive); beyond it a fatal assertion.
constexpr long kMaxRawAlloc = 1L << 28;

// ---- Raw memory (platform allocator, counted and checked) ----
// n bytes, not cleared. Fatal "Memory Allocation Unrealistically Large" for n < 0 or n >= 2^28;
// 13097 when the platform refuses; -108 when free memory is too low afterwards.
unsigned char* oAllocMem(long n);
void _oDisposeMem(unsigned char* p);
// A relocatable platform handle of n bytes; -108 when the platform refuses or memory is too low.
char** mNewHandle(long n);
void mDisposeHandle(char** h);
// No temporary memory on this platform: always 0 (fatal "mTryTempMemHandle" for n >= 2^28).
char** mTryTempMemHandle(long n);
// True when free memory exceeds 40,000 bytes; otherwise releases the emergency supply.
bool oGotEnoughMem();
// True when the stack is within the safety margin of its end.
bool oStackOverflow();
void mInitMemory();
void mExitMem();

// Safety margin kept at the end of the stack for oStackOverflow.
constexpr long kStackMargin = 256 * 1024;

// Free-memory probe used by the checks; returns bytes free. The real probe reads MemAvailable
// from /proc/meminfo; tests install a fake. A null probe restores the real one.
using oFreeMemoryProbe = long (*)();
void oSetFreeMemoryProbe(oFreeMemoryProbe probe);
long oFreeMemory();
// Bytes of raw requests since free memory was last measured (tests).
long oMemoryCounter();
// Forgets the low-memory warning and the request counter (tests; start-up).
void oResetMemoryCheck();

// ---- Object blocks ----
// Each block carries a header just before its data: whether it is in use, the size of the block
// before it, and its size, a multiple of kObjBlockAlign; data addresses are aligned for doubles
// and pointers. A freed block under 1,024 bytes waits whole for the next request of its size, last
// freed first; larger ones merge with free neighbours at once and wait on free lists by size.
constexpr long kObjBlockAlign = 8;
constexpr long kObjBlockHeaderSize = 8;
// Ordinary chunk size, and the spare kept for the next chunk.
constexpr long kObjChunkSize = 16000;
// Largest object-block request (its chunk must stay a realistic raw request); larger ones and
// negative ones raise 13097 (out of memory).
constexpr long kMaxObjBlockSize = kMaxRawAlloc - 2 * kObjChunkSize;

// A block of at least n bytes (n rounded up to kObjBlockAlign; contents not cleared).
void* oAllocObjBlock(long n);
// Frees a block in use; anything else (foreign, or freed already) is the fatal "oDisposeObjBlock
// of bad/freed block". Constant time: a push on its size's list, or a merge with free neighbours.
void oDisposeObjBlock(void* p);
long oGetObjBlockSize(void* p);
void oInitObjects();

// Statistics of the object chunks (tests and the memory report).
struct oObjChunkStats {
  int chunks;
  long capacity;   // total capacity of all chunks
  long newestCapacity;
  long bytesInUse;
  long blocks;  // in use, free, and freed ones waiting on their size's list
  long blocksInUse;
};
oObjChunkStats oGetObjChunkStats();
// Walks every chunk and free list: null when the blocks are sound and the figures add up, else
// what is wrong (tests).
const char* oCheckObjBlocks();

// One-shot extra size for the next oObject allocation (variable-length tails).
extern long mObjectExtraSize;

// Root of the program's heap classes: allocated from object blocks.
class oObject {
 public:
  virtual ~oObject() = default;
  // A new object in a block of the same size holding a copy of this one. Classes that can be
  // duplicated override it with oDupBytes; the default stops with the fatal assertion "dupBytes".
  virtual oObject* dupBytes() const;
  static void* operator new(std::size_t size);
  static void operator delete(void* p);
};

// The duplicate of obj in a new block of the same size: the object is copy-constructed (a byte
// copy of a class with a virtual table or owning members would be undefined), and the raw
// variable-length tail beyond sizeof(T) is copied byte for byte.
template <class T>
T* oDupBytes(const T& obj) {
  static_assert(std::is_base_of_v<oObject, T> && std::is_copy_constructible_v<T>);
  const long size = oGetObjBlockSize(const_cast<T*>(&obj));
  mObjectExtraSize = size - static_cast<long>(sizeof(T));
  T* copy = new T(obj);
  const auto* from = reinterpret_cast<const unsigned char*>(&obj) + sizeof(T);
  std::memcpy(reinterpret_cast<unsigned char*>(copy) + sizeof(T), from,
              static_cast<std::size_t>(size) - sizeof(T));
  return copy;
}

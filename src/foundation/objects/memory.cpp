// Raw memory with free-memory checks, the pooled object-block allocator, and oObject.
#include "foundation/objects/memory.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "foundation/objects/errors.h"

long mObjectExtraSize = 0;

// ======================= Raw memory =======================
namespace {

// Raw requests between two measurements of free memory.
constexpr long kBytesBetweenChecks = 15000;
// At or below this much free memory a counted allocation fails.
constexpr long kFailAtOrBelow = 69999;
// Below this much free memory the user is warned once.
constexpr long kWarnBelow = 100000;
// oGotEnoughMem wants more than this.
constexpr long kEnoughMem = 40000;
constexpr long kEmergencySupplySize = 33000;
constexpr long kEmergency2Size = 40000;
constexpr long kStartupMemExtra = 50000;
// Size a released reserve keeps.
constexpr long kReleasedReserveSize = 2;

long memoryCounter = 0;
short warningLevel = 0;
char** emergencysupply = nullptr;
char** emergency2 = nullptr;
long mStartupMem = 0;
uintptr_t mStackLimit = 0;
bool memoryInitialised = false;

// MemAvailable from /proc/meminfo: what the system can still give without swapping.
long ReadFreeMemory() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return kWarnBelow * 1000;  // no measure: assume plenty rather than refuse all work
  char line[128];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "MemAvailable: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb < 0 ? kWarnBelow * 1000 : kb * 1024;
}

// While memory is plentiful a measure stands for half a second, or five while the program has
// asked for little since (at rest): the main loop asks on every pass, and a program at rest should
// not wake the file system for it. Scarce memory is read every time.
constexpr long kPlentifulMem = 64L * 1024 * 1024;
constexpr auto kMeasureLasts = std::chrono::milliseconds(500);
constexpr auto kMeasureLastsAtRest = std::chrono::seconds(5);

// Raw bytes requested since free memory was last read.
long bytesSinceMeasure = 0;

long RealFreeMemory() {
  static long measured = 0;
  static std::chrono::steady_clock::time_point measuredAt;
  const auto now = std::chrono::steady_clock::now();
  const auto lasts = bytesSinceMeasure <= kBytesBetweenChecks ? kMeasureLastsAtRest : kMeasureLasts;
  if (measured > kPlentifulMem && now - measuredAt < lasts) return measured;
  measured = ReadFreeMemory();
  measuredAt = now;
  bytesSinceMeasure = 0;
  return measured;
}

oFreeMemoryProbe freeMemoryProbe = RealFreeMemory;

void CheckRawSize(long n, const char* label) {
  if (n < 0 || n >= kMaxRawAlloc) oAssertionFailure(label);
}

char** NewPlatformHandle(long n) {
  auto** h = static_cast<char**>(std::malloc(sizeof(char*)));
  if (!h) return nullptr;
  *h = static_cast<char*>(std::malloc(static_cast<std::size_t>(n > 0 ? n : 1)));
  if (!*h) {
    std::free(h);
    return nullptr;
  }
  return h;
}

// Shrinks a reserve handle so its memory goes back for the user's work.
void ReleaseReserve(char** h) {
  if (!h) return;
  if (void* smaller = std::realloc(*h, kReleasedReserveSize)) *h = static_cast<char*>(smaller);
}

// Counts n raw bytes and measures free memory every kBytesBetweenChecks bytes. When memory is
// too short, `undo` frees the block just allocated and -108 is raised.
template <class Undo>
void CheckMem(long n, Undo&& undo) {
  memoryCounter += n;
  bytesSinceMeasure += n;
  if (memoryCounter <= kBytesBetweenChecks) return;
  const long free = oFreeMemory();
  if (free <= kFailAtOrBelow) {
    undo();
    oError(kErrMemoryFull);
  }
  if (free < kWarnBelow) {
    if (warningLevel <= 0) {
      warningLevel = 1;
      ReleaseReserve(emergency2);
      oErrorDialog(kErrOutOfMemory);
    }
  } else {
    warningLevel = 0;
  }
  memoryCounter = 0;
}

// The lowest stack address still safe: the stack's end plus a margin (a quarter of small stacks).
uintptr_t ComputeStackLimit() {
  pthread_attr_t attr;
  void* low = nullptr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known || !low) return 0;
  const std::size_t margin = std::min<std::size_t>(kStackMargin, size / 4);
  return reinterpret_cast<uintptr_t>(low) + margin;
}

void mDumpObjMemory() {}

}  // namespace

void oSetFreeMemoryProbe(oFreeMemoryProbe probe) { freeMemoryProbe = probe ? probe : RealFreeMemory; }
long oFreeMemory() { return freeMemoryProbe(); }
long oMemoryCounter() { return memoryCounter; }

void oResetMemoryCheck() {
  memoryCounter = 0;
  warningLevel = 0;
}

unsigned char* oAllocMem(long n) {
  CheckRawSize(n, "Memory Allocation Unrealistically Large");
  auto* p = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(n > 0 ? n : 1)));
  if (!p) oError(kErrOutOfMemory);
  CheckMem(n, [p] { std::free(p); });
  return p;
}

void _oDisposeMem(unsigned char* p) { std::free(p); }

char** mNewHandle(long n) {
  CheckRawSize(n, "Memory Allocation Unrealistically Large");
  char** h = NewPlatformHandle(n);
  if (!h) oError(kErrMemoryFull);
  CheckMem(n, [h] { mDisposeHandle(h); });
  return h;
}

void mDisposeHandle(char** h) {
  if (!h) return;
  std::free(*h);
  std::free(h);
}

char** mTryTempMemHandle(long n) {
  CheckRawSize(n, "mTryTempMemHandle");
  return nullptr;
}

bool oGotEnoughMem() {
  if (oFreeMemory() > kEnoughMem) return true;
  ReleaseReserve(emergencysupply);
  return false;
}

bool oStackOverflow() {
  if (mStackLimit == 0) mStackLimit = ComputeStackLimit();
  char here;
  return reinterpret_cast<uintptr_t>(&here) < mStackLimit;
}

void mInitMemory() {
  if (memoryInitialised) return;
  memoryInitialised = true;
  mStackLimit = ComputeStackLimit();
  mStartupMem = oFreeMemory() + kStartupMemExtra;
  emergencysupply = NewPlatformHandle(kEmergencySupplySize);
  emergency2 = NewPlatformHandle(kEmergency2Size);
  oInitObjects();
}

void mExitMem() { mDumpObjMemory(); }

// ======================= Object blocks =======================
namespace {

// Just before every block's data: in use (1) or free (0), and the data size in bytes.
struct ObjBlockHeader {
  uint32_t use;
  int32_t size;
};
static_assert(sizeof(ObjBlockHeader) == kObjBlockHeaderSize);

// A chunk of raw memory cut into blocks; the blocks follow this header and end with a header
// whose use and size are both 0.
struct ObjChunk {
  long capacity;  // chunk size less this header and the first and end block headers
  long bytesInUse;
  long blocks;
  long blocksInUse;
  // The smallest request a full scan of this chunk has failed to serve since a block of it was
  // last freed: larger requests fail there too, so they skip it (kNoFailedNeed: none failed).
  long failedNeed;
  size_t serial;          // its index in the table of chunks
  ObjBlockHeader* rover;  // where the next search in this chunk starts: after the last block taken
};
static_assert(sizeof(ObjChunk) % kObjBlockAlign == 0);

// The chunk tables. They are never destroyed: blocks are still freed while other statics are
// destroyed at exit, and the chunks (never given back) stay reachable through them.
struct ChunkTables {
  // Every chunk in the order they were made. The search goes from the chunk that served last
  // towards older ones, then round from the newest.
  std::vector<ObjChunk*> chunks;
  // Chunks in groups by serial, each group with an upper bound on the largest request one of its
  // chunks could serve: the search passes over a group below the request in one step, without
  // reading the headers of its chunks. A group where a block was freed may serve anything until
  // a search reads it whole and makes its bound exact.
  std::vector<long> groupBounds;
  // Every chunk by address, so a freed block finds its chunk without walking the list.
  std::vector<ObjChunk*> byAddress;
};
// Made before any other static (constant initialisation) and never destroyed.
union LastingTables {
  constexpr LastingTables() : tables() {}
  ~LastingTables() {}
  ChunkTables tables;
};
constinit LastingTables gLasting;
ChunkTables& Tables() { return gLasting.tables; }
size_t LatestChunk = 0;
constexpr size_t kChunksPerGroup = 64;
// The raw block the next ordinary chunk is made from.
unsigned char* reserve = nullptr;

constexpr long kNoFailedNeed = kMaxRawAlloc;
// Free memory at the top of the heap that stays with the process, and the size from which a
// raw block is mapped on its own.
constexpr int kKeptFreeHeap = 64 << 20;
constexpr int kMappedAbove = 16 << 20;

long RoundUp(long n) { return (n + kObjBlockAlign - 1) & ~(kObjBlockAlign - 1); }

ObjBlockHeader* FirstBlock(ObjChunk* c) { return reinterpret_cast<ObjBlockHeader*>(c + 1); }
ObjBlockHeader* NextBlock(ObjBlockHeader* b) {
  return reinterpret_cast<ObjBlockHeader*>(reinterpret_cast<unsigned char*>(b + 1) + b->size);
}
ObjBlockHeader* HeaderOf(void* p) { return static_cast<ObjBlockHeader*>(p) - 1; }
// The end header. Found by address, since a freed block of size 0 looks just like it.
ObjBlockHeader* EndBlock(ObjChunk* c) {
  return reinterpret_cast<ObjBlockHeader*>(reinterpret_cast<unsigned char*>(FirstBlock(c) + 1) + c->capacity);
}

bool ChunkHolds(ObjChunk* c, void* p) {
  auto* first = reinterpret_cast<unsigned char*>(FirstBlock(c) + 1);
  return p >= first && p <= first + c->capacity;
}

// Free data bytes a chunk can hold at most; a chunk with less than `need` cannot serve it.
long FreeRoom(ObjChunk* c) { return c->capacity - c->bytesInUse - (c->blocksInUse - 1) * kObjBlockHeaderSize; }
// The largest request a chunk could serve: within its room and below the need it failed.
long Servable(ObjChunk* c) { return std::min(FreeRoom(c), c->failedNeed - 1); }
// A block of c was freed: the failed need no longer holds, and its group may serve any request
// until a search reads it again.
void NoteFreed(ObjChunk* c) {
  c->failedNeed = kNoFailedNeed;
  Tables().groupBounds[c->serial / kChunksPerGroup] = kNoFailedNeed;
}

// Makes a chunk whose blocks are all free one free block again, as when it was new: work that
// follows the freeing of a large expression then takes its blocks in order, without merging the
// old blocks one by one.
void EmptyChunk(ObjChunk* c) {
  ObjBlockHeader* first = FirstBlock(c);
  *first = {0, static_cast<int32_t>(c->capacity)};
  c->blocks = 1;
  c->bytesInUse = 0;
  c->rover = first;
  NoteFreed(c);
}

void NewChunk(long need) {
  const long size = need > 7999 ? need + kObjChunkSize : kObjChunkSize;
  const long overhead = static_cast<long>(sizeof(ObjChunk)) + 2 * kObjBlockHeaderSize;
  if (size >= kMaxRawAlloc) oError(kErrOutOfMemory);
  unsigned char* raw;
  if (size == kObjChunkSize && reserve) {
    raw = reserve;
    reserve = nullptr;
  } else {
    raw = oAllocMem(size);
  }
  auto* c = reinterpret_cast<ObjChunk*>(raw);
  c->capacity = size - overhead;
  c->bytesInUse = 0;
  c->blocks = 1;
  c->blocksInUse = 0;
  c->failedNeed = kNoFailedNeed;
  ObjBlockHeader* first = FirstBlock(c);
  *first = {0, static_cast<int32_t>(c->capacity)};
  *NextBlock(first) = {0, 0};
  c->rover = first;
  ChunkTables& t = Tables();
  c->serial = t.chunks.size();
  t.chunks.push_back(c);
  if (c->serial % kChunksPerGroup == 0) t.groupBounds.push_back(0);
  NoteFreed(c);
  t.byAddress.insert(std::upper_bound(t.byAddress.begin(), t.byAddress.end(), c), c);
  if (!reserve) reserve = oAllocMem(kObjChunkSize);
}

// Takes free block b for need bytes, splitting off the rest when it can hold a header.
void* TakeBlock(ObjChunk* c, ObjBlockHeader* b, long need) {
  if (b->size > need + kObjBlockHeaderSize) {
    const long rest = b->size - need - kObjBlockHeaderSize;
    b->size = static_cast<int32_t>(need);
    *NextBlock(b) = {0, static_cast<int32_t>(rest)};
    ++c->blocks;
  }
  b->use = 1;
  c->bytesInUse += b->size;
  ++c->blocksInUse;
  c->rover = NextBlock(b);
  return b + 1;
}

// The search of AllocInChunk once the chunk may hold the request.
void* ScanChunk(ObjChunk* c, long need) {
  ObjBlockHeader* end = EndBlock(c);
  ObjBlockHeader* start = c->rover == end ? FirstBlock(c) : c->rover;
  ObjBlockHeader* b = start;
  bool wrapped = false;
  for (;;) {
    if (b == end) {
      if (wrapped) return nullptr;
      wrapped = true;
      b = FirstBlock(c);
      if (b == start) return nullptr;
      continue;
    }
    if (!b->use) {
      if (b->size >= need) return TakeBlock(c, b, need);
      ObjBlockHeader* next = NextBlock(b);
      if (next != end && next->use == 0) {
        // The merged block swallows next's header: nothing may keep pointing there.
        if (next == start) start = b;
        if (next == c->rover) c->rover = b;
        b->size += next->size + static_cast<int32_t>(kObjBlockHeaderSize);
        --c->blocks;
        continue;
      }
    }
    b = NextBlock(b);
    if (wrapped && b == start) return nullptr;
  }
}

// First fit in chunk k, starting where the last search succeeded and wrapping round once;
// each too-small free block is merged with the free blocks after it. Starting at the rover keeps
// a run of allocations from rescanning the blocks it has just filled.
inline void* AllocInChunk(size_t k, long need) {
  ObjChunk* c = Tables().chunks[k];
  if (FreeRoom(c) < need || need >= c->failedNeed) return nullptr;
  void* p = ScanChunk(c, need);
  if (!p) c->failedNeed = need;
  return p;
}

// AllocInChunk from chunk top down to the first chunk of its group, skipped at once when the
// group's bound is below the request. When none serves, the bound is made exact: every chunk of
// the group has just been read.
void* AllocInGroup(size_t top, long need) {
  const size_t group = top / kChunksPerGroup;
  std::vector<long>& bounds = Tables().groupBounds;
  if (bounds[group] < need) return nullptr;
  const size_t first = group * kChunksPerGroup;
  long exact = 0;
  for (size_t k = top;; --k) {
    if (void* p = AllocInChunk(k, need)) {
      LatestChunk = k;
      return p;
    }
    exact = std::max(exact, Servable(Tables().chunks[k]));
    if (k == first) break;
  }
  bounds[group] = exact;
  return nullptr;
}
}  // namespace

void oInitObjects() {
  if (!Tables().chunks.empty()) return;
  // Work on a large expression takes and frees megabytes at a time; mapping them afresh each time
  // (large blocks) or returning them to the system (a free top of the heap) costs a system call
  // and page faults each time.
  mallopt(M_MMAP_THRESHOLD, kMappedAbove);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
  NewChunk(0);
  LatestChunk = Tables().chunks.size() - 1;
}

void* oAllocObjBlock(long n) {
  if (n < 0 || n > kMaxObjBlockSize) oError(kErrOutOfMemory);
  if (Tables().chunks.empty()) oInitObjects();
  const long need = RoundUp(n);
  const size_t start = LatestChunk;
  if (void* p = AllocInChunk(start, need)) return p;
  // Then towards older chunks, and round from the newest. A group the search did not start in is
  // met at its newest chunk and passed whole, or skipped by its bound.
  const size_t count = Tables().chunks.size();
  const size_t startGroup = start / kChunksPerGroup;
  for (size_t k = start ? start - 1 : count - 1; k != start; k = k ? k - 1 : count - 1) {
    const bool groupTop = (k + 1) % kChunksPerGroup == 0 || k + 1 == count;
    if (k / kChunksPerGroup != startGroup && groupTop) {
      if (void* p = AllocInGroup(k, need)) return p;
      k -= k % kChunksPerGroup;
    } else if (void* p = AllocInChunk(k, need)) {
      LatestChunk = k;
      return p;
    }
  }
  NewChunk(need);
  LatestChunk = Tables().chunks.size() - 1;
  return AllocInChunk(LatestChunk, need);
}

namespace {

// The chunk whose block area holds p, or null.
ObjChunk* ChunkOf(void* p) {
  // Blocks freed together mostly share a chunk: try the last one found first.
  static ObjChunk* lastFound = nullptr;
  if (lastFound && ChunkHolds(lastFound, p)) return lastFound;
  const std::vector<ObjChunk*>& byAddress = Tables().byAddress;
  auto after = std::upper_bound(byAddress.begin(), byAddress.end(), p,
                                [](void* q, ObjChunk* c) { return std::less<void*>()(q, c); });
  if (after == byAddress.begin()) return nullptr;
  ObjChunk* c = *(after - 1);
  if (!ChunkHolds(c, p)) return nullptr;
  lastFound = c;
  return c;
}

}  // namespace

void oDisposeObjBlock(void* p) {
  ObjChunk* c = ChunkOf(p);
  if (!c || HeaderOf(p)->use != 1) oAssertionFailure("oDisposeObjBlock of bad/freed block");
  ObjBlockHeader* b = HeaderOf(p);
  b->use = 0;
  c->bytesInUse -= b->size;
  --c->blocksInUse;
  if (c->blocksInUse == 0) {
    EmptyChunk(c);
    return;
  }
  NoteFreed(c);
  // The next search in this chunk starts at the freed block: blocks freed together mostly lie
  // together, so the search finds room there at once instead of walking blocks in use.
  c->rover = b;
}

long oGetObjBlockSize(void* p) { return HeaderOf(p)->size; }

oObjChunkStats oGetObjChunkStats() {
  oObjChunkStats s{};
  for (ObjChunk* c : Tables().chunks) {
    ++s.chunks;
    s.capacity += c->capacity;
    s.bytesInUse += c->bytesInUse;
    s.blocks += c->blocks;
    s.blocksInUse += c->blocksInUse;
  }
  if (!Tables().chunks.empty()) s.newestCapacity = Tables().chunks.back()->capacity;
  return s;
}

// ======================= oObject =======================
void* oObject::operator new(std::size_t size) {
  const long extra = mObjectExtraSize;
  mObjectExtraSize = 0;
  return oAllocObjBlock(static_cast<long>(size) + extra);
}

void oObject::operator delete(void* p) { oDisposeObjBlock(p); }

oObject* oObject::dupBytes() const { oAssertionFailure("dupBytes"); }

// Raw memory with free-memory checks, the pooled object-block allocator, and oObject.
#include "foundation/objects/memory.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/objects/address_ranges.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/huge_page_arena.h"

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

namespace {

// Ordinary chunks lie side by side in huge pages, each on a cache line of its own.
constinit HugePageArena chunkArena(kObjChunkSize, 64);

// An ordinary chunk's raw memory, counted and checked as oAllocMem counts a request.
unsigned char* AllocChunkMem() {
  auto* p = static_cast<unsigned char*>(chunkArena.Take());
  if (!p) oError(kErrOutOfMemory);
  CheckMem(kObjChunkSize, [p] { chunkArena.GiveBack(p); });
  return p;
}

}  // namespace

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

// Just before every block's data. The tag holds the size of the block before it in its chunk
// (a multiple of kObjBlockAlign, so the low bits are free) with three flags: in use, first of its
// chunk (no block before it), and the block before it free (so freeing reads the header before it
// only to merge with it); and in its top bit a fourth flag, cached: the block was freed but waits
// whole on its class's quick list, in use to its neighbours (sizes stay below 2^28, so the top
// bits are free). Each chunk ends with a header in use of size 0, so no block ever merges past its
// chunk's end.
struct ObjBlockHeader {
  uint32_t tag;
  int32_t size;
};
static_assert(sizeof(ObjBlockHeader) == kObjBlockHeaderSize);
constexpr uint32_t kInUse = 1;
constexpr uint32_t kFirstInChunk = 2;
constexpr uint32_t kPreviousFree = 4;
constexpr uint32_t kCached = 1u << 31;
constexpr uint32_t kFlagBits = (kObjBlockAlign - 1) | kCached;

// A chunk of raw memory cut into blocks; the blocks follow this header.
struct ObjChunk {
  long capacity;  // chunk size less this header and the first and end block headers
};
static_assert(sizeof(ObjChunk) % kObjBlockAlign == 0);

// A free block of at least this size is on the free list of its size class, its data holding the
// links; smaller free blocks wait for a neighbour to be freed and merge with it. The rover is
// on no list.
struct FreeLinks {
  ObjBlockHeader* next;
  ObjBlockHeader* previous;
};
constexpr long kListedSize = sizeof(FreeLinks);

// Size classes: one per size below 1,024 bytes, then four per power of two. A free block of a
// class above a request's own class always holds it, so finding room is a look at one list head
// after a look at a bit map, however many blocks are in use.
constexpr int kExactClasses = 128;
constexpr long kExactBelow = kExactClasses * kObjBlockAlign;
constexpr int kFirstRangeBit = 10;  // log2(kExactBelow)
constexpr int kClassesPerPowerOfTwo = 4;
constexpr int kClasses = kExactClasses + (28 - kFirstRangeBit) * kClassesPerPowerOfTwo;
constexpr int kClassWords = (kClasses + 63) / 64;
// Blocks of the request's own class that a search reads before it goes up a class: the own class
// of a large request also holds blocks slightly smaller than it.
constexpr int kOwnClassReads = 8;
// A small request the rover cannot hold is cut from a free block at least this large when there
// is one: the rest becomes the rover, and the requests after it lie together instead of each in
// a hole of its own size somewhere in the notebook's memory. Holes serve when no such run is left.
constexpr long kRoverRun = 4096;
// Blocks from this size up to kExactBelow are cached when freed: a quick list per exact class
// takes them last in, first out, so a tree freed and made again lands in memory still in the
// processor's cache, and freeing one costs a push. They are merged with their neighbours only
// when no free run holds a request. (An empty block has no room for the link and merges at once.)
constexpr long kCachedFrom = sizeof(ObjBlockHeader*);

int ClassOf(long size) {
  if (size < kExactBelow) return static_cast<int>(size / kObjBlockAlign);
  const int top = 63 - __builtin_clzl(static_cast<unsigned long>(size));
  const int sub = static_cast<int>(size >> (top - 2)) & (kClassesPerPowerOfTwo - 1);
  return kExactClasses + (top - kFirstRangeBit) * kClassesPerPowerOfTwo + sub;
}

// The chunk tables and free lists. They are never destroyed: blocks are still freed while other
// statics are destroyed at exit, and the chunks (never given back) stay reachable through them.
struct ChunkTables {
  std::vector<ObjChunk*> chunks;    // in the order they were made
  // Where each chunk's block data may start, from its first block's data to its end header: a
  // freed block is known for one of ours in constant time, without reading any header.
  AddressRanges blockAreas;
  ObjBlockHeader* heads[kClasses] = {};
  uint64_t nonEmpty[kClassWords] = {};  // a bit for each class whose list holds a block
  // The free block the requests are cut from while it holds them, off the free lists: a run of
  // allocations lies together, as a tree built at once is read at once, and cutting costs no
  // list work.
  ObjBlockHeader* rover = nullptr;
  // The quick lists of cached blocks by exact class, each block's data holding the next.
  ObjBlockHeader* quick[kExactClasses] = {};
  long blocksCached = 0;
  long blocks = 0;
  long blocksInUse = 0;
  long bytesInUse = 0;
};
// Made before any other static (constant initialisation) and never destroyed.
union LastingTables {
  constexpr LastingTables() : tables() {}
  ~LastingTables() {}
  ChunkTables tables;
};
constinit LastingTables gLasting;
ChunkTables& Tables() { return gLasting.tables; }
// The raw block the next ordinary chunk is made from.
unsigned char* reserve = nullptr;

// Free memory at the top of the heap that stays with the process, and the size from which a
// raw block is mapped on its own.
constexpr int kKeptFreeHeap = 64 << 20;
constexpr int kMappedAbove = 16 << 20;

long RoundUp(long n) { return (n + kObjBlockAlign - 1) & ~(kObjBlockAlign - 1); }

ObjBlockHeader* FirstBlock(ObjChunk* c) { return reinterpret_cast<ObjBlockHeader*>(c + 1); }
ObjBlockHeader* NextBlock(ObjBlockHeader* b) {
  return reinterpret_cast<ObjBlockHeader*>(reinterpret_cast<unsigned char*>(b + 1) + b->size);
}
ObjBlockHeader* PreviousBlock(ObjBlockHeader* b) {
  return reinterpret_cast<ObjBlockHeader*>(reinterpret_cast<unsigned char*>(b) - (b->tag & ~kFlagBits)) - 1;
}
ObjBlockHeader* HeaderOf(void* p) { return static_cast<ObjBlockHeader*>(p) - 1; }
ObjBlockHeader* EndBlock(ObjChunk* c) {
  return reinterpret_cast<ObjBlockHeader*>(reinterpret_cast<unsigned char*>(FirstBlock(c) + 1) + c->capacity);
}
bool InUse(const ObjBlockHeader* b) { return b->tag & kInUse; }
bool IsFirst(const ObjBlockHeader* b) { return b->tag & kFirstInChunk; }
bool PreviousIsFree(const ObjBlockHeader* b) { return b->tag & kPreviousFree; }
bool IsCached(const ObjBlockHeader* b) { return b->tag & kCached; }
FreeLinks& LinksOf(ObjBlockHeader* b) { return *reinterpret_cast<FreeLinks*>(b + 1); }
ObjBlockHeader*& QuickNextOf(ObjBlockHeader* b) { return *reinterpret_cast<ObjBlockHeader**>(b + 1); }
bool Cacheable(long size) { return size >= kCachedFrom && size < kExactBelow; }

// Gives b a new size and tells the block after it.
void SetSize(ObjBlockHeader* b, long size) {
  b->size = static_cast<int32_t>(size);
  ObjBlockHeader* next = NextBlock(b);
  next->tag = static_cast<uint32_t>(size) | (next->tag & kFlagBits);
}

// Puts free block b on its class's list (the rover and small blocks stay off).
void Link(ObjBlockHeader* b) {
  if (b->size < kListedSize || b == Tables().rover) return;
  ChunkTables& t = Tables();
  const int k = ClassOf(b->size);
  ObjBlockHeader* head = t.heads[k];
  LinksOf(b) = {head, nullptr};
  if (head) LinksOf(head).previous = b;
  t.heads[k] = b;
  t.nonEmpty[k / 64] |= uint64_t{1} << (k % 64);
}

void Unlink(ObjBlockHeader* b) {
  ChunkTables& t = Tables();
  if (b->size < kListedSize || b == t.rover) return;
  const FreeLinks links = LinksOf(b);
  if (links.next) LinksOf(links.next).previous = links.previous;
  if (links.previous) {
    LinksOf(links.previous).next = links.next;
    return;
  }
  const int k = ClassOf(b->size);
  t.heads[k] = links.next;
  if (!links.next) t.nonEmpty[k / 64] &= ~(uint64_t{1} << (k % 64));
}

// The first non-empty class from k up, or -1.
int NonEmptyClassFrom(int k) {
  const ChunkTables& t = Tables();
  for (int w = k / 64; w < kClassWords; ++w) {
    uint64_t bits = t.nonEmpty[w];
    if (w == k / 64) bits &= ~uint64_t{0} << (k % 64);
    if (bits) return w * 64 + __builtin_ctzll(bits);
  }
  return -1;
}

// A listed free block of at least need bytes: a long run for a small request, else one of the
// request's own class, else the smallest class above its own; null when none is free.
ObjBlockHeader* FindFree(long need) {
  const ChunkTables& t = Tables();
  const int own = ClassOf(need);
  if (need < kRoverRun)
    if (const int run = NonEmptyClassFrom(ClassOf(kRoverRun)); run >= 0) return t.heads[run];
  ObjBlockHeader* b = t.heads[own];
  for (int reads = 0; b && reads < kOwnClassReads; ++reads, b = LinksOf(b).next)
    if (b->size >= need) return b;
  const int k = NonEmptyClassFrom(own + 1);
  return k < 0 ? nullptr : t.heads[k];
}

// Makes free block b (off the lists) the rover, the old rover going on its list.
void SetRover(ObjBlockHeader* b) {
  ChunkTables& t = Tables();
  ObjBlockHeader* old = t.rover;
  t.rover = b;
  if (old) Link(old);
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
    raw = size == kObjChunkSize ? AllocChunkMem() : oAllocMem(size);
  }
  auto* c = reinterpret_cast<ObjChunk*>(raw);
  c->capacity = size - overhead;
  ObjBlockHeader* first = FirstBlock(c);
  *first = {kFirstInChunk, static_cast<int32_t>(c->capacity)};
  *NextBlock(first) = {static_cast<uint32_t>(c->capacity) | kInUse | kPreviousFree, 0};
  ChunkTables& t = Tables();
  t.chunks.push_back(c);
  const auto* data = reinterpret_cast<const unsigned char*>(first + 1);
  static_assert(kObjChunkSize - sizeof(ObjChunk) - 2 * kObjBlockHeaderSize >= 1 << AddressRanges::kGranuleBits,
                "a chunk's block area spans a granule");
  t.blockAreas.add(data, data + c->capacity);
  ++t.blocks;
  SetRover(first);
  if (!reserve) reserve = AllocChunkMem();
}

// Takes free block b (the rover or a listed block) for need bytes, splitting off the rest whenever
// it holds a header, even a header alone: a block taken whole would carry spare bytes, and a copy
// of its object, which asks for the block's whole size, would carry them on and gain more, so that
// the sizes of a long chain of copies crept up. The rest of the rover stays the rover; the rest of
// a listed block becomes the rover when it is the larger.
void* TakeBlock(ObjBlockHeader* b, long need) {
  ChunkTables& t = Tables();
  const bool fromRover = b == t.rover;
  if (fromRover) t.rover = nullptr;
  else Unlink(b);
  if (b->size >= need + kObjBlockHeaderSize) {
    const long rest = b->size - need - kObjBlockHeaderSize;
    b->size = static_cast<int32_t>(need);
    ObjBlockHeader* r = NextBlock(b);
    r->tag = static_cast<uint32_t>(need);
    SetSize(r, rest);
    if (fromRover || !t.rover || rest > t.rover->size) SetRover(r);
    else Link(r);
    ++t.blocks;
  } else {
    NextBlock(b)->tag &= ~kPreviousFree;
  }
  b->tag |= kInUse;
  t.bytesInUse += b->size;
  ++t.blocksInUse;
  return b + 1;
}

// Merges free block b with the free block after it (neither on a free list); the merged block is
// the rover when either was.
void MergeWithNext(ObjBlockHeader* b) {
  ChunkTables& t = Tables();
  ObjBlockHeader* next = NextBlock(b);
  if (t.rover == next) t.rover = b;
  SetSize(b, b->size + kObjBlockHeaderSize + next->size);
  --t.blocks;
}

// Pushes block b, just freed, on its class's quick list.
void Cache(ObjBlockHeader* b) {
  ChunkTables& t = Tables();
  ObjBlockHeader*& head = t.quick[b->size / kObjBlockAlign];
  QuickNextOf(b) = head;
  head = b;
  b->tag |= kCached;
  ++t.blocksCached;
}

// The block last cached for exactly need bytes, taken off its quick list and in use; null when none.
void* TakeCached(long need) {
  ChunkTables& t = Tables();
  ObjBlockHeader*& head = t.quick[need / kObjBlockAlign];
  ObjBlockHeader* b = head;
  if (!b) return nullptr;
  head = QuickNextOf(b);
  b->tag &= ~kCached;
  --t.blocksCached;
  t.bytesInUse += b->size;
  ++t.blocksInUse;
  return b + 1;
}

// Marks block b (in use, uncounted) free and merges it at once with its free neighbours, so free
// space is always whole blocks on their lists and no search walks blocks in use.
void Release(ObjBlockHeader* b) {
  b->tag &= ~kInUse;
  if (ObjBlockHeader* next = NextBlock(b); InUse(next)) {
    next->tag |= kPreviousFree;
  } else {
    Unlink(next);
    MergeWithNext(b);
  }
  if (PreviousIsFree(b)) {
    b = PreviousBlock(b);
    Unlink(b);
    MergeWithNext(b);
  }
  Link(b);  // unless it is the rover
}

// Releases every cached block into the merged free runs; false when none was cached.
bool ReleaseCached() {
  ChunkTables& t = Tables();
  if (t.blocksCached == 0) return false;
  for (ObjBlockHeader*& head : t.quick)
    while (ObjBlockHeader* b = head) {
      head = QuickNextOf(b);
      b->tag &= ~kCached;
      Release(b);
    }
  t.blocksCached = 0;
  return true;
}

// A free block for need bytes: the rover while it holds them, else a listed one; with the cached
// blocks merged when neither holds them, and in a new chunk when still none does.
ObjBlockHeader* RoomFor(long need) {
  ChunkTables& t = Tables();
  if (t.rover && t.rover->size >= need) return t.rover;
  if (ObjBlockHeader* b = FindFree(need)) return b;
  if (ReleaseCached()) {
    if (t.rover && t.rover->size >= need) return t.rover;
    if (ObjBlockHeader* b = FindFree(need)) return b;
  }
  NewChunk(need);
  return t.rover;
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
}

void* oAllocObjBlock(long n) {
  if (n < 0 || n > kMaxObjBlockSize) oError(kErrOutOfMemory);
  const long need = RoundUp(n);
  // A cached block means the chunks are made; most requests end here.
  if (Cacheable(need))
    if (void* p = TakeCached(need)) return p;
  if (Tables().chunks.empty()) oInitObjects();
  return TakeBlock(RoomFor(need), need);
}

// A small block waits whole on its class's quick list; any other is merged at once with its free
// neighbours.
void oDisposeObjBlock(void* p) {
  if (!Tables().blockAreas.holds(p) || (HeaderOf(p)->tag & (kInUse | kCached)) != kInUse)
    oAssertionFailure("oDisposeObjBlock of bad/freed block");
  ChunkTables& t = Tables();
  ObjBlockHeader* b = HeaderOf(p);
  t.bytesInUse -= b->size;
  --t.blocksInUse;
  if (Cacheable(b->size)) Cache(b);
  else Release(b);
}

long oGetObjBlockSize(void* p) { return HeaderOf(p)->size; }

namespace {

// The faults of one chunk's blocks, adding its figures to the totals.
const char* CheckChunk(ObjChunk* c, oObjChunkStats& walked, long& listed, long& cached) {
  long sizes = 0;
  long blocks = 0;
  ObjBlockHeader* end = EndBlock(c);
  ObjBlockHeader* b = FirstBlock(c);
  if (!IsFirst(b)) return "first block not marked first";
  ObjBlockHeader* previous = nullptr;
  for (; b != end; previous = b, b = NextBlock(b)) {
    if (b > end || b->size < 0 || b->size % kObjBlockAlign) return "block size out of its chunk";
    if (previous && (IsFirst(b) || PreviousBlock(b) != previous)) return "block does not lead back to the one before";
    if (PreviousIsFree(b) != (previous && !InUse(previous))) return "block misreads the one before as free or in use";
    if (previous && !InUse(previous) && !InUse(b)) return "two free neighbours not merged";
    ++blocks;
    sizes += b->size;
    if (IsCached(b)) {
      if (!InUse(b) || !Cacheable(b->size)) return "cached block marked free or of no quick class";
      ++cached;
    } else if (InUse(b)) {
      ++walked.blocksInUse;
      walked.bytesInUse += b->size;
    } else if (b->size >= kListedSize && b != Tables().rover) {
      ++listed;
    }
  }
  if (!InUse(end) || end->size != 0 || PreviousBlock(end) != previous || PreviousIsFree(end) != !InUse(previous))
    return "chunk end damaged";
  if (sizes + (blocks - 1) * kObjBlockHeaderSize != c->capacity) return "blocks do not fill their chunk";
  walked.blocks += blocks;
  return nullptr;
}

// The faults of the free lists: each block free, of its list's class, linked both ways.
const char* CheckFreeLists(long& listed) {
  const ChunkTables& t = Tables();
  for (int k = 0; k < kClasses; ++k) {
    const bool marked = (t.nonEmpty[k / 64] >> (k % 64)) & 1;
    if (marked != (t.heads[k] != nullptr)) return "class bit map wrong";
    ObjBlockHeader* previous = nullptr;
    for (ObjBlockHeader* b = t.heads[k]; b; previous = b, b = LinksOf(b).next) {
      if (InUse(b) || b == t.rover || ClassOf(b->size) != k || LinksOf(b).previous != previous)
        return "free list damaged";
      --listed;
    }
  }
  if (t.rover && InUse(t.rover)) return "rover on a block in use";
  return listed ? "free blocks and free lists disagree" : nullptr;
}

// The faults of the quick lists: each block cached, of its list's class, and as many as the walk
// found (a count that also stops a list that runs in a circle).
const char* CheckQuickLists(long cached) {
  const ChunkTables& t = Tables();
  for (int k = 0; k < kExactClasses; ++k)
    for (ObjBlockHeader* b = t.quick[k]; b; b = QuickNextOf(b)) {
      if (--cached < 0) return "quick lists hold more blocks than are cached";
      if (!IsCached(b) || b->size != k * kObjBlockAlign) return "quick list damaged";
    }
  return cached ? "cached blocks and quick lists disagree" : nullptr;
}

}  // namespace

const char* oCheckObjBlocks() {
  const ChunkTables& t = Tables();
  oObjChunkStats walked{};
  long listed = 0;
  long cached = 0;
  for (ObjChunk* c : t.chunks)
    if (const char* fault = CheckChunk(c, walked, listed, cached)) return fault;
  if (walked.blocks != t.blocks || walked.blocksInUse != t.blocksInUse || walked.bytesInUse != t.bytesInUse ||
      cached != t.blocksCached)
    return "figures disagree with the blocks";
  if (const char* fault = CheckFreeLists(listed)) return fault;
  return CheckQuickLists(cached);
}

oObjChunkStats oGetObjChunkStats() {
  const ChunkTables& t = Tables();
  oObjChunkStats s{};
  for (ObjChunk* c : t.chunks) {
    ++s.chunks;
    s.capacity += c->capacity;
  }
  if (!t.chunks.empty()) s.newestCapacity = t.chunks.back()->capacity;
  s.bytesInUse = t.bytesInUse;
  s.blocks = t.blocks;
  s.blocksInUse = t.blocksInUse;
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

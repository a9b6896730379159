// Object blocks, the raw-memory checks with a fake free-memory probe, the stack check and oObject.
#include "foundation/objects/memory.h"

#include <gtest/gtest.h>

#include "foundation/interaction/dialog_runner.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/objects/obj.h"
#include "foundation/shell_services.h"

namespace {

// Keeps blocks and frees them at the end of a test.
struct Blocks {
  std::vector<void*> kept;
  void* Alloc(long n) { return kept.emplace_back(oAllocObjBlock(n)); }
  ~Blocks() {
    for (void* p : kept) oDisposeObjBlock(p);
  }
};

// Allocates n-byte blocks until one of them needed a new chunk; returns that block.
void* AllocUntilNewChunk(Blocks& blocks, long n) {
  const int chunks = oGetObjChunkStats().chunks;
  void* p = nullptr;
  while (oGetObjChunkStats().chunks == chunks) p = blocks.Alloc(n);
  return p;
}

TEST(ObjBlocks, SizesRoundUpToTheAlignmentAndAddressesAreAligned) {
  struct Case {
    long request, size;
  } cases[] = {{0, 0}, {1, 8}, {5, 8}, {8, 8}, {9, 16}, {100, 104}};
  Blocks blocks;
  AllocUntilNewChunk(blocks, 7992);  // the cases are cut from the fresh chunk's free space
  for (const Case& c : cases) {
    void* p = blocks.Alloc(c.request);
    EXPECT_EQ(oGetObjBlockSize(p), c.size) << c.request;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(double), 0u) << c.request;
  }
}

TEST(ObjBlocks, FreedZeroSizeBlockDoesNotHideTheRestOfItsChunk) {
  Blocks blocks;
  AllocUntilNewChunk(blocks, 7992);
  void* empty = oAllocObjBlock(0);
  void* after = blocks.Alloc(16);
  oDisposeObjBlock(empty);
  const int chunks = oGetObjChunkStats().chunks;
  // The fresh chunk still has about 7,900 free bytes behind the freed empty block.
  void* big = blocks.Alloc(7000);
  EXPECT_EQ(static_cast<char*>(big), static_cast<char*>(after) + 16 + kObjBlockHeaderSize);
  EXPECT_EQ(oGetObjChunkStats().chunks, chunks);
}

TEST(ObjBlocks, TwoFreedNeighboursMergeForTheirCombinedSizePlusOneHeader) {
  Blocks blocks;
  AllocUntilNewChunk(blocks, 7992);
  void* a = oAllocObjBlock(3000);
  void* b = oAllocObjBlock(3000);
  ASSERT_EQ(static_cast<char*>(b), static_cast<char*>(a) + 3000 + kObjBlockHeaderSize);
  oDisposeObjBlock(a);
  oDisposeObjBlock(b);
  const oObjChunkStats before = oGetObjChunkStats();
  void* merged = blocks.Alloc(6000 + kObjBlockHeaderSize);
  EXPECT_EQ(merged, a);
  EXPECT_EQ(oGetObjChunkStats().chunks, before.chunks);
}

// Freeing a block too large for the quick lists merges at once, so free room is always whole
// blocks and no search passes over pieces.
TEST(ObjBlocks, AFreedBlockMergesWithFreeNeighboursOnBothSidesAtOnce) {
  constexpr long kSize = 1104;
  Blocks blocks;
  AllocUntilNewChunk(blocks, 7992);
  void* a = oAllocObjBlock(kSize);
  void* b = oAllocObjBlock(kSize);
  void* c = oAllocObjBlock(kSize);
  blocks.Alloc(kSize);  // c's right neighbour stays in use
  ASSERT_EQ(static_cast<char*>(b), static_cast<char*>(a) + kSize + kObjBlockHeaderSize);
  ASSERT_EQ(static_cast<char*>(c), static_cast<char*>(b) + kSize + kObjBlockHeaderSize);
  oDisposeObjBlock(a);
  oDisposeObjBlock(c);
  const long before = oGetObjChunkStats().blocks;
  oDisposeObjBlock(b);
  EXPECT_EQ(oGetObjChunkStats().blocks, before - 2);
  EXPECT_EQ(oCheckObjBlocks(), nullptr);
}

TEST(ObjBlocks, AChunkWhoseBlocksAreAllFreedIsOneFreeBlockAgain) {
  // A chunk made for the large block, with room to spare after it: the two blocks and the rest
  // are the three blocks of that chunk. (Earlier work may have left blocks in use in any older
  // chunk, and a freed block is merged with its free neighbours only when a search passes.)
  Blocks older;
  void* big = AllocUntilNewChunk(older, 100000);
  older.kept.pop_back();
  void* small = oAllocObjBlock(2048);  // too large for the quick lists
  ASSERT_EQ(static_cast<char*>(small), static_cast<char*>(big) + 100000 + kObjBlockHeaderSize);
  const long allocated = oGetObjChunkStats().blocks;
  oDisposeObjBlock(big);
  oDisposeObjBlock(small);
  EXPECT_EQ(oGetObjChunkStats().blocks, allocated - 2);
}

// A small block freed is the next of its size handed out, last freed first, so a copy freed and
// made again lands in memory still in the processor's cache.
TEST(ObjBlocks, TheLastFreedBlockOfASizeIsTheNextOfThatSizeHandedOut) {
  for (long size : {8L, 16L, 100L, 1016L}) {
    Blocks blocks;
    void* p = oAllocObjBlock(size);
    blocks.Alloc(size);  // a neighbour in use
    const oObjChunkStats start = oGetObjChunkStats();
    for (int round = 0; round < 200; ++round) {
      oDisposeObjBlock(p);
      EXPECT_EQ(oGetObjChunkStats().blocksInUse, start.blocksInUse - 1);
      void* again = oAllocObjBlock(size);
      ASSERT_EQ(again, p) << size << " round " << round;
      p = again;
    }
    // Two of a size come back in the opposite order of their freeing.
    void* q = oAllocObjBlock(size);
    const oObjChunkStats both = oGetObjChunkStats();
    oDisposeObjBlock(q);
    oDisposeObjBlock(p);
    // Neither merged: both wait whole, out of the figures in use.
    EXPECT_EQ(oGetObjChunkStats().blocks, both.blocks);
    EXPECT_EQ(oGetObjChunkStats().blocksInUse, both.blocksInUse - 2);
    EXPECT_EQ(oAllocObjBlock(size), p) << size;
    EXPECT_EQ(oAllocObjBlock(size), q) << size;
    blocks.kept.insert(blocks.kept.end(), {p, q});
    EXPECT_EQ(oGetObjChunkStats().blocksInUse, both.blocksInUse);
    EXPECT_EQ(oCheckObjBlocks(), nullptr) << size;
  }
}

// Freed small blocks wait whole on their lists; when no free run holds a request they are merged
// first, and their room serves it without a new chunk.
TEST(ObjBlocks, FreedSmallBlocksAreMergedBeforeANewChunkIsMade) {
  constexpr long kRun = 3'000'000;
  // A chunk of its own for a large block, freed again: one free run that small blocks are cut
  // from in a row.
  oDisposeObjBlock(oAllocObjBlock(kRun));
  Blocks blocks;
  std::vector<void*> small;
  for (long bytes = 0; bytes < kRun; bytes += 64 + kObjBlockHeaderSize) small.push_back(oAllocObjBlock(64));
  for (void* p : small) oDisposeObjBlock(p);
  const oObjChunkStats before = oGetObjChunkStats();
  blocks.Alloc(kRun / 2);
  EXPECT_EQ(oGetObjChunkStats().chunks, before.chunks);
  EXPECT_EQ(oCheckObjBlocks(), nullptr);
}

// The search for room passes over groups of full chunks at once; a block freed in one of them
// must still be found, before any new chunk is made.
TEST(ObjBlocks, RoomFreedAmongHundredsOfFullChunksIsFoundAgain) {
  Blocks blocks;
  const int chunks = oGetObjChunkStats().chunks;
  // Two 7,000-byte blocks fill an ordinary chunk but for less than 7,000 bytes.
  while (oGetObjChunkStats().chunks < chunks + 300) blocks.Alloc(7000);
  blocks.Alloc(7000);
  const int filled = oGetObjChunkStats().chunks;
  for (size_t i : {size_t{100}, size_t{400}, blocks.kept.size() - 2}) {
    void* old = blocks.kept[i];
    oDisposeObjBlock(old);
    blocks.kept[i] = oAllocObjBlock(7000);
    EXPECT_EQ(blocks.kept[i], old) << i;
    EXPECT_EQ(oGetObjChunkStats().chunks, filled) << i;
  }
  // Requests that still fit in what the full chunks have left are served there.
  for (int i = 0; i < 50; ++i) blocks.Alloc(1000);
  EXPECT_EQ(oGetObjChunkStats().chunks, filled);
}

TEST(ObjBlocks, LargeRequestsGetAChunkOfTheirSizePlusTheOrdinarySize) {
  Blocks blocks;
  AllocUntilNewChunk(blocks, 7992);
  const long ordinary = oGetObjChunkStats().newestCapacity;
  AllocUntilNewChunk(blocks, 8000);
  EXPECT_EQ(oGetObjChunkStats().newestCapacity - ordinary, 8000);
}

TEST(ObjBlocks, BodiesBeyondEightMegabytesKeepTheirSizeAndNeighbours) {
  const long big = 9'000'000;  // more than a 24-bit size field could describe
  void* p = oAllocObjBlock(big);
  std::memset(p, 0xAB, big);
  void* neighbour = oAllocObjBlock(16);
  EXPECT_EQ(oGetObjBlockSize(p), big);
  EXPECT_EQ(oGetObjBlockSize(neighbour), 16);
  oDisposeObjBlock(neighbour);
  oDisposeObjBlock(p);
}

TEST(ObjBlocks, UnrealisticSizesFailCleanlyWithOutOfMemory) {
  for (long n : {-1L, kMaxObjBlockSize + 1, kMaxRawAlloc}) {
    EXPECT_EQ(oCatchError([&] { oAllocObjBlock(n); }), kErrOutOfMemory) << n;
  }
}

TEST(ObjBlocksDeathTest, FreeingAFreedOrForeignBlockIsFatal) {
  // A block merged at once and one waiting on its quick list.
  for (long size : {24L, 2048L}) {
    void* p = oAllocObjBlock(size);
    oDisposeObjBlock(p);
    EXPECT_DEATH(oDisposeObjBlock(p), "oDisposeObjBlock of bad/freed block") << size;
  }
  long onTheStack[4] = {};
  EXPECT_DEATH(oDisposeObjBlock(&onTheStack[2]), "oDisposeObjBlock of bad/freed block");
}

// Random work on plain blocks and on handles whose bodies grow: every live block keeps its bytes,
// every handle its body, freed neighbours are merged at once, and the figures add up.
struct LiveBlock {
  void* block = nullptr;  // a plain block, or null for a handle
  Obj** handle = nullptr;
  long size = 0;          // bytes filled with the fill byte
  unsigned char fill = 0;
  unsigned char* bytes() const { return block ? static_cast<unsigned char*>(block) : reinterpret_cast<unsigned char*>(*handle); }
};

long RandomSize(std::mt19937& random) {
  switch (random() % 16) {
    case 0: return 1000 + random() % 20000;  // larger than some chunks' room, or a chunk of its own
    case 1: return random() % 2;              // the empty and the smallest blocks
    default: return random() % 300;
  }
}

bool Intact(const LiveBlock& b) {
  const unsigned char* p = b.bytes();
  for (long i = 0; i < b.size; ++i)
    if (p[i] != b.fill) return false;
  return true;
}

TEST(ObjBlocks, SeededWorkKeepsEveryBlockIntactAndTheFiguresAddUp) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    const oObjChunkStats start = oGetObjChunkStats();
    std::vector<LiveBlock> live;
    long liveBytes = 0;
    for (int step = 0; step < 20000; ++step) {
      // Mostly taking in the first half, mostly freeing in the second: thousands of blocks live.
      const unsigned op = random() % 8;
      const unsigned takes = step < 10000 ? 5 : 2;
      if (op < takes || live.empty()) {  // take a plain block or a handle
        LiveBlock b;
        b.size = RandomSize(random);
        b.fill = static_cast<unsigned char>(step);
        if (op % 4 == 0) b.handle = AllocObjHandle(b.size);
        else b.block = oAllocObjBlock(b.size);
        // Exactly the request rounded up, wherever the block was cut from: spare bytes would go
        // on to every copy of an object, which asks for its block's whole size.
        ASSERT_EQ(oGetObjBlockSize(b.bytes()), (b.size + kObjBlockAlign - 1) / kObjBlockAlign * kObjBlockAlign)
            << "seed " << seed << " step " << step;
        std::memset(b.bytes(), b.fill, static_cast<size_t>(b.size));
        live.push_back(b);
        liveBytes += oGetObjBlockSize(b.bytes());
        continue;
      }
      const size_t i = random() % live.size();
      LiveBlock& b = live[i];
      ASSERT_TRUE(Intact(b)) << "seed " << seed << " step " << step;
      liveBytes -= oGetObjBlockSize(b.bytes());
      if (op < takes + 2 && b.handle) {  // grow the body behind the same handle
        const long grown = b.size + RandomSize(random);
        _ResizeObjHandle(b.handle, grown, static_cast<long>(random() % 64));
        std::memset(b.bytes() + b.size, b.fill, static_cast<size_t>(grown - b.size));
        b.size = grown;
        liveBytes += oGetObjBlockSize(b.bytes());
        continue;
      }
      if (b.handle) _DisposeObjHandle(b.handle);
      else oDisposeObjBlock(b.block);
      live[i] = live.back();
      live.pop_back();
      if (step % 500 == 0) {
        ASSERT_EQ(oCheckObjBlocks(), nullptr) << "seed " << seed << " step " << step;
        for (const LiveBlock& kept : live) ASSERT_TRUE(Intact(kept)) << "seed " << seed << " step " << step;
        const oObjChunkStats now = oGetObjChunkStats();
        EXPECT_EQ(now.blocksInUse - start.blocksInUse, static_cast<long>(live.size()));
        EXPECT_EQ(now.bytesInUse - start.bytesInUse, liveBytes);
      }
    }
    for (const LiveBlock& b : live) {
      ASSERT_TRUE(Intact(b));
      if (b.handle) _DisposeObjHandle(b.handle);
      else oDisposeObjBlock(b.block);
    }
    ASSERT_EQ(oCheckObjBlocks(), nullptr) << "seed " << seed;
    EXPECT_EQ(oGetObjChunkStats().blocksInUse, start.blocksInUse);
    EXPECT_EQ(oGetObjChunkStats().bytesInUse, start.bytesInUse);
  }
}

// ---- oObject ----
int liveTails = 0;

struct Tail : oObject {
  std::string name = "tail";
  Tail() { ++liveTails; }
  Tail(const Tail& other) : oObject(), name(other.name) { ++liveTails; }
  ~Tail() override { --liveTails; }
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
};

TEST(ObjObject, ExtraSizeGoesToOneAllocationOnly) {
  mObjectExtraSize = 100;
  Tail* withTail = new Tail;
  EXPECT_EQ(mObjectExtraSize, 0);
  Tail* plain = new Tail;
  EXPECT_GE(oGetObjBlockSize(withTail), static_cast<long>(sizeof(Tail)) + 100);
  EXPECT_LT(oGetObjBlockSize(plain), static_cast<long>(sizeof(Tail)) + kObjBlockAlign);
  delete withTail;
  delete plain;
}

TEST(ObjObject, DeleteThroughTheRootRunsTheDestructor) {
  oObject* o = new Tail;
  EXPECT_EQ(liveTails, 1);
  delete o;
  EXPECT_EQ(liveTails, 0);
}

TEST(ObjObject, DupBytesCopiesMembersProperlyAndTheTailByBytes) {
  mObjectExtraSize = 40;
  Tail* original = new Tail;
  original->name = std::string(100, 'x');  // owns heap memory: a byte copy would share it
  for (int i = 0; i < 40; ++i) original->bytes()[i] = static_cast<unsigned char>(i);
  Tail* copy = oDupBytes(*original);
  EXPECT_EQ(oGetObjBlockSize(copy), oGetObjBlockSize(original));
  EXPECT_EQ(std::memcmp(copy->bytes(), original->bytes(), 40), 0);
  delete original;
  EXPECT_EQ(copy->name, std::string(100, 'x'));
  delete copy;
  EXPECT_EQ(liveTails, 0);
}

TEST(ObjObjectDeathTest, DupBytesOfAClassWithoutACopyIsFatal) {
  oObject* o = new Tail;
  EXPECT_DEATH(o->dupBytes(), "dupBytes");
  delete o;
}

// ---- Raw memory checks ----
long fakeFree = 1'000'000;
int probeCalls = 0;
int warnings = 0;

// Counts the error alerts shown and closes each with OK.
class CountingHost : public oDialogHost {
 public:
  short nextItemHit(oOpenDialog& d) override {
    if (d.id() == 803) ++warnings;
    return 1;
  }
};

class RawMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHooks = gShellHooks;
    oSetDialogHost(&host);
    oSetFreeMemoryProbe([] {
      ++probeCalls;
      return fakeFree;
    });
    oResetMemoryCheck();
    fakeFree = 1'000'000;
    probeCalls = warnings = 0;
  }
  void TearDown() override {
    oSetFreeMemoryProbe(nullptr);
    oResetMemoryCheck();
    oSetDialogHost(nullptr);
    gShellHooks = savedHooks;
  }
  CountingHost host;
  // One raw request large enough to make the next check measure free memory.
  short AllocMeasured(long freeBytes) {
    fakeFree = freeBytes;
    return oCatchError([] { _oDisposeMem(oAllocMem(15001)); });
  }
  oShellHooks savedHooks;
};

TEST_F(RawMemory, FreeMemoryIsMeasuredOnlyAfter15000Bytes) {
  _oDisposeMem(oAllocMem(10000));
  _oDisposeMem(oAllocMem(5000));
  EXPECT_EQ(probeCalls, 0);
  _oDisposeMem(oAllocMem(1));
  EXPECT_EQ(probeCalls, 1);
  EXPECT_EQ(oMemoryCounter(), 0);
}

TEST_F(RawMemory, ThresholdsOfFailureWarningAndPlenty) {
  struct Case {
    long free;
    short error;
    int warnings;
  } cases[] = {{69999, kErrMemoryFull, 0}, {70000, 0, 1}, {99999, 0, 1}, {100000, 0, 0}};
  for (const Case& c : cases) {
    oResetMemoryCheck();
    warnings = 0;
    EXPECT_EQ(AllocMeasured(c.free), c.error) << c.free;
    EXPECT_EQ(warnings, c.warnings) << c.free;
  }
}

TEST_F(RawMemory, FailureKeepsTheCounterSoTheNextRequestMeasuresAgain) {
  EXPECT_EQ(AllocMeasured(50000), kErrMemoryFull);
  EXPECT_GT(oMemoryCounter(), 15000);
  fakeFree = 50000;
  EXPECT_EQ(oCatchError([] { mDisposeHandle(mNewHandle(1)); }), kErrMemoryFull);
  EXPECT_EQ(probeCalls, 2);
}

TEST_F(RawMemory, WarningIsGivenOnceAndReArmedWhenMemoryRecovers) {
  EXPECT_EQ(AllocMeasured(80000), 0);
  EXPECT_EQ(AllocMeasured(80000), 0);
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(AllocMeasured(150000), 0);
  EXPECT_EQ(AllocMeasured(80000), 0);
  EXPECT_EQ(warnings, 2);
}

TEST_F(RawMemory, EnoughMemoryMeansMoreThan40000Bytes) {
  fakeFree = 40001;
  EXPECT_TRUE(oGotEnoughMem());
  fakeFree = 40000;
  EXPECT_FALSE(oGotEnoughMem());
}

TEST_F(RawMemory, PlatformHandlesHoldTheirBytesAndTemporaryMemoryIsNeverOffered) {
  char** h = mNewHandle(64);
  std::memset(*h, 7, 64);
  EXPECT_EQ((*h)[63], 7);
  mDisposeHandle(h);
  EXPECT_EQ(mTryTempMemHandle(1'000'000), nullptr);
}

TEST(RawMemoryDeathTest, UnrealisticRequestsAreFatal) {
  EXPECT_DEATH(oAllocMem(-1), "Memory Allocation Unrealistically Large");
  EXPECT_DEATH(mNewHandle(kMaxRawAlloc), "Memory Allocation Unrealistically Large");
  EXPECT_DEATH(mTryTempMemHandle(kMaxRawAlloc), "mTryTempMemHandle");
}

TEST(RawMemoryProbe, RealProbeReportsSomeFreeMemory) { EXPECT_GT(oFreeMemory(), 0); }

// ---- Stack ----
int DepthUntilStackLow(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (oStackOverflow()) return depth;
  const int deepest = DepthUntilStackLow(depth + 1);
  // Reading the frame after the call keeps every frame alive (no loop in place of the recursion).
  return deepest + (frame[0] == static_cast<char>(depth) ? 0 : 1);
}

TEST(Stack, DeepRecursionStopsBeforeTheStackRunsOut) {
  EXPECT_FALSE(oStackOverflow());
  // Reaching the end of the stack without the check turning true would crash the test.
  EXPECT_GT(DepthUntilStackLow(0), 100);
}

}  // namespace

// Obj records and their handles, the ObjMap/xObjMap flag tables, type predicates and slot layout.
#include "foundation/objects/obj.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/objects/address_sanitizer.h"
#include "foundation/objects/huge_page_arena.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/node_kinds.h"


#if defined(ORVANTA_ASAN) && defined(ORVANTA_POISON_HANDLES)
#include <sanitizer/asan_interface.h>
#endif

long ObjHandleCount = 0;

namespace {

// Under AddressSanitizer, built with ORVANTA_POISON_HANDLES (the CMake option), a free
// master pointer is poisoned: a handle used or disposed of after it was disposed is reported where
// it happens, not later as a damaged free list.
#if defined(ORVANTA_ASAN) && defined(ORVANTA_POISON_HANDLES)
void PoisonMasterPointer(Obj** mp) { ASAN_POISON_MEMORY_REGION(mp, sizeof *mp); }
void UnpoisonMasterPointer(Obj** mp) { ASAN_UNPOISON_MEMORY_REGION(mp, sizeof *mp); }
bool IsPoisonedMasterPointer(Obj** mp) { return __asan_address_is_poisoned(mp) != 0; }
#else
void PoisonMasterPointer(Obj**) {}
void UnpoisonMasterPointer(Obj**) {}
bool IsPoisonedMasterPointer(Obj**) { return false; }
#endif

// Master pointers live in pages of their own, each page aligned to its size so that a master
// pointer finds its page from its address. New handles take their master pointers from one page
// until it is used up, so the handles of an expression built together lie together in memory,
// however scattered the master pointers freed by earlier work were.
constexpr uintptr_t kMasterPageBytes = 4096;

struct MasterPage {
  MasterPage* nextWithFree;  // the next page on the list of pages with free master pointers
  Obj** freeList;            // the page's free master pointers, each holding the address of the next
  int32_t freeCount;
  bool listed;  // on the list of pages with free master pointers
};
constexpr int kMasterPointersPerPage = static_cast<int>((kMasterPageBytes - sizeof(MasterPage)) / sizeof(Obj*));

MasterPage* currentPage = nullptr;   // where master pointers are taken from
MasterPage* pagesWithFree = nullptr;  // other pages that have free master pointers again
// Every page, for the record: pages are never given back.
std::vector<MasterPage*> allPages;

// The pages lie side by side in huge pages.
constinit HugePageArena masterPageArena(kMasterPageBytes, kMasterPageBytes);

MasterPage* PageOf(Obj** mp) {
  return reinterpret_cast<MasterPage*>(reinterpret_cast<uintptr_t>(mp) & ~(kMasterPageBytes - 1));
}

MasterPage* NewMasterPage() {
  // Room first, so that recording the page cannot fail once it is made.
  if (allPages.size() == allPages.capacity()) allPages.reserve(2 * allPages.size() + 16);
  void* raw = masterPageArena.Take();
  if (!raw) oError(kErrOutOfMemory);
  auto* page = new (raw) MasterPage{nullptr, nullptr, kMasterPointersPerPage, false};
  // Chained in address order, so a fresh page hands out neighbours.
  auto** slots = reinterpret_cast<Obj**>(page + 1);
  for (int i = kMasterPointersPerPage - 1; i >= 0; --i) {
    slots[i] = reinterpret_cast<Obj*>(page->freeList);
    page->freeList = &slots[i];
    PoisonMasterPointer(&slots[i]);
  }
  allPages.push_back(page);
  return page;
}

// Moves to a page with free master pointers, a new one when none has (it may raise 13097). Kept
// out of line: inlined, its registers would be saved and restored on every handle's allocation.
[[gnu::noinline]] void MoveToPageWithRoom() {
  if (pagesWithFree) {
    currentPage = pagesWithFree;
    pagesWithFree = currentPage->nextWithFree;
    currentPage->listed = false;
  } else {
    currentPage = NewMasterPage();
  }
}

// Makes sure the current page has a free master pointer (it may raise 13097).
void EnsureMasterPointer() {
  if (currentPage && currentPage->freeCount > 0) [[likely]] return;
  MoveToPageWithRoom();
}

// A master pointer of the current page; EnsureMasterPointer comes first.
Obj** TakeMasterPointer() {
  Obj** mp = currentPage->freeList;
  UnpoisonMasterPointer(mp);
  currentPage->freeList = reinterpret_cast<Obj**>(*mp);
  --currentPage->freeCount;
  return mp;
}

void ReturnMasterPointer(Obj** mp) {
  MasterPage* page = PageOf(mp);
  *mp = reinterpret_cast<Obj*>(page->freeList);
  PoisonMasterPointer(mp);
  page->freeList = mp;
  ++page->freeCount;
  if (page != currentPage && !page->listed) {
    page->listed = true;
    page->nextWithFree = pagesWithFree;
    pagesWithFree = page;
  }
}

unsigned char TypeOf(Obj** h) { return (*h)->type; }

}  // namespace

Obj** AllocObjHandle(long n) {
  if (n < 0 || n >= kMaxObjHandleSize) oAssertionFailure("AllocObjHandle");
  EnsureMasterPointer();           // may raise before anything is taken
  void* body = oAllocObjBlock(n);  // may raise; no master pointer is taken before it succeeds
  Obj** h = TakeMasterPointer();
  *h = static_cast<Obj*>(body);
  ++ObjHandleCount;
  return h;
}

void _ResizeObjHandle(Obj** h, long n, long slack) {
  if (n < 0 || n >= kMaxObjHandleSize) oAssertionFailure("ResizeObjHandle");
  const long old = oGetObjBlockSize(*h);
  if (n <= old) return;
  slack = std::clamp(slack, 0L, std::max(0L, kMaxObjBlockSize - n));  // slack never makes a request fail
  void* body = oAllocObjBlock(n + slack);
  std::memcpy(body, *h, static_cast<std::size_t>(old));
  oDisposeObjBlock(*h);
  *h = static_cast<Obj*>(body);
}

long _GetObjHandleSize(Obj** h) { return oGetObjBlockSize(*h); }

void _ObjHandleCopy(Obj*** h) {
  const long size = _GetObjHandleSize(*h);
  Obj** copy = AllocObjHandle(size);
  std::memcpy(*copy, **h, static_cast<std::size_t>(size));
  *h = copy;
}

bool IsDisposedHandle(Obj** h) {
  if (IsPoisonedMasterPointer(h)) return true;  // read only when it is not poisoned
  Obj* body = *h;
  return !body || PageOf(reinterpret_cast<Obj**>(body)) == PageOf(h);
}

void _DisposeObjHandle(Obj** h) {
  oDisposeObjBlock(*h);
  ReturnMasterPointer(h);
}

Obj** NewObj(unsigned char type, long extra) {
  if (extra < 0 || extra >= kMaxObjHandleSize - kObjHeaderSize) oAssertionFailure("AllocObjHandle");
  Obj** h = AllocObjHandle(kObjHeaderSize + extra);
  (*h)->type = type;
  (*h)->count = 0;
  RenewObj(h);
  return h;
}

void RenewObj(Obj** h) {
  Obj* o = *h;
  o->level = 0;
  o->flags = 0;
  o->zone = oZone{};
  o->parent = nullptr;
  o->index = -1;
}

// ---- Flag tables ----
namespace {

struct TypeBits {
  const char* types;
  unsigned char bits;
};

constexpr TypeBits kObjMapRows[] = {
    {"ABCDFHILNOPQRSVXY", 0x01}, {"GMTZ", 0x03},           {"m", 0x04},       {"'?`inrv", 0x0C},
    {"!%(-ajp{|", 0x14},         {"/:;<=>[\\]^_cdf", 0x24}, {")lsx", 0x44},    {"*+", 0x84},
};
constexpr TypeBits kXObjMapRows[] = {
    {"ir", 0x01},        {"n", 0x09},       {"'`", 0x08},  {"<=>[\\]", 0x12},
    {"*+,:;_", 0x10},    {"/MT", 0x20},     {"%(-mp{|", 0x04}, {"GZ", 0x40},
    {"ACDFHILNOPRSVXY", 0x50},
};

template <std::size_t N>
constexpr std::array<unsigned char, 96> BuildMap(const TypeBits (&rows)[N]) {
  std::array<unsigned char, 96> map{};
  for (const TypeBits& row : rows)
    for (const char* t = row.types; *t; ++t) map[static_cast<unsigned char>(*t) - 32] = row.bits;
  return map;
}

}  // namespace

constinit const std::array<unsigned char, 96> ObjMap = BuildMap(kObjMapRows);
constinit const std::array<unsigned char, 96> xObjMap = BuildMap(kXObjMapRows);

// ---- Type predicates ----
bool IsProp(Obj** h) { return TypeOf(h) >= 'A' && TypeOf(h) <= 'Z'; }
bool IsTheory(Obj** h) { return (ObjMapBits(TypeOf(h)) & kMapContainer) != 0; }
bool IsGraph(Obj** h) { return TypeOf(h) == kNodeGraph || TypeOf(h) == kNodeGraph3D; }
Obj** EnclosingGraph(Obj** h) {
  for (Obj** p = h; p; p = (*p)->parent)
    if (IsGraph(p)) return p;
  return nullptr;
}
bool IsEquation(Obj** h) { return TypeOf(h) == kNodeAssumption || TypeOf(h) == kNodeConclusion; }
bool HasContings(Obj** h) { return TypeOf(h) == kNodeConclusion || IsGraph(h); }
bool IsBin(Obj** h) { return (ObjMapBits(TypeOf(h)) & kMapBinary) != 0; }
bool IsUnary(Obj** h) { return IsUnaryType(TypeOf(h)); }
bool IsUnaryType(unsigned char type) { return (ObjMapBits(type) & kMapUnary) != 0; }
bool IsNary(Obj** h) { return (ObjMapBits(TypeOf(h)) & kMapNary) != 0; }
bool IsLeaf(Obj** h) { return (ObjMapBits(TypeOf(h)) & kMapLeaf) != 0; }
bool IsCon(Obj** h) { return (xObjMapBits(TypeOf(h)) & kXMapConstant) != 0; }
bool IsStrVal(Obj** h) { return (xObjMapBits(TypeOf(h)) & kXMapTextPayload) != 0; }
bool IsRelational(Obj** h) { return (xObjMapBits(TypeOf(h)) & kXMapRelation) != 0 && IsBin(h); }
bool DrawsLeftToRight(Obj** h) { return (xObjMapBits(TypeOf(h)) & kXMapLeftToRight) != 0; }
bool IsCached(Obj** h) { return (xObjMapBits(TypeOf(h)) & kXMapCachedImage) != 0; }

// ---- Slot layout ----
int FirstSubObj(Obj** h) {
  switch (TypeOf(h)) {
    case kNodeSurfacePlot: case kNodeFieldPlot: case kNodeCurvePlot: case kNodeContourPlot:
    case kNodeGrid: case kNodeScatterPlot: case kNodeAxis: case kNodeTagPlot:  // plot cache
    case kNodeTheory:                                                          // knowledge
      return 1;
    case kNodeMainTheory: return 2;  // knowledge, notebook
    case kNodeGraph: return 71;      // knowledge, contingencies, graph settings
    case kNodeGraph3D: return 96;
    default: return 0;
  }
}

int NNewSubObjs(unsigned char type) {
  if (type == kNodePiProduct) return 4;
  const unsigned char bits = ObjMapBits(type);
  if (bits & kMapUnary) return 1;
  if (bits & kMapBinary) return 2;
  if (bits & kMapTernary) return 3;
  if (bits & kMapNary) return 2;
  oAssertionFailure("NNEwSubObjs");
}

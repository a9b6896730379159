// The math object record `Obj`, its handles, type characters, flag tables and per-type operation tables.
//
// Every statement and every expression node is an `Obj` reached through a handle (`Obj**`): a
// pointer to a master pointer that points at the record's body. A body may move when it grows, so
// re-read `*h` after any call that can grow h. The header is followed by `count` pointer-sized
// slots (children or raw per-type words), then any raw per-type fields beyond the counted slots.
// Leaves have no slots; their payload starts where the slots would.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/objects/errors.h"
#include "foundation/objects/zone.h"

struct Obj;

// One pointer-sized slot: a child handle or a raw per-type word.
union ObjSlot {
  Obj** obj;
  intptr_t word;
  void* ptr;
};

struct Obj {
  uint8_t type;    // type character, 32..126: its kind (node_kinds.h)
  uint8_t level;   // outline level of a statement; 255 = same row as the statement before
  uint16_t flags;  // kObj... bits below
  oZone zone;      // layout box (left and top relative to the parent)
  int32_t count;   // slots in use
  Obj** parent;    // null for a root or a detached object
  int32_t index;   // slot of the parent holding this object; -1 in a new record

  ObjSlot* slots() { return reinterpret_cast<ObjSlot*>(this + 1); }
  unsigned char* payload() { return reinterpret_cast<unsigned char*>(this + 1); }
};

// Bytes of the header; NewObj's extra counts from here.
constexpr long kObjHeaderSize = sizeof(Obj);
constexpr long kObjSlotSize = sizeof(ObjSlot);
// Symbol and number-text leaves keep their text in a fixed field (at most 31 characters + NUL).
constexpr long kObjTextSize = 32;
// Largest handle body (exclusive); beyond it the handle operations stop with a fatal assertion.
constexpr long kMaxObjHandleSize = 1L << 28;

// Outline level of a statement that stands in the same row as the statement before it.
constexpr uint8_t kObjSameRowLevel = 255;

// ---- Flag bits ----
enum : uint16_t {
  kObjCollapsed = 0x8000,
  kObjCollapseWhenLarge = 0x4000,
  kObjCollapseLocked = 0x2000,
  kObjHidden = 0x1000,
  kObjSizeValid = 0x0800,
  kObjDrawn = 0x0400,
  kObjParenStyleMask = 0x0300,  // two-bit bracket shape 0..2
  kObjSizeLevelMask = 0x00C0,   // two-bit size level: 0 main, 1 small, 2 tiny
};

// ---- Slot access ----
inline ObjSlot& Slot(Obj** h, int i) { return (*h)->slots()[i]; }
inline Obj**& SubObj(Obj** h, int i) { return (*h)->slots()[i].obj; }
inline intptr_t& SlotWord(Obj** h, int i) { return (*h)->slots()[i].word; }

// ---- Leaf payloads ----
// Symbol ''', number text 'n': NUL-terminated text in a kObjTextSize field.
inline char* ObjText(Obj** h) { return reinterpret_cast<char*>((*h)->payload()); }
// Integer 'i': unsigned 32-bit magnitude.
inline uint32_t& ObjInt(Obj** h) { return *reinterpret_cast<uint32_t*>((*h)->payload()); }
// Real 'r': non-negative double.
inline double& ObjReal(Obj** h) { return *reinterpret_cast<double*>((*h)->payload()); }
// Wildcard '`': the naming character (followed by a NUL).
inline char& ObjWild(Obj** h) { return *reinterpret_cast<char*>((*h)->payload()); }
// Variable reference 'v': the declaration 'V' it refers to.
inline Obj**& ObjDecl(Obj** h) { return *reinterpret_cast<Obj***>((*h)->payload()); }

// ---- Records and handles ----
// A new record with room for the header and extra bytes; header set, slots not initialised.
Obj** NewObj(unsigned char type, long extra);
// Gives a detached record the header NewObj gives (its type, count and slots stay): a node rebuilt
// in place then looks exactly as a new one would.
void RenewObj(Obj** h);
// A handle with an n-byte body (0 <= n < 2^28, else fatal "AllocObjHandle").
Obj** AllocObjHandle(long n);
// Grows the body to at least n bytes (n + slack when it must move); never shrinks.
void _ResizeObjHandle(Obj** h, long n, long slack);
long _GetObjHandleSize(Obj** h);
// Replaces *h by a new handle holding a byte copy of the body (shallow).
void _ObjHandleCopy(Obj*** h);
void _DisposeObjHandle(Obj** h);
// True when h was disposed of: a free master pointer holds null or another master pointer of its
// own page, never an object body.
bool IsDisposedHandle(Obj** h);
// Handles made so far (statistics).
extern long ObjHandleCount;

// ---- Flag tables (index = type character - 32) ----
extern const std::array<unsigned char, 96> ObjMap;
extern const std::array<unsigned char, 96> xObjMap;

enum : unsigned char {
  kMapStatement = 0x01,
  kMapContainer = 0x02,
  kMapExpression = 0x04,
  kMapLeaf = 0x08,
  kMapUnary = 0x10,
  kMapBinary = 0x20,
  kMapTernary = 0x40,
  kMapNary = 0x80,
};
enum : unsigned char {
  kXMapConstant = 0x01,
  kXMapRelation = 0x02,
  kXMapTextPayload = 0x08,
  kXMapLeftToRight = 0x10,
  kXMapTopToBottom = 0x20,
  kXMapCachedImage = 0x40,
};

// Table bits of a type character; 0 for bytes outside 32..127.
inline unsigned char ObjMapBits(unsigned type) { return type >= 32 && type < 128 ? ObjMap[type - 32] : 0; }
inline unsigned char xObjMapBits(unsigned type) { return type >= 32 && type < 128 ? xObjMap[type - 32] : 0; }

// ---- Type predicates ----
// Starts loading h's block (its header and first slots) ahead of use: a walk along thousands of
// statements asks for the next few while it works on one, so that their loads overlap instead of
// each waiting its turn. Null asks for nothing.
inline void PrefetchObj(Obj** h) {
  if (!h) return;
  const char* block = reinterpret_cast<const char*>(*h);
  __builtin_prefetch(block);
  __builtin_prefetch(block + 64);
}
// The statements a walk along a container's statement list asks for ahead of the one it is at.
constexpr int kPrefetchAhead = 4;

bool IsProp(Obj** h);
bool IsTheory(Obj** h);
bool IsGraph(Obj** h);
// The graph that holds h (h itself or an ancestor), null when none or h is null.
Obj** EnclosingGraph(Obj** h);
bool IsEquation(Obj** h);
bool HasContings(Obj** h);
bool IsBin(Obj** h);
bool IsUnary(Obj** h);
bool IsUnaryType(unsigned char type);
bool IsNary(Obj** h);
bool IsLeaf(Obj** h);
bool IsCon(Obj** h);
bool IsStrVal(Obj** h);
bool IsRelational(Obj** h);
bool DrawsLeftToRight(Obj** h);
bool IsCached(Obj** h);

// ---- Slot layout ----
// The first child slot; the slots below it are raw words of the type.
int FirstSubObj(Obj** h);
// Operands a newly typed operator node gets; fatal "NNEwSubObjs" for a type without arity.
int NNewSubObjs(unsigned char type);

// ---- Per-type operation tables ----
constexpr int kFirstObjType = 32;
constexpr int kLastObjType = 126;
constexpr int kObjTypeCount = kLastObjType - kFirstObjType + 1;  // 95

// A table of handlers indexed by type character, all with one signature. Entries not registered
// hold the table's default; a null default stops with the fatal assertion `label` (for example
// "UnDup"). Looking up a byte outside 32..126 always stops with that assertion, so a damaged type
// byte can never index past the table. Tables are constant-initialised, so any layer may fill its
// entries from its start-up function regardless of static initialisation order.
//
//   constinit ObjMsgTable<Obj**(Obj**)> DupMsg("UnDup");
//   DupMsg.Register("+*", duX);
//   Obj** copy = DupMsg[(*h)->type](h);
template <class Signature>
class ObjMsgTable;

template <class R, class... Args>
class ObjMsgTable<R(Args...)> {
 public:
  using Handler = R (*)(Args...);

  constexpr explicit ObjMsgTable(const char* label, Handler fallback = nullptr)
      : label_(label), fallback_(fallback), entries_() {
    entries_.fill(fallback);
  }

  void Register(unsigned char type, Handler handler) {
    if (!InRange(type)) oAssertionFailure(label_);
    entries_[type - kFirstObjType] = handler;
  }
  // Registers one handler for every type character in the NUL-terminated list.
  void Register(const char* types, Handler handler) {
    for (; *types; ++types) Register(static_cast<unsigned char>(*types), handler);
  }
  // Puts the default back for a type (tests and re-initialisation).
  void Unregister(unsigned char type) { Register(type, fallback_); }

  // The handler of a type; fatal assertion `label` outside 32..126 or when no handler exists.
  Handler operator[](unsigned type) const {
    if (!InRange(type)) oAssertionFailure(label_);
    Handler handler = entries_[type - kFirstObjType];
    if (!handler) oAssertionFailure(label_);
    return handler;
  }

  bool HasOwnHandler(unsigned type) const {
    return InRange(type) && entries_[type - kFirstObjType] != fallback_;
  }
  const char* Label() const { return label_; }

 private:
  static constexpr bool InRange(unsigned type) { return type >= kFirstObjType && type <= kLastObjType; }

  const char* label_;
  Handler fallback_;
  std::array<Handler, kObjTypeCount> entries_;
};

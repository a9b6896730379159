// The flat record of an expression and the same-thing comparison against it (the rules of Equiv
// in same-thing mode for the types it records).
#include "engine/conclusions/same_thing_snapshot.h"

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/rules/equivalence.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/tree.h"

namespace {

// How the record keeps a node of each type: its value, its slots (compared slot by slot, as eqOther
// does), or not at all.
enum Kept : uint8_t { kNotKept, kSlots, kInteger, kReal, kDecl, kUnknown };

constexpr std::array<Kept, 256> KeptTable() {
  std::array<Kept, 256> t{};
  for (const char* c = "!$%),-/:;<=>[\\]^_acdflpsx{|*+"; *c; ++c) t[static_cast<unsigned char>(*c)] = kSlots;
  t['i'] = kInteger;
  t['r'] = kReal;
  t['v'] = kDecl;
  t['?'] = kUnknown;
  return t;
}
constexpr std::array<Kept, 256> kKept = KeptTable();

constexpr uint64_t Word(unsigned char type, uint32_t high) { return type | uint64_t{high} << 32; }
unsigned char TypeOf(uint64_t w) { return static_cast<unsigned char>(w); }
uint32_t HighOf(uint64_t w) { return static_cast<uint32_t>(w >> 32); }
double RealOf(uint64_t w) {
  double d;
  std::memcpy(&d, &w, sizeof d);
  return d;
}

// Rooms of snapshots that ended, handed to the next ones so that a large record is not grown
// again word by word on every simplification. Only rooms up to a bound are kept.
constexpr size_t kFirstRoom = 256;
constexpr size_t kLargestKeptRoom = size_t{1} << 17;
constexpr size_t kKeptRooms = 4;
struct Room {
  std::unique_ptr<uint64_t[]> words;
  size_t size;
};
std::vector<Room>& KeptRooms() {
  static std::vector<Room> rooms;
  return rooms;
}

// Writes e's words at out, which has room for two, and tells how e is kept (an operator's first
// word only: its operands follow).
inline Kept Put(Obj** e, uint64_t*& out) {
  if (!e) {
    *out++ = 0;
    return kUnknown;
  }
  const Obj& o = **e;
  const Kept kept = kKept[o.type];
  switch (kept) {
    case kNotKept: break;
    case kInteger: *out++ = Word(o.type, ObjInt(e)); break;
    case kReal:
      *out++ = o.type;
      std::memcpy(out++, &ObjReal(e), sizeof(double));
      break;
    case kDecl:
      *out++ = o.type;
      *out++ = reinterpret_cast<uintptr_t>(ObjDecl(e));
      break;
    case kUnknown: *out++ = o.type; break;
    case kSlots: *out++ = Word(o.type, static_cast<uint32_t>(o.count)); break;
  }
  return kept;
}

}  // namespace

SameThingSnapshot::~SameThingSnapshot() {
  std::vector<Room>& rooms = KeptRooms();
  if (words_ && room_ <= kLargestKeptRoom && rooms.size() < kKeptRooms) rooms.push_back({std::move(words_), room_});
}

void SameThingSnapshot::Reserve(size_t words) {
  if (static_cast<size_t>(end_ - out_) >= words) return;
  if (!words_ && !KeptRooms().empty()) {
    Room& kept = KeptRooms().back();
    words_ = std::move(kept.words);
    room_ = kept.size;
    KeptRooms().pop_back();
    out_ = words_.get();
    end_ = out_ + room_;
    if (room_ >= words) return;
  }
  const size_t used = words_ ? static_cast<size_t>(out_ - words_.get()) : 0;
  size_t room = room_ ? 2 * room_ : kFirstRoom;
  while (room < used + words) room *= 2;
  std::unique_ptr<uint64_t[]> grown(new uint64_t[room]);
  if (used) std::memcpy(grown.get(), words_.get(), used * sizeof(uint64_t));
  words_ = std::move(grown);
  room_ = room;
  out_ = words_.get() + used;
  end_ = words_.get() + room_;
}

bool SameThingSnapshot::Take(Obj** e) {
  out_ = words_.get();
  end_ = out_ + room_;
  Reserve(2);
  const Kept kept = Put(e, out_);
  const bool recorded = kept == kSlots ? PutSlots(e) : kept != kNotKept;
  end_ = recorded ? out_ : words_.get();
  return recorded;
}

bool SameThingSnapshot::PutSlots(Obj** e) {
  // Leaves are written here and only operators are recursed into: most nodes are leaves. There is
  // always room for two words for each operand still to come; an operand's own operands take
  // some of it, so it is made again after each.
  const int n = (*e)->count;
  Reserve(2 * static_cast<size_t>(n));
  uint64_t* out = out_;
  for (int i = 0; i < n; ++i) {
    Obj** x = SubObj(e, i);
    const Kept kept = Put(x, out);
    if (kept == kNotKept) return false;
    if (kept == kSlots) {
      out_ = out;
      if (!PutSlots(x)) return false;
      Reserve(2 * static_cast<size_t>(n - 1 - i));
      out = out_;
    }
  }
  out_ = out;
  return true;
}

bool SameThingSnapshot::Matches(Obj** a) {
  if (!words_ || end_ == words_.get()) return false;
  EquivModes modes(1);
  out_ = words_.get();
  return Match(a);
}

bool SameThingSnapshot::Match(Obj** a) {
  const uint64_t b = *out_++;
  const unsigned char tb = TypeOf(b);
  const uint64_t value = tb == 'r' || tb == 'v' ? *out_++ : 0;
  // The recorded expression holds no parentheses; those of a are looked through as Equiv does.
  a = SkipParens(a);
  if (!a || tb == 0) return !a && tb == 0;
  EncodeOneObj(a);
  const unsigned char ta = (*a)->type;
  if (ta != tb) {
    if (ta == 'i' && tb == 'r') return static_cast<double>(ObjInt(a)) == RealOf(value);
    if (ta == 'r' && tb == 'i') return static_cast<double>(HighOf(b)) == ObjReal(a);
    return false;
  }
  switch (ta) {
    case 'i': return ObjInt(a) == HighOf(b);
    case 'r': return RealsEquivalent(ObjReal(a), RealOf(value));
    case 'v': return DeclsEquivalent(ObjDecl(a), reinterpret_cast<Obj**>(value));
    case '?': return true;
    default: break;
  }
  const int32_t count = static_cast<int32_t>(HighOf(b));
  if ((*a)->count != count) return false;
  for (int i = 0; i < count; ++i) {
    Obj** x = SubObj(a, i);
    // An empty slot matches only an empty slot (SlotsEquivalent), before parentheses are skipped.
    if (!x) {
      if (*out_++ != 0) return false;
      continue;
    }
    if (*out_ == 0) return false;
    if (!Match(x)) return false;
  }
  return true;
}

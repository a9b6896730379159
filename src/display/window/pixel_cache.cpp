// The pixel-map cache and the drawing protocol that fills it.
#include "display/window/pixel_cache.h"

#include <memory>

#include "display/math/display_state.h"
#include "graphics/ports/pixel_map.h"
#include "graphics/ports/zone_ops.h"
#include "shell/windows/pane.h"
#include "shell/windows/platform.h"

// Keeps pictures of drawn statements in a small hash table and redirects drawing into a new
// picture when no stored one will do. CacheUndrawn copies a stored picture and returns false, or
// returns true with DrawPort set to a fresh map or left alone for direct drawing. After the caller
// has drawn, EndCacheDrawn restores the screen port, stores the map and copies it. The state
// between the two calls sits in file-level variables, so one redirected drawing must end before
// the next begins.
oCacheEntry* TheCache = nullptr;
uint32_t CacheTime = 0;

namespace {

// Insertion stays within five entries of the home, so a lookup of six reaches every stored key.
constexpr int kLookupProbes = 6, kInsertProbes = 5;
constexpr int kDirect = 10000, kNewMap = -1;

// kNewMap tells EndCacheDrawn that a map waits to be stored; kDirect makes it return at once.
int thisentry = kDirect;
Obj** thisobj = nullptr;
oPixMap* thispxmap = nullptr;
oZone thisrect{};
oGraphPort* screenPort = nullptr;
oZone oldVisDrawArea{};

// The mask wraps 127 to 0 and needs kCacheEntries to be a power of two.
int Next(int i) { return (i + 1) & (kCacheEntries - 1); }

bool Purged(const oCacheEntry& e) { return e.map && e.map->isPurged(); }

// Index of the key within n entries of its home, or -1.
int Find(uintptr_t key, int n) {
  // A free entry does not stop the search, since deletions leave gaps in front of keys still
  // stored.
  for (int i = CacheHome(key), k = 0; k < n; ++k, i = Next(i))
    if (TheCache[i].key == key) return i;
  return -1;
}

void Store(int i, uintptr_t key, oPixMap* map) { TheCache[i] = oCacheEntry{CacheTime, key, map}; }

// Puts the protocol back to direct drawing: the screen port current again, the area restored.
void RestoreScreen() {
  if (screenPort) SetDrawPort(screenPort);
  VisDrawArea = oldVisDrawArea;
  screenPort = nullptr;
}

bool HighDensity(oGraphPort* port) {
  const auto* pane = dynamic_cast<const oPane*>(port);
  return pane && pane->window && pane->window->pixelRatio() > 1.0;
}

}  // namespace

int CacheHome(uintptr_t key) {
  uint64_t h = key;
  h ^= h >> 32;  // the whole address counts on 64-bit systems
  // Key 0x1000 gives 0x400 here; adding its upper bits (8) makes 0x408, so the home is 8 instead
  // of 0.
  uint32_t a = static_cast<uint32_t>(h >> 2) + static_cast<uint32_t>(h >> 16);
  a += a >> 7;
  return static_cast<int>(a & (kCacheEntries - 1));
}

int HashLookup(Obj** key) {
  if (!TheCache || !key) return -1;
  const int i = Find(reinterpret_cast<uintptr_t>(key), kLookupProbes);
  if (i < 0) return -1;
  if (Purged(TheCache[i])) {
    DeleteEntry(i);
    return -1;
  }
  // A hit counts as a use. CacheTime moves only on insertion, so hits between two insertions share
  // a stamp.
  TheCache[i].time = CacheTime;
  return i;
}

oPixMap* GetPxMap(Obj** key) {
  const int i = HashLookup(key);
  return i < 0 ? nullptr : TheCache[i].map;
}

oPixMap* TakePxMap(Obj** key) {
  const int i = HashLookup(key);
  if (i < 0) return nullptr;
  oPixMap* map = TheCache[i].map;
  // Overwritten directly, because DeleteEntry would delete the map being handed over.
  TheCache[i] = oCacheEntry{0, 0, nullptr};
  return map;
}

void InsertPxMap(Obj** key, oPixMap* map) {
  if (!TheCache) TheCache = new oCacheEntry[kCacheEntries]();
  ++CacheTime;
  const uintptr_t k = reinterpret_cast<uintptr_t>(key);
  // A key already present is replaced where it is, so one key never has two entries.
  int target = Find(k, kLookupProbes);
  if (target < 0) {
    int victim = CacheHome(k);
    for (int i = CacheHome(k), n = 0; n < kInsertProbes; ++n, i = Next(i)) {
      if (TheCache[i].key == 0) {
        Store(i, k, map);
        return;
      }
      if (Purged(TheCache[i])) {
        target = i;
        break;
      }
      // The signed difference keeps the age order when CacheTime wraps: 0xFFFFFFFF against 2 gives
      // -3, so it is the older.
      if (static_cast<int32_t>(TheCache[i].time - TheCache[victim].time) < 0) victim = i;
    }
    if (target < 0) target = victim;
  }
  // Deletes the map held there, so the new map must not be the one already stored under this key.
  DeleteEntry(target);
  Store(target, k, map);
}

void DeleteEntry(int index) {
  oCacheEntry& e = TheCache[index];
  delete e.map;
  e.map = nullptr;
  e.key = 0;
}

void DePxCache(Obj** key) {
  const int i = HashLookup(key);
  if (i >= 0) DeleteEntry(i);
}

void FlushPixCaches() {
  if (!TheCache) return;
  for (int i = 0; i < kCacheEntries; ++i)
    if (TheCache[i].key) DeleteEntry(i);
}

bool CacheUndrawn(Obj** statement, const oZone* zone, int depth) {
  // Cached pictures have one pixel a point: printing and windows of a higher density draw the
  // statement itself, sharp at their own resolution.
  if (oDoingPrinting || HighDensity(DrawPort)) {
    thisentry = kDirect;
    return true;
  }
  oSectZone(zone, &VisDrawArea, &thisrect);
  if (oPixMap* map = GetPxMap(statement)) {
    // A stored map's zone is relative to the statement's top-left, so the picture still fits after
    // the statement has moved.
    oZone at = map->zone;
    oOffsetZone(&at, tWhere.left, tWhere.top);
    if (at.left <= thisrect.left && at.top <= thisrect.top && at.right >= thisrect.right &&
        at.bottom >= thisrect.bottom) {
      DrawPort->restorePix(at.left, at.top, map);
      return false;
    }
  }
  thisentry = kNewMap;
  thisobj = statement;
  // The new map covers all of the zone within the port, beyond the area now visible, so later
  // repaints of other parts can use it.
  oSectZone(zone, &DrawPort->zone, &thisrect);
  if (oZoneEmpty(thisrect)) {
    thisentry = kDirect;
    return true;
  }
  std::unique_ptr<oPixMap> map(oNewPixMap(&thisrect, oScreenSixteenPoints, depth == 1 ? kPixMapOneBit : kPixMapScreen));
  map->setColors(&DrawPort->fore, &DrawPort->back);
  screenPort = DrawPort;
  oldVisDrawArea = VisDrawArea;
  thispxmap = map.release();
  SetDrawPort(thispxmap);
  thispxmap->eraseZone(&thisrect);
  VisDrawArea = thisrect;
  return true;
}

void EndCacheDrawn() {
  if (thisentry != kNewMap) return;
  thisentry = kDirect;
  oPixMap* map = thispxmap;
  thispxmap = nullptr;
  // Copied first, because RestoreScreen clears screenPort.
  oGraphPort* screen = screenPort;
  RestoreScreen();
  InsertPxMap(thisobj, map);
  screen->restorePix(thisrect.left, thisrect.top, map);
  // Last, since the copy above uses absolute coordinates: with thisrect.left 90 and tWhere.left
  // 100 the origin becomes -10, as CacheUndrawn expects.
  map->setOrigin(thisrect.left - tWhere.left, thisrect.top - tWhere.top);
}

oCachedDrawing::oCachedDrawing(Obj** statement, const oZone* zone, int depth)
    : draw_(CacheUndrawn(statement, zone, depth)), open_(draw_) {}

void oCachedDrawing::finish() {
  if (!open_) return;
  open_ = false;
  EndCacheDrawn();
}

// Acts only when finish was not reached and a map was being filled. The screen port is restored
// before the delete, as DrawPort still points to the map.
oCachedDrawing::~oCachedDrawing() {
  if (!open_ || thisentry != kNewMap) return;
  thisentry = kDirect;
  RestoreScreen();
  delete thispxmap;
  thispxmap = nullptr;
}

// The pixel-map cache of drawn statements and graphs: 128 entries keyed by the statement's handle,
// short linear probing and least-recently-used replacement, and the draw-through-the-cache protocol.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

class oPixMap;

constexpr int kCacheEntries = 128;

struct oCacheEntry {
  uint32_t time;
  uintptr_t key;  // the statement's handle; 0 = free
  oPixMap* map;   // owned
};

extern oCacheEntry* TheCache;  // null until the first insertion
extern uint32_t CacheTime;
// True while drawing for a printer or a picture: nothing is cached.
extern bool oDoingPrinting;

int CacheHome(uintptr_t key);
int HashLookup(Obj** key);
oPixMap* GetPxMap(Obj** key);
// Removes the key's entry and hands its map to the caller.
oPixMap* TakePxMap(Obj** key);
// The cache takes ownership of map; an older map of the key is disposed of.
void InsertPxMap(Obj** key, oPixMap* map);
void DeleteEntry(int index);
void DePxCache(Obj** key);
void FlushPixCaches();

// Starts drawing a statement whose absolute zone is in tWhere: false when its cached picture was
// copied (nothing to draw), true when the caller must draw now and then call EndCacheDrawn.
bool CacheUndrawn(Obj** statement, const oZone* zone, int depth);
void EndCacheDrawn();

// CacheUndrawn ... EndCacheDrawn as a scope: when the drawing leaves by an error, the port and
// the visible area are put back and the half-drawn map is dropped.
class oCachedDrawing {
 public:
  oCachedDrawing(Obj** statement, const oZone* zone, int depth);
  ~oCachedDrawing();
  oCachedDrawing(const oCachedDrawing&) = delete;
  oCachedDrawing& operator=(const oCachedDrawing&) = delete;
  // True when the statement must be drawn now.
  bool mustDraw() const { return draw_; }
  // Ends the drawing (stores and copies the map).
  void finish();

 private:
  bool draw_;
  bool open_;
};

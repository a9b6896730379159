// Grids 'R': one curve per value of a grid variable, at the ticks an axis over its range would
// have; every tenth line (or every power of ten) is major, the others lighter or thinner.
//
// The line table `gch` is a handle of a 32-bit count and that many curve caches (null for a line
// not yet drawn); it starts with 20 entries and holds at most 501 lines.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

struct AxisRangeLoop;

enum : short { kErrTooManyGridLines = 13308 };
constexpr int32_t kMaxGridLines = 501;

// A new grid of vector over the line range, one line per value of the grid range (var = lo .. hi
// or log(var) = lo .. hi) spaced by increment (0: automatic); all owned.
Obj** NewGrid(Obj** vector, Obj** lineRange, Obj** gridRange, Obj** increment);
void ResolveGrid(Obj** grid, int delta);
void PlotGrid(Obj** grid);

// The line table: a new one of n null entries, its count, and entry i.
Obj** NewGridCache(int32_t n);
int32_t GridCacheCount(Obj** gch);
Obj** GridLine(Obj** gch, int32_t i);
// Every line cache present resized to 30 points and invalidated.
void InvalGCache(Obj** gch);
// Grows the table to n + its count entries when it holds no more than n; 13308 beyond 500.
void AllocGridCache(Obj** gch, int32_t n);
// Stores a line cache read from a file in the table's first free entry, growing the table
// (13308 beyond 500 lines).
void AddGridLine(Obj** gch, Obj** cch);
// Disposes of the line caches from index first up to the first null entry.
void TrimBackGrid(Obj** gch, int32_t first);
// Readies the cache of the loop's current line and chooses its colour and style.
void PrepGLine(Obj** grid, Obj** gch, const AxisRangeLoop* loop);
// Whether the loop's current value is a major line (a multiple of ten steps, a power of ten).
bool MajorGridLine(const AxisRangeLoop* loop);
// The service entries: a disposed grid frees its lines; a copy drops the lines it shares.
void diGridCache(Obj** grid);
void duGridCache(Obj** copy);

// The depth-sort entries (depth_sort.h): segment k of line l is (l << 16) | k.
int64_t CountGridElements(Obj** grid);
void FillGridElements(Obj** grid);
void DrawGridElement(Obj** grid, int32_t code);

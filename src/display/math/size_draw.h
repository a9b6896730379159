// The size and draw passes over Obj trees: per-type dispatch, the layout cache, size levels,
// parentheses, collapsed expressions, parentheses and matrix nodes, and the entry points.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"

// Handlers by type character. A type without handlers is laid out and drawn as a marked box.
extern ObjMsgTable<void(Obj**)> SizeMsg;
extern ObjMsgTable<void(Obj**)> DrawMsg;

// Lays out obj at level theSize with parenthesis style tParenStyle; null does nothing.
void SizeObj(Obj** obj);
// Draws obj at here plus its stored left and top (skipped outside VisDrawArea).
void DrawObj(Obj** obj);
void SizeTree(Obj** obj, int level);
// SizeTree for a part a statement's size handler places: its zone keeps the room for its
// parentheses, which the statement's own SizeObj takes off once (SizeTree would take it off a
// second time, leaving a parenthesised expression narrower than its contents).
void SizeStatementPart(Obj** obj, int level);
void DrawTree(Obj** obj);
// tWhere := obj's absolute zone, or (1, 1, -1, -1) when obj or an ancestor has no valid layout.
void SettWhere(Obj** obj);
void OffsetObj(Obj** obj, int32_t dx, int32_t dy);
void SetupUn(Obj** obj);
void SetupBin(Obj** obj);
void SetupTrin(Obj** obj);
void SetupQuad(Obj** obj);
void SetupDraw(Obj** obj);

bool NeedsParens(Obj** parent, Obj** child);
// Width of one of child's parentheses (h / 16 + dFour) when it has them, else 0.
int32_t ExtraParens(Obj** parent, Obj** child);
void UnSizeParens(Obj** parent, Obj** child);
void DrawParens(Obj** parent, Obj** child);
// One side (0 left, 1 right) of a line-drawn parenthesis of style 0 round, 1 square, 2 brace.
void DrawOneScreenParen(const oZone* zone, int side, int style, int32_t axis);
// The dotted row standing for a collapsed expression.
void DrawCollapsed(int32_t y, int32_t x, int32_t width);
// Lays out and paints a whole notebook view; origin is where the main theory's top-left goes.
void DrawMainTheory(Obj** mainTheory, const oPoint* origin);

// Handlers of this file's node types.
void sParen(Obj** obj);
void dParen(Obj** obj);
void sMatrix(Obj** obj);
void dMatrix(Obj** obj);

// A view's layout of a notebook's main theory, cut short to what the view needs: while set, the
// main theory's rows beyond the bound keep no layout (see SizeTheory).
struct TheoryLayoutBound;
struct MainLayoutBound {
  Obj** main = nullptr;
  TheoryLayoutBound* bound = nullptr;
};
extern MainLayoutBound gMainLayoutBound;
// How far a main theory's last layout went: the top of its first row left out, or INT32_MAX when
// it was whole. A layout in part is never taken as cached, so the next layout goes on with it, and
// one without a bound (printing, measuring) completes it.
int32_t LaidOutTo(Obj** main);
void SetLaidOutTo(Obj** main, int32_t bottom);
inline bool PartlyLaidOut(Obj** main) { return LaidOutTo(main) != INT32_MAX; }
// True once for a main theory laid out whole since it was laid out in part: its views' scroll
// ranges, set from estimates, are due to follow.
bool TakeScrollRangesDue(Obj** main);

// Counts handler runs of the size pass (statistics for tests and benchmarks).
extern long SizeHandlerRuns;

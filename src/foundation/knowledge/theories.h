// Containers of statements: theories 'T', main theories 'M' and graphs; placing statements in
// them, New Case, row layout, and the recursion guard of evaluation and knowledge lookups.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/objects/obj.h"

class Notebook;

// Outline levels: 0 top, n deeper, 255 inline (continues the row before it). Levels in use stay
// below kMaxOutlineLevel.
constexpr int kInlineLevel = 255;
constexpr int kMaxOutlineLevel = 249;
// A level read from a file, brought into the range in use (255 stays inline).
int ClampOutlineLevel(int level);

// The first statement slot of a container; fatal "FirstProp" for anything else.
int FirstProp(Obj** container);
// Of two containers: a when b is a or inside a, b when a is inside b, null otherwise.
Obj** LCTheory(Obj** a, Obj** b);
Obj** NewTheory();
// A new assumption 'A' holding expr (the engine's when it is installed).
Obj** NewAssumptionOf(Obj** expr);
Obj** NewMainTheory(Notebook* notebook);

// ---- Outline helpers ----
// The index just after statement i and its outline kids.
int PropAndKids(Obj** container, int i);
// The index just after statement i and the inline statements directly after it.
int PropAndInlaws(Obj** container, int i);
// The first statement of the row holding h; fatal "StartOfRowProp: All inline." when none.
Obj** StartOfRowProp(Obj** h);
// The statements of container and of the containers inside it, in outline order (empty slots left
// out).
std::vector<Obj**> StatementsWithin(Obj** container);

// ---- Placing statements ----
// s at level 0 at the end of theory.
void AppendProp(Obj** s, Obj** theory);
// Where a statement placed after anchor goes (no anchor: after the selection, else the end of
// the main theory). container is null when there is none.
void GetPropInfo(Obj** anchor, Obj*** container, int* index, int* level);
// Places s after anchor; 13136 when there is no container.
void InsertProp(Obj** s, Obj** anchor);
// As InsertProp, but a container without statements takes s after it rather than inside.
void InsertPropAfter(Obj** s, Obj** anchor);
// As InsertProp, one level deeper; as the first statement of an empty case, at its top level.
void InsertGraphProp(Obj** s, Obj** anchor);
// Places a declaration at the top of theory (under a leading comment, at level 1); returns
// whether it is visible (false under a collapsed comment).
bool InsertDeclaration(Obj** decl, Obj** theory);
// Moves s with its outline kids into theory, and the conclusions that depend on them.
void PullOver(Obj** s, Obj** theory);
// The New Case command: wraps the selected statements into a new theory. 13197 when their
// containers are not on one chain, or when the new theory would end up inside itself.
void DoNewCase();

// ---- Display of a container ----
// A layout cut short to what a view needs: the statements whose rows start at or below `bottom`
// (container coordinates) and that come after `through` keep no layout of their own; each such
// row stands in at the average height of the rows laid out (`fallback` when none was). Rows with
// a layout kept from before are placed as they are.
struct TheoryLayoutBound {
  int32_t bottom = 0;
  Obj** through = nullptr;  // a statement that must be laid out; null: none
  int32_t fallback = 0;
  bool cut = false;          // set when statements were left without a layout
  int32_t cutFrom = 0;       // the top of the first row left without one
};
// Lays the statements out in rows from zone's left and top; sets the container's zone, returns the
// width. With a bound, the rows below it are estimated (see TheoryLayoutBound).
int32_t SizeTheory(Obj** container, oZone* zone, TheoryLayoutBound* bound = nullptr);
void DrawTheory(Obj** container);
// Erases the background of area between the container's visible statements.
void EraseTheory(oZone* area, Obj** container);

// ---- Recursion guard ----
// 13175 naming h when the stack is nearly used up; otherwise yields.
void GoDeeper(Obj** h);
// 13175 naming h when the stack is nearly used up, without yielding: the guard of recursive walks
// over trees that files and pasted text can make arbitrarily deep (layout, drawing, text forms).
void StopWhenTooDeep(Obj** h);
template <class T>
T ComeBack(T x) {
  return x;
}

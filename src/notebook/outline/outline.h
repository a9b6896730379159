// Outline commands on the statements of a theory: collapse and expand, exposing hidden objects,
// collapse locks, indent and outdent, and moving a statement with its block.
#pragma once

#include <cstdint>

#include "foundation/interaction/selection.h"

struct oPoint;

constexpr short kErrCollapseNothing = 13321;
constexpr short kErrLockNothing = 13322;
constexpr short kErrMoveLocked = 13323;

// The collapse state CollapseObj sets, and whether expressions are left alone.
extern bool collapseThem;
extern bool ignoreExprs;

// The index of the row after the row holding statement i (the statement count past the end).
int NextPropRow(Obj** theory, int i);
// True when statement i has deeper statements (its block reaches beyond its inline followers).
bool HasOutlineKids(Obj** theory, int i);

// Sets the collapsed bit of obj from collapseThem (statements only when they have kids; locked
// collapses and detached statements are left alone).
void CollapseObj(Obj** obj);
// Collapse or Expand the selection; 13321 without one.
void DoCollapse(bool collapse);
// Collapse All (expressions left alone) or Expand All (expressions opened too).
void DoCollapseAll(bool collapse);
// Toggles the collapse of the selected statements that have kids; true when one changed.
bool DoOutline();
// Opens what hides obj; returns the statement to select (a locked collapse stops the opening).
Obj** ExposeThis(Obj** obj);
Obj** ExposeAndSelectThis(Obj** obj);
// Toggles the collapse lock of the selected collapsed statement (13322 otherwise; 13349 locked).
void DoLockCollapsar();
// Moves statement from with its block: after to's block, as to's child, inline on to's row, or
// before to. 13323 when a block with a locked collapse would be made inline.
void MovePropWithKids(Obj** theory, int from, int to, bool afterBlock, bool asChild, bool inlineMode);
// Indent and outdent the statement holding the entry.
void IndentRight(Sel* entry);
void IndentLeft(Sel* entry);
// The indent step without selection, resizing and change bookkeeping.
void IndentRightRecurse(Sel* entry);
// The outline drag of the selected statements (all of one theory): with release false, shows the
// drop zone under pt (after a statement's block, as its child, on its row); with release true,
// moves the statements there and selects them. False when pt is over no drop zone.
bool TryOutline(oPoint* pt, bool release);

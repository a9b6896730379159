// Tree editing, deep copy and disposal of Obj trees, walks, tidying and the climbing queries.
//
// Every slot operation keeps the two back-links of a child (parent and index) in step with the
// slot that holds it: an object taken out of a slot gets parent null, an object stored into a
// slot gets that parent and index. A parent owns its children; only detached objects are freed.
#pragma once

#include <vector>

#include "foundation/objects/obj.h"

class Notebook;

// ---- Slot operations ----
// Stores ch (may be null) in slot i (0 <= i < count). The old occupant is detached and disposed
// of; ch is first detached from any parent it still has.
void SetObj(Obj** h, int i, Obj** ch);
inline void SetObj0(Obj** h, Obj** ch) { SetObj(h, 0, ch); }
inline void SetObj1(Obj** h, Obj** ch) { SetObj(h, 1, ch); }
inline void SetObj2(Obj** h, Obj** ch) { SetObj(h, 2, ch); }
inline void SetObj3(Obj** h, Obj** ch) { SetObj(h, 3, ch); }
inline void SetObj4(Obj** h, Obj** ch) { SetObj(h, 4, ch); }
// Puts ch in h's place in h's parent; h is disposed of. ch may be a descendant of h.
void SetMe(Obj** h, Obj** ch);
// The child in slot i, detached; the slot becomes empty. The caller owns the result.
Obj** TakeObj(Obj** h, int i);
inline Obj** TakeObj0(Obj** h) { return TakeObj(h, 0); }
inline Obj** TakeObj1(Obj** h) { return TakeObj(h, 1); }
inline Obj** TakeObj2(Obj** h) { return TakeObj(h, 2); }
inline Obj** TakeObj3(Obj** h) { return TakeObj(h, 3); }
// The child in slot i, detached, and its slot closed (the later children move down one). The caller
// owns the result.
Obj** RemoveObj(Obj** h, int i);
// h, detached from its parent (whose slot becomes empty).
Obj** TakeMe(Obj** h);
// Puts ch at slot i (0 <= i <= count), shifting the slots from i up by one. The body grows with
// slack (count/2 for 'M', count/4 for 'T', count/8 otherwise) when it must move.
void InsertObj(Obj** h, int i, Obj** ch);
// Disposes of the children in slots from .. to - 1 and closes the gap. Both bounds are clamped to
// 0 .. count; nothing happens when from >= to.
void DeleteObj(Obj** h, int from, int to);
// A copy of operands from .. to - 1 (clamped): a new node of h's type for two or more, a copy of
// the operand itself for one, null for none. h is unchanged.
Obj** ExtrObj(Obj** h, int from, int to);

// ---- Copies and disposal ----
// Per-type copy handlers store a deep copy of h (parent null) in *result.
// Per-type dispose handlers free h (which has no parent) and everything it owns.
extern ObjMsgTable<void(Obj**, Obj***)> DupMsg;
extern ObjMsgTable<void(Obj**)> DispMsg;

// A deep copy with no parent; size-valid and drawn flags clear. Fatal "DupObj" for a null handle
// or a type byte below 32.
Obj** DupObj(Obj** h);
// Frees a detached tree; nothing for null or for an object that still has a parent. Yields while
// it works; an abort asked for meanwhile is raised once the whole tree is freed.
void DisposeObj(Obj** h);
// Frees a detached object without yielding and without raising: for emptied shells and for
// partial results while an error is on its way out (errors of the layers' hooks are dropped).
void DisposeObjSilently(Obj** h);

// The copy and dispose handlers of the foundation's types (see tree_copy.cpp, tree_dispose.cpp).
void duX(Obj** h, Obj*** result);
void duOther(Obj** h, Obj*** result);
void duTheory(Obj** h, Obj*** result);
void duGraph(Obj** h, Obj*** result);
void duPlot(Obj** h, Obj*** result);
void duGrid(Obj** h, Obj*** result);
void duConc(Obj** h, Obj*** result);
void duPict(Obj** h, Obj*** result);
void duComment(Obj** h, Obj*** result);
void diExpr(Obj** h);
void diProp(Obj** h);
void diTheory(Obj** h);
void diGraph(Obj** h);
void diPlotCache(Obj** h);
void diGrid(Obj** h);
void diConclusion(Obj** h);
void diPict(Obj** h);
void diComment(Obj** h);

// Type characters of the expression leaves and of the operator nodes (the matrix included).
inline constexpr char kLeafTypes[] = "'?`inrv";
inline constexpr char kOperatorTypes[] = "!%(-ajp{|/:;<=>[\\]^_cdf)lsx*+$,m";

// Raw words of records whose layout the copy and dispose handlers rely on.
constexpr int kTheoryKnowledgeSlot = 0;   // 'M' 'T' 'G' 'Z': knowledge table
constexpr int kMainTheoryNotebookSlot = 1;  // 'M': the owning Notebook*
constexpr int kGraphContingSlot = 1;      // 'G' 'Z': contingency list handle
constexpr int kGraphDisplayFlagsSlot = 8; // 'G' 'Z': display flags word
constexpr intptr_t kGraphRecomputeImage = intptr_t{1} << 29;
constexpr int kPlotCacheSlot = 0;         // plots: cached-data handle
constexpr int kConclusionContingSlot = 1; // 'A' 'C': contingency list handle, after the expression
constexpr int kConclusionStepsSlot = 2;   // 'A' 'C': first step record
constexpr int kConclusionStateSlot = 3;   // 'A' 'C': error number and flags (ConclusionState)
constexpr int kConclusionSlots = 4;       // 'A' 'C': expression, list, steps, state
// The state word of an assumption or conclusion.
struct ConclusionState {
  uint16_t errorNumber;  // 0, or the message number of the last failed replay
  uint16_t flags;        // kConclusion... bits
};
constexpr uint16_t kConclusionDefinition = 0x8000;  // the statement defines a variable
constexpr uint16_t kConclusionPending = 0x4000;     // replay pending
constexpr uint16_t kConclusionManipulated = 0x2000; // made by a manipulation
inline ConclusionState& StateOf(Obj** s) {
  return *static_cast<ConclusionState*>(static_cast<void*>(&(*s)->slots()[kConclusionStateSlot]));
}
constexpr int kPictureUFOSlot = 0;        // 'P': the embedded object (mUFO*)

// ---- Walks and tidying ----
// Calls pre(h), walks every child (FirstSubObj .. count, read after pre), then calls post(h).
void TravObj(Obj** h, void (*pre)(Obj**), void (*post)(Obj**));
// The replacement of detached h with trivial nodes removed: empty sums and products become 0 and
// 1, one-operand sums and products their operand, - - x becomes x, parentheses their content.
Obj** SmoothObj(Obj** h);
// As SmoothObj, but a sum of two or more operands is simplified and a square root's operand is
// tidied in turn.
Obj** SmoothObj2(Obj** h);
// True for an integer, number text or real leaf, a negation of a coefficient, or a quotient of two.
bool IsCoefficient(Obj** h);

// ---- Climbing queries ----
// True when inner is outer or lies inside it.
bool IsInside(Obj** inner, Obj** outer);
// The root of h's tree: h itself or its farthest ancestor.
Obj** TreeRoot(Obj** h);
// The child indexes from root down to h (root null: h's tree root); empty when h is root or not
// inside it. Two ways compare as the notebook orders what they lead to.
std::vector<int> WayDown(Obj** h, Obj** root = nullptr);
// Where the way leads from root; null when it leads nowhere (or is empty).
Obj** FollowWay(Obj** root, const std::vector<int>& way);
// The nearest of h and its ancestors that is a statement ('A' .. 'Z'); null when none.
Obj** GetObjProp(Obj** h);
// The theory that holds h's statement; outside any statement the current theory of knowledge
// queries, else the active notebook's main theory.
Obj** GetObjTheory(Obj** h);
// The notebook owning h's tree (slot 1 of a main-theory root); null otherwise.
Notebook* GetObjNotebook(Obj** h);

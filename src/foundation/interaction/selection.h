// The selection: entries {object, position} of the active notebook, and taking out and putting
// back the selected part of an object.
//
// The notebook display owns the selection of each notebook and points TheSelection at the active
// one's array when a notebook becomes active; until it does, TheSelection is a headless array of
// its own, so the engine and its tests run without a display. Highlighting goes through the
// display's hook (gDisplayServices.HiliteSel).
#pragma once

#include <cstdint>

#include "foundation/display_services.h"
#include "foundation/objects/obj.h"

// Position codes of an entry.
constexpr uint32_t kSelWhole = 0xFFFFFFFFu;        // -1: the whole object
constexpr uint32_t kSelWholeParens = 0xFFFFFFFEu;  // -2: the whole object with its parentheses
constexpr uint32_t kSelLeftParen = 0xFFFFFFFDu;    // -3: at the left parenthesis
constexpr uint32_t kSelRightParen = 0xFFFFFFFCu;   // -4: at the right parenthesis
// True for the special codes -8 .. -1.
inline bool IsSpecialPosition(uint32_t position) { return position >= 0xFFFFFFF8u; }
inline uint32_t SelRange(int start, int end) {
  return (static_cast<uint32_t>(start) << 16) | static_cast<uint32_t>(end);
}

struct Sel {
  Obj** object;
  uint32_t position;
};

// Most entries; an array holds one more, the ending entry whose object is null.
constexpr int kMaxSel = 250;
constexpr int kSelArraySize = kMaxSel + 1;
constexpr short kErrSelectionFull = 13320;

// The active selection (kSelArraySize entries).
extern Sel* TheSelection;

// Number of entries before the ending one.
int SelCount(const Sel* sel);
// Adds an entry; an entry nested with x (inside it or around it) is removed instead and x is not
// added. 13320 when the selection is full.
void Select(Obj** x, uint32_t position);
inline void SelectStr(Obj** x, int start, int end) { Select(x, SelRange(start, end)); }
// Copies the selection, ending entry included, into buffer (kSelArraySize entries) and empties it;
// the entries after the ending one are left as they were.
void SaveSel(Sel* buffer);
// Empties the selection and refills it from buffer, up to its ending entry.
void RestoreSel(const Sel* buffer);
// Empties the selection.
void ZeroTheSel();
// Removes the first entry whose object is x or lies inside it; returns x.
Obj** Unselect(Obj** x);
// Every entry whose object lies inside s (or is s) becomes {s, whole}.
void SelectWholeIfInside(Obj** s);
void HiliteSel(bool on);

// The statement that encloses the entry's object.
Obj** GetSelProp(const Sel* entry);
// Start and end of an entry's range within n operands or characters.
int GetSelStart(const Sel* entry, int n);
int GetSelEnd(const Sel* entry, int n);
// A matrix cell block {left, top, right, bottom} (right and bottom exclusive) of a position.
struct SelBlock {
  int left, top, right, bottom;
};
SelBlock GetSelMat(Obj** matrix, uint32_t position);

// A new copy of the selected part of x: the whole object, a range of operands as a node of x's
// type (one operand: a copy of it), a matrix block; null for a parenthesis position. A leaf is
// always taken whole. With `check`, factors of a product that an operator factor among them acts
// on must not be left behind (13173).
Obj** ExtrSel(Obj** x, uint32_t position, bool check);
// What results from putting part in place of the selected part of the detached x: a whole
// selection gives part (x is disposed of); an operand range is replaced by part; a matrix block
// is replaced cell by cell from a matrix part of the block's shape (a single cell by any part);
// at a parenthesis position x and part are multiplied.
Obj** InsertSel(Obj** x, uint32_t position, Obj** part);

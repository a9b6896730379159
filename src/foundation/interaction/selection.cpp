// The headless selection array, selection entries, and taking out and putting back selected parts.
#include "foundation/interaction/selection.h"

#include <algorithm>

#include "foundation/objects/constructors.h"
#include "foundation/display_services.h"
#include "foundation/knowledge/operator_reach.h"
#include "foundation/objects/tree.h"

namespace {

// Keeps the selection as an array closed by an entry with a null object, and turns an entry's
// position code into the part of the expression it stands for. Select, Unselect and the save and
// restore pair edit the array that TheSelection points at. ExtrSel copies the selected part out
// and InsertSel puts a new part in its place; both decode positions through GetSelMat for matrices
// and OperandRange for n-ary nodes. InsertSel takes over x and part, so callers go on with its
// result alone.
Sel gHeadlessSelection[kSelArraySize] = {};

void RemoveEntry(Sel* sel, int k) {
  const int n = SelCount(sel);
  // The ending entry moves down too: with 3 entries and k = 1, entries 2 and 3 (the ending one) go
  // to 1 and 2.
  std::copy(sel + k + 1, sel + n + 1, sel + k);
}

bool IsMatrix(Obj** x) { return (*x)->type == 'm'; }

// Operand range of an entry over x's operands, clamped.
void OperandRange(Obj** x, uint32_t position, int* start, int* end) {
  const Sel entry{x, position};
  const int n = (*x)->count;
  *start = std::clamp(GetSelStart(&entry, n), 0, n);
  *end = std::clamp(GetSelEnd(&entry, n), *start, n);
}

Obj** ExtractBlock(Obj** m, const SelBlock& b) {
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  const int right = std::min(b.right, cols), bottom = std::min(b.bottom, rows);
  // A block that is empty, or lies outside the matrix once its far edges are cut to the matrix's
  // size, gives null.
  if (b.left >= right || b.top >= bottom) return nullptr;
  Obj** block = NewMatrix(bottom - b.top, right - b.left);
  for (int r = b.top; r < bottom; ++r)
    for (int c = b.left; c < right; ++c)
      SetObj(block, (r - b.top) * (right - b.left) + (c - b.left), DupObj(SubObj(m, r * cols + c)));
  return block;
}

Obj** ReplaceBlock(Obj** m, const SelBlock& b, Obj** part) {
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  const int right = std::min(b.right, cols), bottom = std::min(b.bottom, rows);
  const int h = bottom - b.top, w = right - b.left;
  if (h == 1 && w == 1 && (*part)->type != 'm') {
    SetObj(m, b.top * cols + b.left, part);
    return m;
  }
  int prows = 0, pcols = 0;
  if ((*part)->type == 'm') GetDimensions(part, &prows, &pcols);
  // A part that is not a matrix still has shape 0 by 0 here, so it cannot fill a block of several
  // cells. The part is disposed of before the error is raised, because the caller has handed it
  // over.
  if (prows != h || pcols != w) {
    DisposeObj(part);
    oError(kErrBadInput);
  }
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) SetObj(m, (b.top + r) * cols + b.left + c, TakeObj(part, r * w + c));
  DisposeObj(part);
  return m;
}

}  // namespace

Sel* TheSelection = gHeadlessSelection;

int SelCount(const Sel* sel) {
  int n = 0;
  while (n < kMaxSel && sel[n].object) ++n;
  return n;
}

void Select(Obj** x, uint32_t position) {
  const int n = SelCount(TheSelection);
  for (int k = 0; k < n; ++k) {
    Obj** o = TheSelection[k].object;
    // Tested both ways round, and an object counts as inside itself, so selecting the same object
    // again takes it out. The search comes before the full check, so this also works on a full
    // selection.
    if (IsInside(o, x) || IsInside(x, o)) {
      RemoveEntry(TheSelection, k);
      return;
    }
  }
  if (n >= kMaxSel) oError(kErrSelectionFull);
  TheSelection[n] = {x, position};
  // At most n is 249 here, so the ending entry lands at 250, the last slot of the array.
  TheSelection[n + 1] = {nullptr, 0};
}

// Only the entries up to the ending one are copied and cleared: nothing reads past it, and a
// replay saves the selection around every conclusion it replays.
void SaveSel(Sel* buffer) {
  const int n = SelCount(TheSelection);
  std::copy(TheSelection, TheSelection + n, buffer);
  buffer[n] = {nullptr, 0};
  // Clears n + 1 entries, so the ending one is covered too; this has to follow the copy.
  std::fill(TheSelection, TheSelection + n + 1, Sel{nullptr, 0});
}

void RestoreSel(const Sel* buffer) {
  const int n = SelCount(buffer);
  std::copy(buffer, buffer + n, TheSelection);
  TheSelection[n] = {nullptr, 0};
}

void ZeroTheSel() { std::fill(TheSelection, TheSelection + kSelArraySize, Sel{nullptr, 0}); }

Obj** Unselect(Obj** x) {
  const int n = SelCount(TheSelection);
  for (int k = 0; k < n; ++k) {
    if (IsInside(TheSelection[k].object, x)) {
      RemoveEntry(TheSelection, k);
      break;
    }
  }
  return x;
}

void SelectWholeIfInside(Obj** s) {
  const int n = SelCount(TheSelection);
  for (int k = 0; k < n; ++k)
    if (IsInside(TheSelection[k].object, s)) TheSelection[k] = {s, kSelWhole};
}

void HiliteSel(bool on) {
  // Without a display the hook is empty and nothing happens.
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(on);
}

Obj** GetSelProp(const Sel* entry) { return GetObjProp(entry->object); }

int GetSelStart(const Sel* entry, int n) {
  switch (static_cast<int32_t>(entry->position)) {
    case -1:
    case -2:
    case -3: return 0;
    case -4: return n;
    // The start is in the upper 16 bits and the end in the low 15: SelRange(2, 5) is 0x00020005
    // and gives 2 and 5. Neither is clamped here; OperandRange does that.
    default: return static_cast<int>(entry->position >> 16);
  }
}

int GetSelEnd(const Sel* entry, int n) {
  switch (static_cast<int32_t>(entry->position)) {
    case -1:
    case -2:
    case -4: return n;
    case -3: return 0;
    default: return static_cast<int>(entry->position & 0x7FFF);
  }
}

SelBlock GetSelMat(Obj** matrix, uint32_t position) {
  int rows = 0, cols = 0;
  GetDimensions(matrix, &rows, &cols);
  switch (static_cast<int32_t>(position)) {
    case -1:
    case -2: return {0, 0, cols, rows};
    case -3: return {0, 0, 0, rows};
    case -4: return {cols, 0, cols, rows};
    default:
      // One byte per edge, from the top: top, left, bottom, right. So 0x01020405 means rows 1 to 4
      // and columns 2 to 5, ends exclusive. The edges are not cut to the matrix here.
      return {static_cast<int>((position >> 16) & 255), static_cast<int>(position >> 24),
              static_cast<int>(position & 255), static_cast<int>((position >> 8) & 255)};
  }
}

Obj** ExtrSel(Obj** x, uint32_t position, bool check) {
  // Tested first, as IsSpecialPosition below also accepts the parenthesis codes and would copy the
  // whole object.
  if (position == kSelLeftParen || position == kSelRightParen) return nullptr;
  if (IsSpecialPosition(position) || IsLeaf(x)) return DupObj(x);
  if (IsMatrix(x)) return ExtractBlock(x, GetSelMat(x, position));
  if (!IsNary(x)) return DupObj(x);
  const Sel entry{x, position};
  if (check) CheckOperatorSplit(x, GetSelStart(&entry, (*x)->count), GetSelEnd(&entry, (*x)->count));
  int start = 0, end = 0;
  OperandRange(x, position, &start, &end);
  return ExtrObj(x, start, end);
}

Obj** InsertSel(Obj** x, uint32_t position, Obj** part) {
  // The side is kept: part goes before x at the left parenthesis and after it at the right one.
  if (position == kSelLeftParen) return nTimes(part, x);
  if (position == kSelRightParen) return nTimes(x, part);
  if (IsSpecialPosition(position) || IsLeaf(x) || (!IsNary(x) && !IsMatrix(x))) {
    DisposeObj(x);
    return part;
  }
  if (IsMatrix(x)) return ReplaceBlock(x, GetSelMat(x, position), part);
  int start = 0, end = 0;
  OperandRange(x, position, &start, &end);
  // Replacing all operands gives part itself, not a node of x's type wrapped around it.
  if (start == 0 && end == (*x)->count) {
    DisposeObj(x);
    return part;
  }
  // Deleting first keeps start valid as the place to insert: with 4 operands and range 1 to 3,
  // operands 1 and 2 go and part enters at 1, between the old operands 0 and 3.
  DeleteObj(x, start, end);
  InsertObj(x, start, part);
  return x;
}

// The keys that move the selection or make statements: line feed and the new-statement codes,
// colon, Select In and Out, Escape to the enclosing stop level, Tab to the next placeholder, and
// the four arrows.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/commands/commands.h"
#include "display/math/display_state.h"
#include "display/math/size_draw.h"
#include "display/input/typing.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/outline/outline.h"
#include "shell/loop/events.h"

namespace {

// Types of an enclosing node at which Escape stops climbing even where no parentheses are needed.
// operators.cpp holds the same string, but there linear notation switches it off.
constexpr char kStopTypes[] = "^_/!%$ajsxp|m)";
constexpr char kLeftInfix[] = "!*+-:;<=>ACDHLORVX[\\]^_acd";
// The test here is the reverse of kLeftInfix: a listed type ends the descent of SelectRightEdge
// with a caret after it, while an unlisted one is entered.
constexpr char kRightBoxes[] = "!$%(/mpsx{|";
// Types whose right edge is that of operand 0 instead of the last operand.
constexpr char kRightFirst[] = "-ACaj";

// The test for zero is needed because strchr also finds the terminating null, so type 0 would
// otherwise belong to every set.
bool In(const char* set, unsigned char t) { return t && std::strchr(set, t); }
// Where Escape stops climbing: at parentheses, and at an exponent, a fraction or another box also
// in linear notation (where an operator typed climbs out of them by precedence instead), so that
// x^2, Escape, +1 goes on after the power.
bool IsEscapeStop(Obj** node, Obj** child) { return NeedsParens(node, child) || In(kStopTypes, TypeOfObj(node)); }
bool IsTextLike(Obj** h) { return In("'n`irv", TypeOfObj(h)); }
bool IsSumOrProduct(Obj** h) { return TypeOfObj(h) == '+' || TypeOfObj(h) == '*'; }
// Slots before FirstSubObj are not operands, so they are subtracted here and skipped by Operand,
// which counts from 0.
int Operands(Obj** h) { return IsLeaf(h) ? 0 : (*h)->count - FirstSubObj(h); }
Obj** Operand(Obj** h, int i) { return SubObj(h, FirstSubObj(h) + i); }

// Climbs parent by parent to one of three ends: below an 'M' node or a theory the child is
// selected whole, at a statement the statement itself, and at a stop level the enclosing node.
// From b in a/b the first parent '/' is a stop type, so the caret lands after the fraction at
// once.
void DoEscape(Obj** obj) {
  if (!Parent(obj)) oError(kErrNoParent);
  Obj** cur = obj;
  for (Obj** up = Parent(cur); up; cur = up, up = Parent(up)) {
    if (TypeOfObj(up) == 'M' || IsTheory(up)) return Select(cur, kSelWhole);
    if (IsProp(up)) return Select(up, kSelWhole);
    if (IsEscapeStop(up, cur)) return Select(up, mShiftModifier ? kSelWholeParens : kSelRightParen);
  }
  // The chain of parents ended without a stop, so cur is now the root of the tree.
  Select(cur, kSelWhole);
}

void SelectFound(Obj** found) {
  if (FromKeyboard && ActiveNotebook) ExposeThis(found);
  Select(found, kSelWhole);
}

// Searches forward for a '?': first behind the selection inside obj, then among the later siblings
// at each level up. At the enclosing statement it starts again from the first operand, and DoColon
// takes over if that finds nothing new.
void DoTab(Obj** obj, uint32_t pos) {
  Obj** cur = obj;
  if (IsSumOrProduct(obj) || TypeOfObj(obj) == 'm') {
    if (!IsSpecialPosition(pos)) {
      Sel e{obj, pos};
      // The search inside a sum starts behind the selected operands: with a selected in a + ? + ?,
      // end is 1 and the first placeholder is found. An end of 0 skips this search and leaves the
      // work to the climb.
      const int end = TypeOfObj(obj) == 'm' ? 0 : GetSelEnd(&e, (*obj)->count);
      if (Obj** found = end > 0 ? nextunk(obj, end) : nullptr) return SelectFound(found);
    }
  }
  // While such a file is read, placeholders found on the way up are passed over, so the choice
  // falls at the statement, counted from its first operand.
  const bool oldFile = ReadingOld100 && !FromKeyboard;
  for (Obj** up = Parent(cur); up; cur = up, up = Parent(up)) {
    // Starting one past cur leaves out the subtree the climb has just come from.
    Obj** found = nextunk(up, IndexIn(cur) + 1);
    if (found && !oldFile) return SelectFound(found);
    if (IsProp(up)) {
      found = nextunk(up, FirstSubObj(up));
      // Coming back to obj itself is no move, so DoColon picks the next operand instead.
      if (found && found != obj) return SelectFound(found);
      return DoColon(obj);
    }
  }
  // No statement encloses obj, so the selection is set again as it was.
  Select(obj, pos);
}

// ---- Arrows ----

bool EdgeOf(Obj** obj, bool left, Obj*** target, uint32_t* pos) {
  return left ? SelectLeftEdge(obj, target, pos) : SelectRightEdge(obj, target, pos);
}

// Entering an object from a caret at one of its sides.
bool EnterFromCaret(Obj** obj, bool fromLeft, Sel* target) {
  const unsigned char t = TypeOfObj(obj);
  // An integral with at least three operands is entered from the left at its second operand, not
  // its first.
  if (fromLeft && t == 'j' && Operands(obj) >= 3) return *target = {Operand(obj, 1), kSelLeftParen}, true;
  const bool boxed = In("(|%$", t);
  // Matrices are left out because HandleMatrixArrow treats the carets beside them.
  const bool parenthesised = Parent(obj) && NeedsParens(Parent(obj), obj) && t != 'm';
  if (!boxed && !parenthesised) return false;
  Obj** inner = boxed ? Operand(obj, 0) : obj;
  if (!inner) return false;
  if (boxed) return EdgeOf(inner, fromLeft, &target->object, &target->position);
  Obj** found = nullptr;
  uint32_t p = 0;
  const bool ok = fromLeft ? SelectLeftEdge(obj, &found, &p) : SelectRightEdge(obj, &found, &p);
  // An edge that is again a caret at obj's own side would leave the key without effect. Returning
  // false lets the later steps of ArrowTarget find a real move.
  if (ok && !(found == obj && (p == kSelLeftParen || p == kSelRightParen))) return *target = {found, p}, true;
  return false;
}

// Moves to the neighbouring operand, climbing through nested sums and products until one has an
// operand on that side. In a + b*c, Left from b finds nothing before it in the product, climbs to
// the sum and takes the right edge of a. The argument at is a caret's operand index when obj is
// itself a sum or product.
bool HandleArrowPlusMult(bool left, Obj** obj, int at, Sel* target) {
  Obj** cur = obj;
  Obj** parent = Parent(cur);
  // A negation inside a sum or product counts as one operand with its content. In a - b, stored as
  // a sum of a and -b, Left from b must look for the neighbour of the '-' node.
  if (parent && TypeOfObj(parent) == '-' && IsSumOrProduct(Parent(parent))) {
    cur = parent;
    parent = Parent(cur);
  }
  while (parent && IsSumOrProduct(parent)) {
    const int i = IndexIn(cur), n = (*parent)->count;
    if (left ? i > 0 : i < n - 1) {
      Obj** next = SubObj(parent, left ? i - 1 : i + 1);
      // A neighbour in parentheses is not entered at once; the caret first stops outside its near
      // parenthesis.
      if (NeedsParens(parent, next)) return *target = {next, left ? kSelRightParen : kSelLeftParen}, true;
      return EdgeOf(next, !left, &target->object, &target->position);
    }
    if (Parent(parent) && NeedsParens(Parent(parent), parent))
      return *target = {parent, left ? kSelLeftParen : kSelRightParen}, true;
    cur = parent;
    parent = Parent(cur);
    if (parent && TypeOfObj(parent) == '-' && IsSumOrProduct(Parent(parent))) {
      cur = parent;
      parent = Parent(cur);
    }
  }
  if (IsSumOrProduct(obj) && at > 0) {
    const int n = (*obj)->count;
    if (!left && at >= n) return false;
    // The caret stands between operands of obj itself. In a + b + c with at 2, Left enters operand
    // 1 at its right edge and Right enters operand 2 at its left edge.
    return EdgeOf(SubObj(obj, left ? at - 1 : at), !left, &target->object, &target->position);
  }
  return false;
}

// ---- Matrices ----

uint32_t Block(int top, int left, int bottom, int right) {
  // One byte for each bound, with top in the highest, so each must stay below 256. Block(0, 1, 2,
  // 1) gives 0x00010201, a caret after the first column of a matrix with two rows.
  return static_cast<uint32_t>(top) << 24 | static_cast<uint32_t>(left) << 16 | static_cast<uint32_t>(bottom) << 8 |
         static_cast<uint32_t>(right);
}

// Arrows on a matrix's cell block or on a caret between its rows or columns, and into a matrix
// from a caret beside it. False when the move leaves the matrix to the general rules.
bool HandleMatrixArrow(int code, Obj** m, uint32_t pos, Sel* target) {
  // For a conditional with a cell block the block belongs to the matrix in its first operand, so
  // the work goes on there and the target names that matrix.
  if (TypeOfObj(m) == '{' && TypeOfObj(Operand(m, 0)) == 'm' && !IsSpecialPosition(pos)) m = Operand(m, 0);
  if (TypeOfObj(m) != 'm' || (*m)->count < 1) return false;
  const bool left = code == 0x6310, right = code == 0x6311, up = code == 0x6312;
  if (pos == kSelLeftParen || pos == kSelRightParen) {
    int rows = 0, cols = 0;
    GetDimensions(m, &rows, &cols);
    if (pos == kSelLeftParen && right) return SelectLeftEdge(SubObj(m, 0), &target->object, &target->position);
    // Cell cols - 1 is the last cell of the top row, so entry from either side is in the first
    // row.
    if (pos == kSelRightParen && left) return SelectRightEdge(SubObj(m, cols - 1), &target->object, &target->position);
    return false;
  }
  if (IsSpecialPosition(pos)) return false;
  int R = 0, C = 0;
  GetDimensions(m, &R, &C);
  const SelBlock b = GetSelMat(m, pos);
  if (b.left == b.right) {  // a caret between columns
    if (left || right) {
      const int c = b.left + (left ? -1 : 1);
      if (c < 0) return *target = {m, kSelLeftParen}, true;
      if (c > C) return *target = {m, kSelRightParen}, true;
      return *target = {m, Block(0, c, R, c)}, true;
    }
    // Up and Down turn a column caret into a row caret. With 2 rows and 3 columns, caret 3 would
    // give row 3 on Up, which becomes 0, and row -1 on Down, which becomes 2.
    int r = up ? b.left : R - b.left;
    if (up && r > R) r = 0;
    if (!up && r < 0) r = R;
    return *target = {m, Block(r, 0, r, C)}, true;
  }
  if (b.top == b.bottom) {  // a caret between rows
    if (left || right) {
      // Kept within the matrix's columns: with more rows than columns the turn could pass C.
      const int c = std::clamp(left ? R - b.top : C - (R - b.top), 0, C);
      return *target = {m, Block(0, c, R, c)}, true;
    }
    const int r = b.top + (up ? -1 : 1);
    // A row caret that passes the top or bottom gives false, so the geometric search looks for
    // something above or below the matrix.
    if (r < 0 || r > R) return false;
    return *target = {m, Block(r, b.left, r, b.right)}, true;
  }
  if (left || right) {
    // A cell block shrinks to one column, keeps its rows and wraps around inside the matrix: with
    // 3 columns, Right from the last one has b.right 3 and goes to column 0. Up and Down do the
    // same with rows.
    int c = left ? b.left - 1 : b.right;
    if (c < 0) c = C - 1;
    if (c >= C) c = 0;
    return *target = {m, Block(b.top, c, b.bottom, c + 1)}, true;
  }
  int r = up ? b.top - 1 : b.bottom;
  if (r < 0) r = R - 1;
  if (r >= R) r = 0;
  return *target = {m, Block(r, b.left, r + 1, b.right)}, true;
}

// The geometric search's move between the cells of a matrix it climbs through from cell from:
// the neighbour, or null; at the edge *leave is set when left and right leave the matrix.
Obj** NeighbourCell(int code, Obj** m, Obj** from, bool* leave) {
  int R = 0, C = 0;
  GetDimensions(m, &R, &C);
  // Cells are stored row by row: with 3 columns, cell 4 is row 1, column 1.
  const int k = IndexIn(from) - FirstSubObj(m), r = k / C, c = k % C;
  int nr = r, nc = c;
  switch (code) {
    case 0x6310: --nc; break;
    case 0x6311: ++nc; break;
    case 0x6312: --nr; break;
    default: ++nr; break;
  }
  *leave = false;
  if (nr >= 0 && nr < R && nc >= 0 && nc < C) return Operand(m, nr * C + nc);
  *leave = (code == 0x6310 || code == 0x6311) && TypeOfObj(Parent(m)) != 'm';
  // For a matrix that is itself a cell of another, *leave stays false, so the search climbs on and
  // tries the outer matrix's cells.
  return nullptr;
}

struct Centre {
  long x, y;
};
Centre CentreOf(Obj** h) {
  // SettWhere leaves its result in the shared tWhere, which the next call overwrites, so the
  // centre is worked out at once.
  SettWhere(h);
  return {(tWhere.left + tWhere.right) / 2, (tWhere.top + tWhere.bottom) / 2};
}

bool Candidate(Obj** c, Obj** from, Obj** selected) {
  if (!c || c == from || c == selected || ((*c)->flags & kObjHidden)) return false;
  if (IsTheory(c) && (*c)->count <= FirstProp(c)) return false;
  return true;
}

// The geometric search: level by level from the selected object's parent.
bool GeometricSearch(int code, Obj** selected, Sel* target) {
  const bool horizontal = code == 0x6310 || code == 0x6311;
  const int sign = code == 0x6310 || code == 0x6312 ? -1 : 1;
  // Positions are compared, so an object without a valid layout cannot be a starting point.
  // Candidates without one are skipped below for the same reason.
  if (!(*selected)->parent || !((*selected)->flags & kObjSizeValid)) return false;
  const Centre ref = CentreOf(selected);
  // Distances are counted in multiples of dOne; the floor of 1 prevents a division by zero.
  const long unit = dOne > 0 ? dOne : 1;
  Obj** from = selected;
  Obj** level = Parent(selected);
  // The loop goes down into a found object as well as up, so a fixed number of rounds guarantees
  // that it ends.
  int guard = 0;
  while (level && ++guard < 10000) {
    Obj** best = nullptr;
    long bestDx = 0, bestDy = 0;
    const bool inMain = TypeOfObj(level) == 'M';
    // The cell rule holds just while climbing out of a cell. When the search has come down into a
    // matrix, from is null and its cells are compared by position like other operands.
    const bool cells = TypeOfObj(level) == 'm' && from && Parent(from) == level;
    if (cells) {
      bool leave = false;
      best = NeighbourCell(code, level, from, &leave);
      if (leave) return *target = {level, code == 0x6310 ? kSelLeftParen : kSelRightParen}, true;
    }
    for (int i = FirstSubObj(level); !cells && i < (*level)->count && !IsLeaf(level); ++i) {
      Obj** c = SubObj(level, i);
      if (!Candidate(c, from, selected) || !((*c)->flags & kObjSizeValid)) continue;
      const Centre cc = CentreOf(c);
      const long dx = (cc.x - ref.x) / unit, dy = (cc.y - ref.y) / unit;
      if (horizontal) {
        // A candidate must lie at least one unit in the direction of the arrow and at most 9 units
        // above or below. A later one replaces the best if it is nearer sideways and no farther
        // off vertically.
        if (dx * sign < 1 || std::labs(dy) > 9) continue;
        if (!best || (std::labs(dx) < std::labs(bestDx) && std::labs(dy) <= std::labs(bestDy))) best = c, bestDx = dx, bestDy = dy;
      } else {
        if (dy * sign <= 3) continue;
        // Under 'M' the vertical distance alone decides. Elsewhere a nearer candidate must also be
        // nearer sideways than the best, or lie farther to the side than up or down.
        const bool closer = std::labs(dy) < std::labs(bestDy) &&
                            (inMain || std::labs(dx) < std::labs(bestDx) || std::labs(dy) < std::labs(dx));
        if (!best || closer) best = c, bestDx = dx, bestDy = dy;
      }
    }
    if (best) {
      const bool left = code == 0x6310;
      if (horizontal && EdgeOf(best, !left, &target->object, &target->position)) return true;
      // SelectLeftEdge has filled in the target here, but it is accepted just for an object
      // without operands; otherwise the search goes down to find the closest part.
      if (!horizontal && SelectLeftEdge(best, &target->object, &target->position) && !Operands(best)) return true;
      if (Operands(best) > 0) {
        // Clearing from makes all children of best eligible, while distances are still measured
        // from the object first selected.
        from = nullptr;
        level = best;
        continue;
      }
      *target = {best, left ? kSelRightParen : kSelLeftParen};
      return true;
    }
    const unsigned char t = TypeOfObj(level);
    if (cells) {
      from = level;
      level = Parent(level);
      continue;
    }
    // Left and Right do not jump out of these boxes; they stop first at the caret on the box's own
    // side.
    if (horizontal && (t == '(' || t == '|')) return *target = {level, sign < 0 ? kSelLeftParen : kSelRightParen}, true;
    if (code == 0x6310 && t == 'j') return *target = {level, kSelLeftParen}, true;
    from = level;
    level = Parent(level);
  }
  return false;
}

}  // namespace

// Text gives its first position and the infix and postfix types descend into their first operand;
// every other type (the boxes among them) takes the caret before it.
bool SelectLeftEdge(Obj** obj, Obj*** target, uint32_t* pos) {
  // A null object or a chain longer than the guard gives false, with *target and *pos untouched.
  for (int guard = 0; obj && guard < 100000; ++guard) {
    const unsigned char t = TypeOfObj(obj);
    if (IsTextLike(obj)) return *target = obj, *pos = SelRange(0, 0), true;
    if (In(kLeftInfix, t) && Operands(obj) > 0 && Operand(obj, 0)) {
      obj = Operand(obj, 0);
      continue;
    }
    return *target = obj, *pos = kSelLeftParen, true;
  }
  return false;
}

bool SelectRightEdge(Obj** obj, Obj*** target, uint32_t* pos) {
  for (int guard = 0; obj && guard < 100000; ++guard) {
    const unsigned char t = TypeOfObj(obj);
    if (IsTextLike(obj)) {
      const int n = StringLikeLength(obj);
      return *target = obj, *pos = SelRange(n, n), true;
    }
    if (!In(kRightBoxes, t) && Operands(obj) > 0) {
      // In x^2 the descent goes to the last operand and puts the caret after the 2, whereas a/b is
      // a box and takes the caret after the whole fraction. An empty operand slot also ends the
      // descent at obj.
      Obj** next = In(kRightFirst, t) ? Operand(obj, 0) : Operand(obj, Operands(obj) - 1);
      if (next) {
        obj = next;
        continue;
      }
    }
    return *target = obj, *pos = kSelRightParen, true;
  }
  return false;
}

// The steps run from the most local move to the most general, and the first that succeeds decides.
// A failed step may already have written to *target, so on false the caller must not use it.
bool ArrowTarget(int code, const Sel* entry, Sel* target) {
  Obj** obj = entry->object;
  const uint32_t pos = entry->position;
  const bool left = code == 0x6310, right = code == 0x6311, horizontal = left || right;
  *target = *entry;
  // 1. Edges.
  if (pos == kSelWhole || pos == kSelWholeParens) {
    if (left) return SelectLeftEdge(obj, &target->object, &target->position);
    if (right) return SelectRightEdge(obj, &target->object, &target->position);
  }
  if (pos == kSelLeftParen && right && EnterFromCaret(obj, true, target)) return true;
  if (pos == kSelRightParen && left && EnterFromCaret(obj, false, target)) return true;
  // 2. Ranges and text.
  int at = pos == kSelLeftParen ? 0 : -1;
  // Matrix and conditional positions pack a cell block, so they must not be split into start and
  // end here.
  if (!IsSpecialPosition(pos) && TypeOfObj(obj) != 'm' && TypeOfObj(obj) != '{') {
    const int n = IsSumOrProduct(obj) ? (*obj)->count : StringLikeLength(obj);
    const int start = static_cast<int>(pos >> 16), end = static_cast<int>(pos & 0x7FFF);
    if (start != end) {
      // A selected range collapses to its end on Right and to its start on the other arrows. Up
      // and Down then go on to the geometric search.
      const int to = right ? end : start;
      *target = {obj, SelRange(to, to)};
      if (horizontal) return true;
      at = to;
    } else {
      at = start;
      if (IsTextLike(obj) && left && start > 0) return *target = {obj, SelRange(start - 1, start - 1)}, true;
      if (IsTextLike(obj) && right && start < n) return *target = {obj, SelRange(start + 1, start + 1)}, true;
    }
    // For text the later steps need just the side, so at becomes 0 at the start and the full
    // length elsewhere.
    if (IsTextLike(obj)) at = at <= 0 ? 0 : n;
  }
  if (pos == kSelRightParen) at = IsSumOrProduct(obj) ? (*obj)->count : 1;
  // 3. Matrices and conditionals.
  if (HandleMatrixArrow(code, obj, pos, target)) return true;
  // 4. Sums and products.
  if (horizontal) {
    const bool atLeftEdge = at == 0 || pos == kSelLeftParen;
    const bool atRightEdge = pos == kSelRightParen || (at > 0 && !IsSumOrProduct(obj)) ||
                             (IsSumOrProduct(obj) && at >= (*obj)->count);
    // A move to a neighbour is tried at the outer edge in the arrow's direction, or from a caret
    // between the operands of a sum or product.
    if ((left && atLeftEdge) || (right && atRightEdge) || (IsSumOrProduct(obj) && at > 0)) {
      if (HandleArrowPlusMult(left, obj, IsSumOrProduct(obj) ? at : 0, target)) return true;
    }
  }
  // 5. The geometric search.
  return GeometricSearch(code, obj, target);
}

namespace {

struct NotebookCommandKey {
  int code;
  const char* action;
};
constexpr NotebookCommandKey kNotebookCommandKeys[] = {
    {0x6642, "DoNewComment"}, {0x6643, "DoNewIndepDecl"}, {0x6644, "DoNewRule"},
    {0x6645, "DoNewVarDef"},  {0x7520, "DoNewTable"},
};

}  // namespace

bool IsNotebookCommandKey(int code) {
  for (const NotebookCommandKey& k : kNotebookCommandKeys)
    if (k.code == code) return true;
  return false;
}

bool DoControlChar(int code, Obj** obj, uint32_t pos) {
  switch (code) {
    case 0x0A:
      // In files of these versions a line feed makes no statement; it just sets the given
      // selection again.
      if (FromFile && VersionReadIn > 199) {
        if (obj) Select(obj, pos);
        return true;
      }
      InsAssume(obj, true);
      return true;
    case 0x6641: InsAssume(obj, true); return true;
    default: break;
  }
  // These keys, like the new-statement codes above, are handled before the test for null and so
  // work without a selection.
  for (const NotebookCommandKey& k : kNotebookCommandKeys)
    if (k.code == code) {
      RunCommandAction(k.action);
      return true;
    }
  if (!obj) return false;
  Sel entry{obj, pos};
  switch (code) {
    case ':': DoColon(obj); return true;
    case 0x6300: case 0x6303: SelIn(&entry, code == 0x6303); return true;
    case 0x6301: SelOut(&entry); return true;
    case '`': case 0x6305: DoEscape(obj); return true;
    case 0x09: case 0x6304: DoTab(obj, pos); return true;
    case 0x6310: case 0x6311: case 0x6312: case 0x6313: {
      Sel target;
      // The failed search may have changed target, so the old selection is restored and set again.
      if (!ArrowTarget(code, &entry, &target)) target = entry;
      Select(target.object, target.position);
      if (FromKeyboard && ActiveNotebook) ResizeToBirddog(target.object, target.position, nullptr);
      return true;
    }
    default: return false;
  }
}

// Operators typed at a selection: the node is built where the precedences and the caret put it,
// two-character operators are completed on their placeholder, and closing brackets and the colon
// move on to the next place to type.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "display/input/char_maps.h"
#include "display/commands/commands.h"
#include "display/math/size_draw.h"
#include "display/input/typing.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/precedence.h"
#include "foundation/objects/tree.h"

// DoNewOp sets opType and alternateform from the typed character, and DoPrecedentOp, InsertOp and
// EncloseInOp read them instead of taking arguments. Both must be set before any of those is
// called.
unsigned char opType = 0;
// Its effect depends on the operator: in a sum the new operand is negated, a matrix gets a row
// instead of a column, and an integral gets three operands instead of one.
bool alternateform = false;
// Decides what a minus typed on a whole selection does: when false it negates the selection, when
// true the operator from TypedOperator is kept.
bool gMinusSubtracts = false;

namespace {

constexpr char kStopTypes[] = "^_/!%$ajsxp|m)";
// Operators whose operands the statement writer puts in fields of their own: "(" ... ")" there
// never stands for parentheses of the expression.
constexpr char kFieldTypes[] = "|{xsj)%$lp";

bool InString(const char* set, unsigned char type) { return type && std::strchr(set, type); }
bool IsSumOrProduct(Obj** h) { return TypeOfObj(h) == '+' || TypeOfObj(h) == '*'; }
bool IsParenPosition(uint32_t pos) { return pos == kSelWholeParens || pos == kSelLeftParen || pos == kSelRightParen; }

bool IsStopLevel(Obj** node, Obj** child) {
  // No child means that the climb has not left its starting object, so there is no level to stop
  // at yet.
  if (!child) return false;
  return NeedsParens(node, child) || (!Fortranish && InString(kStopTypes, TypeOfObj(node)));
}

// Whether the statement writer puts parentheses around content at its place.
bool WriterWraps(Obj** parent, Obj** content) {
  if (IsProp(parent) || InString(kFieldTypes, TypeOfObj(parent))) return true;
  const unsigned char type = TypeOfObj(content), parentType = TypeOfObj(parent);
  // Equal precedence counts as wrapped too, and so does a ';' list directly under '/' or 's'.
  return NeedsParens(parent, content) || GetPreced(type) <= GetPreced(parentType) ||
         (type == ';' && (parentType == '/' || parentType == 's'));
}

// '(' nodes made while typed text of a file is read; compared by handle only.
std::unordered_set<Obj**> gReadParens;

// A parenthesis pair of a file that the writer would have written for its content anyway
// stands for no node of its own.
void UnwrapWrittenParens(Obj** paren) {
  // Parent and index are read first because paren no longer holds that place after SetMe.
  Obj** parent = Parent(paren);
  const int index = IndexIn(paren);
  Obj** content = SubObj(paren, 0);
  if (!content || !parent) return;
  SetMe(paren, content);
  // Selections on the removed node move to its content. The list ends at the first empty entry.
  for (int i = 0; i < kMaxSel && TheSelection[i].object; ++i)
    if (TheSelection[i].object == paren) TheSelection[i].object = content;
  // The question can be answered only now that content stands directly under parent. If the writer
  // would add no parentheses there, the pair carried meaning and a new '(' node goes back in.
  if (WriterWraps(parent, content)) return;
  Obj** again = NewTypedNode('(', 1);
  SetObj0(again, TakeObj(parent, index));
  SetObj(parent, index, again);
}

void SelectMatrixCell(Obj** m, int cell) { Select(SubObj(m, cell), kSelWhole); }

// Moves to the next cell of the row or, in the alternate form, to the first cell of the next row.
// At the last column or row the matrix grows first.
void MatrixMove(Obj** m, int cell) {
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  const int r = cell / cols, c = cell % cols;
  if (alternateform ? r < rows - 1 : c < cols - 1) return SelectMatrixCell(m, alternateform ? (r + 1) * cols : cell + 1);
  ForeModify(m);
  Obj** grown = GrowMatrix(m, alternateform);
  // Computed with the old dimensions: in a 2 by 2 matrix, growing from cell 1 selects 0 * 3 + 2 =
  // 2, the new cell of row 0, and a new row starts at cell 4.
  SelectMatrixCell(grown, alternateform ? rows * cols : r * (cols + 1) + cols);
  KChangeObj(grown);
}

// The length against which SelWhence measures a caret: characters for text, operands for sums and
// products, and 1 for everything else.
int TextLength(Obj** h) {
  switch (TypeOfObj(h)) {
    case '\'': case 'n': case 'i': case 'r': case 'v': case '`': return StringLikeLength(h);
    case '+': case '*': return (*h)->count;
    default: return 1;
  }
}

}  // namespace

bool IsStatementType(unsigned char type) { return type >= 'A' && type <= 'Z'; }

// Narrower than IsTextLike in navigation.cpp: the types 'i', 'r' and 'v' have a text length too
// but are not included here.
bool IsTextLeaf(Obj** h) {
  const unsigned char t = TypeOfObj(h);
  return t == '\'' || t == 'n' || t == '`';
}

Obj** GrowMatrix(Obj** m, bool row) {
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  const int newRows = rows + (row ? 1 : 0), newCols = cols + (row ? 0 : 1);
  // Both limits are tested before the body is touched, and the product is taken in 64 bits so that
  // it cannot overflow.
  if (newRows > kMaxMatrixDimension || newCols > kMaxMatrixDimension || int64_t{newRows} * newCols > kMaxOperands)
    oError(kErrTooManyOperands);  // the limits of NewMatrix
  // The body grows in place with slack, as InsertObj's does: a list typed one element at a time
  // then moves O(log n) times instead of leaving a body of every length behind in the chunks.
  const int n = rows * cols, grown = newRows * newCols;
  // The extra slot behind the cells holds the dimensions.
  _ResizeObjHandle(m, kObjHeaderSize + (grown + 1) * kObjSlotSize, (grown / 8) * kObjSlotSize);
  for (int i = n; i < grown; ++i) SubObj(m, i) = nullptr;  // slot n held the dimensions
  for (int from = n - 1; from >= 0; --from) {                // cells move only up: from the end
    // Growing 2 by 2 to 2 by 3 moves cell 3 to 4 and then cell 2 to 3; in the other order cell 2
    // would overwrite cell 3. Slots 2 and 5 end up null for FillPlaceholders.
    const int to = from / cols * newCols + from % cols;
    if (to == from) continue;
    Obj** cell = SubObj(m, from);
    SubObj(m, from) = nullptr;
    SubObj(m, to) = cell;
    if (cell) (*cell)->index = to;
  }
  (*m)->count = grown;
  // Rows go in the upper 16 bits and columns in the lower, so 2 by 3 is 0x00020003.
  SlotWord(m, grown) = static_cast<intptr_t>(static_cast<uint32_t>(newRows) << 16 | static_cast<uint32_t>(newCols));
  // The grown matrix starts over as a new node would: no layout, level or flags of the old one.
  Obj** parent = (*m)->parent;
  // Saved before RenewObj and put back after it, so that the matrix keeps its place in the tree.
  const int index = (*m)->index;
  RenewObj(m);
  (*m)->parent = parent;
  (*m)->index = index;
  FillPlaceholders(m);
  return m;
}

Obj** NewParens(Obj** content) {
  Obj** p = NewTypedNode('(', 1);
  if (content) SetObj0(p, content);
  return p;
}

// Children before their parents, from an explicit stack so that a file's 100,000 nested
// parentheses need no deeper recursion than one.
void UnwrapReadParens(Obj** root, bool every) {
  // Without every, only nodes recorded in gReadParens are unwrapped, so an empty set means there
  // is nothing to do.
  if (!root || IsLeaf(root) || (gReadParens.empty() && !every)) return;
  struct Visit {
    Obj** node;
    int next;  // the child to visit next
  };
  std::vector<Visit> path{{root, FirstSubObj(root)}};
  while (!path.empty()) {
    // A copy, because push_back below may move the vector's elements.
    const Visit at = path.back();
    if (at.next < (*at.node)->count) {
      Obj** child = SubObj(at.node, at.next);
      if (child && !IsLeaf(child)) path.push_back({child, FirstSubObj(child)});
      else ++path.back().next;
      continue;
    }
    path.pop_back();
    // The root has no entry above it and is left as it is, even when it is a '(' node.
    if (path.empty()) break;
    // The children are finished by now, so content already has its final form when the pair is
    // judged. The entry above then moves on by index, which stays right although the slot may hold
    // another node.
    if (TypeOfObj(at.node) == '(' && (every || gReadParens.count(at.node))) UnwrapWrittenParens(at.node);
    ++path.back().next;
  }
}

void ForgetReadParens() { gReadParens.clear(); }

// Makes a node with n empty operands. Types 'p' and 'l' get extra slots behind them: a 'p' with n
// of 2 has 3 slots, the last holding the letter 'p'. Setting count back to n keeps these slots
// from being taken for operands.
Obj** NewTypedNode(unsigned char type, int n) {
  const int words = type == 'p' ? std::max(n, 2) + 1 : type == 'l' ? n + 1 : n;
  Obj** node = NewNary(type, words);
  for (int i = n; i < words; ++i) SlotWord(node, i) = 0;
  if (type == 'p') SlotWord(node, 2) = 'p';
  (*node)->count = n;
  if (type == '(' && FromFile) gReadParens.insert(node);
  return node;
}

void FillPlaceholders(Obj** node) {
  for (int i = FirstSubObj(node); i < (*node)->count; ++i)
    if (!SubObj(node, i)) SetObj(node, i, NewUnk());
}

// Length in characters of the text form, so a caret's range can be checked against it: the integer
// 120 gives 3. A 'v' node takes the name from its declaration and gives 0 if there is none.
int StringLikeLength(Obj** h) {
  char text[64];
  switch (TypeOfObj(h)) {
    case '\'': case 'n': return static_cast<int>(std::strlen(ObjText(h)));
    case '`': return 1;
    case 'i': return std::snprintf(text, sizeof text, "%u", ObjInt(h));
    case 'r': FormatReal(ObjReal(h), text, false, 0); return static_cast<int>(std::strlen(text));
    case 'v': {
      Obj** name = ObjDecl(h) ? SubObj(ObjDecl(h), 0) : nullptr;
      return name && TypeOfObj(name) == '\'' ? static_cast<int>(std::strlen(ObjText(name))) : 0;
    }
    default: return 0;
  }
}

// Tells where a typed operator goes: -1 before the object, 1 after it, 0 for a selection or a
// caret inside. In abc, range 0 to 0 gives -1, 3 to 3 gives 1, and both 1 to 1 and 0 to 3 give 0.
int SelWhence(const Sel* entry) {
  const uint32_t pos = entry->position;
  if (pos == kSelWhole || pos == kSelWholeParens) return 0;
  if (pos == kSelLeftParen) return -1;
  if (pos == kSelRightParen) return 1;
  if (IsSpecialPosition(pos)) return 0;
  Obj** obj = entry->object;
  if (TypeOfObj(obj) == 'm') {
    const SelBlock b = GetSelMat(obj, pos);
    int rows = 0, cols = 0;
    GetDimensions(obj, &rows, &cols);
    if (b.left == b.right && b.left == 0) return -1;
    // A block that reaches the last column counts as after the matrix, whether it is a caret or
    // holds cells.
    return b.right < cols ? 0 : 1;
  }
  const int start = static_cast<int>(pos >> 16), end = static_cast<int>(pos & 0x7FFF);
  if (start == 0 && end <= 0) return -1;
  if (start >= TextLength(obj)) return 1;
  return 0;
}

void DoNewOp(Sel* entry) {
  const unsigned char ch = static_cast<unsigned char>(thechar & 0xFF);
  opType = TypedOperator(ch);
  alternateform = TypedAlternate(ch);
  Obj** obj = entry->object;
  const uint32_t pos = entry->position;
  const int whence = SelWhence(entry);
  bool unary = IsUnaryType(opType) && ch != 0xA2;
  if (ch == '-') {
    const bool whole = pos == kSelWhole || pos == kSelWholeParens;
    const bool minusMakesSum = gMinusSubtracts;
    // Minus is a sign where nothing stands before it to subtract from: on a placeholder or with
    // the caret before the object.
    if (TypeOfObj(obj) == '?' || whence < 0 || (whole && !minusMakesSum)) {
      opType = '-';
      alternateform = false;
      unary = true;
    }
  }
  Obj** parent = Parent(obj);
  if (unary) {
    const bool postfix = opType == '!' || opType == 'a';
    // A typed integral gets its differential; a typed derivative gets the placeholder of its
    // operand after it, and the caret stays in its variable.
    auto attachNode = [&] {
      Obj** node = NewTypedNode(opType, NNewSubObjs(opType));
      FillPlaceholders(node);
      Obj** first = SubObj(node, 0);
      if (opType == 'j') GiveIntegrandItsDifferential(node);
      if (opType == 'p') node = NewBin('*', node, NewUnk());
      AttachLeaf(node, entry, first, kSelWhole);
    };
    if (whence < 0) {
      if (postfix || opType == 'p') return attachNode();
      // The placeholder passed here is not used by a node with one operand; EncloseInOp disposes
      // of it. The caret ends after the object that was enclosed.
      return DoPrecedentOp(entry, NewUnk(), 0, nullptr, kSelRightParen);
    }
    if (whence > 0) {
      if (postfix) return DoPrecedentOp(entry, NewUnk(), 1, nullptr, kSelRightParen);
      return attachNode();
    }
    if (IsSumOrProduct(obj) && !IsSpecialPosition(pos)) {
      const int n = (*obj)->count, start = GetSelStart(entry, n), end = GetSelEnd(entry, n);
      if (start == 0 && end == n) {
        // Negating a whole sum that already stands under a '-' removes that '-' instead of adding
        // a second.
        if (opType == '-' && TypeOfObj(parent) == '-') {
          ForeModify(parent);
          SetMe(parent, obj);
          Select(obj, kSelWhole);
          return KChangeObj(obj);
        }
        return InsertOp(parent, IndexIn(obj), NewUnk(), 1, obj, kSelWhole);
      }
      ForeModify(obj);
      // The selected operands become one operand under the new node: with b + c selected in a + b
      // + c, minus gives a + -(b + c). A bare caret gets a placeholder as the operand.
      Obj** cut = start < end ? ExtrObj(obj, start, end) : NewUnk();
      DeleteObj(obj, start, end);
      Obj** node = NewTypedNode(opType, 1);
      SetObj0(node, cut);
      InsertObj(obj, start, node);
      Select(cut, kSelWhole);
      return KChangeObj(node);
    }
    if (opType == 'p' && TypeOfObj(obj) == '?') return attachNode();
    if (opType == '-' && (TypeOfObj(obj) == '-' || TypeOfObj(parent) == '-')) {
      // Two minus signs cancel, whether the selection is the negation itself or its operand.
      Obj** negation = TypeOfObj(obj) == '-' ? obj : parent;
      Obj** operand = SubObj(negation, 0);
      if (operand) {
        ForeModify(negation);
        SetMe(negation, operand);
        Select(operand, kSelWhole);
        return KChangeObj(operand);
      }
    }
    if (!parent) oError(kErrNoParent);
    EncloseInOp(parent, IndexIn(obj), NewUnk(), 0);
    Select(obj, pos);
    return;
  }
  // Binary operators.
  Obj** p = NewUnk();
  if (whence != 0) return DoPrecedentOp(entry, p, whence > 0 ? 1 : 0, p, kSelWhole);
  if (IsSumOrProduct(obj) && !IsSpecialPosition(pos)) {
    const int n = (*obj)->count, start = GetSelStart(entry, n), end = GetSelEnd(entry, n);
    // A selection is kept together whatever the precedences are: with all of a + b selected, '*'
    // gives (a + b) * ?. InsertOp is therefore called directly, without the climb of
    // DoPrecedentOp.
    if (start < end && start == 0 && end == n) return InsertOp(parent, IndexIn(obj), p, 1, p, kSelWhole);
    if (start < end) {
      ForeModify(obj);
      // Part of a sum is first gathered into a single operand, so that '*' on a + b in a + b + c
      // encloses just that group.
      Obj** group = ExtrObj(obj, start, end);
      DeleteObj(obj, start, end);
      InsertObj(obj, start, group);
      return InsertOp(obj, start, p, 1, p, kSelWhole);
    }
    // A caret between operands applies the operator to the one before it: caret 2 takes operand 1.
    return InsertOp(obj, std::max(0, start - 1), p, 1, p, kSelWhole);
  }
  if (!parent) {
    // p is not in the tree yet, so it must be disposed of before the error.
    DisposeObj(p);
    oError(kErrNoParent);
  }
  // On a placeholder the left operand is still to be typed, so obj stays selected instead of the
  // new p.
  InsertOp(parent, IndexIn(obj), p, 1, TypeOfObj(obj) == '?' ? obj : p, kSelWhole);
}

// Climbs from the caret until the operator binds tighter than the enclosing node, joins one of the
// same kind, or meets a stop level. After b in a + b, '*' takes b alone; after b in a * b, '+'
// passes the product and encloses all of it. The function takes over fresh, which it places or
// disposes of.
void DoPrecedentOp(Sel* entry, Obj** fresh, int after, Obj** selectObj, uint32_t selectPos) {
  const unsigned char q = GetPreced(opType);
  Obj** obj = entry->object;
  Obj** child = nullptr;
  int index = -1;
  Obj** parent = Parent(obj);
  // A caret at an object's parenthesis stands outside the pair, so the search starts at the parent
  // with the object as a closed operand.
  if (parent && !IsProp(parent) && IsParenPosition(entry->position) && NeedsParens(parent, obj) &&
      (Fortranish || !InString(kStopTypes, TypeOfObj(parent)))) {
    index = IndexIn(obj);
    obj = parent;
  }
  while (!IsProp(obj)) {
    const unsigned char p = GetPreced(TypeOfObj(obj));
    const bool extends = q == p && (opType == '*' || opType == '+' || opType == 'm');
    if (index >= 0 && (q > p || extends || IsStopLevel(obj, child)))
      return InsertOp(obj, index, fresh, after, selectObj, selectPos);
    if (!Parent(obj)) {
      DisposeObj(fresh);
      oError(kErrNoParent);
    }
    index = IndexIn(obj);
    child = obj;
    obj = Parent(obj);
  }
  // The climb reached the statement, so everything in its operand at index comes under the new
  // node.
  EncloseInOp(obj, index, fresh, after);
  Select(selectObj ? selectObj : SubObj(obj, index), selectPos);
}

void InsertOp(Obj** parent, int index, Obj** fresh, int after, Obj** selectObj, uint32_t selectPos) {
  // A sum or product takes further operands directly, so a + b + c is one node with three
  // operands. Subtraction is stored as a negated operand: a - ? is the sum of a and -?.
  if (TypeOfObj(parent) == opType && IsSumOrProduct(parent)) {
    ForeModify(parent);
    Obj** operand = opType == '+' && alternateform ? NewUn('-', fresh) : fresh;
    InsertObj(parent, index + after, operand);
    KChangeObj(operand);
    Select(selectObj ? selectObj : operand, selectObj ? selectPos : kSelWhole);
    return;
  }
  if (TypeOfObj(parent) == opType && opType == 'm') {
    // A matrix makes its own placeholders when it grows, so fresh is not needed.
    DisposeObj(fresh);
    return MatrixMove(parent, index);
  }
  EncloseInOp(parent, index, fresh, after);
  Select(selectObj ? selectObj : SubObj(parent, index), selectPos);
}

// Puts a new node in the place of operand index and makes the old operand part of it. ForeModify
// must come before the change and KChangeObj after the node is in place.
void EncloseInOp(Obj** parent, int index, Obj** fresh, int after) {
  Obj** old = SubObj(parent, index);
  ForeModify(old);
  Obj** node;
  int n;
  if (opType == 'm') {
    node = alternateform ? NewMatrix(2, 1) : NewMatrix(1, 2);
    n = 2;
  } else {
    n = opType == 'j' ? (alternateform ? 3 : 1) : opType == '+' ? 2 : NNewSubObjs(opType);
    node = NewTypedNode(opType, n);
  }
  if (opType == '+' && alternateform) fresh = NewUn('-', fresh);
  (*node)->flags |= kObjCollapseWhenLarge;
  old = TakeObj(parent, index);
  // With after set, the old operand comes first and fresh second. Otherwise old goes last and
  // fresh just before it: with three operands old is 2, fresh is 1, and slot 0 is left to
  // FillPlaceholders.
  SetObj(node, after ? 0 : n - 1, old);
  if (n > 1) SetObj(node, after ? 1 : n - 2, fresh);
  else DisposeObj(fresh);
  FillPlaceholders(node);
  if (opType == 'j') GiveIntegrandItsDifferential(node);
  SetObj(parent, index, node);
  ForeModify(node);
  KChangeObj(node);
}

// Completes an operator of two characters when the second is typed on the placeholder made by the
// first: '<' then '=' turns the type into '['. False means that the character is no completion
// here and nothing was changed.
bool SecondCharacter(Sel* entry, int ch) {
  Obj** ph = entry->object;
  Obj** parent = Parent(ph);
  if (!parent) return false;
  const unsigned char t = TypeOfObj(parent);
  unsigned char becomes = 0;
  if (t == '<' && ch == '=') becomes = '[';
  else if (t == '<' && ch == '>') becomes = '\\';
  else if (t == '>' && ch == '=') becomes = ']';
  else if (t == ':' && ch == '.') becomes = ':';
  else if (t == '^' && ch == '*' && IndexIn(ph) == 1) becomes = 'a';
  else if (t == '*' && ch == '*') becomes = '^';
  else if (t == '*' && ch == 0x40) becomes = 'd';
  else if (t == '*' && ch == '#') becomes = 'c';
  if (!becomes) return false;
  const int n = (*parent)->count, i = IndexIn(ph);
  // At the first of several factors there is no factor before the placeholder to use as the left
  // operand.
  if (t == '*' && n > 2 && i == 0) return false;
  ForeModify(parent);
  // The typed '*' replaces the exponent, so the base moves into a one-operand node. No placeholder
  // remains to select, and the caret goes after the node.
  if (becomes == 'a') {
    Obj** node = NewTypedNode('a', 1);
    SetObj0(node, TakeObj0(parent));
    SetMe(parent, node);
    Select(node, kSelRightParen);
    KChangeObj(node);
    return true;
  }
  // In a longer product the type cannot simply be changed, since that would affect all factors.
  // For a * b * ?, a second '*' pairs just b with the placeholder, giving a * b^?, while '#' or
  // 0x40 takes the whole product a * b as left operand.
  if (t == '*' && n > 2) {
    Obj** taken = TakeObj(parent, i);
    if (becomes == '^') {
      Obj** factor = TakeObj(parent, i - 1);
      DeleteObj(parent, i - 1, i + 1);
      InsertObj(parent, i - 1, NewBin('^', factor, taken));
    } else {
      DeleteObj(parent, i, i + 1);
      Obj** holder = Parent(parent);
      const int at = IndexIn(parent);
      Obj** product = TakeObj(holder, at);
      Obj** node = NewBin(becomes, product, taken);
      SetObj(holder, at, node);
      parent = node;
    }
  } else {
    (*parent)->type = becomes;
  }
  Select(ph, kSelWhole);
  KChangeObj(parent);
  return true;
}

// Climbs to the innermost level that has parentheses and puts the caret after them, or after the
// whole content when the statement is reached first.
void DoCloseParen(Sel* entry) {
  Obj** cur = entry->object;
  // A caret already at this object's parenthesis is outside the pair, so the bracket must close
  // the next pair further out.
  if (Parent(cur) && IsParenPosition(entry->position) && NeedsParens(Parent(cur), cur)) cur = Parent(cur);
  Obj** ancestor = Parent(cur);
  while (ancestor && !IsProp(ancestor) && !NeedsParens(ancestor, cur)) {
    cur = ancestor;
    ancestor = Parent(cur);
  }
  if (!ancestor) oError(kErrNoParent);
  // When ReadTypedArguments reports success, the selection is left as it is.
  if (ReadTypedArguments(TypeOfObj(ancestor) == '(' ? ancestor : cur)) return;
  Select(TypeOfObj(ancestor) == ';' ? ancestor : cur, kSelRightParen);
}

// Selects the next operand that is neither empty nor hidden. After the last one, a node that can
// take more operands gets a new placeholder, and others go back to their first operand.
void DoColon(Obj** obj) {
  Obj** parent = obj ? Parent(obj) : nullptr;
  if (!parent) oError(kErrNoParent);
  const int first = FirstSubObj(parent);
  int i = IndexIn(obj) + 1;
  while (i < (*parent)->count && (!SubObj(parent, i) || ((*SubObj(parent, i))->flags & kObjHidden))) ++i;
  if (i >= (*parent)->count) {
    const unsigned char t = TypeOfObj(parent);
    // Leading slots that are not operands are left out of the count, so the limits below count
    // real operands.
    const int n = (*parent)->count - first;
    if ((InString("sj)", t) && n < 3) || (t == 'x' && n <= 3) || IsSumOrProduct(parent)) {
      ForeModify(parent);
      Obj** fresh = NewUnk();
      InsertObj(parent, (*parent)->count, fresh);
      Select(fresh, kSelWhole);
      return KChangeObj(parent);
    }
    i = first;
  }
  Select(SubObj(parent, i), kSelWhole);
}

// Searches depth first, from left to right, and skips hidden subtrees. The argument from limits
// just the top level, so a caller can start behind an operand it has already seen; values below
// the first operand are raised to it.
Obj** nextunk(Obj** obj, int from) {
  if (!obj || ((*obj)->flags & kObjHidden)) return nullptr;
  if (TypeOfObj(obj) == '?') return obj;
  if (IsLeaf(obj)) return nullptr;
  for (int i = std::max(from, FirstSubObj(obj)); i < (*obj)->count; ++i)
    if (Obj** found = nextunk(SubObj(obj, i), 0)) return found;
  return nullptr;
}

// Insertion at a selection entry: leaves, names, wildcards, matrices and the palette's templates,
// typing into names and numbers, deleting placeholders, the selection moves, new statements and
// matrix rows, cell indexes and random numbers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/input/char_maps.h"
#include "display/commands/commands.h"
#include "display/statements/invalidation.h"
#include "display/commands/names_palette.h"
#include "display/statements/comment_view.h"
#include "display/statements/table_view.h"
#include "display/input/typing.h"
#include "engine/commands/calculate.h"
#include "engine/conclusions/conclusions.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/outline.h"
#include "numeric/functions/nonscalar_functions.h"
#include "shell/loop/events.h"

// Turns a key code at a selection entry into an edit of the expression tree. DoSomethingElse sorts
// the codes into templates, names, matrices, characters and commands, and most new nodes go in
// through AttachLeaf; InsStr, BSStr and ExitStr work on the text of a leaf, and BSUnk removes
// placeholders. An edit calls ForeModify before touching the tree, then selects the result and
// reports it with KChangeObj. The key is read from the global thechar, and opType, alternateform
// and gInsertIJ also carry state between calls.
InsertIJOptions gInsertIJ;

namespace {

// One byte of the text field is kept for the terminating zero.
constexpr int kMaxText = kObjTextSize - 1;
constexpr int kPredefDifferential = 16;

bool IsSumOrProduct(Obj** h) { return TypeOfObj(h) == '+' || TypeOfObj(h) == '*'; }
int TextStart(uint32_t pos) { return static_cast<int>(pos >> 16); }
// A text range has its start in the high 16 bits and its end in the low 15: 0x00020005 runs from 2
// to 5. Bit 15 is not part of the end.
int TextEnd(uint32_t pos) { return static_cast<int>(pos & 0x7FFF); }

// Pieces cut from a number stay numbers; those of another leaf type become names.
Obj** NewLeafLike(unsigned char type, const std::string& text) {
  return type == 'n' ? NewNum(text.c_str()) : NewSym(text.c_str());
}

// ---- Templates ----

Obj** Differential() { return NewPredef(kPredefDifferential); }

Obj** DerivativeOf(Obj** var, char style) {
  Obj** d = NewTypedNode('p', 1);
  SetObj0(d, var);
  // The style goes in the words behind the operand, where ArgumentsFit and TemplateOfArguments
  // look for it.
  SlotWord(d, 1) = SlotWord(d, 2) = style;
  return d;
}

Obj** LimitOf(Obj** var, Obj** to, Obj** part, char direction) {
  Obj** l = NewTypedNode('l', 3);
  SetObj0(l, var);
  SetObj1(l, to);
  SetObj2(l, part);
  SlotWord(l, 3) = direction;
  return l;
}

// The template node of code around part; *select is the object the template chooses.
Obj** BuildTemplate(int code, Obj** part, Obj** var, Obj*** select) {
  // The spare placeholder is the default choice. Cases that do not put it in the tree must dispose
  // of it; part and var pass into the new node, except that an unknown code leaves them to the
  // caller.
  Obj** u = NewUnk();
  *select = u;
  switch (code) {
    case 0x4301: return NewBin('/', part, u);
    case 0x4303: return NewBin('$', part, u);
    case 0x4304: *select = part; DisposeObj(u); return NewUn('%', part);
    case 0x4600: {
      Obj** j = NewTypedNode('j', 3);
      SetObj0(j, nTimes(part, Differential(), var));
      SetObj1(j, u);
      SetObj2(j, NewUnk());
      *select = var;
      return j;
    }
    // The bounds are equations in the variable, from -1 to 1, and the variable is chosen so that a
    // wrong guess can be typed over.
    case 0x4608: {
      Obj** e = NewTypedNode(')', 3);
      SetObj0(e, part);
      SetObj1(e, nEqual(var, NewInt(-1)));
      SetObj2(e, nEqual(u, NewInt(1)));
      *select = var;
      return e;
    }
    case 0x4800: *select = var; DisposeObj(u); return NewUn('j', nTimes(part, Differential(), var));
    // Cells run row by row: value and condition of the first case, then value and condition of the
    // second.
    case 0x4801: {
      Obj** m = NewMatrix(2, 2);
      SetObj(m, 0, part);
      SetObj(m, 1, NewBin('<', var, NewInt(0)));
      SetObj(m, 2, u);
      SetObj(m, 3, NewBin(']', NewUnk(), NewInt(0)));
      *select = var;
      return NewUn('{', m);
    }
    case 0x4802: return NewBin(']', part, u);
    case 0x4803: return NewBin('\\', part, u);
    case 0x4804: return NewBin('[', part, u);
    case 0x4805: return NewBin('c', part, u);
    case 0x4806: return NewBin('d', part, u);
    case 0x4808: *select = part; DisposeObj(u); return NewUn('a', part);
    // The derivative operator holds just its variable; the operand follows it as a factor of the
    // same product.
    case 0x4809: case 0x4814:
      *select = var;
      DisposeObj(u);
      return nTimes(DerivativeOf(var, code == 0x4809 ? 'p' : 'd'), part);
    case 0x480A: {
      // The summation operator holds the index, its start and its end; the summand follows it
      // as a factor, as a derivative operator's operand does.
      Obj** s = NewTypedNode('s', 3);
      SetObj0(s, u);
      FillPlaceholders(s);
      return nTimes(s, part);
    }
    case 0x480B: {
      Obj** x = NewTypedNode('x', 4);
      SetObj0(x, part);
      SetObj1(x, u);
      FillPlaceholders(x);
      return x;
    }
    case 0x480C: *select = part; DisposeObj(u); return nNegate(part);
    // Subtraction is a sum with a negated term; the choice is the placeholder inside the negation,
    // so typing leaves the sign alone.
    case 0x480D: return nPlus(part, nNegate(u));
    case 0x480E: case 0x4811: case 0x4812:
      *select = var;
      // A known variable tends to 0 and the spare placeholder is disposed of; with an unknown
      // variable the target is left open as well.
      return LimitOf(var, TypeOfObj(var) == '?' ? u : (DisposeObj(u), NewInt(0)), part,
                     code == 0x480E ? ' ' : code == 0x4811 ? '+' : '-');
    case 0x4810: return NewBin(':', part, u);
    // The selected part is discarded here, so DoTemplate must not select it afterwards.
    case 0x4813: DisposeObj(part); return nTimes(Differential(), u);
    case 0x4815: *select = var; DisposeObj(u); return NewUn('j', nTimes(part, Differential(), var));
    case 0x4816: {
      Obj** j = NewTypedNode('j', 3);
      SetObj0(j, nTimes(part, Differential(), var));
      SetObj1(j, u);
      SetObj2(j, NewUnk());
      *select = var;
      return j;
    }
    default: DisposeObj(u); return nullptr;
  }
}

// Whether a node that a name built (Integral, Diff, Partial, Derivative) takes a one-row list as
// its arguments: the integral 2 (f, x) or 4 (f, x, a, b), the derivatives 2 (f, x).
bool ArgumentsFit(Obj** node, Obj** list) {
  int rows = 0, cols = 0;
  // The list must be the node's sole operand: a node that already has limits or a separate
  // variable is left alone.
  if (TypeOfObj(list) != 'm' || (*node)->count - FirstSubObj(node) != 1) return false;
  GetDimensions(list, &rows, &cols);
  if (rows != 1) return false;
  if (TypeOfObj(node) == 'j') return cols == 2 || cols == 4;
  const intptr_t style = TypeOfObj(node) == 'p' ? SlotWord(node, (*node)->count) : 0;
  return (style == 'p' || style == 'd') && cols == 2;
}

// The template that fitting arguments fill, taking them out of the list: the integral of f dx
// (from a to b), or the derivative of f by x in the node's style.
Obj** TemplateOfArguments(Obj** node, Obj** list) {
  int rows = 0, cols = 0;
  GetDimensions(list, &rows, &cols);
  std::vector<Obj**> args;
  // Taking a cell leaves the numbering of the others unchanged, so the indexes found beforehand
  // stay good. The order is function, variable, then bounds.
  for (int i = 0; i < cols; ++i) args.push_back(TakeObj(list, FirstSubObj(list) + i));
  if (TypeOfObj(node) == 'p') {
    const auto style = static_cast<char>(SlotWord(node, (*node)->count));
    return nTimes(DerivativeOf(args[1], style), args[0]);
  }
  Obj** select = nullptr;
  // Four arguments use the form with limits, whose two placeholders are then replaced: (f, x, 0,
  // 1) gives the integral of f d x from 0 to 1.
  Obj** j = BuildTemplate(args.size() == 2 ? 0x4800 : 0x4600, args[0], args[1], &select);
  if (args.size() == 4) {
    SetObj1(j, args[2]);
    SetObj2(j, args[3]);
  }
  return j;
}

// Must name each code whose BuildTemplate case uses var; a missing one would put a null variable
// in the tree.
bool NeedsVariable(int code) {
  switch (code) {
    case 0x4600: case 0x4608: case 0x4800: case 0x4801: case 0x4809: case 0x4814:
    case 0x480E: case 0x4811: case 0x4812: case 0x4815: case 0x4816: return true;
    default: return false;
  }
}

bool IsLimitTemplate(int code) { return code == 0x480E || code == 0x4811 || code == 0x4812; }

// The variable part names (a copy), or a placeholder when it names none.
Obj** GuessedVariable(Obj** part) {
  // The search runs on a copy with errors caught, so an expression it cannot handle gives a
  // placeholder. The find may lie inside the copy and is therefore duplicated before the copy is
  // disposed of.
  Obj** probe = DupObj(part);
  Obj** found = nullptr;
  oCatchError([&] { found = GetIndepVariable(probe); });
  Obj** var = found ? DupObj(found) : nullptr;
  DisposeObjSilently(probe);
  return var ? var : NewUnk();
}

// Whether h is the differential d, as typed (the name d) or compiled (the predefined operator).
bool IsTypedD(Obj** h) {
  if (TypeOfObj(h) == '\'') return std::strcmp(ObjText(h), "d") == 0;
  return TypeOfObj(h) == 'v' && PredefID(h) == kPredefDifferential;
}

// Whether an integrand already ends in its differential: ... d x, or a last factor d x.
bool EndsInDifferential(Obj** integrand) {
  if (TypeOfObj(integrand) != '*') return false;
  // Two shapes count: a last factor that is itself the product d x, or a flat product with d next
  // to last. In x d x there are 3 factors and index 1 is d.
  const int first = FirstSubObj(integrand), n = (*integrand)->count;
  Obj** last = SubObj(integrand, n - 1);
  if (TypeOfObj(last) == '*' && (*last)->count - FirstSubObj(last) == 2 && IsTypedD(SubObj(last, FirstSubObj(last))))
    return true;
  return n - first >= 2 && IsTypedD(SubObj(integrand, n - 2));
}

bool DoTemplate(Sel* entry, int code) {
  Sel at = *entry;
  Obj** part = ExtrSel(at.object, at.position, false);
  if (!part && IsLeaf(at.object)) {
    part = DupObj(at.object);
    // The copy stands for the whole leaf, so the position is made whole too; otherwise AttachLeaf
    // would multiply the template with the leaf instead of replacing it.
    at.position = kSelWhole;
  }
  if (!part) part = NewUnk();
  Obj** var = nullptr;
  // Holding Shift leaves the variable open instead of guessing it, except for limits, which always
  // guess.
  if (NeedsVariable(code)) var = !mShiftModifier || IsLimitTemplate(code) ? GuessedVariable(part) : NewUnk();
  Obj** select = nullptr;
  const bool partIsPlaceholder = TypeOfObj(part) == '?';
  Obj** node = BuildTemplate(code, part, var, &select);
  if (!node) {
    // An unknown code attached neither piece, so both are released here, and false lets
    // DoSomethingElse try the code's other meanings.
    DisposeObj(part);
    if (var) DisposeObj(var);
    return false;
  }
  // With nothing selected, the operand is the first thing to fill in, before the variable or the
  // second operand. Code 0x4813 has already disposed of it.
  if (partIsPlaceholder && code != 0x4813) select = part;
  AttachLeaf(node, &at, select, kSelWhole);
  return true;
}

// ---- Names of the palette ----

bool DoName(Sel* entry, int code) {
  if ((code & 0xFF00) != 0x5600) return false;
  Obj** decl = NameKeyDeclaration(MainTheory, code & 0xFF);
  // A key from a palette laid out for another notebook: said, and the palette laid out again.
  if (!decl) GetNameFromKeyNum(code, nullptr);
  Obj** name = DupObj(VarDefName(decl));
  // A name of kind 5 is inserted as a call around the selection, with the argument chosen; other
  // names simply take the selection's place.
  if (DeclKind(decl) == 5) {
    Obj** argument = ExtrSel(entry->object, entry->position, false);
    if (!argument) argument = NewUnk();
    Obj** call = NewBin(';', name, argument);
    AttachLeaf(call, entry, argument, kSelWhole);
  } else {
    AttachLeaf(name, entry, name, kSelWhole);
  }
  return true;
}

void MatrixAround(Sel* entry, int rows, int cols) {
  Obj** obj = entry->object;
  Obj** parent = Parent(obj);
  if (!parent || rows < 1 || cols < 1) return Select(obj, entry->position);
  ForeModify(obj);
  // Read while the object is still in its parent; once it has been taken into the matrix, its old
  // slot could not be found.
  const int index = IndexIn(obj);
  Obj** m = NewMatrix(rows, cols);
  const bool wasPlaceholder = TypeOfObj(obj) == '?';
  SetObj(m, 0, TakeObj(parent, index));
  FillPlaceholders(m);
  SetObj(parent, index, m);
  // The caret goes to the first cell still to be filled: cell 0 if a placeholder was wrapped or
  // the matrix has one cell, otherwise cell 1.
  Select(wasPlaceholder || (*m)->count < 2 ? SubObj(m, 0) : SubObj(m, 1), kSelWhole);
  KChangeObj(m);
}

void PredefinedAssumption(Sel* entry, int id) {
  Obj** part = ExtrSel(entry->object, entry->position, false);
  if (!part) part = DupObj(entry->object);
  Obj** s = NewAssum(nFcall(id, part));
  InsertProp(s, GetObjProp(entry->object));
  DeFrockConclusion(s);
  StateOf(s).flags &= static_cast<uint16_t>(~kConclusionDefinition);
  // DoCalculate takes no argument, so the new expression has to be selected first.
  Select(SubObj(s, 0), kSelWhole);
  DoCalculate();
}

// Clarify rebuilds the notebook's derived state; it runs when the preference commands are there.
void Clarify() {
  if (GetCommandAction("DoClarify")) RunCommandAction("DoClarify");
}

void DeclareVariable(const char* name, Obj** theory) {
  // A name the theory already knows is left as it is, so repeated commands add no second
  // declaration.
  if (!theory || NameLookup(theory, name)) return;
  Declare(name, 2, theory);
  Clarify();
}

// A statement after anchor, one outline level deeper when deeper (else at anchor's level); a
// conclusion of source when there is one; never a definition.
Obj** NewKid(Obj** expr, Obj** anchor, Obj** source, bool deeper) {
  Obj** s = NewAssum(expr);
  if (deeper) InsertGraphProp(s, anchor);
  else InsertProp(s, anchor);
  if (source) TxConclusion(s, source);
  StateOf(s).flags &= static_cast<uint16_t>(~kConclusionDefinition);
  Select(s, kSelWhole);
  return s;
}

Obj** PartOperand(Obj** part, int i) {
  // A missing operand becomes a placeholder. Otherwise a copy is returned, which lets the caller
  // dispose of part afterwards.
  if (!part || IsLeaf(part) || (*part)->count - FirstSubObj(part) <= i) return NewUnk();
  return DupObj(SubObj(part, FirstSubObj(part) + i));
}

// 0x8007: the seed of a Newton iteration; 0x8008: the two coordinates of the selected point.
void NewtonStatements(Sel* entry, int code) {
  Obj** statement = GetObjProp(entry->object);
  if (!statement) oError(kErrNoParent);
  Obj** theory = GetObjTheory(statement);
  if (code == 0x8007) {
    DeclareVariable("NewtonSeed", theory);
    DeclareVariable("NewtonVar", theory);
    NewKid(nEqual(NewSym("NewtonSeed"), NewInt(1)), statement, nullptr, true);
    return Clarify();
  }
  DeclareVariable("y", theory);
  Obj** part = ExtrSel(entry->object, entry->position, false);
  if (!part) part = DupObj(entry->object);
  Obj** first = nEqual(NewBin('_', NewSym("y"), NewInt(1)), PartOperand(part, 0));
  Obj** second = nEqual(NewBin('_', NewSym("y"), NewInt(2)), PartOperand(part, 1));
  DisposeObj(part);
  // The first coordinate goes one level below the statement and the second beside it. A selected
  // node with operands 3 and 4 gives y_1 = 3 and y_2 = 4.
  Obj** c1 = NewKid(first, statement, statement, true);
  NewKid(second, c1, c1, false);
  Clarify();
}

bool RunEditCode(Sel* entry, int code) {
  switch (code) {
    case 0x6300: SelIn(entry, false); return true;
    case 0x6303: SelIn(entry, true); return true;
    case 0x6301: SelOut(entry); return true;
    case 0x6302: SelAll(entry->object); return true;
    case 0x6306: SelWhole(entry); return true;
    // The result is passed on, so outside a matrix this key can still reach DoControlChar; 0x6604
    // counts as handled either way.
    case 0x6603: return NewLineNewField(entry);
    case 0x6604: NewLineNewField(entry); return true;
    case 0x6631: IndentLeft(entry); return true;
    case 0x6632: IndentRight(entry); return true;
    case 0x5401: DoInsertIJ(entry); return true;
    case 0x8000: DoInsertRandom(entry); return true;
    case 0x8007: case 0x8008: NewtonStatements(entry, code); return true;
    default: break;
  }
  // Indexed by code minus 0x8001: 0x8001 uses id 38 and 0x8006 uses id 42.
  static constexpr int kIds[] = {38, 37, 36, 33, 34, 42};
  if (code >= 0x8001 && code <= 0x8006) {
    PredefinedAssumption(entry, kIds[code - 0x8001]);
    return true;
  }
  return false;
}

std::string TextOf(Obj** h) { return ObjText(h); }

void SetText(Obj** h, const std::string& text) {
  std::strncpy(ObjText(h), text.c_str(), kObjTextSize - 1);
  // strncpy writes no terminator when the text fills the field, so the last byte is set here;
  // longer text is cut.
  ObjText(h)[kObjTextSize - 1] = 0;
}

// One byte for each edge, so each must stay below 256: top 0, left 1, bottom 2, right 2 gives
// 0x00010202.
uint32_t BlockPosition(int top, int left, int bottom, int right) {
  return static_cast<uint32_t>(top) << 24 | static_cast<uint32_t>(left) << 16 | static_cast<uint32_t>(bottom) << 8 |
         static_cast<uint32_t>(right);
}

// The variable of a derivative typed into its empty slot is one letter: the operand's
// placeholder after the derivative, where the caret goes next; null when ph is no such slot.
Obj** OperandAfterDerivativeVariable(Obj** ph) {
  Obj** p = Parent(ph);
  if (TypeOfObj(ph) != '?' || TypeOfObj(p) != 'p' || IndexIn(ph) != FirstSubObj(p)) return nullptr;
  Obj** product = Parent(p);
  if (TypeOfObj(product) != '*' || IndexIn(p) + 1 >= (*product)->count) return nullptr;
  // Applies only while the operand is still a placeholder: after the variable is typed the caret
  // moves there, but it does not jump to an operand already filled in.
  Obj** next = SubObj(product, IndexIn(p) + 1);
  return TypeOfObj(next) == '?' ? next : nullptr;
}

}  // namespace

void GiveIntegrandItsDifferential(Obj** j) {
  Obj** integrand = SubObj(j, 0);
  if (!integrand || EndsInDifferential(integrand)) return;
  Obj** product = NewTypedNode('*', 3);
  // The variable is guessed while the integrand is still in place; it is taken out last. An
  // integrand x^2 becomes x^2 d x, and a second call finds the differential and adds nothing.
  SetObj2(product, TypeOfObj(integrand) == '?' ? NewUnk() : GuessedVariable(integrand));
  SetObj1(product, Differential());
  SetObj0(product, TakeObj0(j));
  SetObj0(j, product);
}

void ReplaceByUnk(Obj** obj) {
  ForeModify(obj);
  Obj** ph = NewUnk();
  SetMe(obj, ph);
  CleanseSelection();
  Select(ph, kSelWhole);
  KChangeObj(ph);
}

// The survivor is usually an operand of node and takes its place; the remaining operands go with
// node.
void KeepOnly(Obj** node, Obj** survivor, uint32_t pos) {
  ForeModify(node);
  SetMe(node, survivor);
  CleanseSelection();
  Select(survivor, pos);
  KChangeObj(survivor);
}

void DoSomethingElse(Sel* entry) {
  const int code = thechar;
  Obj** obj = entry->object;
  // Codes are tried from specific to general. A template code that DoTemplate refuses goes on to
  // the tests below instead of ending here.
  if (code >= 0x4000 && code <= 0x4FFF && DoTemplate(entry, code)) return;
  if (DoName(entry, code)) return;
  if ((code & 0xFF00) == 0x5500) {
    Obj** w = NewWild(static_cast<char>(code & 0xFF));
    return AttachLeaf(w, entry, w, kSelWhole);
  }
  // The low byte holds the size, rows in the upper four bits and columns in the lower: 0x5223 asks
  // for 2 rows and 3 columns.
  if ((code & 0xFF00) == 0x5200) return MatrixAround(entry, (code >> 4) & 0xF, code & 0xF);
  const int cls = CharClass(code);
  if (cls == kCharSymbolic || cls == kCharNumeric) {
    const char text[2] = {static_cast<char>(code), 0};
    Obj** leaf = cls == kCharSymbolic ? NewSym(text) : NewNum(text);
    Obj** operand = cls == kCharSymbolic ? OperandAfterDerivativeVariable(obj) : nullptr;
    // The caret normally goes behind the single character, so that the next key extends the leaf.
    // After a derivative's variable it moves on to the operand.
    return operand ? AttachLeaf(leaf, entry, operand, kSelWhole) : AttachLeaf(leaf, entry, leaf, SelRange(1, 1));
  }
  if (code == '?') {
    Obj** ph = NewUnk();
    return AttachLeaf(ph, entry, ph, SelRange(0, 1));
  }
  if (cls == kCharOperator) return DoNewOp(entry);
  if (cls == kCharClosing) return DoCloseParen(entry);
  if (RunEditCode(entry, code)) return;
  // A key that nothing handles puts the entry's selection back.
  if (!DoControlChar(code, obj, entry->position)) Select(obj, entry->position);
}

// Replaces a range of terms or factors, replaces the whole object, or multiplies the leaf onto it,
// depending on the position. selectObj must be part of what is inserted, since it is selected
// after the insertion.
void AttachLeaf(Obj** leaf, Sel* entry, Obj** selectObj, uint32_t selectPos) {
  Obj** obj = entry->object;
  const uint32_t pos = entry->position;
  if (IsSumOrProduct(obj) && !IsSpecialPosition(pos)) {
    const int n = (*obj)->count, start = GetSelStart(entry, n), end = GetSelEnd(entry, n);
    ForeModify(obj);
    // When the range covers all operands the node itself is replaced, so no sum or product of one
    // member remains. With a b c and range 1 to 2, only b is exchanged; an empty range just
    // inserts.
    if (start == 0 && end == n && n > 0) {
      SetMe(obj, leaf);
    } else {
      DeleteObj(obj, start, end);
      InsertObj(obj, start, leaf);
    }
    Select(selectObj, selectPos);
    return KChangeObj(leaf);
  }
  // Zero means the object is to be replaced, a positive value puts the leaf after it, a negative
  // one before it.
  const int whence = SelWhence(entry);
  if (whence == 0) {
    ForeModify(obj);
    SetMe(obj, leaf);
    KChangeObj(leaf);
    return Select(selectObj, selectPos);
  }
  // Typing beside an object means multiplication. The operator is handed to DoPrecedentOp in these
  // globals, so they must be set before the call.
  opType = '*';
  alternateform = false;
  DoPrecedentOp(entry, leaf, whence > 0 ? 1 : 0, selectObj, selectPos);
}

void InsStr(Sel* entry) {
  Obj** obj = entry->object;
  uint32_t pos = entry->position;
  const bool inTable = TypeOfObj(GetObjProp(obj)) == 'N';
  // A whole or closed selection is replaced as an object, not edited as text; in a table
  // statement, typing still edits the text.
  if ((IsSpecialPosition(pos) || (pos & kSelClosed)) && !inTable) return DoSomethingElse(entry);
  std::string text = TextOf(obj);
  const int length = static_cast<int>(text.size());
  int start = IsSpecialPosition(pos) ? 0 : std::min(TextStart(pos), length);
  int end = IsSpecialPosition(pos) ? length : std::min(TextEnd(pos), length);
  if (end < start) end = start;
  // Tested before ForeModify, so text that is too long leaves the leaf untouched. With 10
  // characters and 2 of them selected, the new length is 9.
  if (length - (end - start) + 1 > kMaxText) {
    DisplayDeSizeObj(obj);
    Select(obj, kSelWhole);
    ErrorNObj(kErrTextTooLong, obj);
  }
  ForeModify(obj);
  text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), 1, static_cast<char>(thechar));
  SetText(obj, text);
  Select(obj, SelRange(start + 1, start + 1));
  KChangeObj(obj);
}

void BSStr(Sel* entry) {
  Obj** obj = entry->object;
  const uint32_t pos = entry->position;
  std::string text = TextOf(obj);
  const int length = static_cast<int>(text.size());
  int start = GetSelStart(entry, length), end = std::min(GetSelEnd(entry, length), length);
  if (start > end) start = end;
  Obj** parent = Parent(obj);
  const bool tableField = TypeOfObj(parent) == 'N' && IndexIn(obj) == 1;
  // A bare caret is widened by one character, forwards for 0x6116 and backwards for 0x6602 or 8.
  // In "abc" with the caret at 3, backspace removes 2 to 3 and leaves "ab".
  if (start == end) {
    if (thechar == 0x6116) ++end;
    else if (thechar == 0x6602 || thechar == 8) --start;
    else return Select(obj, pos);
  }
  // Backspace in an empty table field acts on the table (its value goes) at once.
  if (tableField && length == 0 && thechar != 0x6116) return TableBS(parent, 0);
  // The widened range went past an end of the text, so nothing is deleted and the leaf is selected
  // whole instead.
  if (start < 0 || end > length) return Select(obj, kSelWhole);
  if (start == 0 && end >= length) {
    if (tableField) return TableBS(parent, length);
    // A leaf is never left with empty text; a placeholder takes its place.
    return ReplaceByUnk(obj);
  }
  ForeModify(obj);
  text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  SetText(obj, text);
  Select(obj, SelRange(start, start));
  KChangeObj(obj);
}

void ExitStr(Sel* entry) {
  Obj** obj = entry->object;
  const uint32_t pos = entry->position;
  if (IsSpecialPosition(pos) || TypeOfObj(obj) == '`') return Select(obj, IsSpecialPosition(pos) ? pos : pos | kSelClosed);
  const std::string text = TextOf(obj);
  const int length = static_cast<int>(text.size());
  const int start = TextStart(pos), end = std::min(TextEnd(pos), length);
  // A range that touches either end of the text is not split off but only marked closed, so the
  // next key acts on the leaf as an object.
  if (start <= 0 || end >= length || start > end) return Select(obj, (pos & ~kSelClosed) | kSelClosed);
  ForeModify(obj);
  const unsigned char type = TypeOfObj(obj);
  // Splits the text into factors: "abcd" with the caret at 2 becomes ab cd with the caret before
  // cd, and with 1 to 3 selected it becomes a bc d with bc selected.
  Obj** product = NewNary('*', 0);
  InsertObj(product, 0, NewLeafLike(type, text.substr(0, static_cast<size_t>(start))));
  Obj** chosen;
  if (start == end) {
    chosen = NewLeafLike(type, text.substr(static_cast<size_t>(start)));
    InsertObj(product, 1, chosen);
  } else {
    chosen = NewLeafLike(type, text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    InsertObj(product, 1, chosen);
    InsertObj(product, 2, NewLeafLike(type, text.substr(static_cast<size_t>(end))));
  }
  SetMe(obj, product);
  CleanseSelection();
  Select(chosen, start == end ? SelRange(0, 0) : kSelWhole);
  KChangeObj(product);
}

void BSUnk(Sel* entry) {
  if (WentAway(entry)) return;
  Obj** ph = entry->object;
  Obj** parent = Parent(ph);
  if (!parent) return;
  const unsigned char t = TypeOfObj(parent);
  const int i = IndexIn(ph), n = (*parent)->count - FirstSubObj(parent);
  if (IsProp(parent)) return Select(parent, kSelWhole);
  if (IsSumOrProduct(parent)) {
    if (n > 2) {
      ForeModify(parent);
      DeleteObj(parent, i, i + 1);
      CleanseSelection();
      Select(parent, SelRange(i, i));
      return KChangeObj(parent);
    }
    // Of two operands the other one replaces the node; 1 - i turns index 0 into 1 and back.
    return KeepOnly(parent, SubObj(parent, 1 - i), kSelWhole);
  }
  if (t == 'm') {
    int rows = 0, cols = 0;
    GetDimensions(parent, &rows, &cols);
    if (rows * cols == 2) return KeepOnly(parent, SubObj(parent, 1 - i), kSelWhole);
    // Removing one cell would break the rectangle, so its column is selected instead. In 2 rows of
    // 3, cell 4 selects column 1 over both rows.
    if (rows > 1 && cols > 1) return Select(parent, BlockPosition(0, i % cols, rows, i % cols + 1));
    ForeModify(parent);
    Obj** smaller = rows == 1 ? NewMatrix(1, cols - 1) : NewMatrix(rows - 1, 1);
    for (int k = 0, j = 0; k < rows * cols; ++k)
      if (k != i) SetObj(smaller, j++, TakeObj(parent, k));
    SetMe(parent, smaller);
    CleanseSelection();
    // The selection is an empty block where the cell was; MatrixKey takes such a gap as the place
    // for a new row or column.
    Select(smaller, rows == 1 ? BlockPosition(0, i, 1, i) : BlockPosition(i, 0, i, 1));
    return KChangeObj(smaller);
  }
  const bool limits = (std::strchr("jsx", t) && n >= 3) || (t == ')' && n == 3);
  // Just the limits can be dropped this way. The first operand is the body and is handled by the
  // cases below.
  if (limits && i > FirstSubObj(parent)) {
    ForeModify(parent);
    DeleteObj(parent, i, i + 1);
    CleanseSelection();
    Select(SubObj(parent, (*parent)->count - 1), kSelRightParen);
    return KChangeObj(parent);
  }
  if (n == 1) return KeepOnly(parent, ph, kSelWhole);
  // Mirrors the index within the two operands: with the first at 1, a placeholder at 2 gives 1 and
  // one at 1 gives 2.
  if (n == 2) return KeepOnly(parent, SubObj(parent, FirstSubObj(parent) + 1 - (i - FirstSubObj(parent))), kSelWhole);
  Select(parent, kSelWhole);
}

void SelIn(Sel* entry, bool firstOnly) {
  Obj** obj = entry->object;
  const uint32_t pos = entry->position;
  if (ActiveNotebook && FromKeyboard) ExposeThis(obj);
  if (TypeOfObj(obj) == 'Q') return SelectInComment(obj);
  if (IsLeaf(obj) || (*obj)->count <= FirstSubObj(obj)) return Select(obj, pos);
  int from = FirstSubObj(obj), to = (*obj)->count;
  std::vector<int> cells;
  // A matrix block is turned into cell numbers row by row; other objects use a run of operand
  // numbers. Both then go through the same loop.
  if (TypeOfObj(obj) == 'm' && !IsSpecialPosition(pos)) {
    const SelBlock b = GetSelMat(obj, pos);
    int rows = 0, cols = 0;
    GetDimensions(obj, &rows, &cols);
    for (int r = b.top; r < b.bottom; ++r)
      for (int c = b.left; c < b.right; ++c) cells.push_back(r * cols + c);
  } else {
    if (IsSumOrProduct(obj) && !IsSpecialPosition(pos)) {
      from = GetSelStart(entry, to);
      to = GetSelEnd(entry, to);
    } else if (pos == kSelLeftParen || pos == kSelRightParen) {
      // A caret beside a parenthesis covers no operands, so the list stays empty and the old
      // selection is put back at the end.
      to = from;
    }
    for (int k = from; k < to; ++k) cells.push_back(k);
  }
  int taken = 0;
  for (int k : cells) {
    Obj** part = SubObj(obj, k);
    if (!part || ((*part)->flags & kObjHidden)) continue;
    while (TypeOfObj(part) == '(' && SubObj(part, 0)) part = SubObj(part, 0);
    if (IsProp(part) && !IsEquation(part)) continue;
    // Select adds an entry each time, so several parts end up selected together; for an equation
    // statement its expression is selected, not the statement.
    Select(IsEquation(part) ? SubObj(part, 0) : part, kSelWhole);
    ++taken;
    if (firstOnly) break;
  }
  // A selected statement also takes in the equations below it in the outline, up to the end that
  // PropAndKids gives.
  if (IsProp(obj) && Parent(obj) && !firstOnly) {
    Obj** container = Parent(obj);
    const int end = PropAndKids(container, IndexIn(obj));
    for (int k = IndexIn(obj) + 1; k < end; ++k) {
      Obj** s = SubObj(container, k);
      if (IsEquation(s) && !((*s)->flags & kObjHidden)) Select(SubObj(s, 0), kSelWhole), ++taken;
    }
  }
  if (!taken) Select(obj, pos);
}

void SelOut(Sel* entry) {
  Obj** obj = entry->object;
  const uint32_t pos = entry->position;
  bool whole = pos == kSelWhole || pos == kSelWholeParens;
  if (!whole && !IsSpecialPosition(pos)) {
    const int n = IsSumOrProduct(obj) ? (*obj)->count : StringLikeLength(obj);
    // A range over the entire text or all operands counts as whole: in "abc", 1 to 2 first grows
    // to the name, while 0 to 3 goes straight to the parent. Empty text does not count.
    whole = (n > 0 || IsSumOrProduct(obj)) && GetSelStart(entry, n) == 0 && GetSelEnd(entry, n) >= n && n > 0;
  }
  Obj** target = obj;
  if (whole && Parent(obj) && TypeOfObj(Parent(obj)) != 'M') target = Parent(obj);
  // Parentheses are passed over, so one step outwards leads to the expression around them.
  if (TypeOfObj(target) == '(' && Parent(target)) target = Parent(target);
  Select(target, kSelWholeParens);
}

void SelAll(Obj** obj) {
  Obj** s = GetObjProp(obj);
  if (!s) return;
  // Cleared first, because Select adds to the selection and parts of the statement may already be
  // in it.
  Unselect(s);
  Select(s, kSelWhole);
}

void SelWhole(Sel* entry) {
  // Climbs from the selected object to the nearest relation or statement, the object itself
  // included; with neither above it, nothing is selected.
  Obj** h = entry->object;
  while (h && !IsProp(h) && !std::strchr("<=>[]", TypeOfObj(h))) h = Parent(h);
  if (h) Select(h, kSelWhole);
}

bool NewLineNewField(Sel* entry) {
  Obj** m = TypeOfObj(entry->object) == 'm' ? entry->object : Parent(entry->object);
  if (!m || TypeOfObj(m) != 'm') return false;
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  ForeModify(m);
  const bool column = thechar == 0x6604;
  Obj** grown = GrowMatrix(m, !column);
  // A new column selects its bottom cell, a new row its first: 2 rows of 3 give cell 7 of the 2 by
  // 4 matrix, or cell 6 of the 3 by 3.
  Select(SubObj(grown, column ? rows * (cols + 1) - 1 : rows * cols), kSelWhole);
  KChangeObj(grown);
  return true;
}

bool MatrixKey(Sel* entry) {
  Obj** m = entry->object;
  const int cls = CharClass(thechar);
  if (cls != kCharOperator && cls != kCharSymbolic && cls != kCharNumeric) return false;
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  SelBlock b = GetSelMat(m, entry->position);
  if (cls == kCharOperator) {
    for (int r = b.top; r < b.bottom; ++r)
      for (int c = b.left; c < b.right; ++c) {
        // An operator is applied to each selected cell separately, as if that cell alone were
        // selected whole.
        Sel cell{SubObj(m, r * cols + c), kSelWhole};
        DoNewOp(&cell);
      }
    return true;
  }
  ForeModify(m);
  // A block without width or height is a gap between cells; typing there first makes a column or a
  // row.
  if (b.left == b.right || b.top == b.bottom) {
    const bool column = b.left == b.right;
    Obj** grown = NewMatrix(rows + (column ? 0 : 1), cols + (column ? 1 : 0));
    const int newCols = cols + (column ? 1 : 0);
    for (int r = 0, k = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c, ++k) {
        // Cells at or beyond the gap move by one. In a 2 by 2 matrix with a new column at 1, cell
        // 3 (row 1, column 1) goes to 1 * 3 + 2 = 5.
        const int nr = !column && r >= b.top ? r + 1 : r, nc = column && c >= b.left ? c + 1 : c;
        SetObj(grown, nr * newCols + nc, TakeObj(m, k));
      }
    FillPlaceholders(grown);
    SetMe(m, grown);
    m = grown;
    cols = newCols;
    // The gap becomes a block covering the new column, over all rows when it had no height, so the
    // loop below fills the new cells.
    if (column) b = {b.left, b.top == b.bottom ? 0 : b.top, b.left + 1, b.top == b.bottom ? rows : b.bottom};
    else b = {b.left, b.top, b.right, b.top + 1};
  }
  const char text[2] = {static_cast<char>(thechar), 0};
  for (int r = b.top; r < b.bottom; ++r)
    for (int c = b.left; c < b.right; ++c) {
      Obj** leaf = cls == kCharSymbolic ? NewSym(text) : NewNum(text);
      SetObj(m, r * cols + c, leaf);
      // Each filled cell gets its own caret, so the next key goes into all of them.
      Select(leaf, SelRange(1, 1));
    }
  KChangeObj(m);
  return true;
}

void InsAssume(Obj** after, bool journal) {
  Obj** anchor = after ? GetObjProp(after) : (TheSelection[0].object ? GetObjProp(TheSelection[0].object) : nullptr);
  // A selected graph or case theory gets its new statement after it; only the main theory itself
  // (or no selection) appends at the notebook's end.
  Obj** container = !anchor || !(*anchor)->parent ? MainTheory : nullptr;
  if (!anchor && !container) oError(kErrNoParent);
  Obj** ph = NewUnk();
  Obj** s = NewAssum(ph);
  // Without a statement to follow, the new one ends the notebook at the top level.
  if (container) AppendProp(s, container);
  else InsertProp(s, anchor);
  // An insertion is saved for undo only when the caller asks for it and the user made it, not
  // while a file is read.
  if (journal && FromKeyboard && !FromFile) UndoSavePropIns(s);
  Unselect(ph);
  Select(ph, kSelWhole);
  KChangeObj(ph);
  if (FromKeyboard && ActiveNotebook) DeDrawNotebook(ActiveNotebook);
  if (!FromFile) ChangeNotebook();
}

void DoInsertIJ(Sel* entry) {
  Obj** obj = entry->object;
  if (!obj) oError(kErrNoCellMatrix);
  int skip = gInsertIJ.depth;
  Obj** cell = obj;
  // cell follows one step behind h, so at a matrix it is the cell that contains the entry, however
  // deeply the entry is nested. gInsertIJ.depth counts the inner matrices to pass over.
  for (Obj** h = Parent(obj); h; cell = h, h = Parent(h)) {
    if (TypeOfObj(h) != 'm') continue;
    if (skip-- > 0) continue;
    int rows = 0, cols = 0;
    GetDimensions(h, &rows, &cols);
    const int k = IndexIn(cell), row = k / cols, col = k % cols;
    // Row and column count from 0. With start 1, row factor 3 and column factor 1, cell 4 of a
    // matrix with 3 columns is row 1, column 1, and gets 1 + 3 + 1 = 5.
    Obj** leaf = NewInt(gInsertIJ.start + row * gInsertIJ.rowFactor + col * gInsertIJ.colFactor);
    return AttachLeaf(leaf, entry, leaf, kSelWhole);
  }
  oError(kErrNoCellMatrix);
}

void DoInsertRandom(Sel* entry) {
  // The number is drawn once and stored as an ordinary real, so the expression keeps no link to
  // the generator.
  const double v = TakeRandomValue();
  Obj** leaf = NewReal(v);
  AttachLeaf(leaf, entry, leaf, kSelWhole);
}

bool ReadTypedArguments(Obj** parens) {
  // A file holds the tree as it was: a list there is a list. Pasted plain text is typed text.
  if (FromFile && !ReadingPastedPlainText()) return false;
  Obj** node = Parent(parens);
  // The parentheses must be the node's first operand and hold something, as when arguments are
  // typed behind a name.
  if (TypeOfObj(parens) != '(' || !node || IndexIn(parens) != FirstSubObj(node) || !(*parens)->count) return false;
  Obj** list = SubObj(parens, 0);
  if (!ArgumentsFit(node, list)) return false;
  // All tests are done by now, because TemplateOfArguments empties the list and there is no way
  // back. The built template then replaces the node, parentheses included.
  ForeModify(node);
  Obj** built = TemplateOfArguments(node, list);
  SetMe(node, built);
  Select(built, kSelRightParen);
  KChangeObj(built);
  return true;
}

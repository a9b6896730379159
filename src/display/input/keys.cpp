// The per-type key handlers (what a key does to a statement, an operator, a sum, a matrix, a
// name, a number or a placeholder), statement deletion, the keystroke table and the typing
// interpreter's installation.
#include "display/input/keys.h"
#include "display/commands/menu_state.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/input/char_maps.h"
#include "display/commands/commands.h"
#include "display/statements/invalidation.h"
#include "display/statements/comment_view.h"
#include "display/commands/keystroke_defaults.h"
#include "display/commands/self_test.h"
#include "display/math/size_draw.h"
#include "display/statements/table_view.h"
#include "display/input/typing.h"
#include "editor/editing/commands.h"
#include "editor/editor_services.h"
#include "engine/conclusions/propagation.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/display_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "notebook/file/notebook.h"
#include "notebook/outline/notebook_commands.h"
#include "notebook/notebook_display_services.h"
#include "notebook/outline/outline.h"
#include "notebook/file/prefs.h"
#include "notebook/file/text_writer.h"
#include "notebook/typing_services.h"
#include "shell/loop/main_loop.h"
#include "shell/neighbour_services.h"

int32_t KeystrokeCommands[2048] = {};
constinit ObjMsgTable<void(Sel*)> KeyMsg("UnKey");

namespace {

constexpr unsigned char kExponentChar = 0x90;

bool IsDeleteCode(int code) { return code == 0x6602 || code == 0x6116 || code == 0x6113; }
bool IsWhole(uint32_t pos) { return pos == kSelWhole || pos == kSelWholeParens; }

void kOther(Sel* e) {
  if (!IsDeleteCode(thechar)) return DoSomethingElse(e);
  if (!WentAway(e)) ReplaceByUnk(e->object);
}

void kNary(Sel* e) {
  if (!IsDeleteCode(thechar)) return DoSomethingElse(e);
  if (WentAway(e)) return;
  Obj** node = e->object;
  const int n = (*node)->count;
  int start = GetSelStart(e, n), end = GetSelEnd(e, n);
  if (start == end && start > 0) --start;
  const bool front = start == 0;
  if (front && end >= n) return ReplaceByUnk(node);
  if (end < 1) return Select(node, kSelWhole);
  if (n - (end - start) > 1) {
    ForeModify(node);
    DeleteObj(node, start, end);
    CleanseSelection();
    Select(node, SelRange(start, start));
    return KChangeObj(node);
  }
  KeepOnly(node, SubObj(node, start > 0 ? 0 : end), front ? kSelLeftParen : kSelRightParen);
}

void kUnk(Sel* e);

// A typed character on a selected statement.
void kProp(Sel* e) {
  Obj** s = e->object;
  const int code = thechar;
  switch (code) {
    case 0x6302: return SelAll(s);
    case 0x6300: case 0x6303: return SelIn(e, code == 0x6303);
    case 0x6301: return SelOut(e);
    case 0x6631: return IndentLeft(e);
    case 0x6632: return IndentRight(e);
    default: break;
  }
  if (IsDeleteCode(code)) return DelProp(e);
  if (DoControlChar(code, s, e->position)) return;
  if (IsEquation(s) && code != ' ') {
    Obj** expr = SubObj(s, 0);
    if (TypeOfObj(expr) != '?') {
      InsAssume(s, true);
      expr = TheSelection[SelCount(TheSelection) - 1].object;
      Unselect(expr);
    }
    Sel at{expr, kSelWhole};
    return kUnk(&at);
  }
  // Typing on a selected comment replaces its text.
  if (TypeOfObj(s) == 'Q' && FromKeyboard) {
    SelectInComment(s);
    return KeyComment(code);
  }
  Select(s, e->position);
}

void kMatrix(Sel* e) {
  Obj** m = e->object;
  int rows = 0, cols = 0;
  GetDimensions(m, &rows, &cols);
  const SelBlock b = GetSelMat(m, e->position);
  const bool all = b.left == 0 && b.top == 0 && b.right == cols && b.bottom == rows;
  if (!IsDeleteCode(thechar)) {
    if (IsSpecialPosition(e->position) || all) return kOther(e);
    if (!MatrixKey(e)) DoSomethingElse(e);
    return;
  }
  if (WentAway(e)) return;
  if (all) return ReplaceByUnk(m);
  const bool columns = b.top == 0 && b.bottom == rows, rowsSel = b.left == 0 && b.right == cols;
  if (columns || rowsSel) {
    int from = columns ? b.left : b.top, to = columns ? b.right : b.bottom;
    if (from == to) {
      if (from == 0) return Select(m, kSelWhole);
      --from;
    }
    const int keepRows = columns ? rows : rows - (to - from), keepCols = columns ? cols - (to - from) : cols;
    if (keepRows == 0 || keepCols == 0) return ReplaceByUnk(m);
    ForeModify(m);
    if (keepRows == 1 && keepCols == 1) {
      for (int k = 0; k < rows * cols; ++k) {
        const int r = k / cols, c = k % cols;
        if (columns ? (c < from || c >= to) : (r < from || r >= to)) return KeepOnly(m, SubObj(m, k), kSelWhole);
      }
    }
    Obj** smaller = NewMatrix(keepRows, keepCols);
    for (int k = 0, j = 0; k < rows * cols; ++k) {
      const int r = k / cols, c = k % cols;
      if (columns ? (c < from || c >= to) : (r < from || r >= to)) SetObj(smaller, j++, TakeObj(m, k));
    }
    SetMe(m, smaller);
    CleanseSelection();
    Select(smaller, columns ? (static_cast<uint32_t>(from) << 16 | static_cast<uint32_t>(keepRows) << 8 | from)
                            : (static_cast<uint32_t>(from) << 24 | static_cast<uint32_t>(from) << 8 | keepCols));
    return KChangeObj(smaller);
  }
  ForeModify(m);
  for (int r = b.top; r < b.bottom; ++r)
    for (int c = b.left; c < b.right; ++c) SetObj(m, r * cols + c, NewUnk());
  Select(m, e->position);
  KChangeObj(m);
}

// The derivative key on the placeholder under an empty d/dx: (d ?)/(?) typed before it gives
// way to the placeholder, so the key builds the derivative there instead of inside the quotient.
constexpr int kDerivativeKey = 0xA4;

void DropEmptyDerivativeQuotient(Sel* e) {
  Obj** ph = e->object;
  Obj** parens = Parent(ph);
  if (TypeOfObj(parens) != '(') return;
  Obj** quotient = Parent(parens);
  if (TypeOfObj(quotient) != '/' || IndexIn(parens) != FirstSubObj(quotient) + 1) return;
  Obj** numerator = SubObj(quotient, FirstSubObj(quotient));
  Obj** derivative = TypeOfObj(numerator) == '(' ? SubObj(numerator, 0) : nullptr;
  if (TypeOfObj(derivative) != 'p') return;
  Obj** operand = SubObj(derivative, FirstSubObj(derivative));
  if (operand && TypeOfObj(operand) != '?') return;
  ForeModify(quotient);
  SetMe(quotient, ph);
  CleanseSelection();
  KChangeObj(ph);
}

void kUnk(Sel* e) {
  Obj** ph = e->object;
  const int code = thechar;
  if (IsDeleteCode(code) || code == 8) return BSUnk(e);
  if (e->position == kSelWhole && code < 0x100 && SecondCharacter(e, code)) return;
  if (code == '.') {
    ForeModify(ph);
    Obj** number = NewNum("0.");
    SetMe(ph, number);
    Select(number, SelRange(2, 2));
    return KChangeObj(number);
  }
  if (code == '?') return Select(ph, SelRange(0, 1));
  if (e->position == SelRange(0, 1)) {
    if (code >= 'a' && code <= 'z') {
      ForeModify(ph);
      Obj** wild = NewWild(static_cast<char>(code));
      SetMe(ph, wild);
      Select(wild, SelRange(1, 1));
      return KChangeObj(wild);
    }
    e->position = kSelRightParen;
  }
  if (code == kDerivativeKey) DropEmptyDerivativeQuotient(e);
  DoSomethingElse(e);
}

void BuildOpFunction(Sel* e, const OpFunction& f) {
  Obj** name = e->object;
  Obj** node;
  if (f.type == 'l') {
    node = NewTypedNode('l', f.count - 1);
    const char sixth = f.name[5];
    SlotWord(node, f.count - 1) = sixth == 'P' ? '+' : sixth == 'N' ? '-' : sixth;
  } else if (f.type == 'p') {
    const bool fraction = std::strcmp(f.name, "DOverDx") == 0 || std::strcmp(f.name, "POverPx") == 0;
    node = NewTypedNode('p', fraction ? 2 : 1);
    const char style = fraction ? (f.name[0] == 'D' ? 'u' : 'v') : std::strcmp(f.name, "Derivative") == 0 ? 'd' : 'p';
    for (int i = (*node)->count; i < 3; ++i) SlotWord(node, i) = style;
    if (fraction) SetObj1(node, NewParens(NewUnk()));
  } else {
    node = NewTypedNode(static_cast<unsigned char>(f.type), f.count);
  }
  FillPlaceholders(node);
  Obj** first = NewUnk();
  SetObj0(node, NewParens(first));
  ForeModify(name);
  SetMe(name, node);
  Select(first, kSelWhole);
  KChangeObj(node);
}

// A hexadecimal name escape being read from a file: the apostrophe stands in the name before the
// caret while the mark and the two digits arrive; the text itself never holds them, so a name
// near the length limit still reads.
struct HexEscape {
  Obj** name = nullptr;
  uint32_t position = 0;
  int digits = -1;  // -1 none; 0, 1 digits read after the mark
  int value = 0;
};
HexEscape gHexEscape;

int HexDigit(int code) {
  if (code >= '0' && code <= '9') return code - '0';
  if (code >= 'A' && code <= 'F') return code - 'A' + 10;
  if (code >= 'a' && code <= 'f') return code - 'a' + 10;
  return -1;
}

bool AfterApostrophe(Obj** obj, uint32_t pos) {
  if (IsSpecialPosition(pos) || (pos & kSelClosed)) return false;
  const int start = static_cast<int>(pos >> 16);
  const char* text = ObjText(obj);
  return start > 0 && start <= static_cast<int>(std::strlen(text)) && text[start - 1] == '\'';
}

// Takes the mark and the digits of a file's hexadecimal escape; true when the code was part of one.
bool ReadHexEscape(Sel* e) {
  const int code = thechar;
  HexEscape& h = gHexEscape;
  if (!FromFile) return h.digits = -1, false;
  if (h.digits >= 0 && h.name == e->object && h.position == e->position) {
    // Two hexadecimal digits, not 00 (a NUL cannot stand in a name): else the file is damaged.
    if (HexDigit(code) < 0) {
      h.digits = -1;
      oError(kErrBadInput);
    }
    h.value = h.value * 16 + HexDigit(code);
    if (++h.digits < 2) return Select(e->object, e->position), true;
    h.digits = -1;
    if (h.value == 0) oError(kErrBadInput);
    const int start = static_cast<int>(e->position >> 16);
    e->position = SelRange(start - 1, start);
    thechar = h.value;
    InsStr(e);
    return true;
  }
  h.digits = -1;
  if (code != kHexNameEscape || !AfterApostrophe(e->object, e->position)) return false;
  h = {e->object, e->position, 0, 0};
  Select(e->object, e->position);
  return true;
}

void kSym(Sel* e) {
  Obj** obj = e->object;
  if (ReadHexEscape(e)) return;
  const int code = thechar;
  const uint32_t pos = e->position;
  // After an apostrophe a letter is an escape; from a file also a Symbol-font character, which the
  // writer uses for the characters that have no escape letter.
  if (code != '\'' && code < 0x100 && (IsSymbolicChar(code) || FromFile) && AfterApostrophe(obj, pos)) {
    const int start = static_cast<int>(pos >> 16), end = static_cast<int>(pos & 0x7FFF);
    const unsigned char c = static_cast<unsigned char>(code);
    unsigned char v = ApostropheToVand(c);
    if (!v && FromFile && c >= 0x80) v = SymbolToVand(c);
    // From a file, an apostrophe followed by a name character that is no escape is a damaged name
    // (what ends the name, a parenthesis or an operator, may follow an apostrophe of the name).
    if (!v && FromFile && (IsSymbolicChar(code) || std::isalnum(c) || c == '.' || c >= 0x80)) oError(kErrBadInput);
    if (v) {
      e->position = SelRange(start - 1, end);
      thechar = v;
      return InsStr(e);
    }
  }
  if (IsSymbolicChar(code)) return InsStr(e);
  if (IsDeleteCode(code)) {
    if (!WentAway(e)) BSStr(e);
    return;
  }
  if (code == ' ') return ExitStr(e);
  const int length = StringLikeLength(obj);
  const bool atEnd = pos == kSelRightParen || (!IsSpecialPosition(pos) && !(pos & kSelClosed) &&
                                               static_cast<int>(pos >> 16) == length && static_cast<int>(pos & 0x7FFF) == length);
  if ((code == '(' || code == '[' || code == '{') && atEnd) {
    Obj** decl = NameLookup(GetObjTheory(obj), ObjText(obj));
    if (decl && DeclKind(decl) == 5 && Parent(obj)) {
      ForeModify(obj);
      Obj** parent = Parent(obj);
      const int index = IndexIn(obj);
      Obj** ph = NewUnk();
      Obj** call = NewBin(';', TakeObj(parent, index), NewParens(ph));
      SetObj(parent, index, call);
      Select(ph, kSelWhole);
      return KChangeObj(call);
    }
    if (const OpFunction* f = FindOpFunction(ObjText(obj)); f && Parent(obj)) return BuildOpFunction(e, *f);
  }
  DoSomethingElse(e);
}

void kVarRef(Sel* e) {
  Obj** ref = e->object;
  Obj** decl = ObjDecl(ref);
  Obj** name = decl ? SubObj(decl, 0) : nullptr;
  if (!name || TypeOfObj(name) != '\'') {
    if (decl) {
      if (ActiveNotebook) ExposeThis(decl);
      Select(decl, kSelWhole);
    }
    ErrorNObj(kErrNoPlainName, decl ? decl : ref);
  }
  DecodeVar(ref);
  kSym(e);
}

void kWild(Sel* e) {
  if (IsDeleteCode(thechar)) {
    if (!WentAway(e)) ReplaceByUnk(e->object);
    return;
  }
  if (thechar == ' ') return ExitStr(e);
  DoSomethingElse(e);
}

// The value cell of a table statement: its slot 1.
bool IsTableValue(Obj** obj) { return TypeOfObj(Parent(obj)) == 'N' && IndexIn(obj) == 1; }

void kNum(Sel* e) {
  Obj** obj = e->object;
  const int code = thechar;
  const uint32_t pos = e->position;
  const char* text = ObjText(obj);
  if (IsNumericChar(code)) return InsStr(e);
  if (IsDeleteCode(code)) {
    if (WentAway(e)) return;
    Obj** parent = Parent(obj);
    const int index = IndexIn(obj);
    BSStr(e);
    Obj** now = parent ? SubObj(parent, index) : nullptr;
    if (TypeOfObj(now) == 'n' && static_cast<unsigned char>(ObjText(now)[0]) == kExponentChar &&
        std::strlen(ObjText(now)) < kObjTextSize - 1) {
      std::memmove(ObjText(now) + 1, ObjText(now), std::strlen(ObjText(now)) + 1);
      ObjText(now)[0] = '1';
    }
    return;
  }
  if (code == '.' && !std::strchr(text, '.')) return InsStr(e);
  const bool closed = !IsSpecialPosition(pos) && (pos & 0xC000) == kSelClosed;
  if (!closed && !IsWhole(pos) && !IsSpecialPosition(pos)) {
    const bool hasExponent = std::strchr(text, static_cast<char>(kExponentChar)) != nullptr;
    if ((code == 'E' || code == 'e') && !hasExponent) {
      thechar = kExponentChar;
      return InsStr(e);
    }
    const int start = static_cast<int>(pos >> 16);
    if ((code == '+' || code == '-') && start > 0 && static_cast<unsigned char>(text[start - 1]) == kExponentChar)
      return InsStr(e);
  }
  if (IsTableValue(obj)) return TableKeystroke(e);
  if (code == ' ') return ExitStr(e);
  DoSomethingElse(e);
}

void kInt(Sel* e) {
  DecodeInt(e->object);
  kNum(e);
}

void kReal(Sel* e) {
  const int code = thechar;
  if (IsNumericChar(code) || IsDeleteCode(code) || code == '.' || code == 'e' || code == 'E') {
    // The journal keeps the real itself: its editing text has fewer digits, and Undo gives back
    // the value as it was.
    ForeModify(e->object);
    DecodeReal(e->object, &e->position);
    DisplayDeSizeObj(e->object);
    return kNum(e);
  }
  DoSomethingElse(e);
}

}  // namespace

void RefuseBrokenHexEscape(const Sel* e, int code) {
  HexEscape& h = gHexEscape;
  if (!FromFile || h.digits < 0 || h.name != e->object || h.position != e->position || HexDigit(code) >= 0) return;
  h.digits = -1;
  oError(kErrBadInput);
}

int32_t TranslateChar(int key) { return key >= 0 && key < 2048 ? KeystrokeCommands[key] : 0; }

void InitKeystrokeTable(const int32_t bindings[4]) {
  for (int32_t& k : KeystrokeCommands) k = 0;
  for (int c = 32; c < 256; ++c) KeystrokeCommands[c] = 0x0F00 | c;
  KeystrokeCommands[0x7F] = 0;
  // The keypad types its characters.
  for (const char c : std::string("0123456789.+-*/=")) KeystrokeCommands[0x100 + c] = 0x0F00 | c;
  KeystrokeCommands[0x108] = 0x6602;  // Backspace
  KeystrokeCommands[0x109] = 0x6304;  // Tab
  KeystrokeCommands[0x11B] = 0x6305;  // Escape
  KeystrokeCommands[0x15B] = 0x6305;  // Shift-Escape
  KeystrokeCommands[0x200 | 'Z'] = 0x6112;  // Ctrl+Shift+Z redoes, as on Linux desktops
  for (int i = 0; i < 4; ++i) KeystrokeCommands[0x11C + i] = 0x6310 + i;  // arrows
  KeystrokeCommands[0x11A] = 0x6116;  // forward delete (the Delete key) clears
  KeystrokeCommands[0x100] = 0x6116;  // Clear
  const int32_t* b = bindings ? bindings : kDefaultKeyBindings;
  KeystrokeCommands[0x10D] = b[0];
  KeystrokeCommands[0x103] = b[1];
  KeystrokeCommands[0x14D] = b[2];
  KeystrokeCommands[0x143] = b[3];
}

void KeyEntry(Sel* entry) {
  if (!entry->object) return;
  const unsigned type = (*entry->object)->type;
  // A statement kind with no key handler (a picture statement, say) is selected again, as a handler
  // that finds no use for the code does, rather than stopping the program.
  if (KeyMsg.HasOwnHandler(type)) KeyMsg[type](entry);
  else Select(entry->object, entry->position);
}

void DeleteGuard() {
  const int n = SelCount(TheSelection);
  for (int i = 0; i < n; ++i) {
    Obj** a = TheSelection[i].object;
    if (TypeOfObj(a) != '?') continue;
    for (int j = i + 1; j < n; ++j) {
      Obj** b = TheSelection[j].object;
      if (TypeOfObj(b) == '?' && Parent(a) && Parent(a) == Parent(b)) ErrorNObj(kErrTwoPlaceholders, Parent(a));
    }
  }
}

void DelProp(Sel* e) {
  if (WentAway(e)) return;
  Obj** s = e->object;
  Obj** container = Parent(s);
  if (!container) return;
  const int first = IndexIn(s), end = PropAndKids(container, first);
  bool declaration = false;
  for (int k = end - 1; k >= first; --k) {
    Obj** gone = SubObj(container, k);
    oTakeABreath();
    // The conclusions and graphs the deletion cuts loose (outside it, on it or on a statement
    // inside it) are saved as they are, so Undo gives them back.
    if (FromKeyboard)
      for (Obj** dependant : DependantsOutside(gone)) UndoSave((*dependant)->parent, (*dependant)->index);
    PropFuneral(gone);
    LiteDeSize(gone);
    Unselect(gone);
    declaration |= TypeOfObj(gone) == 'V';
    // The journal keeps the statement itself, links inside it and into it unchanged, for Undo.
    if (FromKeyboard) UndoSavePropDel(gone);
    else DeleteObj(container, k, k + 1);
    oTakeABreath();
  }
  if (ActiveNotebook) DeDrawNotebook(ActiveNotebook);
  if (declaration && gDisplayServices.LayoutNamesInPalette) gDisplayServices.LayoutNamesInPalette();
  CleanseSelection();
  const int props = FirstProp(container);
  for (int k = first - 1; k >= props; --k)
    if (!((*SubObj(container, k))->flags & kObjHidden)) return Select(SubObj(container, k), kSelWhole);
  if ((*container)->count > props) return Select(SubObj(container, props), kSelWhole);
  if (TypeOfObj(container) != 'M') Select(container, kSelWhole);
}

bool NotebookKeystroke(Notebook* nb, int key) {
  if (TestKeystrokeFilter(key)) return true;
  // Return, Enter and their Shift forms do what the notebook's preferences say.
  if (nb) ApplyKeyBindings(nb->prefs);
  const int32_t code = TranslateChar(key);
  if (!code) return false;
  tUserCommand(code, 1);
  return true;
}

namespace {
struct TypingState {
  bool fromFile, fromKeyboard, fortranish;
};
TypingState gSaved[8];
int gDepth = 0;
}  // namespace

void BeginTextTyping() {
  if (gDepth == 0) ForgetReadParens();
  if (gDepth < 8) gSaved[gDepth] = {FromFile, FromKeyboard, Fortranish};
  ++gDepth;
  FromFile = true;
  FromKeyboard = false;
  Fortranish = true;
}

void EndTextTyping() {
  if (gDepth == 0) return;
  --gDepth;
  if (gDepth == 0) {
    const short code = oCatchError([] { UnwrapReadParens(MainTheory); });
    ForgetReadParens();
    (void)code;
  }
  if (gDepth < 8) {
    FromFile = gSaved[gDepth].fromFile;
    FromKeyboard = gSaved[gDepth].fromKeyboard;
    Fortranish = gSaved[gDepth].fortranish;
  }
}

// The cell-numbering question of 0x5401: the index dialog, then its answers as the options of the
// insertion at the selection.
bool AskInsertIJ(std::string* start, int* depth, int* layout) {
  InsertIJAnswers a{};
  a.radio3 = *layout;
  a.popup9 = *depth;
  std::snprintf(a.text11, sizeof a.text11, "%s", start->c_str());
  if (DoInsertIJDialog(&a) != 1) return false;
  *layout = a.radio3 < 0 ? 0 : a.radio3;
  *depth = a.popup9 < 0 ? 0 : a.popup9;
  *start = a.text11;
  return true;
}

bool PrepCellIndex() {
  if (!PrepInsertIJ()) return false;
  gInsertIJ.start = static_cast<int>(std::strtol(gIndexSettings.start.c_str(), nullptr, 10));
  gInsertIJ.rowFactor = gIndexSettings.rowFactor;
  gInsertIJ.colFactor = gIndexSettings.columnFactor;
  gInsertIJ.depth = gIndexSettings.depth;
  return true;
}

void TypeNotebookCharacter(int ch) { NotebookChar(ch); }

bool IsSymbolicCharacter(unsigned char c) { return IsSymbolicChar(c); }

char VandToApostropheChar(unsigned char c) { return static_cast<char>(VandToApostrophe(c)); }

unsigned char ApostropheToVandChar(char c) { return ApostropheToVand(static_cast<unsigned char>(c)); }

void MassageKeystrokePrefs() { MassageKeystrokes(KeystrokeCommands, oGetLanguageCategory()); }

void InstallTyping() {
  KeyMsg.Register("ABCDFGHILMNOPQRSTVXYZ", kProp);
  KeyMsg.Register("!#$%&()-/:;<=>[\\]^_acdfjlpsx{|", kOther);
  KeyMsg.Register("*+,", kNary);
  KeyMsg.Register('\'', kSym);
  KeyMsg.Register('v', kVarRef);
  KeyMsg.Register('?', kUnk);
  KeyMsg.Register('`', kWild);
  KeyMsg.Register('m', kMatrix);
  KeyMsg.Register('n', kNum);
  KeyMsg.Register('i', kInt);
  KeyMsg.Register('r', kReal);

  SetCommandAction("InsAssume", [](long, long) { InsAssume(nullptr, true); });

  InitKeystrokeTable(nullptr);
}

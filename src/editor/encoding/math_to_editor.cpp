// The converters from math objects to editor trees, one per type code, filled in one table.
#include "editor/encoding/math_to_editor.h"

#include <array>
#include <cstdio>
#include <string>

#include "editor/encoding/converter_builders.h"
#include "editor/editor_services.h"
#include "editor/encoding/encoding_reader.h"
#include "editor/encoding/expr_picture.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/template.h"
#include "editor/nodes/word.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/obj.h"
#include "foundation/interaction/resource_strings.h"
#include "foundation/service_call.h"
#include "foundation/objects/tree.h"

// Turns a math object tree into an editor row by dispatching each node's type code through a table
// of converters. Converters return nothing: they append to the row in ecCurrentString and reach
// their operands through exGen, exGenMaybe, exGenParen or the enclosing calls, which build a
// separate row for a slot such as a numerator or subscript. VandToExpr is the outer entry and sets
// up the global style and fence state; QuilletPict adds precedence parentheses and draws the row
// as a picture. Because the current row, t2edoparens, ecParenType and a symbol style are globals,
// each temporary change is undone by a scope object, even when an error unwinds.
unsigned char t2edoparens = 0;

namespace {

constexpr short kErrStatementHasNoEditorForm = 13155;

using Converter = void (*)(Obj**);

// The deepest math tree converted: above the 500 nested parentheses and 500 nested signs a
// notebook's typed text may hold, and shallow enough for the editor's recursive walks.
constexpr int kMaxConvertedNesting = 4 * kEncMaxDepth;

// An operand index past the count gives null, and type gives 0 for null, so converters can probe
// optional operands without checking the count first.
Obj** op(Obj** h, int i) { return i < (*h)->count ? SubObj(h, i) : nullptr; }
int type(Obj** h) { return h ? (*h)->type : 0; }

// Builds into a fresh row while f runs; returns the row (owned by the caller).
template <class F>
eString* into(F&& f) {
  // Calls nest, one for each slot being built, so the outer row has to come back on every exit.
  // Locals are destroyed in reverse order: on an error Guard first deletes the partial row through
  // ecCurrentString, then Restore puts the outer row back. Swapping the two declarations would
  // delete the caller's row instead.
  eString* saved = ecCurrentString;
  struct Restore {
    eString* saved;
    ~Restore() { ecCurrentString = saved; }
  } restore{saved};
  eOwned row(eNewString(0));
  ecCurrentString = static_cast<eString*>(row.release());
  struct Guard {  // frees the partial row on an error
    bool done = false;
    ~Guard() {
      if (!done) delete ecCurrentString;
    }
  } guard;
  f();
  guard.done = true;
  // The pointer is read before Restore runs, so the caller receives the new row and not the one
  // being restored.
  return ecCurrentString;
}

void symbolChar(unsigned char ch) {
  const char text[2] = {static_cast<char>(ch), 0};
  ecSymbol(text);
}

// Writes a binary operator with a space on both sides. A nonzero symbol wins and text is then
// never read, which is why the symbol callers pass null for it.
void between(Obj** h, const char* text, unsigned char symbol) {
  exGenMaybe(op(h, 0));
  ecSpace();
  if (symbol)
    symbolChar(symbol);
  else
    ecString(text);
  ecSpace();
  exGenMaybe(op(h, 1));
}

// The style of a name's last run: italic (variation 1) when the prefs' style choice is set.
tsts nameStyle() {
  tsts style = TheZeroTypeStyle;
  if (gEditorServices.styleChoice && gEditorServices.styleChoice() != 0) {
    style.italic = kFlagOn;
    style.setVariation(kVariationItalic);
  }
  return style;
}

// Splits the name at bytes of 0x80 and above, each of which becomes a symbol, a pseudo-character
// or a run of its own. Only the run still pending at the end gets nameStyle: in "ab", a high byte,
// then "c", the "ab" is plain and the "c" is styled. A name ending in a high byte has no styled
// run.
void cxName(const char* name) {
  std::string run;
  auto flush = [&](bool last) {
    if (run.empty()) return;
    if (last) {
      const tsts style = nameStyle();
      ecStyledString(run.c_str(), &style);
    } else {
      ecString(run.c_str());
    }
    run.clear();
  };
  for (const char* p = name; *p; ++p) {
    const auto ch = static_cast<unsigned char>(*p);
    if (ch < 0x80) {
      run += static_cast<char>(ch);
      continue;
    }
    flush(false);
    if (ch == 0xEE) {
      ecExpr(eNewPseudo('h', &TheZeroTypeStyle, ecColorByte));
      continue;
    }
    const unsigned char symbol = gEditorServices.vandToSymbol ? gEditorServices.vandToSymbol(ch) : 0;
    if (symbol) {
      symbolChar(symbol);
    } else {
      run += static_cast<char>(ch);  // no Symbol form: the character stays as it is
      flush(false);
    }
  }
  flush(true);
}

void cxSymbol(Obj** h) { cxName(ObjText(h)); }
void cxText(Obj** h) { ecString(ObjText(h)); }
void cxInt(Obj** h) { ecString(std::to_string(ObjInt(h)).c_str()); }
void cxReal(Obj** h) {
  char text[40];
  const bool copyDigits = gEditorServices.copyDigits && gEditorServices.copyDigits();
  FormatReal(ObjReal(h), text, false, copyDigits ? 0 : 2);
  ecString(text);
}
void cxQuest(Obj**) { ecString("?"); }
void cxWild(Obj** h) {
  const char text[2] = {ObjWild(h), 0};
  ecExpr(eNewWord(text, 0, &TheTypeStyles[13], ecColorByte));
}
// A variable is shown by converting the name held in its declaration; without a declaration or a
// name, nothing is appended.
void cxVar(Obj** h) {
  Obj** decl = ObjDecl(h);
  Obj** name = decl ? VarDefName(decl) : nullptr;
  if (name) exGen(name);
}
// cxMatrix writes a fence of its own, so parentheses directly around a matrix are dropped to avoid
// a doubled pair.
void cxParen(Obj** h) {
  Obj** inner = op(h, 0);
  if (type(inner) == 'm')
    exGenMaybe(inner);
  else
    exGenParen(inner);
}
void cxSum(Obj** h) {
  for (int i = 0; i < (*h)->count; ++i) {
    Obj** term = op(h, i);
    if (i > 0) {
      ecSpace();
      const bool negative = type(term) == '-';
      ecString(negative ? "-" : "+");
      ecSpace();
      // A negated term after the first lends its sign to the separator, and only its operand is
      // converted: a + (-b) comes out as "a - b". A negated first term has no separator and goes
      // through cxNegate. The operand's precedence is then judged against its parent.
      if (negative) term = op(term, 0);
    }
    exGenMaybe(term);
  }
}
void cxNegate(Obj** h) {
  ecString("-");
  ecSpace();
  exGenMaybe(op(h, 0));
}
void cxProduct(Obj** h) {
  const int n = (*h)->count;
  for (int i = 0; i < n; ++i) {
    exGenMaybe(op(h, i));
    if (i < n - 1 && AlgebraicClass(op(h, i)) != 4) ecSpace();
  }
}
void cxQuotient(Obj** h) { ecExpr(eNewFraction(exEncloseObj(op(h, 0)), exEncloseObj(op(h, 1)))); }
// The base may need parentheses and goes through exEncloseMaybe. The exponent stands in its own
// slot, which already groups it, so exEncloseObj strips its outer parentheses.
void cxPower(Obj** h) {
  ecExpr(eNewSSScript(exEncloseMaybe(op(h, 0)), eNewBlank(), exEncloseObj(op(h, 1)), 3));
}
void cxIndex(Obj** h) {
  ecExpr(eNewSSScript(exEncloseMaybe(op(h, 0)), exEncloseObj(op(h, 1)), eNewBlank(), 3));
}
void cxAdjoint(Obj** h) {
  eString* plus = into([] { ecString("+"); });
  ecExpr(eNewSSScript(exEncloseMaybe(op(h, 0)), eNewBlank(), plus, 3));
}
void cxFactorial(Obj** h) {
  exGenMaybe(op(h, 0));
  ecString("!");
}
void cxSqrt(Obj** h) { ecExpr(eNewRoot(exEncloseObj(op(h, 0)), eNewBlank())); }
void cxRoot(Obj** h) { ecExpr(eNewRoot(exEncloseObj(op(h, 0)), exEncloseObj(op(h, 1)))); }
void cxAbs(Obj** h) { ecExpr(eNewFence(exEncloseObj(op(h, 0)), 68)); }
void cxConditional(Obj** h) {
  eOwned row(exEncloseObj(op(h, 0)));
  // A matrix (bare or in its fence) gives the brace its content row instead.
  eExpr* only = row->count == 1 ? row->get(0) : nullptr;
  // Looks for exactly one node holding one row whose single element is a matrix, the shape a
  // fenced matrix has. The inner row is taken out before reset frees the outer row along with the
  // fence.
  if (only && !only->isMatrix() && only->count == 1 && only->get(0) && only->get(0)->count == 1 &&
      only->get(0)->get(0) && only->get(0)->get(0)->isMatrix())
    row.reset(only->take(0));
  ecExpr(eNewFence(row.release(), 32));
}
// The argument always gets parentheses, whatever t2edoparens says; a missing one gives a pair
// around a blank.
void cxCall(Obj** h) {
  exGen(op(h, 0));
  exGenParen(op(h, 1));
}
void cxEquals(Obj** h) { between(h, "=", 0); }
void cxLess(Obj** h) { between(h, "<", 0); }
void cxGreater(Obj** h) { between(h, ">", 0); }
void cxLessEq(Obj** h) { between(h, nullptr, 0xA3); }
void cxGreaterEq(Obj** h) { between(h, nullptr, 0xB3); }
void cxNotEq(Obj** h) { between(h, nullptr, 0xB9); }
void cxRange(Obj** h) { between(h, "...", 0); }
void cxDot(Obj** h) { between(h, nullptr, 0xB7); }
void cxCross(Obj** h) { between(h, nullptr, 0xB4); }
void cxList(Obj** h) {
  for (int i = 0; i < (*h)->count; ++i) {
    if (i > 0) {
      ecString(",");
      ecSpace();
    }
    exGenMaybe(op(h, i));
  }
}
void cxMatrix(Obj** h) {
  int rows = 0, columns = 0;
  GetDimensions(h, &rows, &columns);
  if (rows > 1) {
    // The owner keeps the half-filled matrix from leaking if converting an entry raises an error;
    // it lets go only once the matrix is complete. A missing entry becomes a blank cell.
    eOwned m(eNewMatrix(rows, columns));
    auto* matrix = static_cast<eMatrix*>(m.get());
    for (int i = 0; i < rows * columns; ++i) matrix->set(i, exEncloseObj(op(h, i)));
    ec_Parens(eNewStr1(m.release()));
    return;
  }
  eString* row = into([h] {
    for (int i = 0; i < (*h)->count && i < 0x7FFF; ++i) {
      // The first absent operand, or one of type 0, ends the row, so no trailing comma is written.
      if (type(op(h, i)) == 0) break;
      if (i > 0) {
        ecString(",");
        ecSpace();
      }
      exGenMaybe(op(h, i));
    }
  });
  ecExpr(eNewFence(row, 17));
}
void cxEvalAt(Obj** h) {
  eString* base = eNewStr1(eNewFence(exEncloseObj(op(h, 0)), 112));
  eString* lower = exEncloseObj(op(h, 1));
  eString* upper = op(h, 2) ? exEncloseObj(op(h, 2)) : eNewBlank();
  eSSScript* s = eNewSSScript(base, lower, upper, 3);
  s->variant = 9;
  ecExpr(s);
}
void cxIntegral(Obj** h) {
  eString* integrand = exEncloseObj(op(h, 0));
  eString* lower = op(h, 1) ? exEncloseObj(op(h, 1)) : eNewBlank();
  eString* upper = op(h, 2) ? exEncloseObj(op(h, 2)) : eNewBlank();
  ecExpr(eNewIntegral(3, integrand, lower, upper));
}
// The big operators: an empty body, the sign, "index = lower" below and the upper bound above.
void bigOperator(Obj** h, int first, const char* sign, Obj** body) {
  // first is the position of the index operand, followed by the lower and upper bounds. The sum
  // passes 0 and reads operands 0, 1 and 2; the product passes 1 because its operand 0 is the
  // body, and reads 1, 2 and 3.
  eOwned block(eNewTemplateOf<eSSScript>(4, 14));
  block->set(0, body ? exEncloseObj(body) : eNewBlank());
  block->set(1, into([sign] { ecSymbol(sign); }));
  block->set(2, into([h, first] {
    exGen(op(h, first));
    if (op(h, first + 1)) {
      ecString(" = ");
      exGen(op(h, first + 1));
    }
  }));
  block->set(3, op(h, first + 2) ? exEncloseObj(op(h, first + 2)) : eNewBlank());
  ecExpr(block.release());
}
void cxSummation(Obj** h) { bigOperator(h, 0, "\xE5", nullptr); }
void cxProductOver(Obj** h) { bigOperator(h, 1, "P", op(h, 0)); }
void cxLimit(Obj** h) {
  // Operand 0 is the variable, 1 the value it approaches and 2 the body.
  eOwned block(eNewTemplateOf<eSSScript>(3, 14));
  block->set(0, exEncloseObj(op(h, 2)));
  const char* lim = oFindResourceString(261, 20);
  block->set(1, eNewStr1(eNewWord(lim ? lim : "lim", 0, &TheTypeStyles[0], ecColorByte)));
  block->set(2, into([h] {
    exGen(op(h, 0));
    symbolChar(0xAE);
    exGen(op(h, 1));
  }));
  ecExpr(block.release());
}
// The derivative's style letter is its raw word 2 (after room for two operands).
char derivativeStyle(Obj** h) {
  // An object too short to hold word 2 reads as style 0, which derivativeSign shows as the partial
  // sign.
  return _GetObjHandleSize(h) >= kObjHeaderSize + 3 * kObjSlotSize ? static_cast<char>(SlotWord(h, 2)) : 0;
}
// "d" for the styles 'd' and 'u', the partial sign for every other.
void derivativeSign(char style) {
  if (style == 'd' || style == 'u')
    ecString("d");
  else
    symbolChar(0xB6);
}
void cxDerivative(Obj** h) {
  const char style = derivativeStyle(h);
  eString* top = into([style] { derivativeSign(style); });
  eString* bottom = into([h, style] {
    derivativeSign(style);
    exGenMaybe(op(h, 0));
  });
  ecExpr(eNewFraction(top, bottom));
  // The operand follows the fraction and does not join its numerator; without one, the bare
  // operator is left.
  if (op(h, 1)) exGenMaybe(op(h, 1));
}

void cxStatement(Obj**) { oError(kErrStatementHasNoEditorForm); }
// The conversion carries on after this, unlike cxStatement, so one unknown node costs a '?' and
// not the whole row.
void cxMissing(Obj** h) {
  std::fprintf(stderr, "Orvanta: no editor form for type '%c'\n", type(h));
  ecString("?");
}

// Entries are indexed by type code minus 32, covering codes 32 to 126. The order matters: the fill
// comes first, so that a code no later step sets keeps cxMissing.
std::array<Converter, 95> makeTable() {
  std::array<Converter, 95> t;
  t.fill(cxMissing);
  auto set = [&t](const char* types, Converter c) {
    for (const char* p = types; *p; ++p) t[static_cast<unsigned char>(*p) - 32] = c;
  };
  set("ABCDFGHILMNOPQRSTVXYZ", cxStatement);
  const std::pair<const char*, Converter> rows[] = {
      {"'", cxSymbol},       {"n", cxText},         {"i", cxInt},           {"r", cxReal},
      {"?", cxQuest},        {"`", cxWild},         {"v", cxVar},           {"(", cxParen},
      {"+", cxSum},          {"-", cxNegate},       {"*", cxProduct},       {"/", cxQuotient},
      {"^", cxPower},        {"_", cxIndex},        {"a", cxAdjoint},       {"!", cxFactorial},
      {"%", cxSqrt},         {"$", cxRoot},         {"|", cxAbs},           {"{", cxConditional},
      {";", cxCall},         {"=", cxEquals},       {"<", cxLess},          {">", cxGreater},
      {"[", cxLessEq},       {"]", cxGreaterEq},    {"\\", cxNotEq},        {":", cxRange},
      {"d", cxDot},          {"c", cxCross},        {",", cxList},          {"m", cxMatrix},
      {")", cxEvalAt},       {"j", cxIntegral},     {"s", cxSummation},     {"x", cxProductOver},
      {"l", cxLimit},        {"p", cxDerivative},
  };
  for (const auto& [types, c] : rows) set(types, c);
  return t;
}

const std::array<Converter, 95> ExprMsg = makeTable();

}  // namespace

void exGen(Obj** h) {
  if (!h) return;
  // Every editor walk (layout, drawing, freeing) recurses, so the tree made here is bounded: a
  // math tree deeper than kMaxConvertedNesting stops with 13175.
  static int depth = 0;
  // The count runs across nested into calls, since they all come back through exGen. The check
  // comes before Level is made, so a refused call does not change the count, and Level lowers it
  // again when an error unwinds.
  if (depth >= kMaxConvertedNesting) ErrorNObj(kErrTooDeep, h);
  struct Level {
    Level() { ++depth; }
    ~Level() { --depth; }
  } level;
  const int code = type(h);
  // Codes outside the table must stop here, as they would index past its ends. '+' is 43 and picks
  // entry 11.
  if (code < 32 || code > 126) return cxMissing(h);
  ExprMsg[code - 32](h);
}

// Strips every outer pair of parentheses that has an operand, since the slot already groups its
// content: ((a+b))/c gets the numerator a+b. Null gives a blank row.
eString* exEncloseObj(Obj** h) {
  if (!h) return eNewBlank();
  while (type(h) == '(' && op(h, 0)) h = op(h, 0);
  return into([h] { exGen(h); });
}

eString* exEncloseMaybe(Obj** h) {
  return into([h] { exGenMaybe(h); });
}

// Adds parentheses only when t2edoparens is set, the needsParens service exists and the node has a
// parent to be judged against. Matrices are exempt because they bring their own fence. An object
// already in parentheses does not get a second pair, since exEncloseObj strips the old one first.
void exGenMaybe(Obj** h) {
  if (!h) return;
  const bool matrix = type(h) == 'm' || (type(h) == '(' && type(op(h, 0)) == 'm');
  const bool parens = t2edoparens && !matrix && gEditorServices.needsParens && (*h)->parent &&
                      gEditorServices.needsParens((*h)->parent, h);
  if (parens) return ec_Parens(exEncloseObj(h));
  exGen(h);
}

void exGenParen(Obj** h) { ec_Parens(exEncloseObj(h)); }

eString* VandToExpr(Obj** h) {
  if (!h) return nullptr;
  // This is a reference into the shared style table, so the ink box change reaches all code that
  // uses the style until Restore undoes it.
  tsts& symbolStyle = TheTypeStyles[2];
  struct Restore {
    tsts& style;
    unsigned inkBox;
    int parenType = ecParenType;
    ~Restore() {
      style.setInkBox(inkBox);
      ecParenType = parenType;
    }
  } restore{symbolStyle, symbolStyle.inkBox()};
  // Restore must already hold the old ink box and fence kind here, or the changed values would be
  // what it puts back.
  symbolStyle.setInkBox(1);
  ecParenType = 0;
  return into([h] { exGen(h); });
}

void* QuilletPict(Obj** obj, int position) {
  if (!obj) return nullptr;
  // Statements have to leave here: converting one would raise 13155 in cxStatement.
  if (position < 0 || (ObjMapBits((*obj)->type) & kMapStatement)) {
    return oCallService(gEditorServices.statementPicture, obj);
  }
  struct Parens {
    unsigned char saved = t2edoparens;
    Parens() { t2edoparens = 1; }
    ~Parens() { t2edoparens = saved; }
  } parens;
  // Parenthesising is on only during this call, and the old setting returns even after an error.
  // The row is needed just for drawing and is freed on return, while the picture object belongs to
  // the caller.
  eOwned row(VandToExpr(obj));
  return ExprToUFO(row.get(), oWhite, false);
}

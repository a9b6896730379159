// Statements as record blocks and expressions as typed text, through the per-type table TextMsg.
#include "notebook/file/text_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/display_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/precedence.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/comments/comment_records.h"
#include "notebook/file/file_format.h"
#include "notebook/file/rescue_writer.h"
#include "notebook/file/statements.h"
#include "notebook/tables/table_records.h"
#include "notebook/typing_services.h"
#include "numeric/evaluator/evaluator.h"

oOStream* putstream = nullptr;
int32_t ShouldNewLineHere = 0;
bool CopyDisplayedDigits = false;
bool SavingConclusionSteps = false;
bool SavingGraphCaches = false;
bool WritingTypedText = false;

constinit ObjMsgTable<void(Obj**)> TextMsg("UnText");

namespace {

constexpr unsigned char kInternalExponent = 0x90;

std::vector<std::unique_ptr<oOMemoryStream>> gMemoryStreams;
std::vector<oOStream*> gPreviousStreams;

void Put(const char* s) { putstream->putString(s); }
void Put(char c) { putstream->putChar(c); }

int Operands(Obj** h) { return (*h)->count - FirstSubObj(h); }
Obj** Operand(Obj** h, int i) { return SubObj(h, FirstSubObj(h) + i); }

// Operands first .. end - 1, each "(" text ")", with ':' between them.
void PutSubs(Obj** obj, int first, int end) {
  for (int i = first; i < end; ++i) {
    if (i > first) Put(':');
    Put('(');
    PutObj(SubObj(obj, i), false);
    Put(')');
  }
}

// ---- Expression writers ----

bool IsAsciiAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name's bytes as the typing reads them back. An apostrophe starts an escape, so only letters
// and digits go as they are; a digit not after a letter or digit (it would start a number), a
// byte after an apostrophe of the name (the typing would take it for an escape) and every other
// byte go as an escape: the byte's escape letter, its Symbol-font character, or its code.
void txName(Obj** h) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(ObjText(h));
  for (const unsigned char* start = p; *p; ++p) {
    const bool afterApostrophe = p > start && p[-1] == '\'';
    const bool startsNumber = *p <= '9' && (p == start || !IsAsciiAlnum(p[-1]));
    if (IsAsciiAlnum(*p) && !afterApostrophe && !startsNumber) {
      Put(static_cast<char>(*p));
      continue;
    }
    const char letter = *p >= 0x80 && gDisplayServices.VandToApostrophe ? gDisplayServices.VandToApostrophe(*p) : 0;
    const unsigned char symbol = *p >= 0x80 && gTypingServices.VandToSymbol ? gTypingServices.VandToSymbol(*p) : 0;
    Put('\'');
    if (letter) Put(letter);
    else if (symbol) Put(static_cast<char>(symbol));
    else putstream->putF("%c%02X", kHexNameEscape, *p);
  }
}

void txNumberText(Obj** h) {
  std::string text = ObjText(h);
  const size_t e = text.find(static_cast<char>(kInternalExponent));
  if (e != std::string::npos) text[e] = 'E';
  if (!text.empty() && text[0] == '.') text.insert(text.begin(), '0');
  Put(text.c_str());
}

void txInt(Obj** h) { putstream->putF("%u", ObjInt(h)); }

void txReal(Obj** h) {
  char text[64];
  FormatReal(ObjReal(h), text, true, CopyDisplayedDigits ? 0 : 1);
  Put(text);
}

void txUnknown(Obj**) { Put('?'); }

void txWild(Obj** h) {
  Put('?');
  Put(ObjWild(h));
}

void txVarRef(Obj** h) {
  Obj** name = VarDefName(ObjDecl(h));
  if (name && (*name)->type == '\'') txName(name);
  else PutObj(name, false);
}

void txParens(Obj** h) { PutObj(Operand(h, 0), false); }

void txSum(Obj** h) {
  const int n = Operands(h);
  if (n == 0) return Put('0');
  for (int i = 0; i < n; ++i) {
    Obj** term = Operand(h, i);
    if ((*term)->type == '-' && Operands(term) == 1) {
      Put('-');
      PutObj(Operand(term, 0), true);
    } else {
      if (i > 0) Put('+');
      PutObj(term, true);
    }
  }
}

void txNegate(Obj** h) {
  Put('-');
  if (Operands(h) > 0) PutObj(Operand(h, 0), true);
  else Put('?');
}

void txSuffix(Obj** h, const char* suffix) {
  PutObj(Operands(h) > 0 ? Operand(h, 0) : nullptr, true);
  Put(suffix);
}

void txCall(Obj** h) {
  PutObj(Operand(h, 0), false);
  Put('(');
  PutObj(Operands(h) > 1 ? Operand(h, 1) : nullptr, false);
  Put(')');
}

void txMatrix(Obj** h) {
  int rows = 0, cols = 0;
  GetDimensions(h, &rows, &cols);
  const bool wrap = !(*h)->parent;
  if (wrap) Put('(');
  for (int r = 0; r < rows; ++r) {
    if (r > 0) Put(';');
    for (int c = 0; c < cols; ++c) {
      if (c > 0) Put(',');
      PutObj(Operand(h, r * cols + c), true);
    }
  }
  if (wrap) Put(')');
}

void txLimit(Obj** h) {
  const intptr_t side = WordAfterSlots(h);
  txOpFunction(h, side == '+' ? "LimitP" : side == '-' ? "LimitN" : "Limit");
}

void txDerivative(Obj** h) {
  const intptr_t style = WordAfterSlots(h);
  txOpFunction(h, style == 'd' ? "Derivative" : style == 'u' ? "DOverDx" : style == 'v' ? "POverPx" : "Diff");
}

// ---- Statement writers ----

void txAssumption(Obj** s) {
  Put("~A");
  txAllSubs(s);
  WriteInfo(s);
  // A rescue writes a conclusion whose premise is gone as an assumption.
  if ((*s)->type == 'C' && RescueDropsPremises(s)) return;
  if (StateOf(s).flags & kConclusionDefinition) Put("~d");
  if ((*s)->type == 'C' && SavingConclusionSteps) {
    Put("~s");
    WriteSteps(putstream, s);
  }
}

void txPageBreak(Obj** s) {
  Put("~B?");
  WriteInfo(s);
}

void txRule(Obj** s) {
  // The fourth kind is any other letter; a printable one reads back inside an enciphered
  // section too (files with a NUL there still read).
  static const char kKinds[] = {'s', 'e', 't', 'o'};
  Put("~H");
  putstream->putText(&kKinds[RuleKind(s) - 1], 1);
  txAllSubs(s);
  WriteInfo(s);
}

void txIndep(Obj** s) {
  putstream->putF("%cI%c", '~', IndependentOfEverything(s) ? 'a' : 'e');
  txAllSubs(s);
  WriteInfo(s);
}

void txVarDef(Obj** s) {
  static const char kKinds[] = "-cvmdf";
  const int kind = DeclKind(s);
  putstream->putF("%cV?%c%hd ", '~', kKinds[kind >= 1 && kind <= 5 ? kind : 0], static_cast<short>(DeclBehavior(s)));
  txAllSubs(s);
  WriteInfo(s);
}

void txTheory(Obj** s) {
  Put("~T");
  txAllProps(s);
  Put("~t");
  WriteInfo(s);
}

void txMain(Obj** m) {
  txAllProps(m);
  txAllConc(m);
}

// Whether text ends in a number written without a point ("2", "x+10", "1E5"; not "0." or "x1").
bool EndsInWholeNumber(const std::string& text) {
  auto inToken = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '\''; };
  size_t start = text.size();
  while (start > 0 && inToken(text[start - 1])) --start;
  return start < text.size() && std::isdigit(static_cast<unsigned char>(text[start])) &&
         text.find('.', start) == std::string::npos;
}

// A range "lo...hi". Typed back, a point right after a whole number is its decimal point, so such
// a left end is followed by a blank ("0 ...2"), which ends the number.
void txRange(Obj** h) {
  if (Operands(h) != 2) return txInfix(h, "...");
  const int32_t breakAt = ShouldNewLineHere;
  const std::string left = ObjectAsText(Operand(h, 0), true);
  ShouldNewLineHere = breakAt;
  Put(left.c_str());
  if (EndsInWholeNumber(left)) Put(' ');
  Put("...");
  PutObj(Operand(h, 1), true);
}

struct OpFunction {
  char type;
  const char* name;
};
constexpr OpFunction kOpFunctions[] = {{'|', "abs"},      {'{', "Conditional"}, {'x', "PiProduct"},
                                       {'s', "Summation"}, {')', "EvaluateAt"},
                                       {'%', "sqrt"},     {'$', "root"}};
// The differential of an integrand: the name d as typed, or the predefined operator compiled.
bool IsDifferentialD(Obj** h) {
  if (!h) return false;
  if ((*h)->type == '\'') return std::strcmp(ObjText(h), "d") == 0;
  return IsD(h);
}

// An integrand as the typed arguments build it, f times d times x: its f and x.
bool SplitIntegrand(Obj** integrand, Obj*** f, Obj*** x) {
  if (!integrand || (*integrand)->type != '*' || Operands(integrand) != 3 || !IsDifferentialD(Operand(integrand, 1)))
    return false;
  *f = Operand(integrand, 0);
  *x = Operand(integrand, 2);
  return true;
}

// A list inside the arguments would read as more arguments.
bool IsArgument(Obj** h) { return h && (*h)->type != ',' && (*h)->type != 'm'; }

// In typed text an integral is written with its arguments, Integral(f, x) or Integral(f, x, a, b),
// which typing turns back into the same integrand f d x and limits; in a file, and in any other
// shape, as the operator with its operands.
void txIntegral(Obj** h) {
  Obj** f = nullptr;
  Obj** x = nullptr;
  const int n = Operands(h);
  std::vector<Obj**> args;
  if (WritingTypedText && (n == 1 || n == 3) && SplitIntegrand(Operand(h, 0), &f, &x)) {
    args = {f, x};
    for (int i = 1; i < n; ++i) args.push_back(Operand(h, i));
  }
  if (args.empty() || !std::all_of(args.begin(), args.end(), IsArgument)) return txOpFunction(h, "Integral");
  Put("Integral(");
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) Put(", ");
    PutObj(args[i], false);
  }
  Put(')');
}

struct Infix {
  char type;
  const char* separator;
};
constexpr Infix kInfixes[] = {{'*', "*"},  {'/', "/"},  {',', ","},  {'<', "<"},   {'=', "="}, {'>', ">"},
                              {'^', "^"},  {'[', "<="}, {'\\', "<>"}, {']', ">="}};

template <size_t I>
void txInfixOf(Obj** h) {
  txInfix(h, kInfixes[I].separator);
}
template <size_t... I>
void RegisterInfixes(std::index_sequence<I...>) {
  (TextMsg.Register(static_cast<unsigned char>(kInfixes[I].type), txInfixOf<I>), ...);
}
template <size_t I>
void txOpFunctionOf(Obj** h) {
  txOpFunction(h, kOpFunctions[I].name);
}
template <size_t... I>
void RegisterOpFunctions(std::index_sequence<I...>) {
  (TextMsg.Register(static_cast<unsigned char>(kOpFunctions[I].type), txOpFunctionOf<I>), ...);
}

const bool kTextWritersRegistered = [] {
  TextMsg.Register('\'', txName);
  TextMsg.Register('n', txNumberText);
  TextMsg.Register('i', txInt);
  TextMsg.Register('r', txReal);
  TextMsg.Register('?', txUnknown);
  TextMsg.Register('`', txWild);
  TextMsg.Register('v', txVarRef);
  TextMsg.Register('(', txParens);
  TextMsg.Register(':', txRange);
  TextMsg.Register('+', txSum);
  TextMsg.Register('-', txNegate);
  RegisterInfixes(std::make_index_sequence<std::size(kInfixes)>());
  RegisterOpFunctions(std::make_index_sequence<std::size(kOpFunctions)>());
  TextMsg.Register('j', txIntegral);
  TextMsg.Register(';', txCall);
  TextMsg.Register('_', [](Obj** h) { txInfix(h, "_"); });
  TextMsg.Register('!', [](Obj** h) { txSuffix(h, "!"); });
  TextMsg.Register('a', [](Obj** h) { txSuffix(h, "^*"); });
  TextMsg.Register('c', [](Obj** h) { txInfix(h, "*#"); });
  TextMsg.Register('d', [](Obj** h) { txInfix(h, "*@"); });
  TextMsg.Register('m', txMatrix);
  TextMsg.Register('l', txLimit);
  TextMsg.Register('p', txDerivative);
  TextMsg.Register("AC", txAssumption);
  TextMsg.Register('B', txPageBreak);
  TextMsg.Register('H', txRule);
  TextMsg.Register('I', txIndep);
  TextMsg.Register('V', txVarDef);
  TextMsg.Register('T', txTheory);
  TextMsg.Register('M', txMain);
  TextMsg.Register('N', txTable);
  TextMsg.Register('Q', txCommData);
  return true;
}();

void PutPath(const std::vector<int>& path) {
  for (int i : path) putstream->putF("%d ", i);
  Put("-1 ");
}

void ShowPathMessage(Obj** s) { ShowNotebookMessage(kErrPathNotFormed, s); }

// The ~c record of one conclusion: only the premises whose paths can be formed are counted.
void txConc(Obj** conc) {
  if (RescueWritesNoRecord(conc)) return;
  std::vector<int> own;
  if (!PathOf(conc, &own)) return ShowPathMessage(conc);
  std::vector<std::vector<int>> premises;
  const int n = ContingCount(conc);
  for (int k = 0; k < n; ++k) {
    Obj** premise = ContingAt(conc, k);
    std::vector<int> path;
    if (!premise || !PathOf(premise, &path)) {
      ShowPathMessage(premise ? premise : conc);
      break;
    }
    premises.push_back(std::move(path));
  }
  putstream->putF("%cc%hd\n", '~', static_cast<short>(premises.size()));
  PutPath(own);
  for (const auto& path : premises) PutPath(path);
}

}  // namespace

// The indices of a statement's path, from the statement up; false when it is not inside nested
// theories under a main theory.
bool PathOf(Obj** s, std::vector<int>* path) {
  for (Obj** h = s; (*h)->type != 'M'; h = (*h)->parent) {
    Obj** parent = (*h)->parent;
    if (!parent || ((*parent)->type != 'T' && (*parent)->type != 'M')) return false;
    path->push_back((*h)->index - FirstProp(parent));
  }
  return true;
}

namespace {

// A statement of a theory (not a header operand, not a statement of a graph).
bool IsTheoryStatement(Obj** h) {
  Obj** parent = (*h)->parent;
  return parent && ((*parent)->type == 'T' || (*parent)->type == 'M') && (*h)->index >= FirstProp(parent);
}

}  // namespace

void PutObj(Obj** obj, bool paren) {
  if (!obj) return Put('?');
  if (IsTheoryStatement(obj) && WriteRescuedStatement(obj)) return;
  StopWhenTooDeep(obj);
  if (putstream->count > ShouldNewLineHere) {
    Put("~\n ");
    ShouldNewLineHere = putstream->count + kSoftBreakWidth;
  }
  bool wrap = false;
  Obj** parent = (*obj)->parent;
  if (paren && parent) {
    const unsigned char type = (*obj)->type, parentType = (*parent)->type;
    wrap = (gTypingServices.NeedsParens && gTypingServices.NeedsParens(parent, obj)) ||
           GetPreced(type) <= GetPreced(parentType) ||
           (type == ';' && (parentType == '/' || parentType == 's'));
  }
  if (wrap) Put('(');
  TextMsg[(*obj)->type](obj);
  if (wrap) Put(')');
  oTakeABreath();
}

void txAllSubs(Obj** obj) { PutSubs(obj, FirstSubObj(obj), (*obj)->count); }

void txAllProps(Obj** container) {
  // Header operands are the child slots before the first statement.
  const int props = FirstProp(container);
  PutSubs(container, FirstSubObj(container), props);
  for (int i = props; i < (*container)->count; ++i) PutObj(SubObj(container, i), false);
}

void txAllConc(Obj** container) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if ((*s)->type == 'C') txConc(s);
    else if (IsTheory(s)) txAllConc(s);
  }
}

bool SaveSpot(Obj** statement) {
  std::vector<int> path;
  if (!PathOf(statement, &path)) return false;
  PutPath(path);
  return true;
}

void txOpFunction(Obj** obj, const char* name) {
  Put(name);
  txAllSubs(obj);
}

void txInfix(Obj** obj, const char* separator) {
  const int n = Operands(obj);
  if (n == 0) return Put('?');
  for (int i = 0; i < n; ++i) {
    if (i > 0) Put(separator);
    PutObj(Operand(obj, i), true);
  }
}

void WriteInfo(Obj** s) {
  const uint16_t flags = (*s)->flags;
  const short bits = static_cast<short>(((flags & kObjCollapsed) ? 1 : 0) | ((flags & kObjCollapseLocked) ? 2 : 0));
  putstream->putF("%cp%hd\n%hd ", '~', bits, static_cast<short>((*s)->level));
  ShouldNewLineHere = putstream->count + kSoftBreakWidth;
}

void OpenMemoryStream() {
  gMemoryStreams.push_back(oNewOMemoryStream(512));
  gPreviousStreams.push_back(putstream);
  putstream = gMemoryStreams.back().get();
}

std::string CloseMemoryStream() {
  std::string text = gMemoryStreams.back()->finish();
  gMemoryStreams.pop_back();
  putstream = gPreviousStreams.back();
  gPreviousStreams.pop_back();
  return text;
}

std::string ObjectAsText(Obj** obj, bool paren) {
  OpenMemoryStream();
  try {
    ShouldNewLineHere = INT32_MAX;
    PutObj(obj, paren);
  } catch (...) {
    CloseMemoryStream();
    throw;
  }
  std::string text = CloseMemoryStream();
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

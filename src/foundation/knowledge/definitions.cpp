// Recording facts into the knowledge tables, definition marks, and the Make Definition command.
#include <cstring>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/undo.h"
#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/evaluator_services.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"

namespace {

constexpr int kMinOrder = 2;
constexpr int kMaxOrder = 250;

// Structural equality, leaf by leaf: the stand-in for the engine's equivalence.
bool SameStructure(Obj** a, Obj** b) {
  if (a == b) return true;
  if (!a || !b || (*a)->type != (*b)->type || (*a)->count != (*b)->count) return false;
  switch ((*a)->type) {
    case 'v': return ObjDecl(a) == ObjDecl(b);
    case 'i': return ObjInt(a) == ObjInt(b);
    case 'r': return ObjReal(a) == ObjReal(b);
    case '\'': case 'n': return std::strcmp(ObjText(a), ObjText(b)) == 0;
    case '`': return ObjWild(a) == ObjWild(b);
    case '?': return true;
    default: break;
  }
  if (IsLeaf(a) || IsProp(a)) return false;
  for (int i = 0; i < (*a)->count; ++i)
    if (!SameStructure(SubObj(a, i), SubObj(b, i))) return false;
  return true;
}

bool DifferentialOf(Obj** h) {
  if (gEngineServices.IsDifferential) return gEngineServices.IsDifferential(h);
  return h && (*h)->type == '*' && (*h)->count == 2 && IsD(SubObj(h, 0)) && IsKnowable(SubObj(h, 1));
}

Obj** Unwrapped(Obj** h) {
  while (h && (*h)->type == '(' && (*h)->count > 0) h = SubObj(h, 0);
  return h;
}

// True when a fact about `fact` answers a look-up of `var`. Two references answer each other only
// through the same declaration: a declaration of the same name elsewhere (a case that declares the
// name again) is another variable with an element of its own, which the fact would not fill.
// The declaration a variable (subscripted or not) refers to.
Obj** BaseDeclaration(Obj** v) {
  while (v && (*v)->type == '_' && (*v)->count > 0) v = SubObj(v, 0);
  return v && (*v)->type == 'v' ? ObjDecl(v) : nullptr;
}

bool SameVariable(Obj** fact, Obj** var) {
  return EquivalentObjs(fact, var) && BaseDeclaration(fact) == BaseDeclaration(var);
}

// The container that holds a statement.
Obj** ContainerOf(Obj** s) { return (*s)->parent; }

// The variable a statement of kind rel is about, or the reason it is no such fact.
struct Fact {
  Obj** variable = nullptr;
  short reason = 0;
  int order = 0;
};

Fact Differential(Obj** lhs) {
  if (DifferentialOf(lhs)) return {SubObj(lhs, 1)};
  if (lhs && (*lhs)->type == '*' && (*lhs)->count > 0 && IsD(SubObj(lhs, 0))) return {nullptr, kErrNotADifferential};
  return {nullptr, kErrNotAFact};
}

Fact FunctionDefinition(Obj** lhs) {
  if (!lhs || (*lhs)->type != ';' || (*lhs)->count != 2) return {nullptr, kErrNotAFact};
  Obj** argument = Unwrapped(SubObj(lhs, 1));
  if (!argument) return {nullptr, kErrBadArguments};
  std::vector<char> wildcards;
  if ((*argument)->type == 'm') {
    int rows = 0, cols = 0;
    GetDimensions(argument, &rows, &cols);
    if (rows != 1) return {nullptr, kErrBadArguments};
    for (int i = 0; i < cols; ++i) {
      Obj** e = SubObj(argument, i);
      if (!e || (*e)->type != '`') return {nullptr, kErrBadArguments};
      wildcards.push_back(ObjWild(e));
    }
  } else if ((*argument)->type == '`') {
    wildcards.push_back(ObjWild(argument));
  } else {
    return {nullptr, kErrBadArguments};
  }
  for (size_t i = 0; i < wildcards.size(); ++i)
    for (size_t j = i + 1; j < wildcards.size(); ++j)
      if (wildcards[i] == wildcards[j]) return {nullptr, kErrRepeatedWildcard};
  Obj** function = SubObj(lhs, 0);
  if (!IsKnowable(function) || AlgebraicClass(function) != kKindFunction) return {nullptr, kErrNotAFunction};
  return {function};
}

Fact Order(Obj** lhs, Obj** rhs) {
  if (!lhs || (*lhs)->type != '^' || (*lhs)->count != 2) return {nullptr, kErrNotAFact};
  Obj** exponent = SubObj(lhs, 1);
  EncodeOneObj(exponent);
  if (!IsInteger(exponent) || !IsKnowable(SubObj(lhs, 0))) return {nullptr, kErrBadOrder};
  EncodeOneObj(rhs);
  if (!IsZero(rhs)) return {nullptr, kErrOrderNotZero};
  const int32_t n = GetInt(exponent);
  if (n < kMinOrder || n > kMaxOrder) return {nullptr, kErrOrderRange};
  return {SubObj(lhs, 0), 0, n};
}

Fact ValueOrBound(Obj** lhs, Obj** rhs) {
  if (!IsKnowable(lhs)) return {nullptr, lhs && (*lhs)->type == '\'' ? kErrNotKnowable : kErrNotAVariable};
  if (AlgebraicClass(lhs) > kKindOperator) return {nullptr, kErrIsAFunction};
  if (rhs && (*lhs)->type == (*rhs)->type && EquivalentObjs(lhs, rhs)) return {nullptr, kErrSameSides};
  return {lhs};
}

// The field of an element that a kind of fact fills.
Obj**& FieldOf(knowledge* k, char rel) {
  switch (rel) {
    case '<': case '[': return k->upper;
    case '>': case ']': return k->lower;
    case 'd': return k->differential;
    case 'o': return k->order;
    default: return k->definition;
  }
}

void SetInclusiveBits(knowledge* k, char rel) {
  if (rel == '>') k->flags &= ~kLowerInclusive;
  if (rel == ']') k->flags |= kLowerInclusive;
  if (rel == '<') k->flags &= ~kUpperInclusive;
  if (rel == '[') k->flags |= kUpperInclusive;
}

bool IsStatement(Obj** field) { return field && field != kNotLookedUp; }

// The element of a fact's variable; errors other than "not compiled" first take s's mark away.
knowledge* ElementFor(Obj** s, Obj** variable) {
  knowledge* k = nullptr;
  const short code = oCatchError([&] { k = GetVarKnowledge(variable); });
  if (code) {
    if (code != kErrNotCompiled) SetDefinitionBit(s, false);
    oError(code);
  }
  return k;
}

// A later fact in the same container takes the place of an earlier one, which loses its mark.
void Replace(Obj**& field, Obj** s) {
  if (IsStatement(field) && field != s && ContainerOf(field) == ContainerOf(s)) MakeDefinition(field, false, false, true);
  field = s;
}

bool TabulationMarked(Obj** table) {
  return gNotebookServices.TabulationMark && gNotebookServices.TabulationMark(table);
}

// The outcome of trying every kind of fact on s: 0, or the first reason that is not 13185.
short CheckEveryKind(Obj** s) {
  short reason = kErrNotAFact;
  bool recorded = false;
  for (const char rel : {'f', '<', '>', '[', ']', 'd', 'o', '='}) {
    const short r = RecordDefinition(s, nullptr, rel);
    if (r == 0) recorded = true;
    else if (reason == kErrNotAFact) reason = r;
  }
  return recorded ? 0 : reason;
}

// Runs a check with s's theory current; an error raised on the way counts as the reason.
short CheckWithTheoryOf(Obj** s, short (*check)(Obj** s)) {
  TheoryScope keep;
  short reason = 0;
  const short code = oCatchError([&] {
    Obj** theory = ContainerOf(s);
    if (!theory) oError(kErrNotAFact);
    if (!KnowledgeOf(theory)) AllocKnowledge(theory);
    SetTheory(theory);
    reason = check(s);
  });
  if (code) ResetErrorNObj();
  return code ? code : reason;
}

short CheckTabulation(Obj** s) { return RecordTabulation(s, nullptr) ? 0 : kErrNotAFact; }

}  // namespace

bool EquivalentObjs(Obj** a, Obj** b) {
  if (gEngineServices.Equivalent) return gEngineServices.Equivalent(a, b);
  return SameStructure(a, b);
}

// ---- Recording ----

short RecordDefinition(Obj** s, Obj** var, char rel) {
  Obj** e = s && (*s)->count > 0 ? SubObj(s, 0) : nullptr;
  if (!e || !IsRelational(e)) return kErrNotAFact;
  const bool equation = rel == 'd' || rel == 'f' || rel == 'o';
  if ((*e)->type != (equation ? '=' : rel)) return kErrNotAFact;
  Obj** lhs = SubObj(e, 0);
  Obj** rhs = SubObj(e, 1);
  Fact fact;
  switch (rel) {
    case 'd': fact = Differential(lhs); break;
    case 'f': fact = FunctionDefinition(lhs); break;
    case 'o': fact = Order(lhs, rhs); break;
    case '=': case '<': case '>': case '[': case ']': fact = ValueOrBound(lhs, rhs); break;
    default: return kErrNotAFact;
  }
  if (fact.reason) return fact.reason;
  if (var && !SameVariable(fact.variable, var)) return kErrNotAFact;
  knowledge* k = ElementFor(s, fact.variable);
  SetInclusiveBits(k, rel);
  Replace(FieldOf(k, rel), s);
  return 0;
}

bool RecordTabulation(Obj** table, Obj** var) {
  Obj** header = (*table)->count > 0 ? SubObj(table, 0) : nullptr;
  if (!header || (*header)->type == '?') return false;
  Obj** variable = nullptr;
  if ((*header)->type != ';') {
    if (IsKnowable(header) && AlgebraicClass(header) == kKindFunction) variable = header;
  } else if ((*header)->count == 2) {
    Obj** name = SubObj(header, 0);
    if (IsKnowable(name) && AlgebraicClass(name) != kKindFunction) variable = name;
  }
  if (!variable) {
    if (StrongCompile) ErrorNObj(kErrBadTableHeading, (*header)->type == ';' ? SubObj(header, 0) : header);
    return false;
  }
  if (var && !SameVariable(variable, var)) return false;
  knowledge* k = GetVarKnowledge(variable);
  if (IsStatement(k->definition) && k->definition != table) MakeDefinition(k->definition, false, false, true);
  k->definition = table;
  return true;
}

void RecordIndependence(Obj** indep) {
  Obj** named = (*indep)->count > 0 ? SubObj(indep, 0) : nullptr;
  std::vector<Obj**> variables;
  bool bad = false;
  if (named && IsKnowable(named)) {
    variables.push_back(named);
  } else if (named && (*named)->type == 'm') {
    for (int i = 0; i < (*named)->count && !bad; ++i) {
      Obj** e = SubObj(named, i);
      if (IsKnowable(e)) variables.push_back(e);
      else bad = true;
    }
  } else {
    bad = true;
  }
  for (Obj** v : variables) {
    knowledge* k = GetVarKnowledge(v);
    if (!k->independence || k->independence == indep) {
      k->independence = indep;
    } else if (StrongCompile) {
      ErrorNObj(kErrIndependentTwice, indep);
    }
  }
  if (bad && StrongCompile) ErrorNObj(kErrBadIndependence, indep);
}

// ---- Definition marks ----

bool HasDefinitionBit(Obj** s) {
  if (IsEquation(s)) return (StateOf(s).flags & kConclusionDefinition) != 0;
  if ((*s)->type == 'N') return TabulationMarked(s);
  return false;
}

void SetDefinitionBit(Obj** s, bool on) {
  const bool was = HasDefinitionBit(s);
  // A mark that a compile or look-up changes after a step goes with that step's Undo.
  if (was != on && (IsEquation(s) || (*s)->type == 'N')) UndoSaveMarkFollowing(s);
  if (IsEquation(s)) {
    uint16_t& flags = StateOf(s).flags;
    flags = static_cast<uint16_t>(on ? flags | kConclusionDefinition : flags & ~kConclusionDefinition);
  } else if ((*s)->type == 'N') {
    if (gNotebookServices.SetTabulationMark) gNotebookServices.SetTabulationMark(s, on);
  } else {
    return;
  }
  if (gDisplayServices.DeDrawObj) gDisplayServices.DeDrawObj(s);
  if (was && !on && ContainerOf(s) && gEngineServices.DQScan) gEngineServices.DQScan(ContainerOf(s), s, 0);
}

short MakeDefinition(Obj** s, bool on, bool check, bool /*flag*/) {
  if (!s) return kErrNotAFact;
  short reason = 0;
  if (IsEquation(s) || (*s)->type == 'N') {
    SetDefinitionBit(s, on);
    if (check && on) reason = CheckWithTheoryOf(s, IsEquation(s) ? CheckEveryKind : CheckTabulation);
  } else if (check) {
    reason = kErrNotAFact;
  }
  if (reason && on) {
    // A name without a declaration is named itself, not the statement that holds it.
    Obj** shown = s;
    Obj** e = IsEquation(s) && (*s)->count > 0 ? SubObj(s, 0) : nullptr;
    if (reason == kErrNotKnowable && e && IsRelational(e) && (*e)->count > 0 && SubObj(e, 0)) shown = SubObj(e, 0);
    oCatchError([&] { ErrorNObjDialog(reason, shown); });
    ResetErrorNObj();
    SetDefinitionBit(s, false);
  }
  ReMiniCompile = true;
  return reason;
}

void DoMakeDefinition(bool on) {
  if (!MainTheory) return;
  CheckReCompile();
  std::vector<Obj**> statements;
  if (gNotebookServices.SelectedObjects)
    for (Obj** h : gNotebookServices.SelectedObjects())
      if (Obj** s = GetObjProp(h)) statements.push_back(s);
  for (Obj** s : statements) MakeDefinition(s, on, true, true);
  if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  CheckReCompile();
}

// ---- Lazy search ----

namespace {

bool AutoDefinitionsOn() { return gNotebookServices.AutoDefinitions && gNotebookServices.AutoDefinitions(); }

bool NotRecursive(Obj** var, char rel) {
  return !gEvaluatorServices.NotRecursive || gEvaluatorServices.NotRecursive(var, rel);
}

// Marks s as a definition without a current theory (the caller's is put back afterwards); the
// mark goes with the journal of the step the look-up follows from (SetDefinitionBit).
void MarkFound(Obj** s) {
  TheoryScope keep;
  ResetTheory();
  MakeDefinition(s, true, false, true);
}

// Records s as a fact of kind rel about var, unless that would make var depend on itself.
bool RecordsFact(Obj** s, Obj** var, char rel) {
  knowledge* k = GetVarKnowledge(var);
  Obj** const before = FieldOf(k, rel);
  const uint32_t flags = k->flags;
  if (RecordDefinition(s, var, rel) != 0) return false;
  if (NotRecursive(var, rel)) return true;
  k = GetVarKnowledge(var);
  FieldOf(k, rel) = before;
  k->flags = flags;
  return false;
}

bool FoundIn(Obj** container, Obj** var, const char* rels) {
  const bool tables = std::strchr(rels, 'n') != nullptr;
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!s || HasDefinitionBit(s)) continue;
    if (IsEquation(s) && (*s)->count > 0 && SubObj(s, 0)) {
      for (const char* r = rels; *r; ++r)
        if (*r != 'n' && RecordsFact(s, var, *r)) {
          MarkFound(s);
          return true;
        }
    } else if ((*s)->type == 'N' && tables && RecordTabulation(s, var)) {
      MarkFound(s);
      return true;
    }
  }
  return false;
}

}  // namespace

bool DigUpVarKnowledge(Obj** t, Obj** var, const char* rels) {
  if (!AutoDefinitionsOn() || UndoStands()) return false;
  for (Obj** c = t; c; c = (*c)->parent)
    if (IsTheory(c) && FoundIn(c, var, rels)) return true;
  return false;
}

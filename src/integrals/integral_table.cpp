// The integral rule table: loading, the working copy, its validity and the first-match scan.
#include "integrals/integral_table.h"

#include <array>
#include <cctype>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/rules/owned_obj.h"
#include "engine/commands/transform.h"
#include "engine/rules/user_rules.h"
#include "engine/rules/wildcards.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "integrals/node_type.h"
#include "integrals/rule_conditions.h"
#include "numeric/evaluator/evaluator.h"

Obj** integrationrule[kRuleSlots + 1];
Obj** irule[kRuleSlots + 1];
bool iload = false;
bool oIntegralTablesLoaded = false;
bool ireject = false;

namespace {

// The letters of the notation's functions and constants, in the order they are replaced, with
// the predefined id each stands for.
struct LetterId {
  char letter;
  int id;
};
constexpr LetterId kLetterIds[] = {
    {'A', 1},   {'B', 2},   {'C', 3},   {'D', 4},   {'E', 16},  {'F', 32},  {'G', 307}, {'H', 256},
    {'I', 257}, {'J', 258}, {'K', 260}, {'L', 261}, {'M', 262}, {'N', 272}, {'O', 273}, {'P', 274},
    {'Q', 276}, {'R', 277}, {'S', 278}, {'T', 288}, {'U', 289}, {'V', 290}, {'W', 292}, {'X', 293},
    {'Y', 294}, {'Z', 304}, {'1', 305}, {'2', 306}, {'3', 308}, {'4', 309}, {'5', 310},
};

int LetterIndex(char c) {
  for (size_t k = 0; k < std::size(kLetterIds); ++k)
    if (kLetterIds[k].letter == c) return static_cast<int>(k);
  return -1;
}

int WildLetterIndex(Obj** h) { return h && Type(h) == '`' ? LetterIndex(static_cast<char>(ObjWild(h))) : -1; }

void UsedLetters(Obj** h, std::array<bool, std::size(kLetterIds)>& used) {
  if (!h) return;
  if (const int k = WildLetterIndex(h); k >= 0) used[k] = true;
  if (IsLeaf(h)) return;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) UsedLetters(SubObj(h, i), used);
}

// h (consumed) with every letter replaced by a copy of its reference.
Obj** Localize(Obj** h, const std::array<Obj**, std::size(kLetterIds)>& refs) {
  if (const int k = WildLetterIndex(h); k >= 0) {
    DisposeObj(h);
    return DupObj(refs[k]);
  }
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, Localize(TakeObj(h, i), refs));
  return h;
}

using LetterSet = std::array<bool, std::size(kLetterIds)>;

// References to the declarations of the letters used, made in the order of the letters and freed
// with this object. A letter whose predefined the notebook has not declared is declared without a
// question, under a name the notebook does not use.
struct LetterRefs {
  std::array<Obj**, std::size(kLetterIds)> refs{};
  explicit LetterRefs(const LetterSet& used) {
    for (size_t k = 0; k < std::size(kLetterIds); ++k)
      if (used[k]) refs[k] = NewPredefQuietly(kLetterIds[k].id);
  }
  ~LetterRefs() {
    for (Obj** h : refs) DisposeObjSilently(h);
  }
  LetterRefs(const LetterRefs&) = delete;
  LetterRefs& operator=(const LetterRefs&) = delete;
};

// The declarations the working copy refers to, by pointer only: they are compared with the live
// declarations of the current theory before anything is read from them.
std::vector<std::pair<Obj**, int>> copyDecls;

bool IsLiveDeclaration(Obj** decl, int id) {
  for (Obj** theory = TheTheory ? TheTheory : MainTheory; theory; theory = (*theory)->parent) {
    const unsigned char type = (*theory)->type;
    if (type != 'T' && type != 'M') break;
    for (int i = FirstProp(theory); i < (*theory)->count; ++i)
      if (SubObj(theory, i) == decl) {
        Obj** name = (*decl)->count > 0 ? SubObj(decl, 0) : nullptr;
        return (*decl)->type == 'V' && name && Type(name) == '\'' && DeclBehavior(decl) == id;
      }
    if (type == 'M') break;
  }
  return false;
}

// Puts h into slot n and frees what the slot held, without yielding: a stop asked for meanwhile
// cannot leave a slot pointing at a freed rule, nor a working copy half old and half new.
void Store(Obj** table[], int n, Obj** h) {
  Obj** old = table[n];
  table[n] = h;
  DisposeObjSilently(old);
}

// Moves scratch slot n into slot n of table.
void Commit(std::vector<Obj**>& scratch, Obj** table[], int n) {
  Obj** h = scratch[n];
  scratch[n] = nullptr;
  Store(table, n, h);
}

// Scratch slots that free what they still hold when an error leaves early.
struct ScratchTable {
  std::vector<Obj**> slots = std::vector<Obj**>(kRuleSlots + 1, nullptr);
  ~ScratchTable() {
    for (Obj** h : slots) DisposeObjSilently(h);
  }
};

// The variable of an indefinite integral ∫ f·d·x, or null.
Obj** VariableOf(Obj** integral) {
  if (Type(integral) != 'j' || (*integral)->count != 1) return nullptr;
  Obj** f = SubObj(integral, 0);
  return f && Type(f) == '*' && (*f)->count >= 2 ? SubObj(f, (*f)->count - 1) : nullptr;
}

// Whether the letters o to r of the last match are free of var. The rules use them only for
// the coefficients of linear factors (p·x + q); a binding that holds x (p = x in p·x matched
// against x², q = 2x + 2) would give an answer that is not an antiderivative.
bool CoefficientsConstant(Obj** var) {
  if (!var) return true;
  for (char letter = 'o'; letter <= 'r'; ++letter)
    if (Obj** bound = WildArgs[letter - 'a']; bound && !IsConstant(bound, var)) return false;
  return true;
}

// Whether a conditional of answer (not consumed) that the answer reaches has conditions that all
// evaluate and none holds: the answer would be the placeholder, so the rule does not apply (b² = 4c
// of a row pair for b² < 4c and b² > 4c). Only the row that holds is followed into a nested
// conditional; conditions that cannot be evaluated (symbolic constants) are left to the simplifier.
bool NoRowHolds(Obj** answer) {
  if (Type(answer) == '{' && (*answer)->count > 0 && SubObj(answer, 0) && Type(SubObj(answer, 0)) == 'm') {
    Obj** m = SubObj(answer, 0);
    for (int r = 0; 2 * r + 1 < (*m)->count; ++r) {
      double v = 0;
      if (!TryCalcToReal(SubObj(m, 2 * r + 1), &v)) return false;
      if (v != 0) return NoRowHolds(SubObj(m, 2 * r));
    }
    return true;
  }
  if (IsLeaf(answer)) return false;
  for (int i = FirstSubObj(answer); i < (*answer)->count; ++i)
    if (SubObj(answer, i) && NoRowHolds(SubObj(answer, i))) return true;
  return false;
}

// Whether a constant, evaluated, is exactly zero.
bool IsZeroConstant(Obj** h, Obj** var) {
  double v = 1;
  return IsConstant(h, var) && TryCalcToReal(h, &v) && v == 0;
}

// Whether a product, its nested products too, has a factor that is zero.
bool HasZeroFactor(Obj** h, Obj** var) {
  if (Type(h) != '*') return IsZeroConstant(h, var);
  for (int i = 0; i < (*h)->count; ++i)
    if (HasZeroFactor(SubObj(h, i), var)) return true;
  return false;
}

// Whether answer (not consumed) divides by a constant factor that is zero for the letters of the
// last match: a reduction formula met at the end of its recursion (n - 1 = 0 in 1/((n - 1)·u)).
// A conditional's rows are left to their conditions.
bool DividesByZero(Obj** answer, Obj** var) {
  if (IsLeaf(answer) || Type(answer) == '{') return false;
  if (Type(answer) == '/' && HasZeroFactor(SubObj(answer, 1), var)) return true;
  for (int i = FirstSubObj(answer); i < (*answer)->count; ++i)
    if (SubObj(answer, i) && DividesByZero(SubObj(answer, i), var)) return true;
  return false;
}

}  // namespace

void LoadIntegralTables() {
  ScratchTable scratch;
  for (int n = 1; n <= kRuleSlots; ++n) {
    // The end marker is the integrator's: it is put in when the working copy is built.
    if (n == kEndMarker) continue;
    scratch.slots[n] = GimmeRuleOfBlock((n - 1) / 100 + 1, n);
    Obj** rule = scratch.slots[n];
    if ((*rule)->count < 2 || Type(rule) != 'H') continue;
    Obj** pattern = SubObj(rule, 0);
    if (Type(pattern) != 'j' || (*pattern)->count < 1 || !SubObj(pattern, 0)) continue;
    Obj** flat = NewUn('j', RemoveParensObj(TakeObj(pattern, 0)));
    OwnedObj flatOwned{flat};
    scratch.slots[n] = NewSimplifyRule(flatOwned.release(), TakeObj(rule, 1));
    DisposeObj(rule);
  }
  for (int n = 1; n <= kRuleSlots; ++n) Commit(scratch.slots, integrationrule, n);
  iload = oIntegralTablesLoaded = true;
}

void BuildWorkingCopy() {
  LetterSet used{};
  for (int n = 1; n <= kLastRule; ++n) UsedLetters(integrationrule[n], used);
  used[LetterIndex('B')] = true;  // the marker
  LetterRefs letters(used);
  const auto& refs = letters.refs;
  ScratchTable scratch;
  for (int n = 1; n <= kLastRule; ++n)
    if (integrationrule[n]) scratch.slots[n] = Localize(DupObj(integrationrule[n]), refs);
  for (int n = 1; n <= kLastRule; ++n) Commit(scratch.slots, irule, n);
  Obj** e = refs[LetterIndex('B')];
  Store(irule, kEndMarker, DupObj(e));
  Store(integrationrule, kEndMarker, DupObj(e));
  copyDecls.clear();
  for (size_t k = 0; k < std::size(kLetterIds); ++k)
    if (refs[k]) copyDecls.emplace_back(GetVarDef(refs[k]), kLetterIds[k].id);
}

Obj** LocalizeLetters(Obj** h) {
  OwnedObj owned{h};
  LetterSet used{};
  UsedLetters(h, used);
  LetterRefs letters(used);
  return Localize(owned.release(), letters.refs);
}

Obj** DelocalizeLetters(Obj** h) {
  if (const int id = IsLeaf(h) ? PredefID(h) : 0)
    for (const LetterId& l : kLetterIds)
      if (l.id == id) {
        DisposeObj(h);
        return NewWild(l.letter);
      }
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, DelocalizeLetters(TakeObj(h, i)));
  return h;
}

bool WorkingCopyValid() {
  if (copyDecls.empty() || !irule[kEndMarker]) return false;
  for (const auto& [decl, id] : copyDecls)
    if (!IsLiveDeclaration(decl, id)) return false;
  return true;
}

bool IntegralTablesReady() {
  if (!iload) {
    // A refusal holds until the program starts again: the question is not put at each integral.
    if (ireject) return false;
    LoadIntTablesAnswers answers{};
    if (DoLoadIntTablesDialog(&answers) != 1) {
      ireject = true;
      return false;
    }
    LoadIntegralTables();
    BuildWorkingCopy();
    return true;
  }
  if (WorkingCopyValid()) return true;
  ReLoadIntTablesAnswers answers{};
  if (DoReLoadIntTablesDialog(&answers) != 1) return false;
  BuildWorkingCopy();
  return true;
}

Obj** MatchIntegralTable(Obj** integral, int* which) {
  Obj** var = VariableOf(integral);
  for (int n = 1; n <= kLastRule; ++n) {
    Obj** rule = irule[n];
    if (!rule || (*rule)->count < 2) continue;
    OwnedObj candidate{DupObj(integral)};
    if (!EqWild(candidate.h, SubObj(rule, 0)) || !CoefficientsConstant(var) || !RuleConditionAllows(n)) continue;
    OwnedObj answer{PlugInWildcards(DupObj(SubObj(rule, 1)))};
    if (NoRowHolds(answer.h) || DividesByZero(answer.h, var)) continue;
    if (which) *which = n;
    return answer.release();
  }
  return nullptr;
}

void FreeIntegralTables() {
  for (int n = 0; n <= kRuleSlots; ++n) {
    Store(integrationrule, n, nullptr);
    Store(irule, n, nullptr);
  }
  copyDecls.clear();
  iload = oIntegralTablesLoaded = ireject = false;
}

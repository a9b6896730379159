// The integral rule table: loading, the working copy, its validity and the first-match scan.
#include "integrals/integral_table.h"

#include <array>
#include <cctype>
#include <vector>

#include "engine/owned_obj.h"
#include "engine/transform.h"
#include "engine/user_rules.h"
#include "engine/wildcards.h"
#include "foundation/constructors.h"
#include "foundation/declarations.h"
#include "foundation/active_notebook.h"
#include "foundation/dialog_drivers.h"
#include "foundation/knowledge.h"
#include "foundation/numbers.h"
#include "foundation/predefined.h"
#include "foundation/theories.h"
#include "foundation/tree.h"
#include "integrals/node_type.h"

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

// References to the declarations of the letters used, made in the order of the letters (asking the
// user where a name is new) and freed with this object.
struct LetterRefs {
  std::array<Obj**, std::size(kLetterIds)> refs{};
  explicit LetterRefs(const LetterSet& used) {
    for (size_t k = 0; k < std::size(kLetterIds); ++k)
      if (used[k]) refs[k] = NewPredef(kLetterIds[k].id);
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

void Store(Obj** table[], int n, Obj** h) {
  DisposeObj(table[n]);
  table[n] = h;
}

// Scratch slots that free what they still hold when an error leaves early.
struct ScratchTable {
  std::vector<Obj**> slots = std::vector<Obj**>(kRuleSlots + 1, nullptr);
  ~ScratchTable() {
    for (Obj** h : slots) DisposeObjSilently(h);
  }
};

}  // namespace

namespace {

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
    Obj** rebuilt = NewSimplifyRule(flatOwned.release(), TakeObj(rule, 1));
    DisposeObj(rule);
    scratch.slots[n] = rebuilt;
  }
  for (int n = 1; n <= kRuleSlots; ++n) {
    Store(integrationrule, n, scratch.slots[n]);
    scratch.slots[n] = nullptr;
  }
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
  for (int n = 1; n <= kLastRule; ++n) {
    Store(irule, n, scratch.slots[n]);
    scratch.slots[n] = nullptr;
  }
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
    if (ireject) {
      ireject = false;
      return false;
    }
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
  for (int n = 1; n <= kLastRule; ++n) {
    Obj** rule = irule[n];
    if (!rule || (*rule)->count < 2) continue;
    OwnedObj candidate{DupObj(integral)};
    if (!EqWild(candidate.h, SubObj(rule, 0))) continue;
    if (which) *which = n;
    return PlugInWildcards(DupObj(SubObj(rule, 1)));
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

// Integration by u-substitution: a fresh variable u replaces the selected part g of an integrand,
// d x becomes d u / g′, and the new integral in u is evaluated at u = g.
#include <cstring>
#include <iterator>
#include <string>

#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/manipulate.h"
#include "engine/calculus/derivative.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/commands/integration_techniques.h"
#include "engine/commands/integration_work.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/rules/owned_obj.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/tree.h"

Obj** usym = nullptr;
Obj** ueq = nullptr;

namespace {

unsigned char Type(Obj** h) { return h ? (*h)->type : 0; }

// Fresh names after the five: u1, u2, ... up to this many.
constexpr int kMaxFreshNames = 999;

// The rest of the state of the last run, owned here.
Obj** uselobj = nullptr;
Obj** wrt = nullptr;
Obj** newintegrand = nullptr;
// The declaration this run made for usym, or null.
Obj** declaredNow = nullptr;

void Reset(Obj*** h) {
  DisposeObjSilently(*h);
  *h = nullptr;
}

// Whether name stands in h, as a bound reference or as a bare symbol.
bool OccursName(Obj** h, const char* name) {
  if (!h) return false;
  if (Type(h) == '\'') return std::strcmp(ObjText(h), name) == 0;
  if (Type(h) == 'v' && !PredefID(h)) {
    Obj** n = VarDefName(GetVarDef(h));
    return n && Type(n) == '\'' && std::strcmp(ObjText(n), name) == 0;
  }
  if (IsLeaf(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (OccursName(SubObj(h, i), name)) return true;
  return false;
}

std::string Candidate(int k) {
  constexpr int fixed = static_cast<int>(std::size(kSubstitutionNames));
  return k < fixed ? kSubstitutionNames[k] : "u" + std::to_string(k - fixed + 1);
}

// The differential d replaced everywhere in h (consumed) by ((d · usym) / g′) / x.
Obj** ReplaceDifferential(Obj** h, Obj** gPrime) {
  if (PredefID(h) == kPredefD) {
    DisposeObj(h);
    return nDiv(nDiv(nTimes(NewPredef(kPredefD), DupObj(usym)), DupObj(gPrime)), DupObj(wrt));
  }
  if (IsLeaf(h)) return h;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) SetObj(h, i, ReplaceDifferential(TakeObj(h, i), gPrime));
  return h;
}

[[noreturn]] void Fail(Obj** shown) { ErrorNObj(kErrSubstitutionFails, ueq ? ueq : shown); }

// The nearest integral above x; 13259 when a statement comes first.
Obj** IntegralAbove(Obj** x) {
  for (Obj** p = (*x)->parent; p; p = (*p)->parent) {
    if (IsProp(p)) break;
    if (Type(p) == 'j') return p;
  }
  Fail(x);
}

Obj** RewriteBySubstitution(Obj** copy, Sel*) {
  OwnedObj j(copy);
  Obj** at = NewNary(')', 2);
  SetObj(at, 0, NewUn('j', DupObj(newintegrand)));
  SetObj(at, 1, nEqual(DupObj(usym), DupObj(uselobj)));
  if ((*copy)->count != 3) return at;
  Obj** between = NewNary(')', 3);
  SetObj(between, 0, at);
  SetObj(between, 1, nEqual(DupObj(wrt), DupObj(SubObj(copy, 1))));
  SetObj(between, 2, nEqual(DupObj(wrt), DupObj(SubObj(copy, 2))));
  return between;
}

}  // namespace

void SetIntSubstituteVar() {
  Reset(&usym);
  Obj** integrand = SubObj(intobj, 0);
  Obj** theory = GetObjTheory(intobj);
  if (!theory) Fail(intobj);
  for (int k = 0; k < static_cast<int>(std::size(kSubstitutionNames)) + kMaxFreshNames; ++k) {
    const std::string name = Candidate(k);
    if (OccursName(integrand, name.c_str())) continue;
    Obj** decl = NameLookup(theory, name.c_str());
    if (decl && DeclKind(decl) != kKindVariable) continue;
    if (!decl) {
      // Only the name chosen is declared, then Clarify makes it known where it is used.
      decl = Declare(name.c_str(), kKindVariable, theory);
      declaredNow = decl;
      ClarifyAfterDeclaring();
    }
    usym = MakeVarRef(decl);
    return;
  }
  Fail(intobj);
}

namespace {

// Takes back the declaration a failed run made, so that the notebook is left as it was; the
// equation shown with the error then names the variable by its text.
void Undeclare() {
  Obj** decl = declaredNow;
  declaredNow = nullptr;
  if (!decl) return;
  Obj** name = DupObj(VarDefName(decl));
  Reset(&usym);
  Obj** shown = uselobj ? nEqual(name, DupObj(uselobj)) : name;
  Reset(&ueq);
  ueq = shown;
  Obj** parent = (*decl)->parent;
  const int index = (*decl)->index;
  DeleteObj(parent, index, index + 1);
  ForceReCompile();
}

void Prepare(Sel* sel) {
  Obj** x = sel[0].object;
  if (!x) Fail(nullptr);
  Obj** j = IntegralAbove(x);
  if (intobj && intobj != j) Fail(x);
  intobj = j;
  uselobj = ExtrSel(x, sel[0].position, false);
  if (!uselobj) Fail(x);
  SetIntSubstituteVar();
  ueq = nEqual(DupObj(usym), DupObj(uselobj));
  Obj** integrand = SubObj(intobj, 0);
  Obj** var = GetIntegralVar(integrand);
  if (!var) Fail(intobj);
  wrt = DupObj(var);
  OwnedObj gPrime(DerivativeBy(uselobj, wrt));
  if (!gPrime.h || (Type(gPrime.h) == 'i' && ObjInt(gPrime.h) == 0)) Fail(intobj);
  Obj** f = SimplifyFully(ReplaceDifferential(DupObj(integrand), gPrime.h));
  f = SimplifyFully(SubstAll(f, uselobj, usym));
  if (OccursIn(f, wrt)) {
    DisposeObj(f);
    Fail(intobj);
  }
  newintegrand = f;
}

}  // namespace

void CheckForUComplete(Sel* sel) {
  for (Obj*** h : {&uselobj, &ueq, &wrt, &newintegrand}) Reset(h);
  declaredNow = nullptr;
  const short err = oCatchError([&] { Prepare(sel); });
  if (!err) {
    declaredNow = nullptr;
    return;
  }
  if (!declaredNow) oError(err);
  Undeclare();
  ErrorNObj(err, ueq);
}

Obj** DoItBySubstitution(Sel* sel) {
  intobj = nullptr;
  CheckForUComplete(sel);
  return InPlaceOfIntegral(intobj, sel, RewriteBySubstitution);
}

void DoIntegrateByUSub() {
  if (!ActiveNotebook) return;
  if (SelCount(TheSelection) == 0) oError(kErrEmptySelection);
  Sel saved[kSelArraySize];
  StartIntegralCommand(saved);
  const short err = oCatchError([&] {
    intobj = nullptr;
    CheckForUComplete(saved);
  });
  if (err) {
    RestoreSel(saved);
    HiliteSel(true);
    oError(err);
  }
  RunIntegralCommand(saved, DoItBySubstitution, 46);
}

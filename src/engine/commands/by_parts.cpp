// Integration by parts, and the command frame and replay the two integration techniques share:
// conclusions made first, the selection paths recorded, the rewriting in an error frame.
#include <vector>

#include "engine/commands/integral_hints.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/rules/equivalence.h"
#include "engine/rules/forward_calls.h"
#include "engine/commands/integration_techniques.h"
#include "engine/commands/integration_work.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/mode_scope.h"
#include "engine/conclusions/modes.h"
#include "engine/rules/owned_obj.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/tree.h"

Obj** intobj = nullptr;

namespace {

unsigned char Type(Obj** h) { return h ? (*h)->type : 0; }

// The word that ends the recorded selection paths.
constexpr int32_t kPathsEnd = -5;

bool IsStatement(Obj** h) { return IsProp(h); }

bool IsWithin(Obj** x, Obj** outer) {
  for (Obj** p = x; p; p = (*p)->parent)
    if (p == outer) return true;
  return false;
}

// The product of the parts (a single part stands alone); consumed.
Obj** ProductOf(std::vector<Obj**>& parts) {
  if (parts.size() == 1) return parts[0];
  Obj** p = NewNary('*', static_cast<int32_t>(parts.size()));
  for (size_t i = 0; i < parts.size(); ++i) SetObj(p, static_cast<int>(i), parts[i]);
  return p;
}

// Puts 1 in place of the selected part of an entry; `root` is the detached integrand, replaced
// when the entry selects within it.
void ReplaceByOne(const Sel& entry, Obj*** root) {
  Obj** x = entry.object;
  if (x == *root) {
    *root = InsertSel(x, entry.position, NewInt(1));
    return;
  }
  Obj** parent = (*x)->parent;
  const int index = (*x)->index;
  TakeObj(parent, index);
  SetObj(parent, index, InsertSel(x, entry.position, NewInt(1)));
}

// B − ∫ v du for the detached integral j whose integrand was taken out as ipart.
Obj** PartsResult(Obj** j, Obj** ipart, Obj** dpart, Obj** wrt) {
  OwnedObj ip(ipart), dp(dpart);
  Obj** du = nTimes(NewPredef(kPredefD), DupObj(dp.h));
  OwnedObj duOwn(du);
  if (AutoSimplifyMode) {
    duOwn.h = DoAutoSimplify(duOwn.release());
    ip.h = DoAutoSimplify(ip.release());
    dp.h = DoAutoSimplify(dp.release());
  }
  OwnedObj v(NewUn('j', DupObj(ip.h)));
  Obj** boundary = nTimes(DupObj(dp.h), DupObj(v.h));
  if ((*j)->count == 3) {
    Obj** at = NewNary(')', 3);
    SetObj(at, 0, boundary);
    SetObj(at, 1, nEqual(DupObj(wrt), DupObj(SubObj(j, 1))));
    SetObj(at, 2, nEqual(DupObj(wrt), DupObj(SubObj(j, 2))));
    boundary = at;
  }
  OwnedObj b(boundary);
  SetObj(j, 0, nTimes(v.release(), duOwn.release()));
  return nMinus(b.release(), j);
}

// u·v − ∫ v du (consumed) worked out as one answer: v appears twice and stands for one
// antiderivative, so neither copy takes a constant of its own; an indefinite answer worked out
// whole takes one constant (x·e^x − e^x + c), one that keeps an integral has it in that integral.
Obj** OneConstantForTheAnswer(Obj** r, bool indefinite) {
  if (!AutoSimplifyMode) return r;
  OwnedObj answer(r);
  {
    ModeScope hold(HoldArbitraryConstants, 1);
    answer.h = DoAutoSimplify(answer.release());
  }
  if (!indefinite || !AutoCasingMode || HoldsIntegral(answer.h)) return answer.release();
  return nPlus(answer.release(), NewArbitraryConstant('r'));
}

// The rewriting of the detached integral j (consumed) by parts on sel.
Obj** RewriteByParts(Obj** j, Sel* sel) {
  const bool indefinite = (*j)->count == 1;
  OwnedObj whole(j);
  Obj** ipart = TakeObj(j, 0);
  OwnedObj ip(ipart);
  OwnedObj simplified(SimpOne(DupObj(ipart)));
  std::vector<Obj**> parts;
  struct PartsOwner {
    std::vector<Obj**>& parts;
    ~PartsOwner() {
      for (Obj** p : parts) DisposeObjSilently(p);
    }
  } partsOwner{parts};
  for (int k = 0; sel[k].object; ++k) {
    Obj** part = ExtrSel(sel[k].object, sel[k].position, false);
    if (!part) ErrorNObj(kErrByPartsNotFactor, sel[k].object);
    parts.insert(parts.begin(), part);
    ReplaceByOne(sel[k], &ip.h);
  }
  Obj** wrt = GetIntegralVar(simplified.h);
  if (!wrt) ErrorNObj(kErrByPartsNoIntegral, whole.h);
  std::vector<Obj**> copies;
  for (Obj** p : parts) copies.push_back(DupObj(p));
  OwnedObj dpart(ProductOf(copies));
  OwnedObj check(SimpOne(nTimes(DupObj(ip.h), DupObj(dpart.h))));
  if (!Equivalent(check.h, simplified.h)) ErrorNObj(kErrByPartsNotFactor, whole.h);
  OwnedObj x(DupObj(wrt));
  return OneConstantForTheAnswer(PartsResult(whole.release(), ip.release(), dpart.release(), x.h), indefinite);
}

// Follows the recorded paths of one step up to the end word.
int ReadPaths(Obj** conc, const int32_t* data, int n, Sel* sel) {
  int k = 0, count = 0;
  while (k < n && data[k] != kPathsEnd) {
    if (count >= kMaxSel) ErrorNObj(kErrPlaceNotFound, SubObj(conc, 0));
    k += GetStepSelection(conc, data + k, n - k, &sel[count++]);
  }
  if (k >= n || count == 0) ErrorNObj(kErrPlaceNotFound, SubObj(conc, 0));
  sel[count] = {nullptr, 0};
  return count;
}

template <Obj** (*DoIt)(Sel*)>
void Replay(Obj** conc, const int32_t* data, int n) {
  Sel sel[kSelArraySize];
  ReadPaths(conc, data, n, sel);
  DoIt(sel);
}

}  // namespace

Obj** InPlaceOfIntegral(Obj** j, Sel* sel, Obj** (*rewrite)(Obj** copy, Sel* sel)) {
  TheoryScope theory;
  if (Obj** t = GetObjTheory(j); t && KnowledgeOf(t)) SetTheory(t);
  Obj** copy = DupObj(j);
  Sel inside[kSelArraySize];
  int m = 0;
  for (int k = 0; sel[k].object; ++k)
    if (IsWithin(sel[k].object, j)) inside[m++] = {InsideObj(j, sel[k].object, copy), sel[k].position};
  inside[m] = {nullptr, 0};
  OwnedObj result(rewrite(copy, inside));
  result.h = DoAutoSimplify(result.release());
  Obj** parent = (*j)->parent;
  const int index = (*j)->index;
  DisposeObj(TakeObj(parent, index));
  SetObj(parent, index, result.release());
  return SubObj(parent, index);
}

void RunIntegralCommand(Sel* saved, Obj** (*doIt)(Sel*), int32_t id) {
  MakeConclusions(saved, nullptr, 0, false);
  Obj** statement = GetObjProp(saved[0].object);
  const short err = oCatchError([&] {
    for (int k = 0; saved[k].object; ++k) RememberStepSelection(statement, saved[k].object, saved[k].position);
    RememberAdditionalStepData(&kPathsEnd, 1);
    Obj** r = doIt(saved);
    RememberStep(id, statement);
    ZeroTheSel();
    Select(r, kSelWhole);
    DeSizeObj(r);
    DeSizeNDraw(statement);
    if (gNotebookServices.ChangeNotebook) gNotebookServices.ChangeNotebook();
  });
  if (err) {
    ForgetAdditionalStepData();
    ElimAllConclusions(saved);
    RestoreSel(saved);
    HiliteSel(true);
    oError(err);
  }
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
  HiliteSel(true);
}

void StartIntegralCommand(Sel* saved) {
  inplace = gManipHostServices.CommandAndOption && gManipHostServices.CommandAndOption();
  StopApplying();
  HiliteSel(false);
  CheckReCompile();
  SaveSel(saved);
}

void checkoutarg(Obj** h, uint32_t position) {
  (void)position;
  // A selection with no integral above it at all is outside an integral (13257); one reached
  // from its integral through other than products, quotients and negations is no factor (13258).
  Obj** p = (*h)->parent;
  while (p && Type(p) != 'j' && !IsStatement(p)) p = (*p)->parent;
  if (!p || Type(p) != 'j') ErrorNObj(kErrByPartsNoIntegral, h);
  for (Obj** q = (*h)->parent; q != p; q = (*q)->parent) {
    const unsigned char t = Type(q);
    if (t != '*' && t != '/' && t != '-') ErrorNObj(kErrByPartsNotFactor, h);
  }
  if (intobj && intobj != p) ErrorNObj(kErrByPartsNoIntegral, h);
  intobj = p;
}

Obj** DoItByParts(Sel* sel) {
  intobj = nullptr;
  checkoutarg(sel[0].object, sel[0].position);
  for (int k = 1; sel[k].object; ++k) checkoutarg(sel[k].object, sel[k].position);
  return InPlaceOfIntegral(intobj, sel, RewriteByParts);
}

void DoIntegrateByParts() {
  if (!ActiveNotebook) return;
  if (SelCount(TheSelection) == 0) oError(kErrEmptySelection);
  intobj = nullptr;
  for (int k = 0; TheSelection[k].object; ++k) checkoutarg(TheSelection[k].object, TheSelection[k].position);
  Sel saved[kSelArraySize];
  StartIntegralCommand(saved);
  RunIntegralCommand(saved, DoItByParts, 15);
}

void ReByParts(Obj** conc, const int32_t* data, int n) { Replay<DoItByParts>(conc, data, n); }
void ReBySubstitution(Obj** conc, const int32_t* data, int n) { Replay<DoItBySubstitution>(conc, data, n); }

// Transform by user rules: gathering candidates, the paged choice dialog, recording the chosen rule
// and replaying it; New Rule; the short choice; flattening nested products.
#include "engine/commands/transform.h"

#include "engine/conclusions/conclusions.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/manipulate.h"
#include "engine/conclusions/replay.h"
#include "engine/simplify/simplify.h"
#include "engine/conclusions/steps.h"
#include "engine/rules/user_rules.h"
#include "engine/rules/wildcards.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"

TransformCandidates gTransform;

namespace {

constexpr int kPage = 4;
// Answers of the choice dialog beyond the candidates of a page.
enum : long { kAnswerNone = 0, kAnswerNextPage = 5, kAnswerPreviousPage = 6 };

void DisposeCandidates() {
  for (Obj** r : gTransform.results) DisposeObjSilently(r);
  gTransform = {};
}

// Frees the candidates not handed out, also when the dialog raises.
struct CandidatesScope {
  CandidatesScope() { DisposeCandidates(); }
  ~CandidatesScope() { DisposeCandidates(); }
  CandidatesScope(const CandidatesScope&) = delete;
  CandidatesScope& operator=(const CandidatesScope&) = delete;
};

bool TryThisRule(Obj** expr, Obj** rule) {
  Obj** pattern = SubObj(rule, 0);
  Obj** replacement = SubObj(rule, 1);
  if (!pattern || !replacement || !EqWild(expr, pattern)) return false;
  gTransform.results.push_back(PlugInWildcards(DupObj(replacement)));
  gTransform.rules.push_back(rule);
  GoDeeper(expr);
  return true;
}

// Every transform rule of the current theory and its enclosing ones, in search order.
void allintheory(Obj** expr) {
  for (Obj** theory = TheTheory; theory; theory = (*theory)->parent) {
    const unsigned char type = (*theory)->type;
    if (type != 'T' && type != 'M') break;
    for (int i = FirstProp(theory); i < (*theory)->count; ++i) {
      Obj** rule = SubObj(theory, i);
      if (RuleKindOf(rule) == kRuleTransform) TryThisRule(expr, rule);
    }
    if (type == 'M') break;
  }
}

// The index of the chosen candidate, or -1.
int Choose(Obj** expr) {
  const int n = static_cast<int>(gTransform.results.size());
  if (n == 1) return 0;
  for (;;) {
    DialogWidgetObj = expr;
    TransformAmbiguityAnswers answers{};
    const long answer = DoTransformAmbiguityDialog(&answers);
    DialogWidgetObj = nullptr;
    if (answer == kAnswerNextPage && gTransform.startid + kPage < n) {
      gTransform.startid += kPage;
    } else if (answer == kAnswerPreviousPage && gTransform.startid > 0) {
      gTransform.startid -= kPage;
    } else if (answer >= 1 && answer <= kPage) {
      const int k = gTransform.startid + static_cast<int>(answer) - 1;
      return k < n ? k : -1;
    } else if (answer == kAnswerNone || answer < 0) {
      return -1;
    }
  }
}

// Candidate startid + k, or null past the last.
Obj** CandidateOnPage(int k) {
  const int i = gTransform.startid + k;
  return i >= 0 && i < static_cast<int>(gTransform.results.size()) ? gTransform.results[i] : nullptr;
}

}  // namespace

void SetTransAmbigExp(void* widget, short item, int k) {
  Obj** candidate = CandidateOnPage(k);
  if (!candidate || !gDialogHooks.DrawDialogWidgetObj) return;
  Obj** shown = DialogWidgetObj;
  DialogWidgetObj = candidate;
  gDialogHooks.DrawDialogWidgetObj(widget, item, k);
  DialogWidgetObj = shown;
}

void InitTransAmbigDialog() {
  oEnableDItem(9, gTransform.startid + kPage < static_cast<int>(gTransform.results.size()));
  oEnableDItem(10, gTransform.startid > 0);
}

bool TransAmbigClickable(int k) { return CandidateOnPage(k) != nullptr; }

// Replay of step 3: the recorded rule applied again when it still matches.
Obj** ReTransform(Obj** expr, const int32_t* data, int n, Obj** conc) {
  if (n < 1 || data[0] == -1) return SimpNiceOne(expr);
  Obj** rule = GetStepContingent(conc, data[0]);
  if ((*rule)->type != 'H') ErrorNObj(kErrNotARule, expr);
  CandidatesScope scope;
  if (TryThisRule(expr, rule)) {
    DisposeObj(expr);
    expr = gTransform.results[0];
    gTransform.results.clear();
  }
  return SimpNiceOne(expr);
}

namespace {

void CollectThemObj(Obj** expr, Obj** product, int* countme) {
  for (int i = 0; i < (*expr)->count; ++i) {
    Obj** f = TakeObj(expr, i);
    if ((*f)->type == '*') {
      CollectThemObj(f, product, countme);
      DisposeObj(f);
    } else {
      SetObj(product, (*countme)++, SmoothObj2(f));
    }
  }
}

}  // namespace

Obj** UserTransform(Obj** expr) {
  oTakeABreath();
  if (!TheTheory) oAssertionFailure("LookupTrans");
  CandidatesScope scope;
  allintheory(expr);
  const int chosen = gTransform.results.empty() ? -1 : Choose(expr);
  if (chosen < 0) {
    RememberStepContingent(TheConclusion, nullptr);
    return SimpNiceOne(expr);
  }
  RememberStepContingent(TheConclusion, gTransform.rules[chosen]);
  Obj** result = gTransform.results[chosen];
  gTransform.results[chosen] = nullptr;
  DisposeObj(expr);
  return SimpNiceOne(result);
}

void DoTransform() { SingleManipulate(UserTransform, 3); }

Obj** dnr(Obj** pattern, Obj** replacement, Obj** anchor) {
  Obj** rule = NewRule(pattern, replacement);
  InsertProp(rule, anchor);
  UndoSavePropIns(rule);
  DeSizeObj(rule);
  ZeroTheSel();
  Select(SubObj(rule, 0), kSelWhole);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
  return rule;
}

void DoNewRule() {
  HiliteSel(false);
  Sel saved[kSelArraySize];
  SaveSel(saved);
  ResetUndo();
  if (!saved[0].object) dnr(NewUnk(), NewUnk(), nullptr);
  for (int k = 0; saved[k].object; ++k) {
    Obj** s = GetSelProp(&saved[k]);
    if (!s) continue;
    Obj** e = ((*s)->type == 'A' || (*s)->type == 'C') && (*s)->count > 0 ? SubObj(s, 0) : nullptr;
    const bool equation = e && (*e)->type == '=';
    dnr(equation ? DupObj(SubObj(e, 0)) : NewUnk(), equation ? DupObj(SubObj(e, 1)) : NewUnk(), s);
  }
  HiliteSel(true);
}

int Trace(Obj** expr1, Obj** expr2, const char* label) {
  CandidatesScope scope;
  gTransform.results = {DupObj(expr1), DupObj(expr2)};
  Obj** shown = NewSym(label);
  DialogWidgetObj = shown;
  TransformAmbigShortAnswers answers{};
  long answer = 0;
  const short err = oCatchError([&] { answer = DoTransformAmbigShortDialog(&answers); });
  DialogWidgetObj = nullptr;
  DisposeObj(shown);
  oCheck(err);
  return static_cast<int>(answer);
}

int CountTheMults(Obj** expr) {
  if ((*expr)->type != '*') return 0;
  int n = 0;
  for (int i = 0; i < (*expr)->count; ++i) {
    Obj** f = SubObj(expr, i);
    n += (*f)->type == '*' ? CountTheMults(f) : 1;
  }
  return n;
}

Obj** RemoveParensObj(Obj** expr) {
  if ((*expr)->type != '*') return expr;
  Obj** product = NewNary('*', CountTheMults(expr));
  int countme = 0;
  CollectThemObj(expr, product, &countme);
  DisposeObj(expr);
  return product;
}

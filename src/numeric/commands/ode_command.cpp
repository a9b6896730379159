// The Solve ODE command: the selected equations, the independent-variable dialog (825) with its
// edit-change recalculations, one initial-value dialog (826) per dependent variable, and the
// solution tables y(x) that become definitions.
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/objects/constructors.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/service_call.h"
#include "foundation/objects/tree.h"
#include "numeric/commands/command_hooks.h"
#include "numeric/numeric_command_services.h"
#include "numeric/commands/numeric_commands.h"
#include "numeric/commands/ode.h"

namespace {

// Items of dialog 825.
constexpr short kStartItem = 8, kEndItem = 10, kPointsItem = 12, kIncrementItem = 15;

// The range of the last run, offered again by the next one.
OdeRange gOdeRange;
// The initial values of the last run, by position in the selection.
std::vector<double> gOdeInitials;

void FormatReal(char* out, double x) {
  std::snprintf(out, 240, "%Lg", static_cast<long double>(x));
}

// Reads start, end, increment and the number of points (rounded; written back when rounding
// changed it).
void GetNumbers() {
  gOdeRange.start = oGetDReal(kStartItem);
  gOdeRange.end = oGetDReal(kEndItem);
  gOdeRange.increment = oGetDReal(kIncrementItem);
  const double typed = oGetDReal(kPointsItem);
  const double points = std::floor(typed + 0.5);
  gOdeRange.points = std::isfinite(points) && std::fabs(points) <= kMaxOdePoints ? static_cast<int32_t>(points) : 0;
  if (points != typed) oSetDNum(kPointsItem, gOdeRange.points);
}

}  // namespace

// The number of points was edited: the increment follows.
void ODERecalcIncr(short, int, int) {
  GetNumbers();
  gOdeRange.increment = OdeIncrementFor(gOdeRange);
  if (gOdeRange.points > 1) oSetDReal(kIncrementItem, gOdeRange.increment);
}

// Start, end or increment was edited: the number of points follows.
void ODERecalcNPoints(short, int, int) {
  GetNumbers();
  if (gOdeRange.increment != 0 && std::isfinite(gOdeRange.increment)) gOdeRange.points = OdePointsFor(gOdeRange);
  if (gOdeRange.points > 1) oSetDNum(kPointsItem, gOdeRange.points);
}

namespace {

// Dialog 825; false when cancelled.
bool AskRange(Obj** firstEquation) {
  ODEIndepAnswers a{};
  a.popup5 = kRungeKutta;
  FormatReal(a.text8, gOdeRange.start);
  FormatReal(a.text10, gOdeRange.end);
  std::snprintf(a.text12, sizeof a.text12, "%ld", static_cast<long>(gOdeRange.points));
  FormatReal(a.text15, gOdeRange.increment);
  DialogWidgetObj = firstEquation;
  const long status = DoODEIndepDialog(&a);
  DialogWidgetObj = nullptr;
  if (status != 1) return false;
  gOdeRange.start = StringToReal(a.text8);
  gOdeRange.end = StringToReal(a.text10);
  gOdeRange.increment = StringToReal(a.text15);
  const double points = std::floor(StringToReal(a.text12) + 0.5);
  gOdeRange.points = points >= 1 && points <= kMaxOdePoints ? static_cast<int32_t>(points) : 0;
  gOdeRange.method = a.popup5 == kEuler ? kEuler : kRungeKutta;
  return true;
}

// Dialog 826 for each dependent variable; false when one is cancelled.
bool AskInitialValues(std::vector<OdeEquation>& eqs) {
  if (gOdeInitials.size() < eqs.size()) gOdeInitials.resize(eqs.size(), 0.0);
  for (size_t i = 0; i < eqs.size(); ++i) {
    ODEDepAnswers a{};
    FormatReal(a.text5, gOdeInitials[i]);
    DialogWidgetObj = eqs[i].variable;
    const long status = DoODEDepDialog(&a);
    DialogWidgetObj = nullptr;
    if (status != 1) return false;
    gOdeInitials[i] = StringToReal(a.text5);
    eqs[i].initial = gOdeInitials[i];
  }
  return true;
}

// One table y(x) per equation after its statement; made definitions and selected.
void ShowSolutions(const std::vector<Obj**>& statements, const std::vector<OdeEquation>& eqs, Obj** x) {
  ZeroTheSel();
  std::vector<Obj**> tables;
  for (size_t i = 0; i < eqs.size(); ++i) {
    std::vector<cx> values;
    values.reserve(eqs[i].values.size());
    for (double v : eqs[i].values) values.push_back({v, 0});
    Obj** table = MakeTable(gOdeRange.start, gOdeRange.increment, values, false);
    if ((*table)->count > 0) {
      DisposeObjSilently(TakeObj(table, 0));
      SetObj(table, 0, NewBin(';', DupObj(eqs[i].variable), DupObj(x)));
    }
    PlaceAfter(table, statements[i], true);
    tables.push_back(table);
  }
  for (Obj** table : tables) {
    MakeDefinition(table, true, true, true);
    if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(table);
    Select(table, kSelWhole);
  }
  if (tables.size() > 1 && gNumericCommandServices.DeDrawNotebook) gNumericCommandServices.DeDrawNotebook();
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

}  // namespace

void DoODE() {
  const int n = SelCount(TheSelection);
  if (n == 0) return;
  CheckReCompile();
  std::vector<Obj**> statements, expressions;
  for (int i = 0; i < n; ++i) {
    Obj** s = GetSelProp(&TheSelection[i]);
    if (!s || !IsEquation(s)) ErrorNObj(kErrOdeNotEquation, TheSelection[i].object);
    statements.push_back(s);
    expressions.push_back(SubObj(s, 0));
  }
  std::vector<OdeEquation> eqs;
  Obj** x = CommonOdeVariable(expressions, &eqs);
  // Nothing is asked when the solution tables cannot be made.
  oRequireService(gNumericCommandServices.NewTable);
  if (!AskRange(expressions[0]) || !AskInitialValues(eqs)) return;
  ValidateOdeRange(gOdeRange);
  int32_t rows = 0;
  const short error = oCatchError([&] {
    const TheoryScope keep;
    SetTheory((*statements[0])->parent);
    SolveOde(x, eqs, gOdeRange, &rows);
  });
  // A stopped run keeps its partial tables only when they hold at least two rows.
  if (!error || rows > 1) ShowSolutions(statements, eqs, x);
  if (error) oError(error);
}

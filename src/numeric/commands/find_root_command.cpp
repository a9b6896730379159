// The Find Root command: the curve plot (or the two contour plots) of the graph nearest to the
// selection is searched for a zero, which becomes a new theory of assumptions after the graph.
#include <cmath>

#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "numeric/commands/command_hooks.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/commands/numeric_commands.h"
#include "numeric/commands/range_loop.h"
#include "numeric/commands/roots.h"

namespace {

// A plot found by the scan: the expression searched, its range statements and its container.
struct FoundPlot {
  Obj** plot = nullptr;
  Obj** expr = nullptr;
  Obj** xRange = nullptr;
  Obj** yRange = nullptr;
  Obj** theory = nullptr;
};

// What a scan of a graph found: a curve that passed the window test (plot1), or two contour plots
// (plot2 the first, plot1 the second).
struct PlotScan {
  FoundPlot plot1, plot2;
  double vmin = 0, vmax = 0;
};

bool IsContainer(Obj** s) {
  const unsigned char t = (*s)->type;
  return t == 'G' || t == 'M' || t == 'T' || t == 'Z';
}

// A curve plot 'L' (expression in slot 1, range statement in slot 2). True when the scan stops:
// its values at the ends of the range lie within ten window heights and differ in sign.
bool ScanCurve(Obj** s, PlotScan* scan) {
  if ((*s)->count < 3 || !SubObj(s, 1) || !SubObj(s, 2)) return false;
  Obj** expr = SubObj(s, 1);
  if ((*expr)->type == 'm' && (*expr)->count > 0) expr = SubObj(expr, (*expr)->count - 1);
  Obj** range = SubObj(s, 2);
  const TheoryScope keep;
  SetTheory((*s)->parent);
  RangeLoop loop;
  const RangeLoopScope end(loop);
  InitRange(range, &loop, 0, 0);
  PutRange(&loop, loop.start);
  const double lowy = CalcToReal(expr);
  PutRange(&loop, loop.end);
  const double highy = CalcToReal(expr);
  const double span = scan->vmax - scan->vmin;
  auto inWindow = [&](double y) { return scan->vmin - 10 * span < y && y < scan->vmax + 10 * span; };
  if (!inWindow(lowy) || !inWindow(highy)) return false;
  scan->plot1 = {s, expr, range, nullptr, (*s)->parent};
  return lowy * highy < 0;
}

// A contour plot 'O' (x range in slot 2, y range in slot 3, contoured expression in slot 4).
FoundPlot Contour(Obj** s) { return {s, SubObj(s, 4), SubObj(s, 2), SubObj(s, 3), (*s)->parent}; }

// Scans a container's statements in order; true when the scan stops.
bool FindThePlots(Obj** container, PlotScan* scan) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!s) continue;
    switch ((*s)->type) {
      case 'L':
        if (scan->plot2.plot) return true;
        if (ScanCurve(s, scan)) return true;
        break;
      case 'O':
        if ((*s)->count < 5 || !SubObj(s, 2) || !SubObj(s, 3) || !SubObj(s, 4)) break;
        if (!scan->plot2.plot) {
          scan->plot2 = Contour(s);
        } else {
          scan->plot1 = Contour(s);
          return true;
        }
        break;
      default:
        if (IsContainer(s)) {
          PlotScan inner;
          inner.vmin = scan->vmin;
          inner.vmax = scan->vmax;
          FindThePlots(s, &inner);
          if (inner.plot1.plot) {
            *scan = inner;
            return true;
          }
        }
        break;
    }
  }
  return false;
}

// var = value as an assumption at the end of theory.
void AppendAssumption(Obj** theory, Obj** var, double value) {
  AppendProp(NewAssumptionOf(nEqual(DupObj(var), NewReal(value))), theory);
}

// The answer theory after the graph and its outline kids, at the graph's level.
void ShowAnswer(Obj** answer, Obj** graph) {
  PlaceAfter(answer, graph, false);
  Compile(answer);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

Obj** SearchCurve(const FoundPlot& curve) {
  double root = 0, value = 0;
  {
    const TheoryScope keep;
    SetTheory(curve.theory);
    FindCurveRoot(curve.xRange, curve.expr, &root, &value);
  }
  Obj** answer = NewTheory();
  AppendAssumption(answer, GetRangeVar(curve.xRange), root);
  AppendProp(NewAssumptionOf(nEqual(DupObj(curve.expr), NewReal(value))), answer);
  return answer;
}

Obj** SearchContours(const PlotScan& scan) {
  const FoundPlot& f = scan.plot1;
  const FoundPlot& g = scan.plot2;
  if (!f.plot) oError(kErrNoRootPlot);
  if ((*f.plot)->type != 'O' || !EquivalentObjs(f.xRange, g.xRange) || !EquivalentObjs(f.yRange, g.yRange))
    oError(kErrRootPlotsDiffer);
  double x = 0, y = 0;
  {
    const TheoryScope keep;
    SetTheory(g.theory);
    FindContourRoot(g.xRange, g.yRange, f.expr, g.expr, &x, &y);
  }
  Obj** answer = NewTheory();
  AppendAssumption(answer, GetRangeVar(g.xRange), x);
  AppendAssumption(answer, GetRangeVar(g.yRange), y);
  return answer;
}

}  // namespace

void DoFindRoot() {
  Obj** graph = NearestGraph();
  if (!graph || (*graph)->type == 'Z') oError(kErrNoRootPlot);
  PlotScan scan;
  GraphLimits(graph, &scan.vmin, &scan.vmax);
  FindThePlots(graph, &scan);
  Obj** answer = nullptr;
  if (scan.plot2.plot) {
    answer = SearchContours(scan);
  } else {
    if (!scan.plot1.plot || (*scan.plot1.plot)->type != 'L') oError(kErrNoRootPlot);
    answer = SearchCurve(scan.plot1);
  }
  ShowAnswer(answer, graph);
}

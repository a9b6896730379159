// Stand-ins for the constructors of plot kinds not built yet: weak, so the kind's own definition
// replaces each; until then a builder that needs one raises kErrNotAvailable.
#include "foundation/errors.h"
#include "foundation/tree.h"
#include "graphs/plot_constructors.h"
#include "graphs/surface_plot.h"

namespace {

[[noreturn]] Obj** NotYet(std::initializer_list<Obj**> owned) {
  for (Obj** h : owned) DisposeObj(h);
  oError(kErrNotAvailable);
}

}  // namespace

__attribute__((weak)) Obj** NewSurfacePlot(Obj** a, Obj** b, Obj** c, Obj** d, int) { NotYet({a, b, c, d}); }
__attribute__((weak)) Obj** NewContourPlot(Obj** a, Obj** b, Obj** c, Obj** d, int, int) { NotYet({a, b, c, d}); }
__attribute__((weak)) Obj** NewScatPlot(Obj** a, Obj** b, Obj** c, int) { NotYet({a, b, c}); }
__attribute__((weak)) Obj** NewFieldP(Obj** a, Obj** b, Obj** c, int, int, bool) { NotYet({a, b, c}); }
__attribute__((weak)) Obj** NewAxis(Obj** a, Obj** b, Obj** c, int) { NotYet({a, b, c}); }
__attribute__((weak)) Obj** NewGrid(Obj** a, Obj** b, Obj** c, Obj** d) { NotYet({a, b, c, d}); }
__attribute__((weak)) Obj** NewTagPlot(Obj** a, Obj** b, int) { NotYet({a, b}); }

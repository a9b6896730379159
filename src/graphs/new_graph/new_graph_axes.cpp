// The axes, grids and title tag of a new graph, by kind, over the graph's window constants.
#include <cstring>

#include "foundation/objects/constructors.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/graph/graph_record.h"
#include "graphs/new_graph/graph_vars.h"
#include "graphs/new_graph/new_graph_build.h"
#include "graphs/plots/axis_plot.h"
#include "graphs/plots/grid_plot.h"
#include "graphs/plots/tag_plot.h"
#include "graphs/plots/plot_record.h"
#include "notebook/comments/comments.h"
#include "notebook/file/notebook.h"

namespace {

// Writes a new graph's axes, grids and title tag as expressions over its window constants, so
// their positions and ranges are given by the window rather than by fixed numbers. The three entry
// points choose a layout from the graph kind and take the variables from gnVars, whose space list
// has to be filled first. Axes and grids are declared in the graph, while tags and the placeholder
// statements of the blank-slots preference are appended as plots. An expression belongs to one
// tree, so a variable or range used twice is duplicated before the original is handed over.
constexpr int kLog10Id = 32, kPolarId = 128, kCylindricalId = 130, kSphericalId = 132, kMinId = 161, kMaxId = 162;
constexpr int kSidesMenu = 191;
constexpr char kTagCommentStyle = 99;

bool LinearKind(int kind) {
  return KindIn(kind, {kDensity, kContour, kLinear, kZeroContour, kField, kScatter, kParametric, kImplicit});
}
bool LogKind(int kind) { return KindIn(kind, {kSemilogX, kSemilog, kLogLog, kScatSemilogX, kScatSemilog, kScatLogLog}); }
bool PolarKind(int kind) { return kind == kPolar || kind == kScatPolar; }
bool Rect3DKind(int kind) { return KindIn(kind, {kComplex, kColor, kIlluminated, kFieldThreeD, kScatThreeD, kParametricThreeD}); }

Obj** C(int id) { return NewPredef(id); }
Obj** Range(Obj** var, Obj** lo, Obj** hi) { return nEqual(var, nRange(lo, hi)); }
Obj** Pi() { return NewPredef(kPredefPi); }
Obj** TwoPi() { return nTimes(NewInt(2), Pi()); }
// With log off, h itself comes back, so callers pass in a copy they own and use the result in its
// place.
Obj** Log10If(bool log, Obj** h) { return log ? nFcall(kLog10Id, h) : h; }
Obj** Polar(Obj** a, Obj** b) { return nFcall(kPolarId, nList(a, b)); }
Obj** Cyl(Obj** a, Obj** b, Obj** c) { return nFcall(kCylindricalId, nList(a, b, c)); }
Obj** Sph(Obj** a, Obj** b, Obj** c) { return nFcall(kSphericalId, nList(a, b, c)); }

// Missing preferences count as the option being off, which leaves axes at the low ends of the
// window.
bool AxesThroughOrigin() { return ThePrefs && ThePrefs->axesThroughOrigin != 0; }

// An axis through point over range labelled with label, declared in the graph.
Obj** Axis(Obj** graph, Obj** point, Obj** range, Obj** label) {
  // The new axis is returned so that a caller can still set popups on it, as YaxisLeft does.
  Obj** axis = NewAxis(point, range, label, GraphResolutionOf(graph));
  InsertDeclaration(axis, graph);
  return axis;
}

// The variable of lineRange runs along each line and that of gridRange tells the lines apart:
// HorizontalGrids passes x as the first and y as the second.
void Grid(Obj** graph, Obj** point, Obj** lineRange, Obj** gridRange, Obj** increment) {
  InsertDeclaration(NewGrid(point, lineRange, gridRange, increment), graph);
}

// Two grids of point over the ranges a and b, each once as the line range.
void CrossedGrids(Obj** graph, Obj** point, Obj** a, Obj** b, Obj** increment) {
  // The first grid gets copies because the second takes over the originals; the ranges then swap
  // roles, so the lines cross.
  Grid(graph, DupObj(point), DupObj(a), DupObj(b), DupObj(increment));
  Grid(graph, point, b, a, increment);
}

void PolarAxes(Obj** graph) {
  // The radius axis lies at angle 0 from the centre out to {72}; the angle axis below is the full
  // circle at radius {72}.
  Axis(graph, Polar(SpaceCopy(0), NewInt(0)), Range(SpaceCopy(0), NewInt(0), C(kWinRadius)), SpaceCopy(0));
  Axis(graph, Polar(C(kWinRadius), SpaceCopy(1)), Range(SpaceCopy(1), NewInt(0), TwoPi()), SpaceCopy(1));
}

void Rect3DAxes(Obj** graph) {
  // Each axis lets one coordinate run while the other two stay where CenterExtreme puts them.
  // gnRectRange copies the variable it is given, so the role variables go in without a copy.
  Axis(graph, nList(SpaceCopy(0), CenterExtreme(kWin3YLow, kWin3YHigh), CenterExtreme(kWinBottom, kWinTop)),
       gnRectRange(graph, RoleVar(gnVars.spaces, 0)), SpaceCopy(0));
  Axis(graph, nList(CenterExtreme(kWin3XLow, kWin3XHigh), SpaceCopy(1), CenterExtreme(kWinBottom, kWinTop)),
       gnRectRange(graph, RoleVar(gnVars.spaces, 1)), SpaceCopy(1));
  Axis(graph, nList(CenterExtreme(kWin3XLow, kWin3XHigh), CenterExtreme(kWin3YLow, kWin3YHigh), SpaceCopy(2)),
       gnRectRange(graph, RoleVar(gnVars.spaces, 2)), SpaceCopy(2));
}

// Cylindrical (r, theta, z): the z axis on the wall, the angle round the floor, the radius.
void CylindricalAxes(Obj** graph) {
  Axis(graph, Cyl(C(kWinRadius), NewInt(0), SpaceCopy(2)), Range(SpaceCopy(2), C(kWinBottom), C(kWinTop)), SpaceCopy(2));
  // Holding r at {72} and z at {66} makes this the rim of the floor; the radius axis below shares
  // that floor and starts at the centre.
  Axis(graph, Cyl(C(kWinRadius), SpaceCopy(1), C(kWinBottom)), Range(SpaceCopy(1), NewInt(0), TwoPi()), SpaceCopy(1));
  Axis(graph, Cyl(SpaceCopy(0), NewInt(0), C(kWinBottom)), Range(SpaceCopy(0), NewInt(0), C(kWinRadius)), SpaceCopy(0));
}

// Spherical (r, theta, phi): the azimuth round the equator, the polar angle, the radius.
void SphericalAxes(Obj** graph) {
  // Space variable 2 is the azimuth and 1 the polar angle here, so a polar angle of pi/2 traces
  // the equator over a full turn. The next axis needs only 0 .. pi, from pole to pole.
  Axis(graph, Sph(C(kWinRadius), nDiv(Pi(), NewInt(2)), SpaceCopy(2)), Range(SpaceCopy(2), NewInt(0), TwoPi()), SpaceCopy(2));
  Axis(graph, Sph(C(kWinRadius), SpaceCopy(1), NewInt(0)), Range(SpaceCopy(1), NewInt(0), Pi()), SpaceCopy(1));
  Axis(graph, Sph(SpaceCopy(0), NewInt(0), NewInt(0)), Range(SpaceCopy(0), NewInt(0), C(kWinRadius)), SpaceCopy(0));
}

void AppendTag(Obj** graph, Obj** location, Obj** stem, const char* text) {
  AppendPlot(graph, NewTagPlot(location, stem, GraphResolutionOf(graph)));
  Obj** comment = NewComment(text, 0, kTagCommentStyle);
  // Inserted after the tag plot, and at level 2 under the plot's level 1, the comment becomes the
  // plot's subordinate. Inserting it first would put it behind whatever statement came before.
  InsertObj(graph, (*graph)->count, comment);
  (*comment)->level = 2;
}

}  // namespace

Obj** CenterExtreme(int lo, int hi) {
  if (!AxesThroughOrigin()) return C(lo);
  // Builds max(lo, min(0, hi)) as an expression. A window of -3 .. 5 gives 0, 2 .. 5 gives 2, and
  // -5 .. -2 gives -2, so the axis stays inside the window when the origin is outside it.
  return nFcall(kMaxId, nList(C(lo), nFcall(kMinId, nList(NewInt(0), C(hi)))));
}

void XaxisBottom(Obj** graph, Obj** x, bool log) {
  // On a log axis the window constants are exponents: the position and range use log10 x, so ends
  // of 0 and 2 cover x from 1 to 100. The label stays plain x, and the caller keeps x itself.
  Obj** xs = Log10If(log, DupObj(x));
  Axis(graph, nList(DupObj(xs), CenterExtreme(kWinBottom, kWinTop)), Range(xs, C(kWinLeft), C(kWinRight)), DupObj(x));
}

void YaxisLeft(Obj** graph, Obj** y, bool log) {
  Obj** ys = Log10If(log, DupObj(y));
  Obj** axis = Axis(graph, nList(CenterExtreme(kWinLeft, kWinRight), DupObj(ys)), Range(ys, C(kWinBottom), C(kWinTop)),
                    DupObj(y));
  // The popup is set on the finished axis, so this has to follow the Axis call.
  InitPlotPopup(axis, 1, kSidesMenu, 2);
}

void SpecialAxes(Obj** graph, int kind) {
  // With blank slots the kind plays no part: one axis made of placeholders is appended for the
  // user to fill in.
  if (gnVars.blankSlots) return AppendPlot(graph, NewAxis(NewUnk(), NewUnk(), NewUnk(), GraphResolutionOf(graph)));
  Obj** x = RoleVar(gnVars.spaces, 0);
  Obj** y = RoleVar(gnVars.spaces, 1);
  // The rectangular kinds need both variables and add nothing without them. The branches further
  // down don't check, because SpaceCopy supplies a placeholder for a missing variable.
  if (LinearKind(kind) && x && y) {
    XaxisBottom(graph, x, false);
    YaxisLeft(graph, y, false);
  } else if (LogKind(kind) && x && y) {
    // Bit 0x200 of the kind makes the vertical axis logarithmic and bit 0x100 the horizontal one;
    // a kind with both bits gets two log axes.
    YaxisLeft(graph, y, (kind & 0x200) != 0);
    XaxisBottom(graph, x, (kind & 0x100) != 0);
  } else if (PolarKind(kind)) {
    PolarAxes(graph);
  } else if (Rect3DKind(kind)) {
    Rect3DAxes(graph);
  } else if (kind == kCylindrical) {
    CylindricalAxes(graph);
  } else if (kind == kSpherical) {
    SphericalAxes(graph);
  }
}

void HorizontalGrids(Obj** graph, Obj** x, Obj** y, bool log) {
  // Only y, which tells the lines apart, is put in log form. x merely runs from one window edge to
  // the other, so it stays plain even when the x axis is logarithmic.
  Obj** ys = Log10If(log, DupObj(y));
  Grid(graph, nList(DupObj(x), DupObj(ys)), Range(DupObj(x), C(kWinLeft), C(kWinRight)),
       Range(ys, C(kWinBottom), C(kWinTop)), NewInt(0));
}

void VerticalGrids(Obj** graph, Obj** x, Obj** y, bool log) {
  // The mirror of HorizontalGrids: x tells the lines apart and may be logarithmic, while y just
  // spans the window height.
  Obj** xs = Log10If(log, DupObj(x));
  Grid(graph, nList(DupObj(xs), DupObj(y)), Range(DupObj(y), C(kWinBottom), C(kWinTop)),
       Range(xs, C(kWinLeft), C(kWinRight)), NewInt(0));
}

void SpecialGrids(Obj** graph, int kind) {
  if (gnVars.blankSlots) return AppendPlot(graph, NewGrid(NewUnk(), NewUnk(), NewUnk(), NewUnk()));
  Obj** x = RoleVar(gnVars.spaces, 0);
  Obj** y = RoleVar(gnVars.spaces, 1);
  if ((LinearKind(kind) || LogKind(kind)) && x && y) {
    HorizontalGrids(graph, x, y, (kind & 0x200) != 0);
    VerticalGrids(graph, x, y, (kind & 0x100) != 0);
    return;
  }
  // The radius constant is named only in the graphs that declare it (polar, cylindrical,
  // spherical): naming it elsewhere would declare it at the top of the notebook.
  const auto r = [] { return Range(SpaceCopy(0), NewInt(0), C(kWinRadius)); };
  // Both ranges are lambdas so that each use builds a new tree; the cylindrical case needs theta
  // three times and r twice.
  const auto theta = [] { return Range(SpaceCopy(1), NewInt(0), TwoPi()); };
  if (PolarKind(kind)) {
    // The grid with r as line range draws rays, and the swapped one draws circles.
    CrossedGrids(graph, Polar(SpaceCopy(0), SpaceCopy(1)), r(), theta(), NewInt(0));
  } else if (Rect3DKind(kind)) {
    // Fixing the third coordinate at {66} lays both grids on the floor of the box.
    CrossedGrids(graph, nList(SpaceCopy(0), SpaceCopy(1), C(kWinBottom)), gnRectRange(graph, RoleVar(gnVars.spaces, 0)),
                 gnRectRange(graph, RoleVar(gnVars.spaces, 1)), NewInt(0));
  } else if (kind == kSpherical) {
    // The grid lies on the sphere of radius {72} and passes pi/12, or 15 degrees, as increment for
    // both directions.
    CrossedGrids(graph, Sph(C(kWinRadius), SpaceCopy(1), SpaceCopy(2)), Range(SpaceCopy(2), NewInt(0), TwoPi()),
                 Range(SpaceCopy(1), NewInt(0), Pi()), nDiv(Pi(), NewInt(12)));
  } else if (kind == kCylindrical) {
    // The wall gets circles only, at differing heights. The floor then gets rays with an increment
    // of pi/6, or 30 degrees, and circles round the centre.
    Grid(graph, Cyl(C(kWinRadius), SpaceCopy(1), SpaceCopy(2)), theta(), Range(SpaceCopy(2), C(kWinBottom), C(kWinTop)),
         NewInt(0));
    Grid(graph, Cyl(SpaceCopy(0), SpaceCopy(1), C(kWinBottom)), r(), theta(), nDiv(Pi(), NewInt(6)));
    Grid(graph, Cyl(SpaceCopy(0), SpaceCopy(1), C(kWinBottom)), theta(), r(), NewInt(0));
  }
}

void TitleTag2d(Obj** graph, const char* text) {
  // The tag sits midway across the top edge: a window from -2 to 6 with its top at 5 puts it at
  // (2, 5). The stem gets the lower left corner.
  AppendTag(graph, nList(nDiv(nPlus(C(kWinLeft), C(kWinRight)), NewInt(2)), C(kWinTop)),
            nList(C(kWinLeft), C(kWinBottom)), text);
}

void TitleTag3d(Obj** graph, const char* text) {
  AppendTag(graph,
            nList(nDiv(nPlus(C(kWin3XLow), C(kWin3XHigh)), NewInt(2)), nDiv(nPlus(C(kWin3YLow), C(kWin3YHigh)), NewInt(2)),
                  C(kWinTop)),
            nList(C(kWin3XLow), C(kWin3YLow), C(kWinBottom)), text);
}

void SpecialTag(Obj** graph, int kind) {
  if (gnVars.blankSlots) return AppendPlot(graph, NewTagPlot(NewUnk(), NewUnk(), GraphResolutionOf(graph)));
  TagTextAnswers answers{};
  // Copying one byte less than the size into a zeroed struct keeps the text terminated whatever
  // its length.
  std::strncpy(answers.text5, "abcd", sizeof answers.text5 - 1);
  // Any answer but 1 leaves the graph as it was.
  if (DoTagTextDialog(&answers) != 1) return;
  if (Is3DKind(kind)) return TitleTag3d(graph, answers.text5);
  if (FindGraphKind(kind)) TitleTag2d(graph, answers.text5);
}

// The vectors and ranges a new graph's builders write: coordinates of the space variables, window
// ranges of the axes, natural ranges of polar coordinates and initial ranges from bounds.
#include <algorithm>
#include <cmath>

#include "engine/rules/equivalence.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphs/graph/graph_kinds.h"
#include "graphs/graph/graph_record.h"
#include "graphs/new_graph/graph_vars.h"
#include "graphs/new_graph/new_graph_build.h"
#include "notebook/tables/tables.h"
#include "numeric/evaluator/evaluator.h"

namespace {

// Supplies the coordinate vectors and variable ranges from which plots, axes and grids are put
// together. A variable's place in the space list of gnVars decides which window constants or
// natural range it gets, so the role lists must be set before these functions run. Results are new
// trees that the caller owns, and a missing variable generally turns into a placeholder. A
// selected table takes precedence over the dependent variable and over declared bounds.
constexpr int kLog10Id = 32, kComplexValueId = 33, kPolarId = 128, kCylindricalId = 130, kSphericalId = 132;

// The value of an expression, false on an error or a non-finite value (a stop the user asked for
// still goes on up).
bool SecureValue(Obj** expr, double* v) { return expr && TryCalcToReal(expr, v) && std::isfinite(*v); }

Obj** Range(Obj** var, Obj** lo, Obj** hi) { return nEqual(var, nRange(lo, hi)); }
Obj** TwoPi() { return nTimes(NewInt(2), NewPredef(kPredefPi)); }

// The position of v among the space variables, -1 when it is none of them.
int SpaceIndex(Obj** v) {
  for (size_t k = 0; k < gnVars.spaces.items.size(); ++k)
    if (Obj** s = RoleVar(gnVars.spaces, k); s && v && IsSameThing(s, v)) return static_cast<int>(k);
  return -1;
}

// The table's domain variable: t of a head f(t), else the first independent variable.
bool IsTableDomain(Obj** v) {
  if (!gnVars.table) return false;
  Obj** head = SubObj(gnVars.table, kTableNameSlot);
  // A head with its own argument settles the question alone; the independent variables are not
  // consulted then.
  if (head && (*head)->type == ';' && (*head)->count >= 2) return IsSameThing(SubObj(head, 1), v);
  Obj** i0 = RoleVar(gnVars.indeps, 0);
  return i0 && IsSameThing(i0, v);
}

}  // namespace

bool KindIn(int kind, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

Obj** SpaceCopy(int k) {
  Obj** v = RoleVar(gnVars.spaces, static_cast<size_t>(k));
  return v ? DupObj(v) : NewUnk();
}

int CountStatements(Obj** graph, unsigned char type) {
  int n = 0;
  // Only direct statements of the graph count, so a plot wrapped in an inner theory is not
  // included.
  for (int i = FirstProp(graph); i < (*graph)->count; ++i)
    if (Obj** s = SubObj(graph, i); s && (*s)->type == type) ++n;
  return n;
}

Obj** prepCoord(Coord c, int k, int id) {
  switch (c.code) {
    case Coord::kSpace: return SpaceCopy(k);
    case Coord::kConstant: return NewPredef(id);
    case Coord::kZero: return NewInt(0);
    // The expression goes in without being copied, so one Coord can be used for a single vector.
    default: return c.expr ? c.expr : NewUnk();
  }
}

Obj** gnPrepareVector(int kind, Coord c1, Coord c2, Coord c3) {
  if (Is3DKind(kind)) {
    Obj** v = nList(prepCoord(c1, 0, kWin3XLow), prepCoord(c2, 1, kWin3YLow), prepCoord(c3, 2, kWinBottom));
    if (kind == kCylindrical) return nFcall(kCylindricalId, v);
    if (kind == kSpherical) return nFcall(kSphericalId, v);
    return v;
  }
  // A plane vector has no place for the third coordinate, yet owns its expression, so it is
  // disposed of here.
  if (c3.code == Coord::kExpr && c3.expr) DisposeObj(c3.expr);
  Obj** a = prepCoord(c1, 0, kWinLeft);
  // Bit 0x100 puts the first coordinate in log form, 0x200 the second, and 0x400 wraps the pair as
  // polar; a kind with the first two gives [log10 a, log10 b].
  if (kind & 0x100) a = nFcall(kLog10Id, a);
  Obj** b = prepCoord(c2, 1, kWinBottom);
  if (kind & 0x200) b = nFcall(kLog10Id, b);
  Obj** v = nList(a, b);
  return (kind & 0x400) ? nFcall(kPolarId, v) : v;
}

Obj** prepSpace3Vector(int kind) {
  if (gnVars.vectorForm) {
    // The vector variable stands for the whole point, so no cylindrical or spherical conversion is
    // wrapped round it.
    Obj** d3 = RoleVar(gnVars.deps, 3);
    return d3 ? DupObj(d3) : NewUnk();
  }
  return gnPrepareVector(kind, kSpaceCoord, kSpaceCoord, kSpaceCoord);
}

Obj** gnRect2d() { return nList(SpaceCopy(0), SpaceCopy(1)); }
Obj** gnRect3d() { return nList(SpaceCopy(0), SpaceCopy(1), SpaceCopy(2)); }

Obj** gnRectRange(Obj** graph, Obj** v) {
  static constexpr int kEnds2D[3][2] = {{kWinLeft, kWinRight}, {kWinBottom, kWinTop}, {kWinBottom, kWinTop}};
  static constexpr int kEnds3D[3][2] = {{kWin3XLow, kWin3XHigh}, {kWin3YLow, kWin3YHigh}, {kWinBottom, kWinTop}};
  const int k = SpaceIndex(v);
  const auto& ends = Is3DGraph(graph) ? kEnds3D : kEnds2D;
  // A variable that is no space variable falls to the last row, which is {66} .. {67} in both
  // tables: the vertical extent.
  const int row = k < 0 ? 2 : k;
  return Range(v ? DupObj(v) : NewUnk(), NewPredef(ends[row][0]), NewPredef(ends[row][1]));
}

Obj** RangeForIndep(Obj** v, bool spherical) {
  Obj** var = v ? DupObj(v) : NewUnk();
  switch (SpaceIndex(v)) {
    case 0: return Range(var, NewInt(0), NewPredef(kWinRadius));
    // In second place stands the polar angle of a spherical graph, which needs only half a turn,
    // or else an angle that needs a full one.
    case 1: return Range(var, NewInt(0), spherical ? NewPredef(kPredefPi) : TwoPi());
    default:
      // Third place, and any variable outside the space list, gets the azimuth in a spherical
      // graph and the window height otherwise.
      return spherical ? Range(var, NewInt(0), TwoPi()) : Range(var, NewPredef(kWinBottom), NewPredef(kWinTop));
  }
}

Obj** GetRobustY() {
  Obj** table = gnVars.table;
  if (!table) {
    Obj** d0 = RoleVar(gnVars.deps, 0);
    return d0 ? DupObj(d0) : NewUnk();
  }
  Obj** head = SubObj(table, kTableNameSlot);
  Obj** y = nullptr;
  // One slot is enough, since only the plotted expression is read; otherwise the head is applied
  // to the first independent variable.
  if (head && (*head)->type == ';' && (*head)->count >= 1) {
    y = DupObj(SubObj(head, 0));
  } else {
    Obj** i0 = RoleVar(gnVars.indeps, 0);
    y = nFFcall(head ? DupObj(head) : NewUnk(), i0 ? DupObj(i0) : NewUnk());
  }
  if (IsComplexTable(table)) {
    y = nFcall(kComplexValueId, y);
    oInfoDialog(kNoticeComplexTable);
  }
  return y;
}

Obj** secure(Obj** expr) {
  double v = 0;
  return SecureValue(expr, &v) ? NewReal(v) : nullptr;
}

Obj** NewDefinedRange(Obj** var) {
  if (IsTableDomain(var)) {
    const TableData& t = TableOf(gnVars.table);
    // The last entry lies count - 1 steps from x0: 5 entries from 1 in steps of 0.5 end at 3.
    return Range(DupObj(var), NewReal(t.x0), NewReal(t.x0 + (t.count - 1) * t.step));
  }
  Obj** lower = nullptr;
  Obj** upper = nullptr;
  unsigned char inclusive = 0;
  if (IsKnowable(var)) GetVarBounds(var, &lower, &upper, &inclusive);
  double lo = 0, hi = 0;
  const bool hasLo = SecureValue(lower, &lo), hasHi = SecureValue(upper, &hi);
  // A lone lower bound of 4 gives 4 .. 8, -2 gives -2 .. 0, and 0 gives 0 .. 3. The next line
  // mirrors this, so an upper bound of -4 gives -8 .. -4.
  if (hasLo && !hasHi) hi = lo > 0 ? 2 * lo : lo < 0 ? 0 : 3;
  if (hasHi && !hasLo) lo = hi < 0 ? 2 * hi : hi > 0 ? 0 : -3;
  if (!hasLo && !hasHi) lo = -3, hi = 3;
  return Range(DupObj(var), NewReal(lo), NewReal(hi));
}

void DummyOutVars() {
  gnResetVars();
  // One placeholder serves every role: the lists below each hold three entries of 0, its position
  // in vars, so it has to be added after the reset.
  gnVars.vars.push_back(NewUnk());
  for (VarRoleList* l : {&gnVars.spaces, &gnVars.abstracts, &gnVars.indeps, &gnVars.deps}) l->items.assign(3, 0);
}

// Symbolic matrices: structural edits, products, norm, determinants, inverse and row reduction.
#include "engine/algebra/matrices.h"

#include <algorithm>
#include <vector>

#include "engine/rules/algebraic_class.h"
#include "engine/algebra/collect.h"
#include "engine/algebra/expand.h"
#include "engine/algebra/minor_determinant.h"
#include "engine/rules/forward_calls.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/decided_confirmation.h"
#include "engine/conclusions/modes.h"
#include "engine/simplify/modular_value.h"
#include "engine/rules/owned_obj.h"
#include "engine/simplify/simplify.h"
#include "engine/algebra/sparse_poly.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/numbers.h"
#include "foundation/shell_services.h"
#include "foundation/objects/tree.h"

namespace {

// Largest matrix whose determinant is written out by cofactors; larger ones are eliminated, as
// cofactor expansion grows with n!.
constexpr int kMaxCofactorSize = 6;

bool IsMatrix(Obj** h) { return h && (*h)->type == 'm'; }

struct Shape {
  int rows, cols;
};
Shape ShapeOf(Obj** m) {
  Shape s{};
  GetDimensions(m, &s.rows, &s.cols);
  return s;
}

// Cells lie row by row: with 3 columns, cell (1, 2) is slot 5. The caller's cols must be the
// current width, so a shape read before an insertion must be read again.
Obj**& At(Obj** m, int cols, int i, int j) { return SubObj(m, i * cols + j); }

// Rewrites the raw word after the last slot, growing the body to hold it.
void WriteShape(Obj** m, int rows, int cols) {
  if (rows > kMaxMatrixDimension || cols > kMaxMatrixDimension) oError(kErrTooManyOperands);
  const int n = (*m)->count;
  // The shape word is not included in count, so the body needs room for n + 1 slots. Callers
  // change the cells first and write the shape last, as the word's place depends on the cell
  // count.
  _ResizeObjHandle(m, kObjHeaderSize + (n + 1) * kObjSlotSize, 0);
  // Rows go into the upper half and columns into the lower 16 bits: a 2 by 3 matrix stores 2·65536
  // + 3 = 131075.
  SlotWord(m, n) = static_cast<intptr_t>(static_cast<uint32_t>(rows) << 16 | static_cast<uint32_t>(cols));
}

// Every null slot gets a placeholder box.
void FillEmpty(Obj** m) {
  for (int i = 0; i < (*m)->count; ++i)
    if (!SubObj(m, i)) SetObj(m, i, NewUnk());
}

Obj** SimplifiedInAuto(Obj** e) { return AutoSimplifyMode ? Simplify(e) : e; }

// A host that installs no hook counts as the key not being held.
bool OptionHeld() { return gManipHostServices.OptionHeld && gManipHostServices.OptionHeld(); }

void RequireSquare(Obj** m, bool named) {
  const Shape s = ShapeOf(m);
  if (s.rows == s.cols) return;
  if (named) ErrorNObj(kErrMatrixNotSquare, m);
  oError(kErrMatrixNotSquare);
}

// The determinant of the sub-matrix of m (cols columns) on the given rows and columns, expanded
// along its first column.
Obj** CofactorsOf(Obj** m, int cols, const std::vector<int>& r, const std::vector<int>& c) {
  // r and c list positions in the full matrix, so no smaller matrices are built during the
  // recursion. Both must have the same nonzero length.
  const auto el = [&](int i, int j) { return DupObj(At(m, cols, r[i], c[j])); };
  if (c.size() == 1) return el(0, 0);
  if (c.size() == 2) return nPlus(nTimes(el(0, 0), el(1, 1)), nNegate(nTimes(el(1, 0), el(0, 1))));
  const std::vector<int> rest(c.begin() + 1, c.end());
  Obj** sum = NewNary('+', static_cast<int32_t>(r.size()));
  OwnedObj owned{sum};
  for (size_t i = 0; i < r.size(); ++i) {
    oTakeABreath();
    std::vector<int> lower = r;
    lower.erase(lower.begin() + static_cast<long>(i));
    Obj** term = nTimes(el(static_cast<int>(i), 0), CofactorsOf(m, cols, lower, rest));
    // The expansion runs down the first listed column, so the sign depends on the position i in
    // the list alone: plus, minus, plus.
    SetObj(sum, static_cast<int>(i), i % 2 ? nNegate(term) : term);
  }
  return owned.release();
}

std::vector<int> Indices(int n) {
  std::vector<int> v(n);
  for (int k = 0; k < n; ++k) v[k] = k;
  return v;
}

// a·b (both consumed) formed so that quotients stay single quotients.
Obj** QuotientProduct(Obj** a, Obj** b) {
  // (a/b)·(c/d) becomes (a·c)/(b·d), with each part simplified by itself. Without this the entries
  // of an elimination would pile up quotients inside quotients. With one quotient, the other
  // factor joins the numerator on its own side, so the order of the factors is kept.
  const bool qa = (*a)->type == '/', qb = (*b)->type == '/';
  if (qa && qb) {
    OwnedObj oa{a}, ob{b};
    Obj** num = Simplify(nTimes(TakeObj(a, 0), TakeObj(b, 0)));
    OwnedObj on{num};
    Obj** den = Simplify(nTimes(TakeObj(a, 1), TakeObj(b, 1)));
    return nDiv(on.release(), den);
  }
  if (qa || qb) {
    Obj** q = qa ? a : b;
    Obj** other = qa ? b : a;
    OwnedObj oq{q};
    Obj** num = Simplify(qa ? nTimes(TakeObj(q, 0), other) : nTimes(other, TakeObj(q, 0)));
    return nDiv(num, TakeObj(q, 1));
  }
  return Simplify(nTimes(a, b));
}

// Eliminates column q below the pivot (k, q).
void ClearBelow(Obj** w, int k, int q) {
  const Shape s = ShapeOf(w);
  // The pivot must be nonzero, which callers ensure with FindLeadingNonZeroInThisRow. It is
  // inverted once for all rows.
  Obj** inv = Simplify(nRecip(DupObj(At(w, s.cols, k, q))));
  OwnedObj oinv{inv};
  for (int i = k + 1; i < s.rows; ++i) {
    oTakeABreath();
    // The factor is copied before its cell is overwritten with zero. For the rows (2, 4) and (3,
    // 5), f = 3 and the second row becomes 0 and 5 - 4·(1/2)·3 = -1.
    Obj** f = Simplify(DupObj(At(w, s.cols, i, q)));
    OwnedObj of{f};
    // A plain zero is written instead of a computed difference, which might not simplify to zero.
    // Columns to the left need no work, since earlier pivots cleared them.
    SetObj(w, i * s.cols + q, nZero());
    for (int j = q + 1; j < s.cols; ++j) {
      Obj** a = Simplify(DupObj(At(w, s.cols, k, j)));
      Obj** u = QuotientProduct(QuotientProduct(a, DupObj(inv)), DupObj(f));
      Obj** old = Simplify(DupObj(At(w, s.cols, i, j)));
      SetObj(w, i * s.cols + j, Collect(Simplify(nPlus(old, nNegate(u)))));
    }
  }
}

// The adjugate of a square matrix: J(i, j) = (-1)^(i+j)·det(m without row j and column i).
Obj** Adjugate(Obj** m, bool elimination) {
  const int n = ShapeOf(m).rows;
  Obj** adj = NewMatrix(n, n);
  OwnedObj owned{adj};
  const std::vector<int> all = Indices(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      oTakeABreath();
      Obj** cof;
      if (n == 1) {
        // Removing the one row and column leaves an empty determinant, whose value is 1.
        cof = nOne();
      } else if (!elimination && n - 1 <= kMaxCofactorSize) {
        std::vector<int> r = all, c = all;
        // Row j and column i go, not row i and column j, so the transposition is built in: for a 2
        // by 2 matrix, J(0, 1) is minus the element at (0, 1).
        r.erase(r.begin() + j);
        c.erase(c.begin() + i);
        cof = CofactorsOf(m, n, r, c);
      } else {
        // Elimination needs a matrix of its own to work on; k fills it row by row, skipping row j
        // and column i.
        Obj** minor = NewMatrix(n - 1, n - 1);
        for (int a = 0, k = 0; a < n; ++a)
          for (int b = 0; b < n; ++b)
            if (a != j && b != i) SetObj(minor, k++, DupObj(At(m, n, a, b)));
        cof = UpperTriangulateDeterminant(minor);
      }
      SetObj(adj, i * n + j, (i + j) % 2 ? nNegate(cof) : cof);
    }
  return owned.release();
}

}  // namespace

// ---- Structural edits ----

void InsertCol(Obj** m, int q) {
  const Shape s = ShapeOf(m);
  q = std::clamp(q, 0, s.cols);
  // Going from the last row up keeps the positions of the rows still to come. In a 2 by 2 matrix
  // with q = 1 the insertions are at 3 and then at 1. The new slots are null until a caller fills
  // them.
  for (int i = s.rows - 1; i >= 0; --i) InsertObj(m, i * s.cols + q, nullptr);
  WriteShape(m, s.rows, s.cols + 1);
}

void InsertRow(Obj** m, int r) {
  const Shape s = ShapeOf(m);
  r = std::clamp(r, 0, s.rows);
  // Inserting again and again at the same slot pushes the earlier new cells along, so a full row
  // of nulls opens there.
  for (int k = 0; k < s.cols; ++k) InsertObj(m, r * s.cols, nullptr);
  WriteShape(m, s.rows + 1, s.cols);
}

void NewCol(Obj** m) {
  InsertCol(m, ShapeOf(m).cols);
  FillEmpty(m);
}

void NewRow(Obj** m) {
  InsertRow(m, ShapeOf(m).rows);
  FillEmpty(m);
}

void DeleteCol(Obj** m, int q) {
  const Shape s = ShapeOf(m);
  if (q < 0 || q >= s.cols) return;
  // Each row already handled has lost a cell, so the step is cols - 1. In a 2 by 3 matrix with q =
  // 1 the slots deleted are 1 and then 3.
  for (int i = 0; i < s.rows; ++i) DeleteObj(m, q + i * (s.cols - 1), q + i * (s.cols - 1) + 1);
  WriteShape(m, s.rows, s.cols - 1);
}

void DeleteRow(Obj** m, int r) {
  const Shape s = ShapeOf(m);
  if (r < 0 || r >= s.rows) return;
  DeleteObj(m, r * s.cols, (r + 1) * s.cols);
  WriteShape(m, s.rows - 1, s.cols);
}

Obj** ExtrMatrix(Obj** m, uint32_t position) {
  const SelBlock b = GetSelMat(m, position);
  if (b.left >= b.right || b.top >= b.bottom) return nullptr;
  return ExtrSel(m, position, false);
}

void InsertMatrix(Obj** m, SelBlock* zone, Obj** source) {
  oTakeABreath();
  // Any other expression is treated as a 1 by 1 matrix, so it fills every cell of the zone.
  if (!IsMatrix(source)) {
    Obj** wrapper = NewMatrix(1, 1);
    SetObj(wrapper, 0, source);
    source = wrapper;
  }
  OwnedObj owned{source};
  const Shape src = ShapeOf(source);
  if (src.rows == 0 || src.cols == 0) return;
  Shape s = ShapeOf(m);
  zone->left = std::clamp(zone->left, 0, s.cols);
  zone->right = std::clamp(zone->right, zone->left, s.cols);
  zone->top = std::clamp(zone->top, 0, s.rows);
  zone->bottom = std::clamp(zone->bottom, zone->top, s.rows);
  // A zone without width opens new columns and one without height new rows; otherwise existing
  // cells are overwritten. The zone is widened in place, so the caller sees the area after the
  // call.
  if (zone->left == zone->right) {
    for (int k = 0; k < src.cols; ++k) InsertCol(m, zone->left);
    zone->right += src.cols;
  } else if (zone->top == zone->bottom) {
    for (int k = 0; k < src.rows; ++k) InsertRow(m, zone->top);
    zone->bottom += src.rows;
  }
  // The insertions above changed the width, so the shape is read again before cells are addressed.
  s = ShapeOf(m);
  // The modulo repeats the source over a larger zone: a 1 by 2 source in a 2 by 4 zone appears
  // four times. A larger source is cut off.
  for (int i = zone->top; i < zone->bottom; ++i) {
    for (int j = zone->left; j < zone->right; ++j)
      SetObj(m, i * s.cols + j, DupObj(At(source, src.cols, (i - zone->top) % src.rows, (j - zone->left) % src.cols)));
    oTakeABreath();
  }
  // New cells outside the zone get boxes to type into, never null slots.
  FillEmpty(m);
}

// ---- Products and the norm ----

bool IsScalar(Obj** x) { return GetClass(x) < 3 || IsDerivative(x) || (*x)->type == 's'; }

// Changes m in place and consumes s, giving each cell its own copy. The side is preserved because
// factors need not commute.
Obj** MultiplyScalar(Obj** m, Obj** s, bool sOnLeft) {
  OwnedObj os{s};
  for (int i = 0; i < (*m)->count; ++i) {
    Obj** e = TakeObj(m, i);
    SetObj(m, i, sOnLeft ? nTimes(DupObj(s), e) : nTimes(e, DupObj(s)));
  }
  return m;
}

Obj** ExpMatrix(Obj** a, Obj** b) {
  OwnedObj oa{a}, ob{b};
  Obj** r;
  if (!IsMatrix(a)) {
    if (!IsScalar(a)) return nTimes(oa.release(), ob.release());
    r = MultiplyScalar(ob.release(), oa.release(), true);
  } else if (!IsMatrix(b)) {
    if (!IsScalar(b)) return nTimes(oa.release(), ob.release());
    r = MultiplyScalar(oa.release(), ob.release(), false);
  } else {
    const Shape sa = ShapeOf(a), sb = ShapeOf(b);
    // Shapes that do not fit give back the plain product instead of an error.
    if (sa.cols != sb.rows) return nTimes(oa.release(), ob.release());
    r = NewMatrix(sa.rows, sb.cols);
    OwnedObj result{r};
    for (int i = 0; i < sa.rows; ++i)
      for (int j = 0; j < sb.cols; ++j) {
        oTakeABreath();
        Obj** sum = NewNary('+', sa.cols);
        // The empty sum goes into the result first, so the result owns it while its terms are
        // being made.
        SetObj(r, i * sb.cols + j, sum);
        for (int k = 0; k < sa.cols; ++k)
          SetObj(sum, k, nTimes(DupObj(At(a, sa.cols, i, k)), DupObj(At(b, sb.cols, k, j))));
      }
    result.release();
  }
  // A 1 by 1 result is unwrapped into its element: the row (1, 2) times the column (3, 4) gives
  // the expression 1·3 + 2·4, not a matrix.
  if ((*r)->count == 1 && ShapeOf(r).rows == 1) {
    OwnedObj one{r};
    return TakeObj(r, 0);
  }
  return r;
}

Obj** VectorNorm(Obj** v) {
  const Shape s = ShapeOf(v);
  if (s.rows != 1 && s.cols != 1) ErrorNObj(kErrNormNotVector, v);
  OwnedObj owned{v};
  Obj** sum = NewNary('+', (*v)->count);
  // The absolute value inside the square keeps the norm right for complex elements: i contributes
  // 1, not -1.
  for (int i = 0; i < (*v)->count; ++i) SetObj(sum, i, nSquare(nAbs(TakeObj(v, i))));
  return nSqrt(sum);
}

// ---- Determinants, inverse, row reduction ----

Obj** CofactorDeterminant(Obj** m) {
  OwnedObj owned{m};
  RequireSquare(m, false);
  const int n = ShapeOf(m).rows;
  // The empty determinant is 1, and CofactorsOf could not handle empty index lists.
  if (n == 0) return nOne();
  const std::vector<int> all = Indices(n);
  return CofactorsOf(m, n, all, all);
}

Obj** UpperTriangulateDeterminant(Obj** m) {
  RequireSquare(m, true);
  OwnedObj w{m};
  // Polynomial elements are eliminated without fractions, exactly: the determinant comes out
  // expanded, where the quotients of the general elimination grow with every step.
  if (Obj** d = PolynomialDeterminant(m)) return d;
  // Polynomials in more variables, or in other scalar atoms, expand in minors, still exactly.
  if (Obj** d = MinorDeterminant(m)) return d;
  // Inside the elimination no question is put: a large result is kept as it stands.
  DecidedConfirmation keep{0};
  const int n = ShapeOf(m).rows;
  int exchanges = 0;
  for (int k = 0; k < n; ++k) {
    oTakeABreath();
    const int r = FindLeadingNonZeroInThisRow(w.h, k, k);
    // No usable pivot at or below the diagonal means the columns are dependent, so the determinant
    // is zero.
    if (r < 0) return nZero();
    if (r != k) {
      w.h = RowExchangeThese(w.release(), r, k);
      ++exchanges;
    }
    ClearColumnBelowThis(w.h, k);
  }
  // After elimination the determinant is the product of the diagonal, and each row exchange has
  // flipped its sign once.
  Obj** p = NewNary('*', n);
  for (int k = 0; k < n; ++k) SetObj(p, k, DupObj(At(w.h, n, k, k)));
  Obj** d = SmoothObj(p);
  return exchanges % 2 ? nNegate(d) : d;
}

bool WorthExpanding(Obj** m) {
  const Shape s = ShapeOf(m);
  if (s.rows <= kMaxCofactorSize) return true;
  // Above the cofactor size every cell must be a coefficient; a null cell also makes the answer
  // false.
  for (int i = 0; i < (*m)->count; ++i)
    if (!SubObj(m, i) || !IsCoefficient(SubObj(m, i))) return false;
  return true;
}

Obj** Determinant(Obj** m) {
  const Shape s = ShapeOf(m);
  if (s.rows != s.cols) {
    // No owner holds m at this point, so it is disposed of before the error leaves the function.
    DisposeObj(m);
    oError(kErrMatrixNotSquare);
  }
  // Up to 2 by 2 the determinant is written out even with the key held; above the cofactor size it
  // is eliminated in either case.
  const bool eliminate = s.rows > 2 && (OptionHeld() || s.rows > kMaxCofactorSize);
  return SimplifiedInAuto(eliminate ? UpperTriangulateDeterminant(m) : CofactorDeterminant(m));
}

Obj** InvertMatrix(Obj** m) {
  RequireSquare(m, true);
  OwnedObj owned{m};
  const int n = ShapeOf(m).rows;
  const bool eliminate = OptionHeld() || n > kMaxCofactorSize;
  // The determinant routines consume their argument, and m is needed again for the adjugate, so
  // they get a copy.
  Obj** det = eliminate ? UpperTriangulateDeterminant(DupObj(m)) : CofactorDeterminant(DupObj(m));
  OwnedObj od{det};
  // Singularity is tested on a simplified copy, since a zero may be hidden in an unsimplified sum;
  // the result keeps the determinant as it was computed.
  Obj** simplified = Simplify(DupObj(det));
  const bool singular = IsZero(simplified);
  DisposeObj(simplified);
  if (singular) ErrorNObj(kErrMatrixSingular, m);
  Obj** adj = Adjugate(m, eliminate);
  return nTimes(nRecip(od.release()), adj);
}

int FindLeadingNonZeroInThisRow(Obj** w, int r, int q) {
  const Shape s = ShapeOf(w);
  for (int i = std::max(r, 0); i < s.rows; ++i) {
    oTakeABreath();
    // A residue proof settles most entries at once; expansion decides the rest.
    if (ProvablyNonZero(At(w, s.cols, i, q))) return i;
    // A zero can hide in a form such as (x + 1)^2 - x^2 - 2x - 1, and taking it for a pivot would
    // mean dividing by zero.
    Obj** e = Simplify(ExpandFully(DupObj(At(w, s.cols, i, q))));
    const bool zero = IsZero(e);
    DisposeObj(e);
    if (!zero) return i;
  }
  return -1;
}

void ClearColumnBelowThis(Obj** w, int k) { ClearBelow(w, k, k); }

Obj** RowExchangeThese(Obj** m, int a, int b) {
  if (a == b) return m;
  OwnedObj owned{m};
  const Shape s = ShapeOf(m);
  // Both rows are read from m and written to the copy, so neither write destroys what the other
  // still needs.
  Obj** copy = DupObj(m);
  for (int j = 0; j < s.cols; ++j) {
    oTakeABreath();
    SetObj(copy, b * s.cols + j, DupObj(At(m, s.cols, a, j)));
    SetObj(copy, a * s.cols + j, DupObj(At(m, s.cols, b, j)));
  }
  return copy;
}

Obj** MatrixRowReduce(Obj** m) {
  DecidedConfirmation keep{0};
  OwnedObj w{DupObj(m)};
  const Shape s = ShapeOf(m);
  // The pivot row advances only when a pivot was found in the column.
  for (int k = 0, q = 0; k < s.rows && q < s.cols; ++q) {
    oTakeABreath();
    const int r = FindLeadingNonZeroInThisRow(w.h, k, q);
    // The column advances while the pivot row stays: in the rows (0, 2) and (0, 3) the first
    // column has no pivot, and row 0 then takes its pivot 2 from the second.
    if (r < 0) continue;
    if (r != k) w.h = RowExchangeThese(w.release(), r, k);
    // Only rows below are cleared and pivots are not scaled to 1, so the result is an echelon
    // form, not the fully reduced one.
    ClearBelow(w.h, k, q);
    ++k;
  }
  return w.release();
}

Obj** RowReduceManip(Obj** part) {
  if (!IsMatrix(part)) return part;
  // MatrixRowReduce works on a copy, so the matrix passed in is freed here.
  OwnedObj owned{part};
  return MatrixRowReduce(part);
}

// Symbolic matrices: row, column and block edits, products, the vector norm, determinants by
// cofactors or by elimination, the adjugate inverse and row reduction (the worker of step 39).
//
// A matrix node 'm' holds rows·columns elements in row-major order and, after its last slot, the
// raw word (rows << 16) | columns; every edit here keeps that word in step.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/interaction/selection.h"

enum : short {
  kErrMatrixNotSquare = 13234,
  kErrMatrixSingular = 13236,
  kErrNormNotVector = 13301,
};

// ---- Structural edits, in place ----
// An empty column at index q (a row at index r); the new slots are null.
void InsertCol(Obj** m, int q);
void InsertRow(Obj** m, int r);
// A column (row) of placeholder boxes appended.
void NewCol(Obj** m);
void NewRow(Obj** m);
// Removes and disposes of column q (row r).
void DeleteCol(Obj** m, int q);
void DeleteRow(Obj** m, int r);
// A new matrix of copies of the block a selection position names, clamped to m; null when empty.
Obj** ExtrMatrix(Obj** m, uint32_t position);
// Pastes source (consumed; anything but a matrix counts as 1 x 1) into the zone of m, tiling it
// when smaller. A zone without width first gets as many new columns at its left edge as source
// has, else one without height as many new rows at its top; the zone is widened to cover them.
void InsertMatrix(Obj** m, SelBlock* zone, Obj** source);

// ---- Products and the norm ----
// True for class below 3, a derivative operator and a summation operator.
bool IsScalar(Obj** x);
// Every element e of m becomes s·e (sOnLeft) or e·s; s consumed, m returned.
Obj** MultiplyScalar(Obj** m, Obj** s, bool sOnLeft);
// The product a·b with matrices multiplied out (sums of products, unsimplified); a 1 x 1 result
// is its element. Shapes that do not chain, or a non-scalar times a matrix, stay a product node.
// Consumes both.
Obj** ExpMatrix(Obj** a, Obj** b);
// The Euclidean norm of a row or column vector, sqrt(Σ e·conj(e)) written with |e|^2 so that
// complex elements count by their modulus; 13301 naming v for any other shape. Consumes v.
Obj** VectorNorm(Obj** v);

// ---- Determinants, inverse, row reduction (each consumes m unless it says otherwise) ----
// By cofactors along the first column, or by elimination when the Option key is held (or the
// matrix is larger than cofactor expansion can handle); simplified once in automatic mode.
// 13234 for a matrix that is not square.
Obj** Determinant(Obj** m);
// True when expansion may work out m's determinant or inverse: small enough for cofactors, or
// every element a number (elimination of symbolic elements grows fast with the size).
bool WorthExpanding(Obj** m);
// The two methods on their own (the benchmarks and tests compare them).
Obj** CofactorDeterminant(Obj** m);
Obj** UpperTriangulateDeterminant(Obj** m);
// The adjugate over the determinant, as the product (1/det)·adj, not multiplied out. 13234 for a
// matrix that is not square, 13236 when the determinant simplifies to 0.
Obj** InvertMatrix(Obj** m);
// The first row at or below r whose element in column q is not zero once expanded and
// simplified; -1 when none.
int FindLeadingNonZeroInThisRow(Obj** w, int r, int q);
// Eliminates column k below the pivot (k, k), in place.
void ClearColumnBelowThis(Obj** w, int k);
// Rows a and b exchanged; m consumed, the matrix to go on with returned.
Obj** RowExchangeThese(Obj** m, int a, int b);
// An echelon form of a copy of m (m is left to the caller).
Obj** MatrixRowReduce(Obj** m);
// The worker of step 39: the row-reduced part (consumed); anything but a matrix comes back as is.
Obj** RowReduceManip(Obj** part);

// A small Gauss-Jordan solver over an augmented n x (n + 1) system given as n row
// pointers: each row holds its n coefficients and then the right-hand side.
#pragma once

// Solves in place: on 0 the solution x_i is rows[i][n]; -1 when the system is singular.
// Rows are swapped only when a pivot is exactly 0, and the columns left of and at each
// pivot are left as they are, since nothing reads them again.
int GaussJordanSolve(double** rows, int n);

// The row operations, each over the inclusive column range first .. last.
void SwapRowRange(double* a, double* b, int first, int last);
void ScaleRowRange(double* row, double factor, int first, int last);
// destination += factor * source, skipping source entries that are exactly 0.
void AddScaledRowRange(double* destination, const double* source, double factor, int first, int last);

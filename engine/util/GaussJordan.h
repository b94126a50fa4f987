// A small Gauss-Jordan solver over an augmented n x (n + 1) system given as n row
// pointers: each row holds its n coefficients and then the right-hand side.
#pragma once

#include <utility>

// The solve over anything indexed as rows[i][j]; the public forms below call it. Rows are
// swapped only when a pivot is exactly 0, and the columns left of and at each pivot are left
// as they are, since nothing reads them again.
template <typename Rows> int GaussJordanSolveRows(Rows& rows, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (rows[i][i] == 0.0)
        {
            int j = i + 1;
            while (j < n && rows[j][i] == 0.0)
                ++j;
            if (j == n)
                return -1;
            for (int column = i; column <= n; ++column)
                std::swap(rows[i][column], rows[j][column]);
        }
        const double pivot = rows[i][i];
        if (pivot != 1.0)
        {
            const double factor = 1.0 / pivot;
            for (int column = i + 1; column <= n; ++column)
                rows[i][column] *= factor;
        }
        for (int j = 0; j < n; ++j)
        {
            const double c = rows[j][i];
            if (j == i || c == 0.0)
                continue;
            const double factor = -c;
            for (int column = i + 1; column <= n; ++column)
                if (rows[i][column] != 0.0)
                    rows[j][column] += factor * rows[i][column];
        }
    }
    return 0;
}

// Solves in place: on 0 the solution x_i is rows[i][n]; -1 when the system is singular.
int GaussJordanSolve(double** rows, int n);

// The same solve of a system of a fixed size held in one array, with the same arithmetic in
// the same order (so the same results): its loops unroll, for callers that solve many.
template <int N> int GaussJordanSolve(double (&rows)[N][N + 1])
{
    return GaussJordanSolveRows(rows, N);
}

// The row operations, each over the inclusive column range first .. last.
void SwapRowRange(double* a, double* b, int first, int last);
void ScaleRowRange(double* row, double factor, int first, int last);
// destination += factor * source, skipping source entries that are exactly 0.
void AddScaledRowRange(double* destination, const double* source, double factor, int first, int last);

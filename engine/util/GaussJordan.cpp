/*
 * Wraps the header's solver template for rows held as pointers, and adds three separate row
 * operations, which the template does not call.
 */
#include "engine/util/GaussJordan.h"

#include <utility>

void SwapRowRange(double* a, double* b, int first, int last)
{
    for (int column = first; column <= last; ++column)
        std::swap(a[column], b[column]);
}

void ScaleRowRange(double* row, double factor, int first, int last)
{
    for (int column = first; column <= last; ++column)
        row[column] *= factor;
}

void AddScaledRowRange(double* destination, const double* source, double factor, int first, int last)
{
    for (int column = first; column <= last; ++column)
    {
        // Skipping zeros also keeps an infinite factor from turning the entry into NaN.
        if (source[column] != 0.0)
            destination[column] += factor * source[column];
    }
}

int GaussJordanSolve(double** rows, int n)
{
    return GaussJordanSolveRows(rows, n);
}

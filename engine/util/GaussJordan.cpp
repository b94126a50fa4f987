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
        if (source[column] != 0.0)
            destination[column] += factor * source[column];
    }
}

int GaussJordanSolve(double** rows, int n)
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
            SwapRowRange(rows[i], rows[j], i, n);
        }
        const double pivot = rows[i][i];
        if (pivot != 1.0)
            ScaleRowRange(rows[i], 1.0 / pivot, i + 1, n);
        for (int j = 0; j < n; ++j)
        {
            const double c = rows[j][i];
            if (j != i && c != 0.0)
                AddScaledRowRange(rows[j], rows[i], -c, i + 1, n);
        }
    }
    return 0;
}

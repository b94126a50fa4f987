// The symmetric eigen-solver of the oriented boxes: the cyclic Jacobi method in double
// precision, as published with Numerical Recipes' jacobi routine.
#include "engine/graphics/zelkMath.h"

#include <cmath>

namespace
{

// An upper bound. Jacobi3 normally returns earlier; if the bound is reached it ends with the
// values it has and reports nothing.
constexpr int kSweeps = 50;

// Turns one pair of elements by the angle whose sine is s. With tau = s / (1 + c) this equals c x
// g - s x h and s x g + c x h, written as small corrections to the old values to limit rounding.
void Rotate(double a[3][3], int i, int j, int k, int l, double s, double tau)
{
    const double g = a[i][j];
    const double h = a[k][l];
    a[i][j] = g - s * (h + g * tau);
    a[k][l] = h + s * (g - h * tau);
}

} // namespace

// Turns away one off-diagonal element after another until all three are zero; the diagonal then
// holds the eigenvalues, in no sorted order. Only the diagonal and the upper triangle of a are
// read.
void zelkMath::Jacobi3(double a[3][3], double d[3], double v[3][3])
{
    double b[3];
    double z[3];
    for (int p = 0; p < 3; ++p)
    {
        for (int q = 0; q < 3; ++q)
            v[p][q] = p == q ? 1.0 : 0.0;
        // b keeps the diagonal as it stood at the start of a sweep and z gathers the sweep's
        // changes to it.
        b[p] = d[p] = a[p][p];
        z[p] = 0.0;
    }
    for (int sweep = 0; sweep < kSweeps; ++sweep)
    {
        const double sum = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        // An exact zero is reachable because the code below stores 0.0 for rotated and negligible
        // elements.
        if (sum == 0.0)
            return;
        // Early sweeps rotate only the large elements away.
        const double threshold = sweep < 4 ? 0.2 * sum / 9.0 : 0.0;
        for (int p = 0; p < 2; ++p)
        {
            for (int q = p + 1; q < 3; ++q)
            {
                const double g = 100.0 * std::fabs(a[p][q]);
                // From the sixth sweep on, an element so small that a hundred times its size
                // leaves both diagonal values unchanged is dropped without a rotation.
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
                    std::fabs(d[q]) + g == std::fabs(d[q]))
                {
                    a[p][q] = 0.0;
                }
                else if (std::fabs(a[p][q]) > threshold)
                {
                    double h = d[q] - d[p];
                    double t;
                    // When h dwarfs the element, a / h stands for the tangent 1 / (2 x theta),
                    // which avoids squaring a huge theta.
                    if (std::fabs(h) + g == std::fabs(h))
                    {
                        t = a[p][q] / h;
                    }
                    else
                    {
                        const double theta = 0.5 * h / a[p][q];
                        // The smaller root keeps the turn within 45 degrees. With equal diagonals
                        // of 2 and an element of 1, theta is 0 and t is 1, so the diagonals become
                        // 1 and 3.
                        t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                        if (theta < 0.0)
                            t = -t;
                    }
                    const double c = 1.0 / std::sqrt(1 + t * t);
                    const double s = t * c;
                    const double tau = s / (1.0 + c);
                    h = t * a[p][q];
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0.0;
                    // Three loops, so that the index pairs stay above the diagonal, the half of a
                    // that is kept up to date.
                    for (int j = 0; j < p; ++j)
                        Rotate(a, j, p, j, q, s, tau);
                    for (int j = p + 1; j < q; ++j)
                        Rotate(a, p, j, j, q, s, tau);
                    for (int j = q + 1; j < 3; ++j)
                        Rotate(a, p, j, q, j, s, tau);
                    for (int j = 0; j < 3; ++j)
                        Rotate(v, j, p, j, q, s, tau);
                }
            }
        }
        for (int p = 0; p < 3; ++p)
        {
            // Rebuilding the diagonal from the sweep's summed changes keeps rounding errors from
            // piling up in d.
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
}

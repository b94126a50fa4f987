// A dense L D L^T reference for the solver's tests, in the storage convention of the sparse
// factorisation and the kernels: below the diagonal L(i, j) D(j), above it L(i, j) at (j, i),
// D on the diagonal.
#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace test
{

// Dense row storage with a row-pointer table, as the multibody system keeps its matrix.
struct DenseMatrix
{
    explicit DenseMatrix(int n) : n(n), values(static_cast<size_t>(n) * n), rows(static_cast<size_t>(n))
    {
        for (int i = 0; i < n; ++i)
            rows[static_cast<size_t>(i)] = &values[static_cast<size_t>(i) * n];
    }
    DenseMatrix(const DenseMatrix& o) : DenseMatrix(o.n) { values = o.values; }
    DenseMatrix& operator=(const DenseMatrix& o)
    {
        *this = DenseMatrix(o.n);
        values = o.values;
        return *this;
    }
    DenseMatrix& operator=(DenseMatrix&&) = default;

    double& at(int i, int j) { return rows[static_cast<size_t>(i)][j]; }
    double at(int i, int j) const { return rows[static_cast<size_t>(i)][j]; }

    int n;
    std::vector<double> values;
    std::vector<double*> rows;
};

// A symmetric, diagonally dominant (so positive definite) matrix with random values where
// nonZero(i, j), i > j, holds.
template <class NonZero> DenseMatrix RandomDominant(int n, NonZero&& nonZero, std::mt19937& random)
{
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    DenseMatrix a(n);
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < i; ++j)
        {
            if (nonZero(i, j))
                a.at(i, j) = a.at(j, i) = value(random);
        }
    }
    for (int i = 0; i < n; ++i)
    {
        double sum = 1.0;
        for (int j = 0; j < n; ++j)
            sum += std::fabs(a.at(i, j));
        a.at(i, i) = sum;
    }
    return a;
}

// Factorises a (read in full) and solves a x = b.
inline void DenseSolve(const DenseMatrix& a, std::vector<double> b, DenseMatrix& factors,
                       std::vector<double>& x)
{
    const int n = a.n;
    std::vector<double> d(static_cast<size_t>(n));
    DenseMatrix l(n);
    for (int j = 0; j < n; ++j)
    {
        double dj = a.at(j, j);
        for (int k = 0; k < j; ++k)
            dj -= l.at(j, k) * l.at(j, k) * d[static_cast<size_t>(k)];
        d[static_cast<size_t>(j)] = dj;
        for (int i = j + 1; i < n; ++i)
        {
            double v = a.at(i, j);
            for (int k = 0; k < j; ++k)
                v -= l.at(i, k) * l.at(j, k) * d[static_cast<size_t>(k)];
            l.at(i, j) = v / dj;
        }
    }
    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < i; ++k)
            b[static_cast<size_t>(i)] -= l.at(i, k) * b[static_cast<size_t>(k)];
    }
    for (int i = 0; i < n; ++i)
        b[static_cast<size_t>(i)] /= d[static_cast<size_t>(i)];
    for (int i = n - 1; i >= 0; --i)
    {
        for (int k = i + 1; k < n; ++k)
            b[static_cast<size_t>(i)] -= l.at(k, i) * b[static_cast<size_t>(k)];
    }
    x = b;
    factors = DenseMatrix(n);
    for (int i = 0; i < n; ++i)
    {
        factors.at(i, i) = d[static_cast<size_t>(i)];
        for (int j = 0; j < i; ++j)
        {
            factors.at(i, j) = l.at(i, j) * d[static_cast<size_t>(j)];
            factors.at(j, i) = l.at(i, j);
        }
    }
}

} // namespace test

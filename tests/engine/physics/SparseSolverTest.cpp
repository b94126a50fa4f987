/*
 * Checks SparseSolver, which handles a symmetric matrix in two stages: Analyse records from a
 * pattern where the factor has entries, and Solve then works on values within that structure,
 * leaving the factor in the matrix and the solution in the right-hand side. Patterns are small
 * functions of row and column, used both to build a matrix and to tell its own entries from
 * fill-in. CheckAgainstDense compares solutions and factors with a dense factorisation; the other
 * tests look at the recorded structure, the size limit and the failures.
 */
#include "engine/physics/SparseSolver.h"
#include "DenseLdlt.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{

using test::DenseMatrix;

using Pattern = std::function<bool(int i, int j)>; // asked for i >= j

// The diagonal is set whatever the pattern says, because Analyse refuses a zero there. The pattern
// is asked for the lower triangle only and its answer mirrored, so a pattern need not handle i <
// j.
DenseMatrix MakePattern(int n, const Pattern& nonZero)
{
    DenseMatrix m(n);
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j <= i; ++j)
        {
            if (i == j || nonZero(i, j))
                m.at(i, j) = m.at(j, i) = 1.0;
        }
    }
    return m;
}

// Analyses the pattern, then solves twice with fresh values and compares with the dense
// factorisation: the solution and every entry of the factor's structure.
void CheckAgainstDense(int n, const Pattern& nonZero, unsigned seed)
{
    SCOPED_TRACE(testing::Message() << "n = " << n << ", seed " << seed);
    DenseMatrix pattern = MakePattern(n, nonZero);
    std::vector<double> rhs(n, 0.0);
    SparseSolver solver;
    ASSERT_TRUE(solver.Analyse(pattern.rows.data(), rhs.data(), n));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    // The second round reuses the structure from the single Analyse above, which shows that Solve
    // does not use it up or leave old values in it.
    for (int round = 0; round < 2; ++round)
    {
        DenseMatrix a = test::RandomDominant(n, nonZero, random);
        std::vector<double> b(n);
        for (double& v : b)
            v = value(random);
        DenseMatrix factors(n);
        std::vector<double> expected;
        // The dense solution has to be taken first: Solve overwrites b with its result.
        test::DenseSolve(a, b, factors, expected);

        // Only the lower triangle is assembled; the upper one holds garbage from the last round.
        DenseMatrix work(n);
        // If the solver read one entry above the diagonal before writing it, 1e300 would swamp the
        // solution and the comparison would fail.
        for (int i = 0; i < n; ++i)
        {
            for (int j = 0; j < n; ++j)
                work.at(i, j) = j <= i ? a.at(i, j) : 1e300;
        }
        ASSERT_TRUE(solver.Solve(work.rows.data(), b.data(), n));
        for (int i = 0; i < n; ++i)
        {
            // The tolerance is absolute for small values and relative for large ones: for an
            // expected 100 it is 1.01e-10.
            EXPECT_NEAR(expected[i], b[i], 1e-12 * (1.0 + std::fabs(expected[i]))) << "x " << i;
            for (int j = 0; j < n; ++j)
            {
                // Zeros of the dense factor are skipped, since outside the structure work may
                // still hold the 1e300 put there above.
                if (factors.at(i, j) != 0.0)
                {
                    EXPECT_NEAR(factors.at(i, j), work.at(i, j), 1e-12) << i << ", " << j;
                }
            }
        }
    }
}

// Counts the entries below the diagonal that the factor has and the pattern lacks. The diagonal is
// left out by hand, as kDiagonal answers false for it too.
int CountFill(const SparseSolver& solver, int n, const Pattern& nonZero)
{
    int fill = 0;
    for (int j = 0; j < n; ++j)
    {
        const SparseColumn& column = solver.GetColumn(j);
        for (int e = 0; e < column.num; ++e)
        {
            const int i = column.nze[e].row;
            fill += i != j && !nonZero(i, j) ? 1 : 0;
        }
    }
    return fill;
}

const Pattern kDiagonal = [](int, int) { return false; };
const Pattern kTridiagonal = [](int i, int j) { return i - j == 1; };
// Only the last row is full, so eliminating a column changes nothing but the last diagonal entry
// and no fill-in arises. Its mirror image, with the first column full, couples all later rows at
// the very first step.
Pattern Arrow(int n)
{
    return [n](int i, int) { return i == n - 1; };
}
const Pattern kReversedArrow = [](int, int j) { return j == 0; };
// The remainder test thins out the band, which leaves gaps for fill-in. For width 4 and seed 1,
// (1, 0) gives 32 % 3 = 2 and is kept, while (2, 0) gives 63 % 3 = 0 and is dropped.
Pattern Banded(int width, unsigned seed)
{
    // A fixed random choice inside the band, the same for every call.
    return [width, seed](int i, int j) { return i - j <= width && ((i * 31 + j * 17 + seed) % 3) != 0; };
}

} // namespace

TEST(SparseSolver, SolvesLikeADenseFactorisation)
{
    struct Case
    {
        const char* what;
        int n;
        Pattern nonZero;
    };
    const Case cases[] = {
        {"1 x 1", 1, kDiagonal},
        {"diagonal", 12, kDiagonal},
        {"tridiagonal", 20, kTridiagonal},
        {"arrow", 15, Arrow(15)},
        {"reversed arrow", 15, kReversedArrow},
        {"banded", 40, Banded(4, 1)},
        {"wide band", 34, Banded(9, 2)},
        {"dense", 9, [](int, int) { return true; }},
    };
    // Counting up gives each case its own random values, and the same ones on every run.
    unsigned seed = 7;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CheckAgainstDense(c.n, c.nonZero, seed++);
    }
}

TEST(SparseSolver, RecordsFillInAndProductsOfThePattern)
{
    struct Case
    {
        const char* what;
        int n;
        Pattern nonZero;
        // For 6 terms there are 15 places below the diagonal. The reversed arrow occupies 5 of
        // them, so a full triangle means 10 filled in.
        int fill;
    };
    const Case cases[] = {
        {"diagonal", 6, kDiagonal, 0},
        {"tridiagonal", 6, kTridiagonal, 0},
        {"arrow", 6, Arrow(6), 0},
        // The first row full fills the whole lower triangle.
        {"reversed arrow", 6, kReversedArrow, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DenseMatrix pattern = MakePattern(c.n, c.nonZero);
        std::vector<double> rhs(c.n, 0.0);
        SparseSolver solver;
        ASSERT_TRUE(solver.Analyse(pattern.rows.data(), rhs.data(), c.n));
        EXPECT_EQ(c.fill, CountFill(solver, c.n, c.nonZero));
        EXPECT_EQ(std::vector<double>(c.n, 1.0), rhs);
        // The right-hand side is kept as one more column after the n of the matrix, with an entry
        // for each row.
        EXPECT_EQ(c.n, solver.GetColumn(c.n).num);
        // The diagonal entry comes first in its column; the checks further down rely on it when
        // they take nze[0] for the diagonal.
        for (int j = 0; j < c.n; ++j)
            EXPECT_EQ(j, solver.GetColumn(j).nze[0].row);
    }

    // Tridiagonal: column j holds j and j + 1; the diagonal has the product j - 1, the
    // sub-diagonal none; back substitution of row i uses i + 1.
    const int n = 5;
    DenseMatrix pattern = MakePattern(n, kTridiagonal);
    std::vector<double> rhs(n);
    SparseSolver solver;
    ASSERT_TRUE(solver.Analyse(pattern.rows.data(), rhs.data(), n));
    for (int j = 0; j < n; ++j)
    {
        const SparseColumn& column = solver.GetColumn(j);
        // The last column has no row below it and holds the diagonal alone.
        ASSERT_EQ(j + 1 < n ? 2 : 1, column.num);
        ASSERT_EQ(j > 0 ? 1 : 0, column.nze[0].numProducts);
        if (j > 0)
        {
            EXPECT_EQ(j - 1, column.nze[0].products[0]);
        }
        if (j + 1 < n)
        {
            EXPECT_EQ(j + 1, column.nze[1].row);
            EXPECT_EQ(0, column.nze[1].numProducts);
            ASSERT_EQ(1, solver.GetRowList(j).numProducts);
            EXPECT_EQ(j + 1, solver.GetRowList(j).products[0]);
        }
        // The pattern is left with 1.0 marks, mirrored.
        if (j + 1 < n)
        {
            EXPECT_EQ(1.0, pattern.at(j, j + 1));
        }
    }
}

TEST(SparseSolver, TakesUpTo255Terms)
{
    // 255 terms is the largest size accepted, and it must solve correctly, not merely be let
    // through; 256 is then refused and leaves no structure behind.
    CheckAgainstDense(255, kTridiagonal, 99);

    test::BoxProbe probe;
    DenseMatrix pattern = MakePattern(256, kDiagonal);
    std::vector<double> rhs(256);
    SparseSolver solver;
    EXPECT_FALSE(solver.Analyse(pattern.rows.data(), rhs.data(), 256));
    EXPECT_EQ(test::AssertBoxText("terms <= 255"), probe.LastText());
    EXPECT_FALSE(solver.HasStructure());
}

TEST(SparseSolver, AZeroPivotFailsTheSolveWithoutABox)
{
    // Two identical constraints: [[1, 1], [1, 1]] is singular.
    DenseMatrix pattern = MakePattern(2, [](int, int) { return true; });
    std::vector<double> b(2);
    SparseSolver solver;
    ASSERT_TRUE(solver.Analyse(pattern.rows.data(), b.data(), 2));
    DenseMatrix a(2);
    // The first pivot is 1 and the second 1 - 1 * 1 = 0, so the division by it is impossible. The
    // entry above the diagonal is left out because Solve does not read it.
    a.at(0, 0) = a.at(1, 0) = a.at(1, 1) = 1.0;
    // Set again because Analyse uses the right-hand side for its own marks.
    b = {1.0, 1.0};
    EXPECT_FALSE(solver.Solve(a.rows.data(), b.data(), 2));
}

TEST(SparseSolver, MissingOrMismatchedStructureIsReported)
{
    test::BoxProbe probe;
    DenseMatrix a(3);
    std::vector<double> b(3);
    SparseSolver solver;
    // Without a preceding Analyse there is no structure to work on; Solve must report that once
    // and return false.
    EXPECT_FALSE(solver.Solve(a.rows.data(), b.data(), 3));
    EXPECT_EQ(test::AssertBoxText("(mColumn != 0) && (mNZEArray != 0) && (mProdArray != 0)"),
              probe.LastText());
    EXPECT_EQ(1u, probe.Count());

    DenseMatrix pattern = MakePattern(3, kDiagonal);
    // The structure assumes a pivot in every column, so a hole in the diagonal is refused during
    // analysis, before any values are seen.
    pattern.at(1, 1) = 0.0;
    probe.Clear();
    EXPECT_FALSE(solver.Analyse(pattern.rows.data(), b.data(), 3));
    EXPECT_EQ(test::AssertBoxText("(i != j) || (m[i][j] != 0.0)"), probe.LastText());
}

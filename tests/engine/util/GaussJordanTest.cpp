/*
 * Solves small linear systems with known answers and checks the row operations on their own. A row
 * holds n coefficients followed by the right-hand side, and solving works in place: the result 0
 * means that unknown i stands in the last column of row i, while -1 means the system is singular.
 * The solver takes either row pointers or a fixed-size array, and both forms must agree bit for
 * bit.
 */
#include "engine/util/GaussJordan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST(GaussJordan, SwapsAZeroPivotAndSolves)
{
    double r0[] = {0, 1, 2};
    double r1[] = {1, 0, 3};
    double* rows[] = {r0, r1};
    ASSERT_EQ(0, GaussJordanSolve(rows, 2));
    // The equations read y = 2 and x = 3, so after the swap x comes first. Reading through rows
    // holds whether a swap exchanges pointers or contents.
    EXPECT_EQ(3.0, rows[0][2]);
    EXPECT_EQ(2.0, rows[1][2]);
}

TEST(GaussJordan, SolvesThreeUnknowns)
{
    // 2a + b - c = 8, -3a - b + 2c = -11, -2a + b + 2c = -3: a = 2, b = 3, c = -1.
    double r0[] = {2, 1, -1, 8};
    double r1[] = {-3, -1, 2, -11};
    double r2[] = {-2, 1, 2, -3};
    double* rows[] = {r0, r1, r2};
    ASSERT_EQ(0, GaussJordanSolve(rows, 3));
    EXPECT_NEAR(2.0, rows[0][3], 1e-12);
    EXPECT_NEAR(3.0, rows[1][3], 1e-12);
    EXPECT_NEAR(-1.0, rows[2][3], 1e-12);
}

TEST(GaussJordan, ZeroColumnAtAndBelowThePivotIsSingular)
{
    // Taking 2 and 3 times this row from the others leaves 0, 0, -5 and 0, 0, -7, so no row can
    // supply a second pivot.
    double r0[] = {1, 2, 3, 1};
    double r1[] = {2, 4, 1, 2}; // the second column vanishes below the first pivot
    double r2[] = {3, 6, 2, 3};
    double* rows[] = {r0, r1, r2};
    EXPECT_EQ(-1, GaussJordanSolve(rows, 3));

    double s0[] = {0, 1, 1};
    double s1[] = {0, 2, 1};
    double* zeroColumn[] = {s0, s1};
    EXPECT_EQ(-1, GaussJordanSolve(zeroColumn, 2));
}

TEST(GaussJordan, RowOperationsCoverInclusiveRanges)
{
    double a[] = {1, 2, 3, 4};
    double b[] = {5, 6, 7, 8};
    // Both ends count: columns 1 and 2 change places, leaving b as 5, 2, 3, 8 for the scaling
    // below.
    SwapRowRange(a, b, 1, 2);
    EXPECT_EQ((std::vector<double>{1, 6, 7, 4}), std::vector<double>(a, a + 4));
    ScaleRowRange(b, 2.0, 0, 1);
    EXPECT_EQ((std::vector<double>{10, 4, 3, 8}), std::vector<double>(b, b + 4));
    // The first row receives the sum: 1 - 10 = -9, 6 - 4 = 2, 7 - 3 = 4 and 4 - 8 = -4.
    AddScaledRowRange(a, b, -1.0, 0, 3);
    EXPECT_EQ((std::vector<double>{-9, 2, 4, -4}), std::vector<double>(a, a + 4));
}

TEST(GaussJordan, FixedSizeFormGivesTheSameBitsAsRowPointers)
{
    // A curved surface's six equations (corners and edge midpoints about a corner), one with a
    // zero first pivot that needs a swap, and a singular one.
    const double cases[][3][4] = {
        {{0.3, 1.7, 1.0, 2.25}, {-4.1, 0.2, 1.0, 0.125}, {2.9, -3.3, 1.0, -1.5}},
        {{0.0, 1.0, 1.0, 2.0}, {1.0, 0.0, 1.0, 3.0}, {1.0, 1.0, 0.0, 4.0}},
        {{1.0, 2.0, 3.0, 1.0}, {2.0, 4.0, 6.0, 2.0}, {0.5, 1.0, 1.5, 3.0}},
    };
    for (const auto& system : cases)
    {
        double fixed[3][4];
        double pointerData[3][4];
        double* pointers[3];
        for (int i = 0; i < 3; ++i)
        {
            // Each form gets its own copy, because solving overwrites its input.
            for (int j = 0; j < 4; ++j)
                fixed[i][j] = pointerData[i][j] = system[i][j];
            pointers[i] = pointerData[i];
        }
        ASSERT_EQ(GaussJordanSolve(pointers, 3), GaussJordanSolve(fixed));
        // Comparing bytes also tells 0.0 from -0.0, which == would not. The singular system is
        // compared too, so both forms must stop with the same partial results.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(0, std::memcmp(&fixed[i][3], &pointers[i][3], sizeof(double))) << i;
    }
    double six[6][7];
    double sixData[6][7];
    double* sixRows[6];
    for (int i = 0; i < 6; ++i)
    {
        const double x = 0.37 * i - 1.1;
        const double z = 0.91 * ((i * 5) % 6) - 2.3;
        // One equation of a quadratic in x and z: six terms, then the right-hand side.
        const double row[7] = {x * x, z * z, x * z, x, z, 1.0, std::sin(1.0 + i)};
        for (int j = 0; j < 7; ++j)
            six[i][j] = sixData[i][j] = row[j];
        sixRows[i] = sixData[i];
    }
    ASSERT_EQ(GaussJordanSolve(sixRows, 6), GaussJordanSolve(six));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, std::memcmp(&six[i][6], &sixRows[i][6], sizeof(double))) << i;
}

/*
 * Checks the generated fixed-size kernels by themselves against a dense L D L^T solve, and then
 * inside MultibodySystem against its general path. A kernel's block table is expanded into a 0/1
 * structure matrix, which gives the shape for random test matrices and decides which entries are
 * loaded and compared. Solving happens in place: the right-hand side becomes the solution and the
 * matrix rows become the factors, so a test loads again, or copies the result, before the next
 * solve. The kernels are global objects shared by every system that runs on them, which is why
 * held factors can go stale.
 */
#include "DenseLdlt.h"
#include "ModelFiles.h"
#include "engine/physics/ConstraintGains.h"
#include "engine/physics/GeneratedMultibodyKernel.h"
#include "engine/physics/MultibodySystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{

using test::DenseMatrix;

// The expected shape of one kernel, written out as numbers so that a changed block table is
// noticed instead of being followed.
struct KernelCase
{
    GeneratedMultibodyKernel* kernel;
    int size;
    int nonZeros; // both triangles and the diagonal
    // Entries above the diagonal only, so nonZeros is 2 * upper + size: 2 * 330 + 40 = 700 and 2 *
    // 246 + 34 = 526.
    int upper;
    // Sum over the rows of the width from the first to the last coupled column, zeros in between
    // included. It is also the number of doubles copied from GetStorage() below.
    int envelopes;
};

const KernelCase kKernels[] = {
    {&gMultibodyKernel40, 40, 700, 330, 1190},
    {&gMultibodyKernel34, 34, 526, 246, 746},
};

// The structure matrix of a kernel's block table: 1.0 where rows couple.
DenseMatrix StructureOf(const GeneratedMultibodyKernel& kernel)
{
    const int n = kernel.GetSize();
    std::vector<int> blockOf(static_cast<size_t>(n));
    for (int b = 0; b < kernel.GetNumBlocks(); ++b)
    {
        // Both ends of a block are inclusive, hence the <=.
        for (int r = kernel.GetBlocks()[b].first; r <= kernel.GetBlocks()[b].last; ++r)
            blockOf[static_cast<size_t>(r)] = b;
    }
    DenseMatrix m(n);
    for (int r = 0; r < n; ++r)
    {
        for (int s = 0; s < n; ++s)
        {
            const int br = blockOf[static_cast<size_t>(r)];
            const int bs = blockOf[static_cast<size_t>(s)];
            // Bit bs of a block's mask says that it couples with block bs; the shift binds tighter
            // than the &, so a mask of binary 100 couples with block 2 alone. A block is full
            // within itself whatever its own bit says.
            m.at(r, s) = br == bs || (kernel.GetBlocks()[br].coupled >> bs & 1u) != 0 ? 1.0 : 0.0;
        }
    }
    return m;
}

DenseMatrix RandomValues(const DenseMatrix& structure, std::mt19937& random)
{
    // Only the lower triangle is asked for, since RandomDominant mirrors each value. Diagonal
    // dominance keeps the pivots positive, so neither factorisation needs to reorder rows.
    return test::RandomDominant(
        structure.n, [&](int i, int j) { return structure.at(i, j) != 0.0; }, random);
}

// Writes a's lower triangle and diagonal and b into the kernel.
void Load(GeneratedMultibodyKernel& kernel, const DenseMatrix& a, const std::vector<double>& b,
          const DenseMatrix& structure)
{
    // Solve leaves its factors in the rows and the loop below writes only coupled entries of the
    // lower triangle, so the last solve's values have to go first.
    kernel.Clear();
    double** rows = kernel.GetRows();
    for (int i = 0; i < a.n; ++i)
    {
        for (int j = 0; j <= i; ++j)
        {
            // A row owns storage only from its first to its last coupled column. Writing a zero
            // outside that range would land in a neighbouring row's entries.
            if (structure.at(i, j) != 0.0)
                rows[i][j] = a.at(i, j);
        }
        kernel.GetRhs()[i] = b[static_cast<size_t>(i)];
    }
}

// Fixes the two global constraint gains for the length of a scope. The destructor puts the former
// values back, also when an ASSERT leaves the test early.
class KernelGains
{
public:
    // The initialisers save the globals before the body overwrites them.
    KernelGains() : mPos(gConstraintPosGain), mVel(gConstraintVelGain)
    {
        gConstraintPosGain = 102400.0;
        gConstraintVelGain = 640.0;
    }
    ~KernelGains()
    {
        gConstraintPosGain = mPos;
        gConstraintVelGain = mVel;
    }

private:
    double mPos;
    double mVel;
};

} // namespace

TEST(MultibodyKernel, LookupGivesTheKernelsInOrder)
{
    EXPECT_EQ(&gMultibodyKernel40, GetMultibodyKernel(0));
    EXPECT_EQ(&gMultibodyKernel34, GetMultibodyKernel(1));
    // One past the last index and one before the first both give null.
    EXPECT_EQ(nullptr, GetMultibodyKernel(2));
    EXPECT_EQ(nullptr, GetMultibodyKernel(-1));
    EXPECT_TRUE(gMultibodyKernel40.HasSize(40));
    EXPECT_FALSE(gMultibodyKernel40.HasSize(34));
}

TEST(MultibodyKernel, TheBlockTablesGiveTheKernelsTheirShape)
{
    for (const KernelCase& c : kKernels)
    {
        SCOPED_TRACE(c.size);
        const DenseMatrix structure = StructureOf(*c.kernel);
        int nonZeros = 0;
        int upper = 0;
        int envelopes = 0;
        for (int i = 0; i < c.size; ++i)
        {
            // Starting both ends at the diagonal keeps it inside the envelope, even in a row that
            // couples with nothing else.
            int first = i;
            int last = i;
            for (int j = 0; j < c.size; ++j)
            {
                if (structure.at(i, j) == 0.0)
                    continue;
                ++nonZeros;
                upper += j > i ? 1 : 0;
                first = std::min(first, j);
                last = std::max(last, j);
            }
            // Columns 2 to 5 add 4, for example. Row pointers are offset so that rows[i][j] takes
            // the full column number; the row's storage therefore begins at GetRows()[i] + first,
            // not at GetRows()[i].
            envelopes += last - first + 1;
            // Row i's envelope starts where the rows before it end.
            EXPECT_EQ(c.kernel->GetStorage() + envelopes - (last - first + 1),
                      c.kernel->GetRows()[i] + first);
        }
        EXPECT_EQ(c.nonZeros, nonZeros);
        EXPECT_EQ(c.upper, upper);
        EXPECT_EQ(c.envelopes, envelopes);
    }
}

TEST(MultibodyKernel, EachKernelTakesExactlyItsOwnStructure)
{
    DenseMatrix s40 = StructureOf(gMultibodyKernel40);
    DenseMatrix s34 = StructureOf(gMultibodyKernel34);
    EXPECT_TRUE(gMultibodyKernel40.MatchesPattern(s40.rows.data(), 40));
    EXPECT_TRUE(gMultibodyKernel34.MatchesPattern(s34.rows.data(), 34));
    EXPECT_FALSE(gMultibodyKernel34.MatchesPattern(s40.rows.data(), 40));
    EXPECT_FALSE(gMultibodyKernel40.MatchesPattern(s34.rows.data(), 34));
    // Another size is refused before the matrix is read.
    EXPECT_FALSE(gMultibodyKernel40.MatchesPattern(nullptr, 39));
    EXPECT_FALSE(gMultibodyKernel40.MatchesPattern(nullptr, 41));

    // Any value counts as non-zero, -0.0 as zero; the lower triangle and diagonal are not read.
    DenseMatrix values = s40;
    for (int i = 0; i < 40; ++i)
    {
        for (int j = 0; j < 40; ++j)
        {
            // A NaN in a structural zero is refused further down, so the match can succeed only if
            // these entries are ignored.
            if (j <= i)
                values.at(i, j) = std::numeric_limits<double>::quiet_NaN();
            else
                values.at(i, j) = s40.at(i, j) != 0.0 ? (i + j) % 2 == 0 ? 2.0 : -3.5 : -0.0;
        }
    }
    EXPECT_TRUE(gMultibodyKernel40.MatchesPattern(values.rows.data(), 40));

    // One coupling more or less anywhere, in both triangles, or a NaN in a structural zero.
    for (int i = 0; i < 40; ++i)
    {
        for (int j = i + 1; j < 40; ++j)
        {
            // A fresh copy for each pair keeps the difference to one coupling. Of the 780 pairs,
            // 330 lose a coupling and 450 gain one.
            DenseMatrix changed = s40;
            changed.at(i, j) = changed.at(j, i) = s40.at(i, j) != 0.0 ? 0.0 : 1.0;
            ASSERT_FALSE(gMultibodyKernel40.MatchesPattern(changed.rows.data(), 40)) << i << ", " << j;
            if (s40.at(i, j) == 0.0)
            {
                changed.at(i, j) = changed.at(j, i) = std::numeric_limits<double>::quiet_NaN();
                ASSERT_FALSE(gMultibodyKernel40.MatchesPattern(changed.rows.data(), 40)) << i << ", " << j;
            }
        }
    }
}

TEST(MultibodyKernel, SolveMatchesADenseFactorisation)
{
    // A fixed seed repeats the same run, while sharing one generator gives each kernel and round
    // its own matrix.
    std::mt19937 random(40341);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (const KernelCase& c : kKernels)
    {
        SCOPED_TRACE(c.size);
        GeneratedMultibodyKernel& kernel = *c.kernel;
        const DenseMatrix structure = StructureOf(kernel);
        // The later rounds load over the factors of the one before, so anything left behind would
        // show up as a wrong solution.
        for (int round = 0; round < 3; ++round)
        {
            const DenseMatrix a = RandomValues(structure, random);
            std::vector<double> b(static_cast<size_t>(c.size));
            for (double& v : b)
                v = value(random);
            DenseMatrix factors(c.size);
            std::vector<double> expected;
            test::DenseSolve(a, b, factors, expected);

            Load(kernel, a, b, structure);
            kernel.Solve();
            double** rows = kernel.GetRows();
            for (int i = 0; i < c.size; ++i)
            {
                // The tolerance is absolute near zero and relative for large values: an expected 3
                // allows 4e-14.
                EXPECT_NEAR(expected[static_cast<size_t>(i)], kernel.GetRhs()[i],
                            1e-14 * (1.0 + std::fabs(expected[static_cast<size_t>(i)])))
                    << "x " << i;
                for (int j = 0; j < c.size; ++j)
                {
                    // Entries outside the structure may not belong to this row at all. Load filled
                    // only the lower triangle, so what is compared above the diagonal was written
                    // by Solve.
                    if (structure.at(i, j) != 0.0)
                    {
                        EXPECT_NEAR(factors.at(i, j), rows[i][j], 1e-13 * (1.0 + std::fabs(factors.at(i, j))))
                            << i << ", " << j;
                    }
                }
            }
        }
    }
}

TEST(MultibodyKernel, DisabledRowsSolveToZeroAndDecouple)
{
    std::mt19937 random(7);
    for (const KernelCase& c : kKernels)
    {
        SCOPED_TRACE(c.size);
        GeneratedMultibodyKernel& kernel = *c.kernel;
        const DenseMatrix structure = StructureOf(kernel);
        const DenseMatrix a = RandomValues(structure, random);
        std::vector<double> b(static_cast<size_t>(c.size), 1.0);

        // Every row disabled: an identity matrix and a zero solution.
        Load(kernel, a, b, structure);
        // Disabling comes after Load, which would otherwise write the matrix values and the ones
        // on the right-hand side back.
        for (int k = 0; k < c.size; ++k)
            kernel.DisableRow(k);
        kernel.Solve();
        for (int k = 0; k < c.size; ++k)
            EXPECT_EQ(0.0, kernel.GetRhs()[k]);

        // Out of range changes nothing; a valid row leaves the upper triangle alone.
        Load(kernel, a, b, structure);
        // Copies the whole envelope storage, so the comparison after the two calls out of range
        // covers every matrix entry, zeros inside the envelopes included.
        const std::vector<double> before(kernel.GetStorage(), kernel.GetStorage() + c.envelopes);
        kernel.DisableRow(c.size);
        kernel.DisableRow(-1);
        EXPECT_EQ(before, std::vector<double>(kernel.GetStorage(), kernel.GetStorage() + c.envelopes));
        const int k = 3;
        kernel.DisableRow(k);
        double** rows = kernel.GetRows();
        for (int i = 0; i < c.size; ++i)
        {
            for (int j = i + 1; j < c.size; ++j)
            {
                if (structure.at(i, j) != 0.0)
                {
                    // The entry's distance from the start of the storage is its index in the copy.
                    // This has to run before Solve, which writes factors above the diagonal.
                    EXPECT_EQ(before[static_cast<size_t>(&rows[i][j] - kernel.GetStorage())], rows[i][j]);
                }
            }
        }
        // Row k disabled: the others solve as if row and column k were absent.
        DenseMatrix reduced = a;
        std::vector<double> rb = b;
        // This clears the diagonal entry too when j reaches k, so the 1.0 has to be set after the
        // loop. With a zero right-hand side, row k then solves to 0.
        for (int j = 0; j < c.size; ++j)
            reduced.at(k, j) = reduced.at(j, k) = 0.0;
        reduced.at(k, k) = 1.0;
        rb[static_cast<size_t>(k)] = 0.0;
        DenseMatrix factors(c.size);
        std::vector<double> expected;
        test::DenseSolve(reduced, rb, factors, expected);
        kernel.Solve();
        // An absolute tolerance is enough: each diagonal exceeds the sum of its row's other
        // magnitudes by at least 1 and the right-hand side is at most 1, so no solution value
        // exceeds 1 in magnitude.
        for (int i = 0; i < c.size; ++i)
            EXPECT_NEAR(expected[static_cast<size_t>(i)], kernel.GetRhs()[i], 1e-14) << i;
    }
}

TEST(MultibodyKernel, TheSampleCarsRunOnTheirKernelsAndAgreeWithTheGeneralPath)
{
    KernelGains gains;
    struct Case
    {
        const char* file;
        MultibodyKernel* kernel;
        int unknowns;
    };
    const Case cases[] = {
        {"AW_34.SP", &gMultibodyKernel40, 40},
        {"AW_12.SP", &gMultibodyKernel34, 34},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        test::TempDir dir;
        const std::string path = test::CopySampleModel(dir, c.file);
        MultibodySystem onKernel;
        MultibodySystem general;
        // Has to come before the load, after which this system is expected to have no kernel.
        general.AllowKernels(false);
        ASSERT_EQ(0, onKernel.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
        ASSERT_EQ(0, general.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
        EXPECT_EQ(c.unknowns, onKernel.mNumUnknowns);
        EXPECT_EQ(c.kernel, onKernel.mKernel);
        // A system on a kernel keeps no constraint matrix of its own.
        EXPECT_EQ(nullptr, onKernel.mConsMatrix);
        EXPECT_EQ(nullptr, general.mKernel);

        // The car rolls forward at 20 m/s with the wheels turning, under gravity, and one wheel
        // is pushed up. The kernel's car is stepped; the general path solves the same states.
        auto gather = [](MultibodySystem& s)
        {
            // Forces are added to what the bodies already carry, so a direct call needs
            // ClearForces first.
            for (int32_t i = 0; i < s.mNumBodies; ++i)
                s.mBody[i].mForce.y -= 9.81 * s.mBody[i].mMass;
            s.FindBody("fl_wheel")->mForce.y += 6000.0;
        };
        for (int32_t i = 0; i < onKernel.mNumBodies; ++i)
        {
            RigidBody& body = onKernel.mBody[i];
            body.mVel = {0.0, 0.0, -20.0};
            // This search is case-sensitive, unlike FindBody. The rate is that of a wheel of
            // radius 0.31 rolling at 20, about 64.5 rad/s.
            if (body.mName.find("WHEEL") != std::string::npos)
                body.SetAngularVelocity({-20.0 / 0.31, 0.0, 0.0});
        }
        for (int step = 0; step < 20; ++step)
        {
            onKernel.Step(1.0 / 400.0, gather);
            for (int32_t i = 0; i < onKernel.mNumBodies; ++i)
            {
                const RigidBody& from = onKernel.mBody[i];
                RigidBody& to = general.mBody[i];
                to.mPos = from.mPos;
                to.mOri = from.mOri;
                to.mVel = from.mVel;
                to.mAngMom = from.mAngMom;
                // The inverse inertia depends on the orientation, so it is updated once mOri is
                // copied. The angular velocity follows last and so ends as the kernel car's exact
                // value.
                to.UpdateInverseInertia();
                to.mAngVel = from.mAngVel;
            }
            for (MultibodySystem* system : {&onKernel, &general})
            {
                // Step has moved the bodies since its own solve, so both systems gather and solve
                // afresh at the state just copied.
                system->ClearForces();
                gather(*system);
                ASSERT_EQ(0, system->SolveConstraints());
            }
            // The error is measured against the largest value in the solution, as a row near zero
            // carries rounding from the large ones: a largest value of 10000 allows 1e-7.
            double largest = 0.0;
            for (int32_t k = 0; k < c.unknowns; ++k)
                largest = std::max(largest, std::fabs(general.mRhs[k]));
            for (int32_t k = 0; k < c.unknowns; ++k)
                ASSERT_NEAR(general.mRhs[k], onKernel.mRhs[k], 1e-11 * largest)
                    << "step " << step << ", row " << k;
        }
        EXPECT_EQ(0, onKernel.GetFailedSteps());
    }
}

TEST(MultibodyKernel, ANonFiniteKernelSolutionFailsTheStep)
{
    test::TempDir dir;
    const std::string path = test::CopySampleModel(dir, "AW_34.SP");
    MultibodySystem system;
    ASSERT_EQ(0, system.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
    ASSERT_NE(nullptr, system.mKernel);
    const Vector3d start = system.mBody[0].mPos;
    // The infinite torque enters through the force callback, so the matrix stays finite and the
    // solution does not.
    const double fraction = system.Step(0.0025, [](MultibodySystem& s)
                                        { s.mBody[2].mTorque.x = std::numeric_limits<double>::infinity(); });
    // The returned fraction is 1.0 although the step failed; the failure shows in GetFailedSteps
    // and in the error file, and the body stays exactly where it was.
    EXPECT_EQ(1.0, fraction);
    EXPECT_EQ(start, system.mBody[0].mPos);
    EXPECT_EQ(1, system.GetFailedSteps());
    EXPECT_NE("", test::ModelErrors(dir));
}

// A held matrix solves new forces at the same geometry exactly as a whole solve does, on the
// kernel and on the general path; where the held factors are stale (another system solved on
// the shared kernel, a row was disabled) it falls back to a whole solve.
TEST(MultibodyKernel, AHeldMatrixSolvesNewForcesAsAWholeSolveDoes)
{
    KernelGains gains;
    enum Between
    {
        NOTHING,
        OTHER_SYSTEM_SOLVES,
        HINGE_DISABLED,
    };
    struct Case
    {
        const char* name;
        bool kernel;
        Between between;
    };
    const Case cases[] = {
        {"kernel", true, NOTHING},
        {"general path", false, NOTHING},
        {"kernel, another system solved since", true, OTHER_SYSTEM_SOLVES},
        {"kernel, a hinge disabled since", true, HINGE_DISABLED},
        {"general path, a hinge disabled since", false, HINGE_DISABLED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = test::CopySampleModel(dir, "AW_34.SP");
        MultibodySystem system;
        MultibodySystem other;
        // Only this system may be kept off the kernels. The other one is free to use them, so in
        // its case it overwrites the factors in the same global kernel.
        system.AllowKernels(c.kernel);
        ASSERT_EQ(0, system.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
        ASSERT_EQ(0, other.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
        ASSERT_EQ(c.kernel, system.mKernel != nullptr);
        for (int32_t i = 0; i < system.mNumBodies; ++i)
        {
            RigidBody& body = system.mBody[i];
            body.mVel = {0.0, 0.0, -20.0};
            if (body.mName.find("WHEEL") != std::string::npos)
                body.SetAngularVelocity({-20.0 / 0.31, 0.0, 0.0});
        }
        auto push = [&system](double up)
        {
            // Clearing first makes each push the complete load instead of an addition to the last.
            system.ClearForces();
            for (int32_t i = 0; i < system.mNumBodies; ++i)
                system.mBody[i].mForce.y -= 9.81 * system.mBody[i].mMass;
            system.FindBody("fl_wheel")->mForce.y += up;
        };
        push(6000.0);
        // This whole solve produces the factors that are held from here on.
        ASSERT_EQ(0, system.SolveConstraints());
        switch (c.between)
        {
        case NOTHING:
            break;
        case OTHER_SYSTEM_SOLVES:
            // Another geometry, so other factors.
            other.mBody[0].mOri.RotateByWorldVector({0.3, 0.0, 0.0});
            other.mBody[0].UpdateInverseInertia();
            ASSERT_EQ(0, other.SolveConstraints());
            break;
        case HINGE_DISABLED:
            system.mHinge[0].mFlags |= CONSTRAINT_DISABLED;
            break;
        }
        // The load differs from the first one, so handing back the old solution would not pass.
        push(-3000.0);
        ASSERT_EQ(0, system.SolveWithHeldMatrix());
        // Copied because the whole solve on the next line overwrites mRhs. Equality is exact: the
        // geometry and forces are the same for both.
        const std::vector<double> held(system.mRhs, system.mRhs + system.mNumUnknowns);
        ASSERT_EQ(0, system.SolveConstraints());
        for (int32_t k = 0; k < system.mNumUnknowns; ++k)
            EXPECT_EQ(system.mRhs[k], held[static_cast<size_t>(k)]) << k;
        if (c.between == HINGE_DISABLED)
        {
            // A hinge takes two consecutive rows, and a disabled one must solve to zero in both.
            const int32_t row = system.mHinge[0].mPosHalf->mRow;
            EXPECT_EQ(0.0, held[static_cast<size_t>(row)]);
            EXPECT_EQ(0.0, held[static_cast<size_t>(row + 1)]);
        }
        // Against a held matrix the new forces give another solution than the old ones.
        push(6000.0);
        ASSERT_EQ(0, system.SolveConstraints());
        EXPECT_NE(held, std::vector<double>(system.mRhs, system.mRhs + system.mNumUnknowns));
    }
}

// A step's start may take the factors of an earlier whole solve for a given number of solves:
// until then it gives what a solve against the held matrix gives, after that a whole solve.
TEST(MultibodyKernel, ASolveRefreshingAfterSomeSolvesTakesTheHeldFactorsThatOften)
{
    for (const bool kernel : {true, false})
    {
        SCOPED_TRACE(kernel ? "kernel" : "general path");
        test::TempDir dir;
        const std::string path = test::CopySampleModel(dir, "AW_34.SP");
        // Solved whole where it stands, then turned a little: the solutions held and whole.
        auto solveTurned = [&](auto&& afterTurning)
        {
            // Each call builds its own system and solves it whole first, so the held factors are
            // its own and the count of solves since then starts alike.
            MultibodySystem system;
            system.AllowKernels(kernel);
            EXPECT_EQ(0, system.LoadPhysicalModel(path.c_str(), dir.Path().c_str()));
            system.ClearForces();
            for (int32_t i = 0; i < system.mNumBodies; ++i)
            {
                system.mBody[i].mVel = {0.0, 0.0, -20.0};
                system.mBody[i].mForce.y -= 9.81 * system.mBody[i].mMass;
            }
            EXPECT_EQ(0, system.SolveConstraints());
            // Turning the body after the solve makes the held factors differ from those of the new
            // geometry.
            system.mBody[0].mOri.RotateByWorldVector({0.01, 0.0, 0.02});
            system.mBody[0].UpdateInverseInertia();
            return afterTurning(system);
        };
        using Solution = std::vector<double>;
        auto solution = [](const MultibodySystem& s) { return Solution(s.mRhs, s.mRhs + s.mNumUnknowns); };
        const Solution held = solveTurned(
            [&](MultibodySystem& s)
            {
                EXPECT_EQ(0, s.SolveWithHeldMatrix());
                return solution(s);
            });
        const Solution whole = solveTurned(
            [&](MultibodySystem& s)
            {
                EXPECT_EQ(0, s.SolveConstraints());
                return solution(s);
            });
        // If the two solutions were equal, the sequence below could not tell a held solve from a
        // whole one.
        ASSERT_NE(held, whole);
        solveTurned(
            [&](MultibodySystem& s)
            {
                // With a limit of 2, the first two solves use the old factors and the third is
                // whole. Nothing moves in between, so the fourth gives the whole solution even
                // from the third's factors.
                for (const Solution* expected : {&held, &held, &whole, &whole})
                {
                    EXPECT_EQ(0, s.SolveRefreshingAfter(2));
                    EXPECT_EQ(*expected, solution(s));
                }
                return 0;
            });
    }
}

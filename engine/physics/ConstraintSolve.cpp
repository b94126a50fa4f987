// Assembly, solve and application of the constraint forces, and the system's step.
#include "engine/physics/ModelErrorFile.h"
#include "engine/physics/MultibodyKernel.h"
#include "engine/physics/MultibodySystem.h"

#include "engine/util/FiniteValues.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{

// Calls mark(first row, rows) for every half of the body.
template <class Mark> void ForEachHalf(const RigidBody& body, Mark&& mark)
{
    for (int32_t h = 0; h < body.mNumHJoints; ++h)
        mark(body.mHJoint[h].mRow, 3);
    for (int32_t h = 0; h < body.mNumHHinges; ++h)
        mark(body.mHHinge[h].mRow, 2);
    for (int32_t h = 0; h < body.mNumHBars; ++h)
        mark(body.mHBar[h].mRow, 1);
}

} // namespace

// Marks with 1.0 each entry that can become non-zero: two rows couple when their constraints have
// halves on the same body. A half is also paired with itself, which marks the diagonal. A joint at
// row 0 and a bar at row 3 on one body fill the whole block of rows and columns 0 to 3.
void MultibodySystem::BuildPattern()
{
    const int32_t n = mNumUnknowns;
    for (int32_t i = 0; i < n; ++i)
        std::fill(mRows[i], mRows[i] + n, 0.0);
    for (int32_t b = 0; b < mNumBodies; ++b)
    {
        const RigidBody& body = mBody[b];
        ForEachHalf(body,
                    [&](int32_t rowA, int32_t sizeA)
                    {
                        ForEachHalf(body,
                                    [&](int32_t rowB, int32_t sizeB)
                                    {
                                        for (int32_t r = rowA; r < rowA + sizeA; ++r)
                                        {
                                            for (int32_t s = rowB; s < rowB + sizeB; ++s)
                                                mRows[r][s] = mRows[s][r] = 1.0;
                                        }
                                    });
                    });
    }
}

// Chooses between a ready-made kernel whose pattern matches and the general solver. The system's
// own matrix is needed either way at first, as the pattern is laid out in it for the comparison.
bool MultibodySystem::PrepareSolver()
{
    const int32_t n = mNumUnknowns;
    mHoldsFactors = false;
    const size_t size = static_cast<size_t>(n);
    mConsMatrix = std::make_unique<double[]>(size * size);
    mOwnedRows = std::make_unique<double*[]>(size);
    for (size_t i = 0; i < size; ++i)
        mOwnedRows[i] = &mConsMatrix[i * size];
    mRows = mOwnedRows.get();
    BuildPattern();

    mKernel = nullptr;
    for (int index = 0; mAllowKernels; ++index)
    {
        MultibodyKernel* kernel = GetMultibodyKernel(index);
        if (kernel == nullptr)
            break;
        if (kernel->MatchesPattern(mRows, n))
        {
            // From here the equations live in the kernel's storage, so the system's own matrix is
            // released and mConsMatrix stays null while a kernel is in use.
            mConsMatrix.reset();
            mOwnedRows.reset();
            mRows = kernel->GetRows();
            mRhs = kernel->GetRhs();
            mKernel = kernel;
            break;
        }
    }
    if (mKernel == nullptr)
    {
        // Marked afresh, so that the analysis does not depend on what the matching left in the
        // matrix.
        BuildPattern();
        mOwnedRhs = std::make_unique<double[]>(size);
        mRhs = mOwnedRhs.get();
        if (!mSolver.Analyse(mRows, mRhs, n))
            return false;
    }
    // Each body stores pointers to single matrix entries, so this must come after mRows and mRhs
    // are settled, and again whenever they move.
    for (int32_t b = 0; b < mNumBodies; ++b)
        mBody[b].SetEquations(mRows, mRhs);
    return true;
}

// Full solve: assembles matrix and right-hand side, factorises, and leaves the constraint forces
// in mRhs. Returns 0, or -1 on failure. The factors count as held only once the result has passed
// FinishSolve.
int32_t MultibodySystem::SolveConstraints()
{
    const int32_t n = mNumUnknowns;
    mHoldsFactors = false;
    if (mKernel != nullptr)
    {
        mKernel->Clear();
    }
    else
    {
        DIALOG_ASSERT(mConsMatrix != 0);
        if (mConsMatrix == nullptr)
            return -1;
        // The bodies add their shares onto the entries, so both matrix and right-hand side must
        // start from zero.
        std::fill(mConsMatrix.get(), mConsMatrix.get() + static_cast<size_t>(n) * n, 0.0);
        std::fill(mRhs, mRhs + n, 0.0);
    }

    UpdateConstraints();
    for (int32_t b = 0; b < mNumBodies; ++b)
    {
        mBody[b].AddConstraintRhs();
        mBody[b].AddConstraintMatrix();
    }
    const DisabledSet disabled = DisabledRows();
    // Done after all bodies have added their shares; a row cleared earlier would be filled again.
    for (int32_t k = 0; k < n; ++k)
    {
        if (disabled.test(static_cast<size_t>(k)))
            DisableRow(k);
    }

    bool solved = true;
    if (mKernel != nullptr)
        mKernel->Solve();
    else
        solved = mSolver.Solve(mRows, mRhs, n);
    if (FinishSolve(solved) != 0)
        return -1;
    // Notes what SolveWithHeldMatrix checks before it reuses these factors: the set of disabled
    // rows and, for a kernel, which system solved in it last.
    mHoldsFactors = true;
    mHeldDisabled = disabled;
    mHeldSolves = 0;
    if (mKernel != nullptr)
        mKernel->SetHolder(this);
    return 0;
}

// Flattened: each body's share of the right-hand side, called for every body of every
// solve, inlines here.
[[gnu::flatten]] int32_t MultibodySystem::SolveWithHeldMatrix()
{
    // The factors are reused only if they are still this system's and the same rows are disabled;
    // another system may have solved in the same kernel since. Otherwise a full solve renews them.
    // On reuse only the right-hand side is new, while the matrix keeps the body positions of the
    // last full solve.
    if (!mHoldsFactors || (mKernel != nullptr && mKernel->GetHolder() != this) ||
        DisabledRows() != mHeldDisabled)
        return SolveConstraints();
    const int32_t n = mNumUnknowns;
    std::fill(mRhs, mRhs + n, 0.0);
    UpdateConstraints();
    for (int32_t b = 0; b < mNumBodies; ++b)
        mBody[b].AddConstraintRhs();
    // The factors already decouple the disabled rows (mostly none).
    for (int32_t k = 0; mHeldDisabled.any() && k < n; ++k)
    {
        if (mHeldDisabled.test(static_cast<size_t>(k)))
            mRhs[k] = 0.0;
    }

    ++mHeldSolves;
    bool solved = true;
    if (mKernel != nullptr)
        mKernel->Substitute();
    else
        solved = mSolver.Substitute(mRows, mRhs, n);
    return FinishSolve(solved);
}

MultibodySystem::DisabledSet MultibodySystem::DisabledRows() const
{
    DisabledSet set;
    auto rows = [&set](int32_t first, int32_t count)
    {
        // A disabled joint whose first row is 6 sets bits 6, 7 and 8.
        for (int32_t k = first; k < first + count && k < kMaxUnknowns; ++k)
            set.set(static_cast<size_t>(k));
    };
    for (int32_t i = 0; i < mNumJoints; ++i)
    {
        if (mJoint[i].IsDisabled())
            rows(mJoint[i].mPosHalf->mRow, 3);
    }
    for (int32_t i = 0; i < mNumHinges; ++i)
    {
        if (mHinge[i].IsDisabled())
            rows(mHinge[i].mPosHalf->mRow, 2);
    }
    for (int32_t i = 0; i < mNumBars; ++i)
    {
        if (mBar[i].IsDisabled())
            rows(mBar[i].mPosHalf->mRow, 1);
    }
    return set;
}

int32_t MultibodySystem::FinishSolve(bool solved)
{
    const int32_t n = mNumUnknowns;
    // The solver overwrites the right-hand side with the solution, so this checks the forces
    // themselves.
    solved = solved && AllFinite(mRhs, n);

    mLastSolveFailed = !solved;
    if (solved)
        return 0;
    mHoldsFactors = false;
    // Zeroed so that no later reader of mRhs picks up a NaN or infinity.
    std::fill(mRhs, mRhs + n, 0.0);
    Fail("the constraint forces are not finite");
    return -1;
}

// Applies each solved force to the positive body and its opposite to the negative body. It relies
// on mRhs still holding the result of the last solve, and does nothing if that solve failed.
void MultibodySystem::ApplyConstraintForces()
{
    if (mLastSolveFailed)
        return;
    const double* lambda = mRhs;
    for (int32_t i = 0; i < mNumJoints; ++i)
    {
        const Joint& joint = mJoint[i];
        const int32_t row = joint.mPosHalf->mRow;
        const Vector3d force{lambda[row], lambda[row + 1], lambda[row + 2]};
        joint.mPosBody->AddForceAtPoint(joint.mPosHalf->mWorldOffset, force);
        joint.mNegBody->SubtractForceAtPoint(joint.mNegHalf->mWorldOffset, force);
    }
    for (int32_t i = 0; i < mNumHinges; ++i)
    {
        const Hinge& hinge = mHinge[i];
        const int32_t row = hinge.mPosHalf->mRow;
        // A hinge passes on torque only, and each body uses the u and v of its own half.
        hinge.mPosBody->mTorque +=
            hinge.mPosHalf->mWorldU * lambda[row] + hinge.mPosHalf->mWorldV * lambda[row + 1];
        hinge.mNegBody->mTorque -=
            hinge.mNegHalf->mWorldU * lambda[row] + hinge.mNegHalf->mWorldV * lambda[row + 1];
    }
    for (int32_t i = 0; i < mNumBars; ++i)
    {
        const Bar& bar = mBar[i];
        // The direction runs from the negative to the positive end, so a positive value pushes the
        // ends apart and a negative one pulls them together.
        const Vector3d force = bar.mPosHalf->mWorldDir * lambda[bar.mPosHalf->mRow];
        bar.mPosBody->AddForceAtPoint(bar.mPosHalf->mWorldOffset, force);
        bar.mNegBody->SubtractForceAtPoint(bar.mNegHalf->mWorldOffset, force);
    }
}

// Turns equation k into 1 * x = 0, so its force comes out as zero. The column is cleared along
// with the row, which keeps the matrix symmetric and takes the unknown out of the other equations.
// Factors held until now no longer fit the matrix and are dropped.
void MultibodySystem::DisableRow(int32_t k)
{
    mHoldsFactors = false;
    if (mKernel != nullptr)
    {
        mKernel->DisableRow(k);
        return;
    }
    DIALOG_ASSERT(mConsMatrix != 0);
    const int32_t n = mNumUnknowns;
    if (mConsMatrix == nullptr || k < 0 || k >= n)
        return;
    for (int32_t j = 0; j < n; ++j)
        mRows[k][j] = mRows[j][k] = 0.0;
    mRows[k][k] = 1.0;
    mRhs[k] = 0.0;
}

// Flattened, as is GetStepFraction: each body's step, called for every body of every step,
// inlines here.
[[gnu::flatten]] void MultibodySystem::StoreAndIntegrate(double dt)
{
    for (int32_t b = 0; b < mNumBodies; ++b)
        mBody[b].StoreAndIntegrate(dt);
    // From now until GetStepFraction the bodies have a stored state that a failure can put back.
    mStepOpen = true;
}

// Closes the step and returns the smallest fraction over the bodies: 1.0, 0.5 and 0.75 give 0.5.
// If the step failed, the bodies are put back and the result is 1.0.
[[gnu::flatten]] double MultibodySystem::GetStepFraction(double dt)
{
    double fraction = 1.0;
    mLastStepPutBack = mStepFailed;
    if (mStepFailed)
    {
        RestoreBodies();
    }
    else
    {
        bool finite = true;
        for (int32_t b = 0; b < mNumBodies; ++b)
        {
            const double f = mBody[b].GetStepFraction(dt);
            // NaN is tested separately because std::min(fraction, NaN) returns fraction and would
            // hide it.
            finite = finite && !std::isnan(f) && mBody[b].IsStateFinite();
            fraction = std::min(fraction, f);
        }
        if (!finite)
        {
            // Must run while mStepOpen is still set, or the bodies would not be put back; the
            // flags are cleared only afterwards.
            Fail("the step ends in a state that is not finite");
            mLastStepPutBack = true;
            fraction = 1.0;
        }
    }
    mStepOpen = false;
    mStepFailed = false;
    return fraction;
}

// Puts the bodies back whether or not a step is open, unlike RestoreBodies.
void MultibodySystem::Restore()
{
    for (int32_t b = 0; b < mNumBodies; ++b)
        mBody[b].Restore();
    mStepFailed = false;
}

void MultibodySystem::RestoreBodies()
{
    if (!mStepOpen)
        return;
    for (int32_t b = 0; b < mNumBodies; ++b)
        mBody[b].Restore();
}

// A failure before StoreAndIntegrate finds no open step and restores nothing yet; mStepFailed then
// makes GetStepFraction put the bodies back. Further failures in the same step are not counted
// again, and a line is logged only while the count is still zero.
void MultibodySystem::Fail(const char* why)
{
    RestoreBodies();
    if (mStepFailed)
        return;
    mStepFailed = true;
    if (mFailedSteps++ == 0)
        AppendModelError(mLogFolder, "Multibody step failed: %s; the bodies were put back\n", why);
}

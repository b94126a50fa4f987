// The rigid bodies of one physical model and the joints, hinges and bars between them, with
// the constraint equations that keep them together. Per step the owner clears the force sums,
// adds its forces, solves the constraints, applies their forces and integrates:
//
//   ClearForces, forces, SolveConstraints, ApplyConstraintForces, StoreAndIntegrate(h / 2);
//   ClearForces, forces, SolveWithHeldMatrix, ApplyConstraintForces, GetStepFraction(h)
//
// and restores and repeats with a shorter step when the fraction is below 1. A solve whose
// solution is not finite, or a step that ends in a state that is not finite, fails: it applies
// no constraint forces, the bodies go back to where the step started (the fraction is then 1)
// and the first failure after a load is written to the model error file.
#pragma once

#include "engine/physics/Constraints.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SparseSolver.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

class MultibodyKernel;

class MultibodySystem
{
public:
    // Model limits: the ordering works on tables of 128 constraints, placement marks 32
    // bodies, and the general solver indexes rows with bytes.
    static constexpr int32_t kMaxConstraints = 127;
    static constexpr int32_t kMaxBodies = 32;
    static constexpr int32_t kMaxUnknowns = SparseSolver::kMaxTerms;

    MultibodySystem() = default;
    ~MultibodySystem() = default;
    MultibodySystem(const MultibodySystem&) = delete;
    MultibodySystem& operator=(const MultibodySystem&) = delete;

    // Back to empty. A kernel's storage is left alone.
    void Clear();

    // Reads a physical model file (plain or in the enciphered data-file form) into this system,
    // which is cleared first. 0 on success; -1 on failure, with one line in "pmodel_error.txt"
    // in logFolder (Config.ini's LOGDIR; no file is written for an empty folder). The file is
    // removed at the start of every load, so it holds only the last load's message. A failed
    // load leaves what was read so far.
    int32_t LoadPhysicalModel(const char* path, const char* logFolder);
    // Whether a load may hand the solve to a generated kernel; on by default.
    void AllowKernels(bool allow) { mAllowKernels = allow; }

    // Lookups ignore letter case; unnamed bars are skipped.
    RigidBody* FindBody(const char* name);
    Bar* FindBar(const char* name);

    void ClearForces();
    // The world geometry of every joint, hinge and bar, from the bodies' positions and
    // orientations.
    void UpdateConstraints();

    // Moves bodies rigidly so that reference lands at position with the given Euler angles:
    // every body, or with connectedOnly only those linked to it through enabled constraints.
    // Velocities and momenta are kept. Returns the number of bodies.
    int32_t PlaceRigidly(RigidBody* reference, const Vector3d& position, const Vector3d& angles,
                         bool connectedOnly);

    // Fixes the first row of every constraint (written into its mFlags) so that constraints
    // on common bodies lie close together, and returns the number of rows; -1 for more than
    // kMaxConstraints constraints.
    int32_t OrderConstraints();
    // 1.0 in the matrix wherever two rows act on a common body, 0.0 elsewhere.
    void BuildPattern();

    // Assembles and solves the equations of the current state and forces; the solution is
    // left in mRhs. 0, or -1 when the solve failed (mRhs is then zero).
    int32_t SolveConstraints();
    // The same with the right-hand side of the current state and forces against the matrix
    // of this system's last solve, already factorised: for the step's midpoint, whose
    // geometry differs from the start's by one half step. A whole solve when no factors of
    // this system are held (none yet, or a failed solve, a disabled row, another system's
    // solve on a shared kernel since).
    int32_t SolveWithHeldMatrix();
    // For a step's start: a whole solve once `held` solves have taken the factors of the last
    // whole one, else the same as SolveWithHeldMatrix. The matrix moves by a fraction of a
    // percent a step, which the feedback of the right-hand side takes up.
    int32_t SolveRefreshingAfter(int32_t held)
    {
        return mHeldSolves >= held ? SolveConstraints() : SolveWithHeldMatrix();
    }
    // For bodies that jumped (a car put somewhere else): the factors held belong to where they
    // stood, so the next solve is a whole one.
    void DropHeldFactors() { mHoldsFactors = false; }
    void ApplyConstraintForces();
    // Makes row k trivial: its solution becomes 0 and it decouples from the others.
    void DisableRow(int32_t k);

    void StoreAndIntegrate(double dt);
    // Every body is moved over dt from its saved state; the smallest allowed fraction, 1 when
    // every body allows the whole step or there are no bodies.
    double GetStepFraction(double dt);
    void Restore();
    // The owner's own state of the open step (a driveline's speeds, say) is not finite: the
    // step fails as a body step does, and the owner puts its own state back.
    void FailStep(const char* why) { Fail(why); }
    // Whether the last GetStepFraction put the bodies back to the step's start.
    bool WasStepPutBack() const { return mLastStepPutBack; }

    // One step of length h, gather(*this) adding the external forces at the start and at the
    // midpoint; returns the step fraction.
    template <class Gather> double Step(double h, Gather&& gather)
    {
        ClearForces();
        gather(*this);
        SolveConstraints();
        ApplyConstraintForces();
        StoreAndIntegrate(h * 0.5);
        ClearForces();
        gather(*this);
        SolveWithHeldMatrix();
        ApplyConstraintForces();
        return GetStepFraction(h);
    }

    // Steps dropped since the last load because a solve or the step itself failed.
    int32_t GetFailedSteps() const { return mFailedSteps; }

    int32_t mNumBodies = 0;
    std::unique_ptr<RigidBody[]> mBody;
    int32_t mNumJoints = 0;
    std::unique_ptr<Joint[]> mJoint;
    int32_t mNumHinges = 0;
    std::unique_ptr<Hinge[]> mHinge;
    int32_t mNumBars = 0;
    std::unique_ptr<Bar[]> mBar;
    int32_t mNumUnknowns = 0;
    // The dense matrix: null once a kernel supplies the storage.
    std::unique_ptr<double[]> mConsMatrix;
    double** mRows = nullptr;
    double* mRhs = nullptr;
    MultibodyKernel* mKernel = nullptr;
    SparseSolver mSolver;

private:
    // After the halves exist: the matrix storage, then a kernel that takes the structure or
    // the general analysis. False when the analysis refused the pattern.
    bool PrepareSolver();
    void RestoreBodies();
    // The rows of the disabled joints, hinges and bars.
    using DisabledSet = std::bitset<kMaxUnknowns>;
    DisabledSet DisabledRows() const;
    // The end of a solve: a solution that is not finite fails the step; 0 or -1.
    int32_t FinishSolve(bool solved);
    // Puts an open step back to its start; the first failure of a step counts it as dropped,
    // and the first dropped step since the load is written to the model error file.
    void Fail(const char* why);

    std::unique_ptr<double*[]> mOwnedRows;
    std::unique_ptr<double[]> mOwnedRhs;
    std::string mLogFolder;
    bool mAllowKernels = true;
    bool mStepOpen = false;   // StoreAndIntegrate saved a step start that is not finished
    bool mStepFailed = false; // a solve of the current step failed
    bool mLastSolveFailed = false;
    bool mHoldsFactors = false; // the matrix storage holds the factors of the last solve
    DisabledSet mHeldDisabled;  // the disabled rows of those factors
    int32_t mHeldSolves = 0;    // solves on those factors since they were made
    bool mLastStepPutBack = false;
    int32_t mFailedSteps = 0;
};

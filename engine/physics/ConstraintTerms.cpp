// One body's share of the constraint equations. The unknowns are a force in world axes per
// joint, torque components along the hinge's world u and v per hinge and a force along the
// bar per bar, each acting on the positive body and, opposite, on the negative body. With
// a = F / m and alpha = W (torque - w x L), the free accelerations, the right-hand side asks
// every constraint error to follow the feedback law; the matrix is J M^-1 J^T.
#include "engine/physics/ConstraintGains.h"
#include "engine/physics/Constraints.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SparseSolver.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cstddef>
#include <vector>

double gConstraintPosGain = 16384.0;
GAME_GLOBAL(gConstraintPosGain);
double gConstraintVelGain = 256.0;
GAME_GLOBAL(gConstraintVelGain);

namespace
{

// Both halves of a constraint may lie on one body.
constexpr int32_t kMaxTermRows = 2 * SparseSolver::kMaxTerms;

double SignOf(uint8_t sign)
{
    return sign != 0 ? 1.0 : -1.0;
}

} // namespace

void RigidBody::AddConstraintRhs()
{
    const double kp = gConstraintPosGain;
    const double kv = gConstraintVelGain;
    const Vector3d& w = mAngVel;
    const Vector3d a = mForce * mInvMass;
    const Vector3d alpha = mInvInertiaWorld.Transform(mTorque - w.Cross(mAngMom));
    const Vector3d q = alpha + w * kv;

    // Feedback on the world position of a point at offset r: position, velocity and free
    // acceleration terms, (p + r) kp + (v + w x r) kv + a + alpha x r + w x (w x r). It is
    // linear in r, so it is taken once a body as c + G r with G = kp I + [q]x + w w^T - |w|^2 I.
    // The positive half subtracts, the negative half adds, so the sum over both halves is the
    // law applied to the separation.
    const Vector3d c = mPos * kp + mVel * kv + a;
    const double diagonal = kp - w.LengthSquared();
    const Matrix3d g{{diagonal + w.x * w.x, w.x * w.y - q.z, w.x * w.z + q.y,
                      w.y * w.x + q.z, diagonal + w.y * w.y, w.y * w.z - q.x,
                      w.z * w.x - q.y, w.z * w.y + q.x, diagonal + w.z * w.z}};
    auto pointTerm = [&](const Vector3d& r) { return c + g.Transform(r); };

    for (int32_t h = 0; h < mNumHJoints; ++h)
    {
        const HalfJoint& half = mHJoint[h];
        // The positive half subtracts its term, the negative half adds it: the same sums as
        // subtracting the term times its sign.
        const Vector3d r = pointTerm(half.mWorldOffset);
        double* const rhs = mRhs + half.mRow;
        if (half.mSign != 0)
        {
            rhs[0] -= r.x;
            rhs[1] -= r.y;
            rhs[2] -= r.z;
        }
        else
        {
            rhs[0] += r.x;
            rhs[1] += r.y;
            rhs[2] += r.z;
        }
    }
    for (int32_t h = 0; h < mNumHHinges; ++h)
    {
        const HalfHinge& half = mHHinge[h];
        const Vector3d& u = half.mWorldU;
        const Vector3d& v = half.mWorldV;
        const Vector3d z = u.Cross(v);
        const double su = w.Dot(v) * w.Dot(z);
        const double sv = w.Dot(u) * w.Dot(z);
        if (half.mSign != 0)
        {
            // Only the positive half adds the misalignment of the two axes.
            const Hinge& hinge = *half.mHinge;
            const Vector3d posAxis = mOri.Transform(half.mAxis);
            const Vector3d negAxis = hinge.mNegBody->mOri.Transform(hinge.mNegHalf->mAxis);
            Vector3d theta;
            Vector3d::RotationBetween(negAxis, posAxis, theta);
            const Vector3d t = theta * kp + q;
            mRhs[half.mRow] -= t.Dot(u) - su;
            mRhs[half.mRow + 1] -= t.Dot(v) + sv;
        }
        else
        {
            mRhs[half.mRow] += q.Dot(u) - su;
            mRhs[half.mRow + 1] += q.Dot(v) + sv;
        }
    }
    for (int32_t h = 0; h < mNumHBars; ++h)
    {
        const HalfBar& half = mHBar[h];
        const double term = pointTerm(half.mWorldOffset).Dot(half.mWorldDir);
        if (half.mSign != 0)
            mRhs[half.mRow] -= term - kp * half.mRestLength; // only the positive half holds the length
        else
            mRhs[half.mRow] += term;
    }
}

void RigidBody::AddConstraintMatrix()
{
    // The Jacobian rows of every half, then one entry per pair of rows, on or below the
    // diagonal: sign_i sign_j (lin_i . lin_j / m + ang_i . W ang_j). The signs are +-1 and
    // taken into the rows: the products come out the same to the bit, up to the sign of a
    // zero, which an entry summed from 0.0 does not keep.
    const int32_t n = NumTermRows();
    double* const column = mTermColumns.get();
    double* __restrict const linX = column;
    double* __restrict const linY = column + n;
    double* __restrict const linZ = column + 2 * n;
    double* __restrict const angX = column + 3 * n;
    double* __restrict const angY = column + 4 * n;
    double* __restrict const angZ = column + 5 * n;
    double* __restrict const invX = column + 6 * n;
    double* __restrict const invY = column + 7 * n;
    double* __restrict const invZ = column + 8 * n;
    int32_t numRows = 0;
    auto addRow = [&](const Vector3d& lin, const Vector3d& ang, uint8_t sign)
    {
        const double s = SignOf(sign);
        const Vector3d invInertiaAng = mInvInertiaWorld.Transform(ang);
        const int32_t k = numRows++;
        linX[k] = lin.x * s;
        linY[k] = lin.y * s;
        linZ[k] = lin.z * s;
        angX[k] = ang.x * s;
        angY[k] = ang.y * s;
        angZ[k] = ang.z * s;
        invX[k] = invInertiaAng.x * s;
        invY[k] = invInertiaAng.y * s;
        invZ[k] = invInertiaAng.z * s;
    };
    static const Vector3d kAxes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int32_t h = 0; h < mNumHJoints; ++h)
    {
        const HalfJoint& half = mHJoint[h];
        // The rate of row k is v_k + (w x r)_k = v_k + w . (r x e_k).
        for (int32_t k = 0; k < 3; ++k)
            addRow(kAxes[k], half.mWorldOffset.Cross(kAxes[k]), half.mSign);
    }
    for (int32_t h = 0; h < mNumHHinges; ++h)
    {
        const HalfHinge& half = mHHinge[h];
        addRow({}, half.mWorldU, half.mSign);
        addRow({}, half.mWorldV, half.mSign);
    }
    for (int32_t h = 0; h < mNumHBars; ++h)
    {
        const HalfBar& half = mHBar[h];
        addRow(half.mWorldDir, half.mWorldOffset.Cross(half.mWorldDir), half.mSign);
    }

    // Row by row: the values of its pairs side by side, then each added to its entry.
    double values[kMaxTermRows];
    const double invMass = mInvMass;
    double* const* entry = mPairEntries.get();
    for (int32_t i = 0; i < mPairRows; ++i)
    {
        const double lx = linX[i];
        const double ly = linY[i];
        const double lz = linZ[i];
        const double ax = angX[i];
        const double ay = angY[i];
        const double az = angZ[i];
        for (int32_t j = 0; j <= i; ++j)
            values[j] = invMass * (lx * linX[j] + ly * linY[j] + lz * linZ[j]) +
                        (ax * invX[j] + ay * invY[j] + az * invZ[j]);
        for (int32_t j = 0; j <= i; ++j)
            *entry[j] += values[j];
        entry += i + 1;
    }
}

void RigidBody::SetEquations(double** rows, double* rhs)
{
    mRows = rows;
    mRhs = rhs;
    const int32_t n = NumTermRows();
    std::vector<int32_t> matrixRow;
    matrixRow.reserve(static_cast<size_t>(n));
    for (int32_t h = 0; h < mNumHJoints; ++h)
    {
        for (int32_t k = 0; k < 3; ++k)
            matrixRow.push_back(mHJoint[h].mRow + k);
    }
    for (int32_t h = 0; h < mNumHHinges; ++h)
    {
        matrixRow.push_back(mHHinge[h].mRow);
        matrixRow.push_back(mHHinge[h].mRow + 1);
    }
    for (int32_t h = 0; h < mNumHBars; ++h)
        matrixRow.push_back(mHBar[h].mRow);

    // The loader's limit on unknowns keeps every body within kMaxTermRows.
    DIALOG_ASSERT(n <= kMaxTermRows);
    mPairRows = std::min(n, kMaxTermRows);
    mPairEntries = std::make_unique<double*[]>(static_cast<size_t>(mPairRows) * (mPairRows + 1) / 2);
    size_t pair = 0;
    for (int32_t i = 0; i < mPairRows; ++i)
    {
        for (int32_t j = 0; j <= i; ++j)
        {
            const int32_t a = matrixRow[static_cast<size_t>(i)];
            const int32_t b = matrixRow[static_cast<size_t>(j)];
            mPairEntries[pair++] = a >= b ? &rows[a][b] : &rows[b][a];
        }
    }
}

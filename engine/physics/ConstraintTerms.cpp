// One body's share of the constraint equations. The unknowns are a force in world axes per
// joint, torque components along the hinge's world u and v per hinge and a force along the
// bar per bar, each acting on the positive body and, opposite, on the negative body. With
// a = F / m and alpha = W (torque - w x L), the free accelerations, the right-hand side asks
// every constraint error to follow the feedback law; the matrix is J M^-1 J^T.
#include "engine/physics/ConstraintGains.h"
#include "engine/physics/Constraints.h"
#include "engine/physics/RigidBody.h"

double gConstraintPosGain = 16384.0;
double gConstraintVelGain = 256.0;

namespace
{

double SignOf(uint8_t sign)
{
    return sign != 0 ? 1.0 : -1.0;
}

} // namespace

void RigidBody::AddConstraintTerms()
{
    const double kp = gConstraintPosGain;
    const double kv = gConstraintVelGain;
    const Vector3d& w = mAngVel;
    const Vector3d a = mForce * mInvMass;
    const Vector3d alpha = mInvInertiaWorld.Transform(mTorque - w.Cross(mAngMom));

    // Feedback on the world position of a point at offset r: position, velocity and free
    // acceleration terms. The positive half subtracts, the negative half adds, so the sum
    // over both halves is the law applied to the separation.
    auto pointTerm = [&](const Vector3d& r)
    { return (mPos + r) * kp + (mVel + w.Cross(r)) * kv + a + alpha.Cross(r) + w.Cross(w.Cross(r)); };

    for (int32_t h = 0; h < mNumHJoints; ++h)
    {
        const HalfJoint& half = mHJoint[h];
        const Vector3d r = pointTerm(half.mWorldOffset) * SignOf(half.mSign);
        mRhs[half.mRow] -= r.x;
        mRhs[half.mRow + 1] -= r.y;
        mRhs[half.mRow + 2] -= r.z;
    }
    for (int32_t h = 0; h < mNumHHinges; ++h)
    {
        const HalfHinge& half = mHHinge[h];
        const Vector3d& u = half.mWorldU;
        const Vector3d& v = half.mWorldV;
        const Vector3d z = u.Cross(v);
        const Vector3d q = alpha + w * kv;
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
        const double c = pointTerm(half.mWorldOffset).Dot(half.mWorldDir);
        if (half.mSign != 0)
            mRhs[half.mRow] -= c - kp * half.mRestLength; // only the positive half holds the length
        else
            mRhs[half.mRow] += c;
    }

    // The Jacobian rows of every half, then one entry per pair of rows, on or below the
    // diagonal: sign_i sign_j (lin_i . lin_j / m + ang_i . W ang_j).
    int32_t numRows = 0;
    auto addRow = [&](const Vector3d& lin, const Vector3d& ang, int32_t row, uint8_t sign)
    {
        TermRow& t = mTermRows[numRows++];
        t.lin = lin;
        t.ang = ang;
        t.invInertiaAng = mInvInertiaWorld.Transform(ang);
        t.row = row;
        t.sign = SignOf(sign);
    };
    static const Vector3d kAxes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (int32_t h = 0; h < mNumHJoints; ++h)
    {
        const HalfJoint& half = mHJoint[h];
        // The rate of row k is v_k + (w x r)_k = v_k + w . (r x e_k).
        for (int32_t k = 0; k < 3; ++k)
            addRow(kAxes[k], half.mWorldOffset.Cross(kAxes[k]), half.mRow + k, half.mSign);
    }
    for (int32_t h = 0; h < mNumHHinges; ++h)
    {
        const HalfHinge& half = mHHinge[h];
        addRow({}, half.mWorldU, half.mRow, half.mSign);
        addRow({}, half.mWorldV, half.mRow + 1, half.mSign);
    }
    for (int32_t h = 0; h < mNumHBars; ++h)
    {
        const HalfBar& half = mHBar[h];
        addRow(half.mWorldDir, half.mWorldOffset.Cross(half.mWorldDir), half.mRow, half.mSign);
    }

    for (int32_t i = 0; i < numRows; ++i)
    {
        const TermRow& ri = mTermRows[i];
        for (int32_t j = 0; j <= i; ++j)
        {
            const TermRow& rj = mTermRows[j];
            const double value =
                ri.sign * rj.sign * (mInvMass * ri.lin.Dot(rj.lin) + ri.ang.Dot(rj.invInertiaAng));
            if (ri.row >= rj.row)
                mRows[ri.row][rj.row] += value;
            else
                mRows[rj.row][ri.row] += value;
        }
    }
}

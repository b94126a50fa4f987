/*
 * Keeps a placement's matrix in step with its position, angles and scale while putting off costly
 * conversions between angles and rotation rows. Two pending flags say which side is current: after
 * SetRotation on an object the angles wait, after ReorientLater the rows wait, and the methods
 * here never leave both set. Methods that overwrite the rows but keep the angles call SettleAngles
 * first, so angles still held only in the rows are not lost. mAnglesMode records whether the rows
 * answer to the stored angles, which lets Reorient skip a rebuild.
 */
#include "engine/graphics/zelkTransform.h"

#include <bit>
#include <cmath>

namespace
{

constexpr float kTwoPi = 6.28318530717958647692f;

// The angle modulo 2 pi, keeping its sign: fmod returns an angle already within a turn as it
// is, so only the others pay for the division.
float TransformWithinTurn(float angle)
{
    return std::fabs(angle) < kTwoPi ? angle : std::fmod(angle, kTwoPi);
}

// The angles of an object's rotation rows (the transpose of the column-vector rotation), each
// within a turn, as SetRotation's caller once took them with MatrixToEuler.
void AnglesOfRows(const zelkMatrix& matrix, float angles[3])
{
    Matrix3 rotation;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            rotation(c, r) = matrix.m[r][c];
    }
    const Vector3 euler = rotation.MatrixToEuler();
    angles[0] = TransformWithinTurn(euler.x);
    angles[1] = TransformWithinTurn(euler.y);
    angles[2] = TransformWithinTurn(euler.z);
}

} // namespace

void zelkTransform::SetOrientation(float pitch, float yaw, float roll)
{
    // The new angles replace any still waiting in the matrix; a flag left set would make
    // SettleAngles overwrite them from the rows.
    mFlags &= ~ZELK_TRANSFORM_ANGLES_PENDING;
    mAngles[0] = TransformWithinTurn(pitch);
    mAngles[1] = TransformWithinTurn(yaw);
    mAngles[2] = TransformWithinTurn(roll);
    mAnglesMode = mMode;
    BuildRotation();
}

void zelkTransform::BuildRotation()
{
    mFlags &= ~ZELK_TRANSFORM_ROTATION_PENDING;
    const float sa = std::sin(mAngles[0]), ca = std::cos(mAngles[0]);
    const float sb = std::sin(mAngles[1]), cb = std::cos(mAngles[1]);
    const float sc = std::sin(mAngles[2]), cc = std::cos(mAngles[2]);
    auto& m = mMatrix.m;
    if (mMode == ZELK_TRANSFORM_VIEW)
    {
        const float rows[3][3] = {{cb * cc - sa * sb * sc, sa * sb * cc + cb * sc, -ca * sb},
                                  {-ca * sc, ca * cc, sa},
                                  {sb * cc + sa * cb * sc, sb * sc - sa * cb * cc, ca * cb}};
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m[r][c] = rows[r][c];
            m[r][3] = 0.0f;
        }
        // A view's row 3 is the position carried through the rotation, so it must be worked out
        // again from the new rows; an object's row 3 is the plain position and stays valid.
        SetPosition(mPosition[0], mPosition[1], mPosition[2]);
        return;
    }
    // With a yaw of 90 degrees and no pitch or roll, row 2 becomes (1, 0, 0): the object's z axis
    // points along x.
    const float rows[3][3] = {{cb * cc + sa * sb * sc, ca * sc, sa * cb * sc - sb * cc},
                              {sa * sb * cc - cb * sc, ca * cc, sa * cb * cc + sb * sc},
                              {ca * sb, -sa, ca * cb}};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r][c] = rows[r][c];
        m[r][3] = 0.0f;
    }
}

bool zelkTransform::HoldsAngles(const float reduced[3]) const
{
    // Bits, not values: the sines of -0 and +0 differ in sign.
    const auto same = [](float angle, float held)
    { return std::bit_cast<uint32_t>(angle) == std::bit_cast<uint32_t>(held); };
    // The mode test fails while mAnglesMode is 0 and also after mMode has changed, since the same
    // angles can give different rows in each mode.
    return mAnglesMode == mMode && same(reduced[0], mAngles[0]) && same(reduced[1], mAngles[1]) &&
           same(reduced[2], mAngles[2]);
}

void zelkTransform::Reorient(float pitch, float yaw, float roll)
{
    const float reduced[3] = {TransformWithinTurn(pitch), TransformWithinTurn(yaw),
                              TransformWithinTurn(roll)};
    if (!HoldsAngles(reduced))
    {
        SetOrientation(pitch, yaw, roll);
        return;
    }
    if (mMode == ZELK_TRANSFORM_VIEW)
        SetPosition(mPosition[0], mPosition[1], mPosition[2]);
}

void zelkTransform::ReorientLater(float pitch, float yaw, float roll)
{
    if (mMode == ZELK_TRANSFORM_VIEW)
    {
        Reorient(pitch, yaw, roll);
        return;
    }
    const float reduced[3] = {TransformWithinTurn(pitch), TransformWithinTurn(yaw),
                              TransformWithinTurn(roll)};
    if (HoldsAngles(reduced))
        return;
    // Several calls before a read cost one BuildRotation, for the last angles given.
    mFlags = (mFlags & ~ZELK_TRANSFORM_ANGLES_PENDING) | ZELK_TRANSFORM_ROTATION_PENDING;
    for (int i = 0; i < 3; ++i)
        mAngles[i] = reduced[i];
    mAnglesMode = mMode;
}

void zelkTransform::SetRotation(const Matrix3& rotation)
{
    if (mMode == ZELK_TRANSFORM_VIEW)
    {
        const Vector3 angles = rotation.MatrixToEuler();
        SetOrientation(angles.x, angles.y, angles.z);
        return;
    }
    // Rounding apart from SetOrientation's: Reorient must build again even for these angles.
    mAnglesMode = 0;
    // The rows written below become the current side; a rotation left pending would later replace
    // them with rows of the old angles.
    mFlags = (mFlags & ~ZELK_TRANSFORM_ROTATION_PENDING) | ZELK_TRANSFORM_ANGLES_PENDING;
    // Rows here are points' images (row vectors): the transpose of the column-vector rotation.
    auto& m = mMatrix.m;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r][c] = rotation(c, r);
        m[r][3] = 0.0f;
    }
}

void zelkTransform::SettleAngles()
{
    if ((mFlags & ZELK_TRANSFORM_ANGLES_PENDING) == 0)
        return;
    mFlags &= ~ZELK_TRANSFORM_ANGLES_PENDING;
    AnglesOfRows(mMatrix, mAngles);
}

void zelkTransform::GetPosition(float* x, float* y, float* z) const
{
    if (x != nullptr)
        *x = mPosition[0];
    if (y != nullptr)
        *y = mPosition[1];
    if (z != nullptr)
        *z = mPosition[2];
}

void zelkTransform::GetAngles(float* pitch, float* yaw, float* roll) const
{
    float angles[3] = {mAngles[0], mAngles[1], mAngles[2]};
    if ((mFlags & ZELK_TRANSFORM_ANGLES_PENDING) != 0)
        AnglesOfRows(mMatrix, angles);
    if (pitch != nullptr)
        *pitch = angles[0];
    if (yaw != nullptr)
        *yaw = angles[1];
    if (roll != nullptr)
        *roll = angles[2];
}

void zelkTransform::ResetMatrix()
{
    // The stored position, angles and scale outlive the reset, so the matrix can be made from them
    // again.
    SettleAngles();
    mFlags &= ~ZELK_TRANSFORM_ROTATION_PENDING;
    mAnglesMode = 0;
    mMatrix = zelkMatrix::Identity();
}

void zelkTransform::SetInverseOf(const zelkTransform& source)
{
    zelkMatrix s = source.mMatrix;
    // source is const, so its waiting rows are built in a copy and it stays pending itself.
    if ((source.mFlags & ZELK_TRANSFORM_ROTATION_PENDING) != 0)
    {
        zelkTransform settled = source;
        settled.BuildRotation();
        s = settled.mMatrix;
    }
    SettleAngles();
    mFlags &= ~ZELK_TRANSFORM_ROTATION_PENDING;
    mAnglesMode = 0;
    auto& m = mMatrix.m;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r][c] = s.m[c][r];
        m[r][3] = 0.0f;
    }
    // An unrotated source at (5, 0, 0) gives a translation of (-5, 0, 0). mPosition is not
    // changed, so GetPosition still tells this record's own position.
    for (int j = 0; j < 3; ++j)
        m[3][j] = -(s.m[3][0] * s.m[j][0] + s.m[3][1] * s.m[j][1] + s.m[3][2] * s.m[j][2]);
    m[3][3] = 1.0f;
}

void zelkTransform::InvertInPlace()
{
    const zelkTransform copy = *this;
    SetInverseOf(copy);
}

void zelkTransform::SetScale(float sx, float sy, float sz)
{
    mScale[0] = sx;
    mScale[1] = sy;
    mScale[2] = sz;
    mFlags |= ZELK_TRANSFORM_SCALE_PENDING;
}

void zelkTransform::ApplyScale()
{
    if ((mFlags & ZELK_TRANSFORM_SCALE_PENDING) == 0)
        return;
    mFlags &= ~ZELK_TRANSFORM_SCALE_PENDING;
    // Both settle before the multiplication: angles must be read from unscaled rows, and a
    // rotation built later would wipe out the scale.
    SettleAngles();
    SettleRotation();
    // A later Reorient with the same angles must build again, or the scale would stay in the rows.
    mAnglesMode = 0;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            mMatrix.m[r][c] *= mScale[r];
    }
}

void zelkTransform::Rebuild()
{
    SettleAngles();
    // The order matters: SetOrientation writes unscaled rows, a view's position is carried through
    // them, and only then does a pending scale multiply them.
    SetOrientation(mAngles[0], mAngles[1], mAngles[2]);
    SetPosition(mPosition[0], mPosition[1], mPosition[2]);
    ApplyScale();
}

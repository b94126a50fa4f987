// The placement record embedded in instances, views and particles: a matrix built from a
// position, three angles (pitch about x, yaw about y, roll about z, radians) and a scale, in
// one of two modes. Mode 2 places an object; mode 1 builds a view matrix, whose rotation for
// angles (a, b, c) is the transpose of mode 2's for (-a, -b, -c), so a view given the negated
// placement of a camera object has that object's inverse as its matrix.
#pragma once

#include "engine/graphics/zelkMath.h"
#include "engine/util/Matrix3.h"

#include <cstdint>

enum zelkTransformFlag : uint32_t
{
    ZELK_TRANSFORM_MATRIX_SET = 0x1,
    ZELK_TRANSFORM_SCALE_PENDING = 0x2,
    // mAngles not yet taken from the rotation SetRotation was handed (SettleAngles takes them).
    ZELK_TRANSFORM_ANGLES_PENDING = 0x4,
    // The rotation rows not yet built from mAngles (SettleRotation builds them).
    ZELK_TRANSFORM_ROTATION_PENDING = 0x8,
};

enum zelkTransformMode : int32_t
{
    ZELK_TRANSFORM_VIEW = 1,
    ZELK_TRANSFORM_OBJECT = 2,
};

class zelkTransform
{
public:
    // An object placement at the origin, unrotated and unscaled (inline: instances embed one).
    zelkTransform()
        : mFlags(ZELK_TRANSFORM_MATRIX_SET), mMatrix(zelkMatrix::Identity()), mMode(ZELK_TRANSFORM_OBJECT),
          mPosition{0, 0, 0}, mAngles{0, 0, 0}, mScale{1, 1, 1}, mAnglesMode(0)
    {
    }

    // (Inline: a loader places thousands of instances.)
    void SetPosition(float x, float y, float z)
    {
        mPosition[0] = x;
        mPosition[1] = y;
        mPosition[2] = z;
        auto& m = mMatrix.m;
        if (mMode == ZELK_TRANSFORM_VIEW)
        {
            for (int j = 0; j < 3; ++j)
                m[3][j] = x * m[0][j] + y * m[1][j] + z * m[2][j];
            m[3][3] = 1.0f;
        }
        else
        {
            m[3][0] = x;
            m[3][1] = y;
            m[3][2] = z;
        }
    }
    // Each angle is first reduced modulo 2 pi, keeping its sign.
    void SetOrientation(float pitch, float yaw, float roll);
    // SetOrientation, without its sines and cosines when the rotation stands as SetOrientation
    // last built it from the same angles (bit for bit once reduced) in this mode: a part posed
    // again as it stands, such as a wheel's carrier while the steering holds, costs a compare.
    void Reorient(float pitch, float yaw, float roll);
    // Reorient for an object placement whose rotation rows may wait: the angles are kept and the
    // rows built from them, with SetOrientation's operations, only when SettleRotation is asked
    // (an instance asks before anything reads its placement). A car's body is placed at each
    // tick's pose and again at each frame's, and most of those placements are never read. A
    // view builds at once.
    void ReorientLater(float pitch, float yaw, float roll);
    // The rotation rows built from the angles ReorientLater kept, if they are still pending.
    void SettleRotation()
    {
        if ((mFlags & ZELK_TRANSFORM_ROTATION_PENDING) != 0)
            BuildRotation();
    }
    // The rotation (column vectors, as Matrix3 composes them) as it stands, its angles (as
    // MatrixToEuler tells them) taken only when something reads or rebuilds from them: a
    // wheel's parts are posed every frame and their angles hardly ever read.
    void SetRotation(const Matrix3& rotation);
    // mAngles from the rotation SetRotation was handed, if they are still pending.
    void SettleAngles();
    // The angles and rotation of source, whose rotation SetOrientation made: as SetOrientation
    // with the angles source was given would leave this one, without its sines and cosines.
    // (Inline: a loader placing thousands of instances alike copies one rotation to each.)
    void CopyOrientation(const zelkTransform& source)
    {
        if (source.mMode != mMode)
        {
            float angles[3];
            source.GetAngles(&angles[0], &angles[1], &angles[2]);
            SetOrientation(angles[0], angles[1], angles[2]);
            return;
        }
        for (int i = 0; i < 3; ++i)
            mAngles[i] = source.mAngles[i];
        // Rows still pending are copied pending: this copy builds them from the same angles.
        constexpr uint32_t pending = ZELK_TRANSFORM_ANGLES_PENDING | ZELK_TRANSFORM_ROTATION_PENDING;
        mFlags = (mFlags & ~pending) | (source.mFlags & pending);
        mAnglesMode = source.mAnglesMode;
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 4; ++c)
                mMatrix.m[r][c] = source.mMatrix.m[r][c];
        }
        if (mMode == ZELK_TRANSFORM_VIEW)
            SetPosition(mPosition[0], mPosition[1], mPosition[2]);
    }
    void GetPosition(float* x, float* y, float* z) const;
    void GetAngles(float* pitch, float* yaw, float* roll) const;
    void ResetMatrix();
    // Rotation = the transpose of source's 3 x 3 (its rows built first where they are pending);
    // translation j = -(t . row j), t = source's translation: the inverse of a rigid placement.
    void SetInverseOf(const zelkTransform& source);
    void InvertInPlace();
    // Stores the factors; ApplyScale multiplies rows 0 to 2 by them once.
    void SetScale(float sx, float sy, float sz);
    void ApplyScale();
    // SetOrientation, SetPosition and ApplyScale from the stored values.
    void Rebuild();

    uint32_t mFlags;
    zelkMatrix mMatrix;
    int32_t mMode;
    float mPosition[3];
    float mAngles[3];
    float mScale[3];

private:
    // The rotation rows of mAngles in this mode, as SetOrientation builds them.
    void BuildRotation();
    // Whether the rotation stands, or is pending, as built from these angles (each already within
    // a turn, compared bit for bit) in this mode.
    bool HoldsAngles(const float reduced[3]) const;

    // The mode whose rotation SetOrientation last built (or ReorientLater left pending) from
    // mAngles; 0 once anything else wrote the rotation (a copy, a scale, an inverse, a reset).
    int32_t mAnglesMode;
};

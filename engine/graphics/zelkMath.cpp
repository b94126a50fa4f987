/*
 * Does the vector, matrix, plane and quaternion arithmetic behind zelkMath, along with two small
 * buffer helpers. Apart from the floating-point precision saved by the constructor and the
 * identity matrix that Reflect falls back on, the functions work on their arguments alone. Several
 * take a local copy of the input or build the result locally, so that the output may be the same
 * object as an input; RotateVector does not. The record functions apply the same arithmetic to the
 * matrix inside a record and leave its flags word alone.
 */
#include "engine/graphics/zelkMath.h"

#include "engine/util/FPUPrecision.h"
#include "engine/util/Rotation.h"

#include <cmath>
#include <cstring>

// The precision in force at construction is what ZELK_FPU_RESTORE later returns to, so the object
// has to be made before anything changes it.
zelkMath::zelkMath() : mSavedPrecision(GetFPUPrecision())
{
}

void zelkMath::SetFPUPrecision(int32_t mode, int32_t)
{
    // The two named modes are tested first, so 1 and 2 cannot be passed as raw precision bits. Any
    // other value is cut to its low 16 bits.
    if (mode == ZELK_FPU_RESTORE)
        RestoreFPUPrecision(mSavedPrecision);
    else if (mode == ZELK_FPU_DOUBLE)
        RestoreFPUPrecision(kFPUPrecisionDouble);
    else
        RestoreFPUPrecision(static_cast<uint16_t>(mode));
}

void zelkMath::Normalize(Vector3& v)
{
    const float length = Length(v);
    // A zero vector has no direction, and dividing by its length would fill it with NaNs.
    if (length == 0.0f)
        return;
    v = v * (1.0f / length);
}

void zelkMath::RotateVector(const Vector3& v, Vector3& out, const zelkMatrix& matrix)
{
    // Row 3 is left out, so this suits directions and normals rather than points. out.x is written
    // before v.x is read for y and z, which is why the two must be different objects.
    const auto& m = matrix.m;
    out.x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0];
    out.y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1];
    out.z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2];
}

void zelkMath::Multiply(const zelkMatrix& a, const zelkMatrix& b, zelkMatrix& out)
{
    // Built in a local because each element needs a full row of a and column of b; writing
    // straight to out would spoil an operand that shares its storage.
    zelkMatrix product;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            product.m[r][c] =
                a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    }
    out = product;
}

float zelkMath::Length(const Vector3& v)
{
    return std::sqrt(Dot(v, v));
}

float zelkMath::Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void zelkMath::Cross(const Vector3& a, const Vector3& b, Vector3& out)
{
    out = Vector3::Cross(a, b);
}

void zelkMath::TransformPlane(zelkPlane& out, const zelkPlane& plane, const zelkMatrix& matrix)
{
    const auto& m = matrix.m;
    // The copy lets out be the same object as plane.
    const zelkPlane p = plane;
    out.a = p.a * m[0][0] + p.b * m[1][0] + p.c * m[2][0] + p.d * m[3][0];
    out.b = p.a * m[0][1] + p.b * m[1][1] + p.c * m[2][1] + p.d * m[3][1];
    out.c = p.a * m[0][2] + p.b * m[1][2] + p.c * m[2][2] + p.d * m[3][2];
    out.d = p.a * m[0][3] + p.b * m[1][3] + p.c * m[2][3] + p.d * m[3][3];
}

void zelkMath::ShadowProjection(zelkMatrix& out)
{
    constexpr float kWidth = 14.0f;
    constexpr float kHeight = 14.0f;
    constexpr float kNear = 0.5f;
    constexpr float kFar = 100.0f;
    // Maps x and y from -7..7 to -1..1 and depth from 0.5..100 to 0..1: z = 0.5 gives 0.5 / 99.5 -
    // 0.5 / 99.5 = 0, and z = 100 gives 99.5 / 99.5 = 1.
    out = zelkMatrix{{{2.0f / kWidth, 0, 0, 0},
                      {0, 2.0f / kHeight, 0, 0},
                      {0, 0, 1.0f / (kFar - kNear), 0},
                      {0, 0, kNear / (kNear - kFar), 1}}};
}

void zelkMath::Reflect(const zelkMatrix* matrix, const zelkPlane& plane, zelkMatrix& out) const
{
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    // d is scaled along with the normal, which keeps the plane where it was. A zero normal gives a
    // scale of 0, so the reflection becomes the identity and out is just the input matrix.
    const float s = length != 0.0f ? 1.0f / length : 0.0f;
    const float a = plane.a * s;
    const float b = plane.b * s;
    const float c = plane.c * s;
    const float d = plane.d * s;
    // For the plane y = 2, that is (0, 1, 0, -2), the y scale is 1 - 2 = -1 and the y translation
    // is -2 x 1 x -2 = 4, so a point at y = 5 lands at -5 + 4 = -1.
    const zelkMatrix reflection{{{1 - 2 * a * a, -2 * a * b, -2 * a * c, 0},
                                 {-2 * a * b, 1 - 2 * b * b, -2 * b * c, 0},
                                 {-2 * a * c, -2 * b * c, 1 - 2 * c * c, 0},
                                 {-2 * a * d, -2 * b * d, -2 * c * d, 1}}};
    Multiply(matrix != nullptr ? *matrix : mIdentity, reflection, out);
}

void zelkMath::Vec3Hermite(Vector3& out, const Vector3& p0, const Vector3& t0, const Vector3& p1,
                           const Vector3& t1, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The weights are 1, 0, 0, 0 at s = 0 and 0, 0, 1, 0 at s = 1, so the curve passes through
    // both end points. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    out = p0 * h00 + t0 * h10 + p1 * h01 + t1 * h11;
}

void zelkMath::QuaternionToMatrix(const Quat& q, zelkMatrix& out)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    auto& m = out.m;
    // q is not normalised here; the rows form a pure rotation only when it has unit length.
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - z * w);
    m[0][2] = 2 * (x * z + y * w);
    m[0][3] = 0;
    m[1][0] = 2 * (x * y + z * w);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - x * w);
    m[1][3] = 0;
    m[2][0] = 2 * (x * z - y * w);
    m[2][1] = 2 * (y * z + x * w);
    m[2][2] = 1 - 2 * (x * x + y * y);
    m[2][3] = 0;
}

void zelkMath::Slerp(Quat& result, const Quat& q1, const Quat& q2, float t)
{
    QuaternionSlerp(result, q1, q2, t);
}

bool zelkMath::SphereInPlanes(const Vector3& centre, float radius, const zelkPlane planes[6], bool* partial)
{
    bool crossing = false;
    for (int i = 0; i < 6; ++i)
    {
        const zelkPlane& p = planes[i];
        // This is a distance only if the plane's normal has unit length. With a radius of 2, e = 3
        // is outside and ends the test, e = 1 crosses, and e = -2 or less is wholly inside.
        const float e = p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d;
        if (e > radius)
            return false;
        if (e > -radius)
            crossing = true;
    }
    // partial is written only on success; after a false return it still holds the caller's value.
    if (partial != nullptr)
        *partial = crossing;
    return true;
}

bool zelkMath::BoxInPlanes(const Vector3 corners[8], const zelkPlane planes[6], bool* partial)
{
    bool crossing = false;
    for (int i = 0; i < 6; ++i)
    {
        const zelkPlane& p = planes[i];
        int inside = -1;
        for (int k = 0; k < 8 && inside < 0; ++k)
        {
            // The comparison is strict, so a corner lying exactly on the plane does not count as
            // inside.
            if (p.a * corners[k].x + p.b * corners[k].y + p.c * corners[k].z < -p.d)
                inside = k;
        }
        // All eight corners are on the outer side of one plane, which settles the whole test.
        if (inside < 0)
            return false;
        // Corner 0 failed and a later corner passed, so this plane cuts the box.
        if (inside != 0)
            crossing = true;
    }
    if (partial != nullptr)
        *partial = crossing;
    return true;
}

void zelkMath::MultiplyRecords(zelkMatrixRecord& result, const zelkMatrixRecord& a, const zelkMatrixRecord& b)
{
    // result may be a or b, since Multiply finishes its product before storing it.
    Multiply(a.matrix, b.matrix, result.matrix);
}

void zelkMath::TransposeRecord(const zelkMatrixRecord& record, zelkMatrix& out)
{
    // Copied so that out may be the record's own matrix; swapping in place would overwrite
    // elements still to be read.
    const zelkMatrix source = record.matrix;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            out.m[c][r] = source.m[r][c];
    }
}

void zelkMath::InvertRigidTo(const zelkMatrixRecord& record, zelkMatrix& out)
{
    // The copy again allows out to be the record's matrix. The record's own translation is never
    // used.
    const zelkMatrix source = record.matrix;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            out.m[c][r] = source.m[r][c];
    }
    out.m[3][0] = 0;
    out.m[3][1] = 0;
    out.m[3][2] = 0;
    out.m[3][3] = 1;
}

int32_t ZelkCopyBytes(void* destination, const void* source, int32_t count)
{
    // A zero or negative count copies nothing, yet it is returned as it came.
    if (count > 0)
        std::memmove(destination, source, static_cast<size_t>(count));
    return count;
}

void ZelkRebaseIndices(uint16_t* destination, const uint16_t* source, int32_t count, uint16_t base)
{
    for (int32_t i = 0; i < count; ++i)
        destination[i] = static_cast<uint16_t>(source[i] + base);
}

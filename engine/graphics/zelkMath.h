// The engine's math. Points are row vectors transformed as p' = p x M; 4 x 4 matrices are
// row-major with the rotation (and scale) in rows 0 to 2 and the translation in row 3;
// projections are left-handed; angles are radians. The engine keeps one math object,
// gZELK->mMath, created at start-up; the operations allocate nothing and work on the
// caller's storage.
#pragma once

#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>

class zelkScene;
class zelkLight;
class zelkMaterial;

// m[row][column].
struct zelkMatrix
{
    float m[4][4];

    // Inline: records that embed a matrix are made by the thousand and take it as plain stores.
    static constexpr zelkMatrix Identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }
};

// A matrix with a flags word in front, as the engine's records store them.
struct zelkMatrixRecord
{
    uint32_t flags = 0;
    zelkMatrix matrix = zelkMatrix::Identity();
};

// A plane n . p + d = 0; a point is outside when n . p + d > 0.
struct zelkPlane
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

// Precision modes of SetFPUPrecision; any other value is itself the precision bits to set.
enum zelkFPUMode : int32_t
{
    ZELK_FPU_RESTORE = 1, // the bits in force when the math object was made
    ZELK_FPU_DOUBLE = 2,  // 53-bit double precision
};

class zelkMath
{
public:
    zelkMath();

    // Switches the calling thread's floating-point precision; the second argument has no effect.
    void SetFPUPrecision(int32_t mode, int32_t unused = 0);

    // Unchanged when the length is 0.
    static void Normalize(Vector3& v);
    // out = v x the upper 3 x 3; out must not be v.
    static void RotateVector(const Vector3& v, Vector3& out, const zelkMatrix& matrix);
    // out = p x matrix, translation included.
    static void TransformPoint(const Vector3& p, Vector3& out, const zelkMatrix& matrix)
    {
        const auto& m = matrix.m;
        const Vector3 in = p;
        out.x = in.x * m[0][0] + in.y * m[1][0] + in.z * m[2][0] + m[3][0];
        out.y = in.x * m[0][1] + in.y * m[1][1] + in.z * m[2][1] + m[3][1];
        out.z = in.x * m[0][2] + in.y * m[1][2] + in.z * m[2][2] + m[3][2];
    }
    // out = a x b; out may be a or b.
    static void Multiply(const zelkMatrix& a, const zelkMatrix& b, zelkMatrix& out);
    static float Length(const Vector3& v);
    static float Dot(const Vector3& a, const Vector3& b);
    static void Cross(const Vector3& a, const Vector3& b, Vector3& out);
    static float DistanceSquared(const Vector3& a, const Vector3& b) { return (a - b).LengthSquared(); }
    // out = plane taken as a row 4-vector times matrix (the matrix is the inverse transpose
    // of the one that moves the points).
    static void TransformPlane(zelkPlane& out, const zelkPlane& plane, const zelkMatrix& matrix);
    // Left-handed perspective projections: by vertical angle and aspect, and off centre by
    // the near plane's edges.
    static void PerspectiveFov(zelkMatrix& out, float fovY, float aspect, float zNear, float zFar);
    static void PerspectiveOffCentre(zelkMatrix& out, float left, float right, float bottom, float top,
                                     float zNear, float zFar);
    // The lighting terms the device turns into shader constants; each stands in its own
    // values for a missing scene, light or material.
    static void ComputeShadowColor(const zelkScene* scene, const zelkLight* light, float out[4]);
    static void ComputeAmbientTerm(const zelkScene* scene, const zelkLight* light,
                                   const zelkMaterial* material, float out[4]);
    static void ComputeDiffuseTerm(const zelkLight* light, const zelkMaterial* material, float out[4]);
    static void ComputeSpecularTerm(const zelkLight* light, const zelkMaterial* material, float out[3]);
    // The fixed left-handed orthographic projection of the shadow maps: 14 x 14, near 0.5, far 100.
    static void ShadowProjection(zelkMatrix& out);
    // out = (matrix, or the identity when null) x the reflection in the plane (normalised first).
    void Reflect(const zelkMatrix* matrix, const zelkPlane& plane, zelkMatrix& out) const;
    // The cubic Hermite point at s (0..1) between p0 and p1 with the tangents t0 and t1.
    static void Vec3Hermite(Vector3& out, const Vector3& p0, const Vector3& t0, const Vector3& p1,
                            const Vector3& t1, float s);
    // Writes rows 0 to 2 of out; row 3 is left as it was.
    static void QuaternionToMatrix(const Quat& q, zelkMatrix& out);
    // Along the shorter arc; linear weights when the quaternions are close (1 - dot <= 0.02).
    static void Slerp(Quat& result, const Quat& q1, const Quat& q2, float t);
    // Eigenvalues and eigenvectors (the columns of vectors) of a symmetric 3 x 3 matrix, by
    // the cyclic Jacobi method; the matrix is destroyed.
    static void Jacobi3(double matrix[3][3], double values[3], double vectors[3][3]);
    // Whether a sphere is not wholly outside any of six planes; partial (when given) tells
    // whether it crosses one.
    static bool SphereInPlanes(const Vector3& centre, float radius, const zelkPlane planes[6], bool* partial);
    // Whether some corner of the box is inside each of six planes; partial when, for some
    // plane, the first inside corner is not corner 0.
    static bool BoxInPlanes(const Vector3 corners[8], const zelkPlane planes[6], bool* partial);

    // result.matrix = a.matrix x b.matrix.
    static void MultiplyRecords(zelkMatrixRecord& result, const zelkMatrixRecord& a,
                                const zelkMatrixRecord& b);
    // out(c, r) = record(r, c) over the whole 4 x 4.
    static void TransposeRecord(const zelkMatrixRecord& record, zelkMatrix& out);
    // The inverse of a pure rotation record: out's 3 x 3 = the transpose, translation row
    // (0, 0, 0, 1); out's fourth column above it is not written.
    static void InvertRigidTo(const zelkMatrixRecord& record, zelkMatrix& out);

    uint32_t mFlags = 1;
    zelkMatrix mIdentity = zelkMatrix::Identity();

private:
    uint16_t mSavedPrecision;
};

// Copies count bytes (the ranges may overlap); returns count.
int32_t ZelkCopyBytes(void* destination, const void* source, int32_t count);
// Copies count 16-bit indices, adding base to each.
void ZelkRebaseIndices(uint16_t* destination, const uint16_t* source, int32_t count, uint16_t base);

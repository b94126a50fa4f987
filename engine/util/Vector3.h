// The game's single-precision 3-vector.
#pragma once

#include <cmath>

struct Vector3
{
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;

    bool IsZero() const { return x == 0.0F && y == 0.0F && z == 0.0F; }
    // Any component differs (exact comparison).
    bool NotEqual(const Vector3& other) const { return x != other.x || y != other.y || z != other.z; }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }

    Vector3 operator+(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3 operator-(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vector3 operator*(float scale) const { return {x * scale, y * scale, z * scale}; }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    static Vector3 Cross(const Vector3& a, const Vector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    // Scales to unit length. A zero vector is a broken precondition; continued past the
    // report, it becomes NaN in every component. (Inline: the cameras, the sound and the
    // physics call it on every step.)
    void Normalize()
    {
        const float len2 = LengthSquared();
        if (!(len2 > 0.0F))
            ReportNotNormalizable(len2);
        const float scale = 1.0F / std::sqrt(len2);
        x *= scale;
        y *= scale;
        z *= scale;
    }

    // The report of a vector Normalize cannot scale, once a session.
    static void ReportNotNormalizable(float len2);
};

inline Vector3 operator*(float scale, const Vector3& v)
{
    return v * scale;
}

// The unit normal of the triangle a, b, c: (a - b) x (c - b) scaled to length 1, and 0; a
// degenerate triangle leaves the zero vector and answers -1.
int TriangleNormal(const Vector3& a, const Vector3& b, const Vector3& c, Vector3& out);

// A vector from three stored components, as records and definitions keep them.
inline Vector3 ToVector(const float v[3])
{
    return {v[0], v[1], v[2]};
}

inline Vector3 ToVector(const double v[3])
{
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

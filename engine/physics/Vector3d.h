// The double-precision 3-vector of the multibody solver and the detailed vehicle model.
#pragma once

#include "engine/util/Vector3.h"

#include <cmath>

struct Vector3d
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vector3d operator+(const Vector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3d operator-(const Vector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3d operator-() const { return {-x, -y, -z}; }
    Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    Vector3d& operator+=(const Vector3d& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3d& operator-=(const Vector3d& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3d& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vector3d& o) const = default;

    double Dot(const Vector3d& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3d Cross(const Vector3d& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double LengthSquared() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(LengthSquared()); }
    bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    // Scales to unit length. A zero vector is a broken precondition; continued past the
    // report, every component becomes NaN. (Inline: the detailed model calls it in every
    // sub-step.)
    void Normalize()
    {
        const double len2 = LengthSquared();
        if (!(len2 > 0.0))
            ReportNotNormalizable(len2);
        *this *= 1.0 / std::sqrt(len2);
    }
    // The report of a vector Normalize cannot scale.
    static void ReportNotNormalizable(double len2);
    // Scales to unit length when not zero; a zero vector stays as it is, unreported.
    void NormalizeIfNonZero()
    {
        const double len2 = LengthSquared();
        if (len2 > 0.0)
            *this *= 1.0 / std::sqrt(len2);
    }

    // The rotation vector that turns unit direction a onto unit direction b: a x b scaled to
    // the angle acos(min(a.b, 1)); zero when a x b is exactly zero.
    static void RotationBetween(const Vector3d& a, const Vector3d& b, Vector3d& out);
};

inline Vector3d operator*(double s, const Vector3d& v)
{
    return v * s;
}

// An orthonormal basis around a direction: axis = the direction normalised, u = unit(axis x h)
// and v = unit(axis x u), where the helper h is the x axis while |axis.x| < 0.7 and the y axis
// from there on, so that h is never close to the axis.
void MakeBasis(const Vector3d& direction, Vector3d& axis, Vector3d& u, Vector3d& v);

// The game's single-precision vector of a solver vector.
inline Vector3 ToVector(const Vector3d& v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

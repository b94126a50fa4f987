// The ground under one tyre: a 4 x 4 lattice of height-tree samples on the world grid of the
// lattice spacing around the tyre's ground point, meshed into 18 triangles, and the deepest
// penetration of the tyre's shape into them. The lattice is kept between force stages: a point
// it still covers keeps its triangle and bumped height for as long as that triangle lies at or
// below the query height (the answer the height tree gives with that triangle as its hint), and
// only new points are asked for. Each triangle's bounding box is kept with it; its x and z
// extents are its lattice cell's, so a ball's gaps along x and z are taken once per column and
// row of cells and the boxes no ball reaches are passed over before any closest-point test.
#pragma once

#include "app/dynamics/TireContact.h"

#include <cstdint>

namespace qorv
{

class HTreePoly;

// The height tree's surface under (x, z) below the reference height y (with always, the hint
// is tried first whatever its overlap mark); its height without the terrain's bumps when asked.
const HTreePoly* QueryTireGround(double x, double y, double z, const HTreePoly* hint, bool always,
                                 double* height = nullptr);

class TireGround
{
public:
    static constexpr int32_t kSize = 4;
    static constexpr int32_t kSamples = kSize * kSize;
    static constexpr int32_t kTriangles = 18;
    static constexpr int32_t kCells = (kSize - 1) * (kSize - 1);

    // The lattice's spacing for a tyre of contact half width w.
    static double Spacing(double w);

    // Samples the lattice of spacing g whose second column and row hold the ground point
    // (xc, zc), below the reference height y. New points are seeded from the corners of the
    // coarse cell of three spacings around the ground point, found from hint.
    void Sample(double xc, double zc, double y, double g, const HTreePoly* hint);

    // The deepest penetration of the tyre's shape into a triangle within the tyre's reach of
    // the ground point (xc, zc), and that penetration's contact point; the earlier triangle
    // wins a tie. 0 when the shape touches none.
    double Deepest(const Sphere (&shape)[2], double xc, double zc, Vector3d& contact) const;

    // The height tree's triangle under lattice point i (row by row), or null.
    const HTreePoly* Poly(int32_t i) const { return mPoly[i]; }
    // Lattice point i with its bumped height.
    const Vector3d& Point(int32_t i) const { return mPoint[i]; }
    // The lattice points at the corners of triangle t.
    static const int32_t (&Corners(int32_t t))[3];
    // Whether triangle t lies wholly beyond the reach of a tyre whose ground point is (xc, zc).
    bool OutOfReach(int32_t t, double xc, double zc) const;

    // Drops what is kept: the next Sample asks for every point afresh.
    void Forget() { *this = TireGround{}; }

private:
    // The triangles' heights and whether every point is kept, from the points.
    void Summarise();

    uint32_t mGeneration = 0; // the height tree's, when sampled
    double mSpacing = 0.0;
    double mColumn = 0.0; // grid index of the first column and row
    double mRow = 0.0;
    double mX[kSize] = {}; // the columns' x and the rows' z
    double mZ[kSize] = {};
    const HTreePoly* mPoly[kSamples] = {}; // null where the point has no ground
    double mSurface[kSamples] = {};        // the triangle's height there, without bumps
    Vector3d mPoint[kSamples];             // with bumps
    double mLow[kTriangles] = {};          // each triangle's lowest and highest corner
    double mHigh[kTriangles] = {};
    double mCellLow[kCells] = {}; // each cell's lowest and highest corner
    double mCellHigh[kCells] = {};
    double mHighestSurface = 0.0; // of the points with ground
    bool mAllGround = false;      // every point has ground
};

} // namespace qorv

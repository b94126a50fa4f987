// Building the sample meshes' lit geometry in code: vertices with their normals and texture
// coordinates, normals smoothed over the drawn faces, and the few solids the scenery and the
// cars are made of (flat quads, boxes, lathed and swept shapes). Every face is listed the way
// AddDrawnTriangle lists it: counter-clockwise as seen from the side it faces.
#pragma once

#include "engine/graphics/zelkMesh.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tools
{

struct Point3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

Point3 operator+(const Point3& a, const Point3& b);
Point3 operator-(const Point3& a, const Point3& b);
Point3 operator*(const Point3& a, double s);
Point3 Cross(const Point3& a, const Point3& b);
Point3 Normalised(const Point3& a);

// Adds a vertex to the mesh's last section with its normal and its first texture coordinates;
// the mesh-wide index.
int32_t AddLitVertex(zelkMesh& mesh, const Point3& at, const Point3& normal, double u, double v);
void SetVertexNormal(zelkMesh& mesh, int32_t index, const Point3& normal);
void SetVertexUV(zelkMesh& mesh, int32_t index, double u, double v);
// The face normal of a drawn triangle over three mesh-wide vertex indices listed as
// AddDrawnTriangle takes them (facing (b - a) x (c - a)).
Point3 FaceNormal(const zelkMesh& mesh, int32_t a, int32_t b, int32_t c);
// Every vertex of each section takes the unit sum of the normals of the drawn faces that use
// it, weighted by their areas: shared vertices shade smoothly, a vertex of its own keeps its
// face's normal.
void SmoothNormals(zelkMesh& mesh);

// Records every drawn face of the mesh's last section as a triangle of its surface (what
// collisions, dents and the brake glow's search read), as AddFacingTriangle would have.
void AddSurfaceOfLastSection(zelkMesh& mesh);

// A flat quad a, b, c, d (in order round it, facing (b - a) x (d - a)) of four vertices of its
// own, with the texture rectangle (u0, v0) at a to (u1, v1) at c.
void AddFlatQuad(zelkMesh& mesh, const Point3& a, const Point3& b, const Point3& c, const Point3& d, double u0,
                 double v0, double u1, double v1);
// The same quad turned to face towards (its corners' order reversed when it faced away).
void AddQuadFacing(zelkMesh& mesh, const Point3& a, const Point3& b, const Point3& c, const Point3& d,
                   const Point3& towards, double u0, double v0, double u1, double v1);
// A box about centre along three unit axes with half sizes, each face flat; the texture repeats
// every tile metres over a face (0: once over each face). The bottom face is left out.
void AddOrientedBox(zelkMesh& mesh, const Point3& centre, const Point3 axes[3], const double half[3], double tile);
// An axis-aligned box from low to high, each face flat with the whole texture over it, the
// bottom face left out when open.
void AddLitBox(zelkMesh& mesh, const Point3& low, const Point3& high, bool openBottom = false);
// A closed ring of profile points swept round the x axis (a wheel, a tyre): each profile point
// is (x, radius); segments steps round, u along the profile, v round the axis.
void AddLathe(zelkMesh& mesh, const std::vector<std::pair<double, double>>& profile, int32_t segments,
              double centreY, double centreZ);
// Sections across a shape swept along z (a car body): every ring holds the same number of points
// (x, y), counter-clockwise as seen from +z, round the shape at its z; the rings are joined face
// to face and, with ends, the two ends closed by fans round their middle. Normals are smoothed;
// uv gives a point's texture coordinates; keep, when given, picks the faces drawn: the face
// from ring i to i + 1 between the rings' points p and p + 1.
using SampleRing = std::vector<std::pair<double, double>>;
using SampleUV = std::function<std::pair<double, double>(const Point3&)>;
using SampleSweepFaces = std::function<bool(size_t i, int32_t p)>;
void AddSweep(zelkMesh& mesh, const std::vector<double>& z, const std::vector<SampleRing>& rings, const SampleUV& uv,
              const SampleSweepFaces& keep = {}, bool ends = true);

} // namespace tools

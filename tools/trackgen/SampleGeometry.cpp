/*
 * Adds lit solids to a mesh's last section: vertices go in with normal and texture coordinates,
 * then triangles over their mesh-wide indices. Flat shapes give each face its own four vertices
 * and set the normal at once. Lathed and swept shapes share vertices between faces, add them with
 * a zero normal and let the smoothing pass fill it in from the drawn triangles. Sections store
 * indices counted from their own first vertex, so the passes that read them back add the vertex
 * counts of the sections before.
 */
#include "tools/trackgen/SampleGeometry.h"

#include "tools/trackgen/SampleCircuit.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace tools
{

namespace
{

// Byte offset within a vertex at which the three floats of the normal are written.
constexpr int32_t kNormalOffset = 12;

void PutFloats(uint8_t* at, const float* values, size_t count)
{
    std::memcpy(at, values, sizeof(float) * count);
}

Point3 PositionOf(const zelkMesh& mesh, int32_t index)
{
    const zelkVertexPosition p = mesh.GetVertex(index);
    return {p.x, p.y, p.z};
}

double Length(const Point3& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

} // namespace

Point3 operator+(const Point3& a, const Point3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Point3 operator-(const Point3& a, const Point3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Point3 operator*(const Point3& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}

Point3 Cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector, such as the cross product of a triangle without area, comes out as straight up
// instead of dividing by zero.
Point3 Normalised(const Point3& a)
{
    const double length = Length(a);
    return length > 0.0 ? a * (1.0 / length) : Point3{0.0, 1.0, 0.0};
}

void SetVertexNormal(zelkMesh& mesh, int32_t index, const Point3& normal)
{
    const float values[3] = {static_cast<float>(normal.x), static_cast<float>(normal.y),
                             static_cast<float>(normal.z)};
    if (uint8_t* vertex = mesh.GetVertexBytes(index))
        PutFloats(vertex + kNormalOffset, values, 3);
}

void SetVertexUV(zelkMesh& mesh, int32_t index, double u, double v)
{
    const float values[2] = {static_cast<float>(u), static_cast<float>(v)};
    if (uint8_t* vertex = mesh.GetVertexBytes(index))
        PutFloats(vertex + ZELK_VERTEX_UV0_64, values, 2);
}

// The vertex has to exist before its bytes can be filled, so the position goes in first and the
// returned index serves the other two.
int32_t AddLitVertex(zelkMesh& mesh, const Point3& at, const Point3& normal, double u, double v)
{
    const int32_t index =
        mesh.AddVertex(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z));
    SetVertexNormal(mesh, index, normal);
    SetVertexUV(mesh, index, u, v);
    return index;
}

Point3 FaceNormal(const zelkMesh& mesh, int32_t a, int32_t b, int32_t c)
{
    const Point3 pa = PositionOf(mesh, a);
    return Normalised(Cross(PositionOf(mesh, b) - pa, PositionOf(mesh, c) - pa));
}

// Recomputes the normals of the whole mesh, not just the newest shape, and overwrites any set by
// hand. Vertices are joined by index, not by place: two at the same point keep separate normals.
// One that no face uses gets the upward normal.
void SmoothNormals(zelkMesh& mesh)
{
    int32_t first = 0;
    for (const auto& section : mesh.GetSections())
    {
        std::vector<Point3> sums(static_cast<size_t>(section->vertexCount));
        // AddDrawnTriangle lists a face (a, b, c) as a, c, b.
        for (size_t i = 0; i + 2 < section->indices.size(); i += 3)
        {
            const int32_t a = first + section->indices[i];
            const int32_t c = first + section->indices[i + 1];
            const int32_t b = first + section->indices[i + 2];
            const Point3 pa = PositionOf(mesh, a);
            // The cross product's length is twice the area: the weight.
            const Point3 n = Cross(PositionOf(mesh, b) - pa, PositionOf(mesh, c) - pa);
            for (int32_t v : {a, b, c})
                sums[static_cast<size_t>(v - first)] = sums[static_cast<size_t>(v - first)] + n;
        }
        for (int32_t v = 0; v < section->vertexCount; ++v)
            SetVertexNormal(mesh, first + v, Normalised(sums[static_cast<size_t>(v)]));
        first += section->vertexCount;
    }
}

// Call it once the section's faces are drawn, as later ones are not covered. Indices are shifted
// to mesh-wide ones, and the second and third are swapped back to the facing order: after a
// section of 8 vertices, a stored (0, 2, 1) is recorded as (8, 9, 10).
void AddSurfaceOfLastSection(zelkMesh& mesh)
{
    const int32_t count = mesh.GetSectionCount();
    if (count == 0)
        return;
    int32_t first = 0;
    for (int32_t s = 0; s + 1 < count; ++s)
        first += mesh.GetSection(s)->vertexCount;
    const zelkMeshSection& section = *mesh.GetSection(count - 1);
    for (size_t i = 0; i + 2 < section.indices.size(); i += 3)
        mesh.AddTriangle(first + section.indices[i], first + section.indices[i + 2], first + section.indices[i + 1],
                         nullptr);
}

// The four corners should lie in one plane, since the normal is taken at a alone and used for all
// of them.
void AddFlatQuad(zelkMesh& mesh, const Point3& a, const Point3& b, const Point3& c, const Point3& d, double u0,
                 double v0, double u1, double v1)
{
    const Point3 normal = Normalised(Cross(b - a, d - a));
    const int32_t ia = AddLitVertex(mesh, a, normal, u0, v0);
    const int32_t ib = AddLitVertex(mesh, b, normal, u1, v0);
    const int32_t ic = AddLitVertex(mesh, c, normal, u1, v1);
    const int32_t id = AddLitVertex(mesh, d, normal, u0, v1);
    AddDrawnTriangle(mesh, ia, ib, ic);
    AddDrawnTriangle(mesh, ia, ic, id);
}

void AddQuadFacing(zelkMesh& mesh, const Point3& a, const Point3& b, const Point3& c, const Point3& d,
                   const Point3& towards, double u0, double v0, double u1, double v1)
{
    const Point3 n = Cross(b - a, d - a);
    // Only the sign matters, so n needs no unit length; a quad seen exactly edge-on keeps its
    // order.
    if (n.x * towards.x + n.y * towards.y + n.z * towards.z >= 0.0)
    {
        AddFlatQuad(mesh, a, b, c, d, u0, v0, u1, v1);
        return;
    }
    // b and d change places, and with them the texture's two axes.
    const Point3 normal = Normalised(n * -1.0);
    // Each corner keeps the coordinates AddFlatQuad would have given it, d still (u0, v1). Passing
    // a, d, c, b to AddFlatQuad instead would give d (u1, v0).
    const int32_t ia = AddLitVertex(mesh, a, normal, u0, v0);
    const int32_t id = AddLitVertex(mesh, d, normal, u0, v1);
    const int32_t ic = AddLitVertex(mesh, c, normal, u1, v1);
    const int32_t ib = AddLitVertex(mesh, b, normal, u1, v0);
    AddDrawnTriangle(mesh, ia, id, ic);
    AddDrawnTriangle(mesh, ia, ic, ib);
}

void AddOrientedBox(zelkMesh& mesh, const Point3& centre, const Point3 axes[3], const double half[3], double tile)
{
    for (int32_t axis = 0; axis < 3; ++axis)
        for (const double side : {-1.0, 1.0})
        {
            // The bottom (the second axis is up) stands on the ground.
            if (axis == 1 && side < 0.0)
                continue;
            // The other two axes in cyclic order span the face. AddQuadFacing settles the winding,
            // so the axes may be right- or left-handed.
            const int32_t u = (axis + 1) % 3;
            const int32_t v = (axis + 2) % 3;
            const Point3 middle = centre + axes[axis] * (side * half[axis]);
            const Point3 du = axes[u] * half[u];
            const Point3 dv = axes[v] * half[v];
            // Repeats over the full width: a half size of 3 with a tile of 2 gives 2 * 3 / 2 = 3.
            const double su = tile > 0.0 ? 2.0 * half[u] / tile : 1.0;
            const double sv = tile > 0.0 ? 2.0 * half[v] / tile : 1.0;
            AddQuadFacing(mesh, middle - du - dv, middle + du - dv, middle + du + dv, middle - du + dv,
                          axes[axis] * side, 0.0, 0.0, su, sv);
        }
}

void AddLitBox(zelkMesh& mesh, const Point3& low, const Point3& high, bool openBottom)
{
    const Point3 size = high - low;
    const Point3 x{size.x, 0.0, 0.0};
    const Point3 y{0.0, size.y, 0.0};
    const Point3 z{0.0, 0.0, size.z};
    // Each face from a corner along two edges whose cross product points out of the box.
    struct Face
    {
        Point3 corner, first, second;
    };
    // Order matters: entry 3, low with x and z, is the bottom that openBottom skips. Every size
    // must be positive, because a negative one turns faces inwards.
    const Face faces[6] = {
        {low + x, y, z}, {low, z, y},     {low + y, z, x},
        {low, x, z},     {low + z, x, y}, {low, y, x},
    };
    for (int32_t f = 0; f < 6; ++f)
    {
        if (openBottom && f == 3)
            continue;
        const Face& face = faces[f];
        AddFlatQuad(mesh, face.corner, face.corner + face.first, face.corner + face.first + face.second,
                    face.corner + face.second, 0.0, 0.0, 1.0, 1.0);
    }
}

// Needs at least two profile points and one segment, or the texture coordinates divide by zero. No
// face joins the last profile point to the first, so a closed ring repeats its first point at the
// end. Where x rises along the profile the faces look away from the axis, where it falls towards
// it.
void AddLathe(zelkMesh& mesh, const std::vector<std::pair<double, double>>& profile, int32_t segments,
              double centreY, double centreZ)
{
    const int32_t first = mesh.GetVertexCount();
    const auto rows = static_cast<int32_t>(profile.size());
    // The last step lies on the first again but needs vertices of its own, as v is 1 there and 0
    // at the start.
    for (int32_t k = 0; k <= segments; ++k)
    {
        const double angle = 2.0 * std::numbers::pi * k / segments;
        for (int32_t j = 0; j < rows; ++j)
        {
            const auto [x, r] = profile[static_cast<size_t>(j)];
            AddLitVertex(mesh, {x, centreY + r * std::cos(angle), centreZ + r * std::sin(angle)}, {}, 
                         static_cast<double>(j) / (rows - 1), static_cast<double>(k) / segments);
        }
    }
    for (int32_t k = 0; k < segments; ++k)
        for (int32_t j = 0; j + 1 < rows; ++j)
        {
            // Vertices lie step by step, rows to a step: with 5 rows, k = 2 and j = 1 give a =
            // first + 11 and b = first + 16.
            const int32_t a = first + k * rows + j;
            const int32_t b = a + rows;
            AddDrawnTriangle(mesh, a, b, b + 1);
            AddDrawnTriangle(mesh, a, b + 1, a + 1);
        }
    SmoothNormals(mesh);
}

// Needs at least one ring, and one for each z. The z values must rise: with counter-clockwise
// rings that makes the sides face outwards and puts the two ends on the right sides.
void AddSweep(zelkMesh& mesh, const std::vector<double>& z, const std::vector<SampleRing>& rings, const SampleUV& uv,
              const SampleSweepFaces& keep, bool ends)
{
    const int32_t first = mesh.GetVertexCount();
    const auto count = static_cast<int32_t>(rings.front().size());
    const auto vertex = [&](const Point3& at, const Point3& normal)
    {
        const auto [u, v] = uv(at);
        return AddLitVertex(mesh, at, normal, u, v);
    };
    for (size_t i = 0; i < z.size(); ++i)
        for (int32_t p = 0; p <= count; ++p)
        {
            const auto [x, y] = rings[i][static_cast<size_t>(p % count)];
            vertex({x, y, z[i]}, {});
        }
    const int32_t row = count + 1;
    for (size_t i = 0; i + 1 < z.size(); ++i)
        for (int32_t p = 0; p < count; ++p)
        {
            // Only the face is dropped; its vertices stay, so the index arithmetic holds for the
            // others.
            if (keep && !keep(i, p))
                continue;
            const int32_t a = first + static_cast<int32_t>(i) * row + p;
            AddDrawnTriangle(mesh, a, a + 1, a + 1 + row);
            AddDrawnTriangle(mesh, a, a + 1 + row, a + row);
        }
    // The ring vertices get their normals only here. The ends follow with vertices of their own,
    // which keeps the rim between side and end sharp.
    SmoothNormals(mesh);
    if (!ends)
        return;
    // The ends, flat: the front facing -z, the back +z (rings run counter-clockwise seen from +z).
    for (const bool back : {false, true})
    {
        const std::vector<std::pair<double, double>>& ring = back ? rings.back() : rings.front();
        const double at = back ? z.back() : z.front();
        // The mean of the ring's points. The fan fills the end properly only if every edge of the
        // ring can be seen from there; keep has no say over the ends.
        Point3 middle{0.0, 0.0, at};
        for (const auto& [x, y] : ring)
            middle = middle + Point3{x / count, y / count, 0.0};
        const Point3 normal{0.0, 0.0, back ? 1.0 : -1.0};
        const int32_t centre = vertex(middle, normal);
        std::vector<int32_t> edge;
        for (const auto& [x, y] : ring)
            edge.push_back(vertex({x, y, at}, normal));
        for (int32_t p = 0; p < count; ++p)
        {
            const int32_t a = edge[static_cast<size_t>(p)];
            const int32_t b = edge[static_cast<size_t>((p + 1) % count)];
            // Centre, a, b runs counter-clockwise seen from +z, which suits the back; the front
            // needs the reverse.
            if (back)
                AddDrawnTriangle(mesh, centre, a, b);
            else
                AddDrawnTriangle(mesh, centre, b, a);
        }
    }
}

} // namespace tools

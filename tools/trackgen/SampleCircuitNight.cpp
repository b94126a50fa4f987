// The sample circuit's start and finish straight by night and in the wet: four lamps beside it
// whose glows and lights come on as the light fails, and the reflective road surface over the
// straight that mirrors the world and the cars when the track is wet.
#include "tools/trackgen/SampleCircuit.h"

#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/util/StringUtil.h"

#include <cstring>

namespace tools
{

namespace
{

// The lamps stand beyond the grass on the side away from the pit lane, 8 m up, every 40 m from
// 60 m before the line.
constexpr double kLampOffset = 16.0;
constexpr double kLampHeight = 8.0;
constexpr double kLampHalf = 0.6;
constexpr int32_t kLampCount = 4;
constexpr int32_t kLampFirstStation = -12;
constexpr int32_t kLampStations = 8;
// The reflective surface runs from 50 m before the line to 200 m after it, over the road's
// width.
constexpr int32_t kMirrorBefore = 10;
constexpr int32_t kMirrorAfter = 40;
constexpr double kMirrorHalf = 6.0;
constexpr float kMirrorLift = 0.02f;

} // namespace

void SampleCircuit::AddStraightLampsAndMirror()
{
    const auto n = static_cast<int32_t>(mStations.size());
    for (int32_t k = 0; k < kLampCount; ++k)
    {
        const Station& station =
            mStations[static_cast<size_t>((kLampFirstStation + k * kLampStations + n) % n)];
        char name[16];
        FormatOut(name, sizeof name, "NIGHTLIGHT%02d", k + 1);
        const double at[3] = {station.x + kLampOffset * station.nx, station.y,
                              station.z + kLampOffset * station.nz};
        // The glow faces the straight: it lies along the direction of travel.
        AddUprightQuad(name, "LAMPGLOW", 0, at, -station.nz, station.nx, -kLampHalf, kLampHalf,
                       kLampHeight - kLampHalf, kLampHeight + kLampHalf);
        mNightLamps.push_back({name, at[0], at[1] + kLampHeight, at[2]});
    }
    zelkMesh& mirror = AddPiece("RREFLECT00", 0);
    AddStrip(mirror, "RREFLECT", -kMirrorHalf, Edge::Road, kMirrorHalf, Edge::Road,
             static_cast<size_t>(n - kMirrorBefore), static_cast<size_t>(n + kMirrorAfter));
    // Lifted off the road, which is drawn first and would hide it from the depth test.
    for (int32_t v = 0; v < mirror.GetVertexCount(); ++v)
    {
        uint8_t* vertex = mirror.GetVertexBytes(v);
        float y = 0.0f;
        std::memcpy(&y, vertex + 4, sizeof y);
        y += kMirrorLift;
        std::memcpy(vertex + 4, &y, sizeof y);
    }
}

} // namespace tools

#include "tools/fontgen/TrackMapContent.h"

#include "engine/device/zelkImageWriter.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace fontgen
{

namespace
{

constexpr int32_t kMapWidth = 256;
constexpr int32_t kMapHeight = 160;
// The circuit's plan: a stadium round a straight from (kLeftX, kMiddleY) to (kRightX, kMiddleY).
constexpr float kLeftX = 78.0f;
constexpr float kRightX = 178.0f;
constexpr float kMiddleY = 80.0f;
constexpr float kRadius = 56.0f;
constexpr float kHalfBand = 4.0f;

constexpr std::string_view kHotSpots = "// The marked corners of Eastmoor Park's map, in the thumbnail's units.\n"
                                       "NumCoordinates=3\n"
                                       "Coordinate=(22,80)\n"
                                       "Coordinate=(234,80)\n"
                                       "Coordinate=(128,136)\n";

// The distance of a point from the plan's centre line.
float FromCentreLine(int32_t x, int32_t y)
{
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    const float nearestX = px < kLeftX ? kLeftX : (px > kRightX ? kRightX : px);
    return std::fabs(std::hypot(px - nearestX, py - kMiddleY) - kRadius);
}

uint32_t TrackMapPixel(int32_t x, int32_t y, uint32_t)
{
    // The start line crosses the top straight.
    if (x >= 126 && x < 130 && std::fabs(static_cast<float>(y) + 0.5f - (kMiddleY - kRadius)) < 8.0f)
        return 0xFFC8A040u;
    return FromCentreLine(x, y) < kHalfBand ? 0xFFE8E8E8u : 0x00000000u;
}

} // namespace

std::vector<TvContentFile> MakeTrackMapContent()
{
    const zelkImage plan = FilledImage(kMapWidth, kMapHeight, &TrackMapPixel, 0);
    const std::vector<uint8_t> hotSpots(kHotSpots.begin(), kHotSpots.end());
    // The information pages name the map by the track file's first three characters, and find
    // its picture as the ".DDS" twin of "200Info.jpg".
    return {{"GameData/Locations/Eastmoor/2006_Eastmoor_thmb.tga", ZelkWriteTGA(plan, true)},
            {"GameData/Locations/Eastmoor/2006_Eastmoorhs.txt", hotSpots},
            {"GameData/Locations/Eastmoor/200Info.DDS", ZelkWriteDDS(plan)},
            {"GameData/Locations/Eastmoor/200hs.txt", hotSpots}};
}

bool WriteTrackMapContent(const std::string& root)
{
    return WriteContentFiles(root, MakeTrackMapContent());
}

} // namespace fontgen

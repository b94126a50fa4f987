/*
 * Draws the corner markers and pit-exit arrows pixel by pixel and encodes each as a TGA. Every
 * picture starts as a Canvas filled with its background, gets its white shapes from Fill and
 * Chevron, and is then encoded from the canvas's image. Both shapes go through Put, which does the
 * clipping. MakeDrivingAidImages pairs the pictures with their paths by position, so its table and
 * its loops must keep the same order.
 */
#include "tools/fontgen/DrivingAidImages.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fontgen
{

namespace
{

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kPlate = 0xA0101010u;
constexpr uint32_t kMark = 0xFFFFFFFFu;
constexpr int32_t kMarkerWidth = 128;
constexpr int32_t kMarkerHeight = 64;
constexpr int32_t kArrowSide = 64;

class Canvas
{
public:
    Canvas(int32_t width, int32_t height, uint32_t colour) : mWidth(width), mHeight(height)
    {
        mImage.info = {0, width, height, ZELK_FORMAT_A8R8G8B8, 1, 1};
        // Four bytes a pixel, rows one after another without padding; Put's index relies on this.
        mImage.pixels.resize(static_cast<size_t>(width * height) * 4);
        Fill(0, 0, width, height, colour);
    }

    void Put(int32_t x, int32_t y, uint32_t colour)
    {
        // Pixels off the canvas are dropped, so shapes may overlap its edges. The colour is copied
        // as a whole 32-bit value, in the machine's byte order.
        if (x >= 0 && y >= 0 && x < mWidth && y < mHeight)
            std::memcpy(&mImage.pixels[static_cast<size_t>(y * mWidth + x) * 4], &colour, 4);
    }

    void Fill(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour)
    {
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = left; x < left + width; ++x)
                Put(x, y, colour);
    }

    // A chevron whose tip points left (direction -1) or right (1) at x tip, centred on y
    // centre: two strokes of the thickness back to half the height above and below.
    void Chevron(int32_t tip, int32_t centre, int32_t direction, int32_t halfHeight, int32_t thickness)
    {
        for (int32_t dy = -halfHeight; dy <= halfHeight; ++dy)
        {
            // Each row away from the centre starts one pixel further behind the tip, which gives
            // 45-degree strokes. With tip 74, direction 1, half height 18 and thickness 7, the
            // middle row covers x 68 to 74 and the outermost rows x 50 to 56.
            const int32_t back = tip - direction * std::abs(dy);
            for (int32_t t = 0; t < thickness; ++t)
                Put(back - direction * t, centre + dy, kMark);
        }
    }

    const zelkImage& Image() const { return mImage; }

private:
    int32_t mWidth;
    int32_t mHeight;
    zelkImage mImage;
};

// kinds: "L" and "R" one chevron, "LR" and "RL" two; severity pips along the bottom.
std::vector<uint8_t> CornerMarker(const char* kind, int32_t severity)
{
    Canvas canvas(kMarkerWidth, kMarkerHeight, kPlate);
    const size_t turns = std::strlen(kind);
    for (size_t i = 0; i < turns; ++i)
    {
        const int32_t direction = kind[i] == 'L' ? -1 : 1;
        // A lone chevron sits about the middle. In a pair the first has its tip 10 pixels out from
        // 44 and the second from 84: "LR" covers x 34 to 58 and x 70 to 94, so the two do not
        // touch.
        const int32_t middle = turns == 1 ? kMarkerWidth / 2 : (i == 0 ? 44 : 84);
        canvas.Chevron(middle + direction * 10, 26, direction, 18, 7);
    }
    // Each pip takes a 10-pixel step, 6 lit with 2 clear on either side, so half the row is
    // severity * 5. Severity 6 starts at 34 and lights x 36 to 91. The pips begin at row 52, below
    // the chevrons, which end at row 44.
    const int32_t pipsLeft = kMarkerWidth / 2 - severity * 5;
    for (int32_t pip = 0; pip < severity; ++pip)
        canvas.Fill(pipsLeft + pip * 10 + 2, 52, 6, 6, kMark);
    return ZelkWriteTGA(canvas.Image(), true);
}

// A shaft and a head pointing left (-1) or right (1).
std::vector<uint8_t> PitExitArrow(int32_t direction)
{
    Canvas canvas(kArrowSide, kArrowSide, kClear);
    // The shaft covers x 16 to 47, the same distance from both sides, so it serves either
    // direction.
    canvas.Fill(16, 26, 32, 12, kMark);
    const int32_t tip = direction < 0 ? 6 : kArrowSide - 7;
    // Each stroke starts one pixel further back and is one pixel shorter above and below, so all
    // of them end in the same column: x 26 for the left arrow, whose tip is at 6, and x 37 for the
    // right one, whose tip is at 57. Together they make a head with a straight back.
    for (int32_t stroke = 0; stroke < 14; ++stroke)
        canvas.Chevron(tip - direction * stroke, kArrowSide / 2, direction, 20 - stroke, 1);
    return ZelkWriteTGA(canvas.Image(), true);
}

} // namespace

std::vector<TvContentFile> MakeDrivingAidImages()
{
    static const char* const kMarkerPaths[] = {
        "GameData/Teams/CORNER_L1.TGA",  "GameData/Teams/CORNER_L2.TGA",  "GameData/Teams/CORNER_L3.TGA",
        "GameData/Teams/CORNER_L4.TGA",  "GameData/Teams/CORNER_L5.TGA",  "GameData/Teams/CORNER_L6.TGA",
        "GameData/Teams/CORNER_R1.TGA",  "GameData/Teams/CORNER_R2.TGA",  "GameData/Teams/CORNER_R3.TGA",
        "GameData/Teams/CORNER_R4.TGA",  "GameData/Teams/CORNER_R5.TGA",  "GameData/Teams/CORNER_R6.TGA",
        "GameData/Teams/CORNER_LR1.TGA", "GameData/Teams/CORNER_LR2.TGA", "GameData/Teams/CORNER_LR3.TGA",
        "GameData/Teams/CORNER_RL1.TGA", "GameData/Teams/CORNER_RL2.TGA", "GameData/Teams/CORNER_RL3.TGA",
    };
    static const char* const kKinds[] = {"L", "R", "LR", "RL"};
    // Severities per kind, in the order of kKinds. Their sum, 18, must equal the number of paths,
    // as path runs through the table unchecked: index 12, for example, is reached at "LR" with
    // severity 1 and names CORNER_LR1.
    static const int32_t kSeverities[] = {6, 6, 3, 3};
    std::vector<TvContentFile> files;
    size_t path = 0;
    for (int32_t kind = 0; kind < 4; ++kind)
        for (int32_t severity = 1; severity <= kSeverities[kind]; ++severity)
            files.push_back({kMarkerPaths[path++], CornerMarker(kKinds[kind], severity)});
    files.push_back({"GameData/Teams/PITEXIT_LEFT.TGA", PitExitArrow(-1)});
    files.push_back({"GameData/Teams/PITEXIT_RIGHT.TGA", PitExitArrow(1)});
    return files;
}

bool WriteDrivingAidImages(const std::string& root)
{
    return WriteContentFiles(root, MakeDrivingAidImages());
}

} // namespace fontgen

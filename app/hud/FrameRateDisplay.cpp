/*
 * Turns the frame-rate counter's figures into up to three text lines and draws them as a column
 * near the top of the screen. DrawFrameRate asks FrameRateLines for the text, so what is shown is
 * decided apart from where it goes.
 */
#include "app/hud/FrameRateDisplay.h"

#include "app/hud/OnScreen.h"
#include "app/render/FrameRateCounter.h"

#include <cstdio>

namespace qorv
{

namespace
{

constexpr const char* kFrameRateFont = "FTFRAMERATE";
constexpr int32_t kFrameRateTop = 2;
constexpr int32_t kFrameRateLineHeight = 20;
// Left of the screen's middle by about half the widest line.
constexpr int32_t kFrameRateHalfWidth = 64;

// A format with a single conversion ignores b. Text beyond 63 characters is cut by snprintf.
std::string FormatFrameRateLine(const char* format, double a, double b = 0.0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

std::vector<std::string> FrameRateLines(const FrameRateCounter& counter)
{
    std::vector<std::string> lines;
    const int32_t display = counter.GetDisplay();
    // A disabled counter or a state outside 1 to 3 gives an empty list, and DrawFrameRate then
    // draws nothing.
    if (!counter.IsEnabled() || display < 1 || display > 3)
        return lines;
    lines.push_back(FormatFrameRateLine("%.1f fps", counter.GetIntervalRate()));
    if (display >= 2)
        lines.push_back(FormatFrameRateLine("frame %.1f ms", counter.GetFrameSeconds() * 1000.0));
    // Before the first frame the extremes are still their starting values.
    if (display >= 3 && counter.GetMaximum() > 0.0f)
        lines.push_back(FormatFrameRateLine("%.1f to %.1f ms", counter.GetMinimum() * 1000.0,
                                            counter.GetMaximum() * 1000.0));
    return lines;
}

void DrawFrameRate(const FrameRateCounter& counter, int32_t screenWidth)
{
    const std::vector<std::string> lines = FrameRateLines(counter);
    // On a screen 1920 wide x is 896, and three lines stand at y 2, 22 and 42.
    const int32_t x = screenWidth / 2 - kFrameRateHalfWidth;
    for (size_t i = 0; i < lines.size(); ++i)
        gOnScreen.DrawText(kFrameRateFont, x, kFrameRateTop + static_cast<int32_t>(i) * kFrameRateLineHeight,
                           gHudTextColour, lines[i].c_str());
}

} // namespace qorv

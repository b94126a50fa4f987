// Which frames of a game standing still draw a picture: a stir, or the still state begun or
// ended, draws for the settling time; then one picture in each redraw interval; a moving game
// draws every frame.
#include "app/render/StillScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace qorv
{
namespace
{

using namespace std::chrono_literals;

struct Frame
{
    std::chrono::milliseconds at;
    bool still;
    bool stirred;
    bool held;
};

struct Case
{
    const char* name;
    std::vector<Frame> frames;
};

TEST(StillScreenTest, HoldsTheFramesOfAStillGameBetweenItsPictures)
{
    constexpr auto settle = StillScreen::kSettle;
    constexpr auto redraw = StillScreen::kRedraw;
    const Case cases[] = {
        {"a moving game draws every frame",
         {{0ms, false, false, false}, {settle * 3, false, false, false}, {redraw * 3, false, false, false}}},
        {"standing still settles, then draws once a redraw interval",
         {{0ms, false, false, false},
          {1ms, true, false, false},
          {settle - 1ms, true, false, false},
          {settle + 1ms, true, false, true},
          {settle - 2ms + redraw, true, false, true},
          {settle + redraw, true, false, false},
          {settle + redraw + 16ms, true, false, true}}},
        {"a stir draws again for the settling time",
         {{0ms, true, false, false},
          {settle * 2, true, false, true},
          {settle * 2 + 16ms, true, true, false},
          {settle * 3, true, false, false},
          {settle * 3 + 32ms, true, false, true}}},
        {"moving again draws at once, and so does standing still again",
         {{0ms, true, false, false},
          {settle * 2, true, false, true},
          {settle * 2 + 16ms, false, false, false},
          {settle * 2 + 32ms, true, false, false},
          {settle * 3 + 48ms, true, false, true}}},
    };
    for (const Case& c : cases)
    {
        StillScreen screen;
        const StillScreen::Clock::time_point start = StillScreen::Clock::now();
        // The game was moving before the first frame.
        screen.HoldsFrame(start - 1h, false, false);
        for (const Frame& frame : c.frames)
            EXPECT_EQ(screen.HoldsFrame(start + frame.at, frame.still, frame.stirred), frame.held)
                << c.name << ", at " << frame.at.count() << " ms";
    }
}

TEST(StillScreenTest, NotedActivityDrawsLikeAStir)
{
    StillScreen screen;
    const StillScreen::Clock::time_point start = StillScreen::Clock::now();
    EXPECT_FALSE(screen.HoldsFrame(start, true, false));
    EXPECT_TRUE(screen.HoldsFrame(start + StillScreen::kSettle * 2, true, false));
    // A window's message between two frames: the next frames draw until it has settled.
    screen.NoteActivity(start + StillScreen::kSettle * 2 + 8ms);
    EXPECT_FALSE(screen.HoldsFrame(start + StillScreen::kSettle * 2 + 16ms, true, false));
    EXPECT_FALSE(screen.HoldsFrame(start + StillScreen::kSettle * 3, true, false));
    EXPECT_TRUE(screen.HoldsFrame(start + StillScreen::kSettle * 3 + 16ms, true, false));
}

} // namespace
} // namespace qorv

/*
 * Checks how an animation picks its frame. A clock function turns passing time into due frames, a
 * cursor function moves on by one for each of them, and a lookup turns the cursor into an entry of
 * the frame sequence. The cursor may be negative: -2 stands for entry 2 on the way back, so the
 * pendulum needs no separate direction.
 */
#include "engine/graphics/zelkFrameSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

TEST(zelkFrameSequenceTest, EachTypeWalksItsSequence)
{
    struct Case
    {
        const char* name;
        int32_t animType;
        int32_t count;
        std::vector<int32_t> entries; // shown entries from cursor 0, one due frame each
        int32_t hiddenAt;             // the step that hides the instance, -1 none
    };
    const Case cases[] = {
        {"cycle", ZELK_ANIM_CYCLE, 3, {0, 1, 2, 0, 1, 2, 0}, -1},
        {"one-shot", ZELK_ANIM_ONE_SHOT, 3, {0, 1, 2, 2, 2}, -1},
        {"pendulum", ZELK_ANIM_PENDULUM, 4, {0, 1, 2, 3, 2, 1, 0, 1, 2}, -1},
        {"pendulum of two", ZELK_ANIM_PENDULUM, 2, {0, 1, 0, 1, 0}, -1},
        // The end hides the instance; cursor -1 shows entry 1 until the next frame starts over.
        {"transient", ZELK_ANIM_TRANSIENT, 3, {0, 1, 2, 1, 0, 1, 2}, 3},
        {"variant bits of a cycle", ZELK_ANIM_CYCLE | 0x120, 2, {0, 1, 0, 1}, -1},
        {"unknown type", 9, 3, {0, 0, 0}, -1},
    };
    for (const Case& c : cases)
    {
        // Entry i of the sequence names frame 10 + i, so the frames shown give the entries.
        std::vector<int32_t> sequence;
        for (int32_t i = 0; i < c.count; ++i)
            sequence.push_back(10 + i);
        // A cursor outside the sequence yields frame 0, which comes out here as -10 and cannot
        // pass for an entry.
        const auto entry = [&](int32_t cursor) { return ZelkSequenceFrame(sequence.data(), c.count, cursor, 0) - 10; };
        int32_t cursor = 0;
        std::vector<int32_t> shown = {entry(cursor)};
        int32_t hiddenAt = -1;
        for (size_t step = 1; step < c.entries.size(); ++step)
        {
            // Cleared before each step, so a hide is charged to the step that asked for it: step 3
            // for the transient, where the cursor goes from 2 to -1.
            bool hide = false;
            cursor = ZelkNextFrameCursor(c.animType, cursor, c.count, hide);
            if (hide)
                hiddenAt = static_cast<int32_t>(step);
            shown.push_back(entry(cursor));
        }
        EXPECT_EQ(shown, c.entries) << c.name;
        EXPECT_EQ(hiddenAt, c.hiddenAt) << c.name;
    }
    bool hide = false;
    // A cursor already past the end, 5 of 3 entries, is handed back as it came.
    EXPECT_EQ(ZelkNextFrameCursor(ZELK_ANIM_CYCLE, 5, 3, hide), 5);
    const int32_t sequence[] = {3, 1, 2};
    EXPECT_EQ(ZelkSequenceFrame(sequence, 3, -2, ZELK_SECTION_FROZEN), 0);
    EXPECT_EQ(ZelkSequenceFrame(sequence, 3, -2, ZELK_SECTION_HELD), 2);
    EXPECT_EQ(ZelkSequenceFrame(sequence, 3, 0, 0), 3);
    EXPECT_EQ(ZelkSequenceFrame(sequence, 3, 3, 0), 0);
    EXPECT_EQ(ZelkSequenceFrame(sequence, 3, -3, 0), 0);
}

TEST(zelkFrameSequenceTest, TheClockWrapsWithTheRemainderAndAddsNothingThen)
{
    float timer = 0.0f;
    std::vector<bool> due;
    for (int i = 0; i < 6; ++i)
        due.push_back(ZelkAdvanceFrameClock(timer, 0.25f, 0.1f));
    // 0.1, 0.2, 0.3 (not yet checked), due at 0.3 -> 0.05, then 0.15, 0.25.
    EXPECT_EQ(due, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_NEAR(timer, 0.25f, 1e-6f);
    // 1.3 leaves 0.3 after two periods of 0.5, and the step of 10 is not added.
    timer = 1.3f;
    EXPECT_TRUE(ZelkAdvanceFrameClock(timer, 0.5f, 10.0f));
    EXPECT_NEAR(timer, 0.3f, 1e-6f);
    // A period that is zero, negative, infinite or not a number is not due, and the timer stays at
    // exactly 5.
    for (float period : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
    {
        timer = 5.0f;
        EXPECT_FALSE(ZelkAdvanceFrameClock(timer, period, 0.1f)) << period;
        EXPECT_EQ(timer, 5.0f);
    }
}

} // namespace

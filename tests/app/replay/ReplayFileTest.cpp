#include "app/replay/ReplayFile.h"
#include "app/slots/ZipLoc.h"
#include "app/support/PlaybackParticipant.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qorv;

namespace
{

Event CarAt(int32_t slot, float time, float x)
{
    Event e;
    e.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, slot, time, ESEND_NORMAL);
    ZipLoc loc(e);
    loc.SetExpandedPose({x, 0.5f, 0.0f}, {});
    loc.SetVelocityAndRotation({10.0f, 0.0f, 0.0f}, {});
    return e;
}

float XOf(Event& e)
{
    return ZipLoc(e).GetExpandedPosition().x;
}

TEST(ReplayFileTest, ALocationComesFromTheBracketOrTheOnlyEventKnown)
{
    auto file = std::make_unique<ReplayFile>();
    Event out;
    // Nothing recorded, or a slot outside the table: no location.
    EXPECT_FALSE(file->GetLocationAt(3, out, kNoPreviousTime));
    EXPECT_FALSE(file->GetLocationAt(-1, out, 1.0f));
    EXPECT_FALSE(file->GetLocationAt(kSlotCount, out, 1.0f));
    // A participant without a location event: none either.
    xPolator& three = test::AddPlaybackParticipant(file->Impl(), 3).mBracket;
    xPolator& four = test::AddPlaybackParticipant(file->Impl(), 4).mBracket;
    EXPECT_FALSE(file->GetLocationAt(3, out, 1.0f));

    // Only the older event: carried on at its speed, without gravity.
    three.TestReplayEvent(1.2f, CarAt(3, 1.0f, 0.0f));
    file->SetTimeWindow(1.2f, 1.18f);
    ASSERT_TRUE(file->GetLocationAt(3, out, kNoPreviousTime));
    EXPECT_NEAR(XOf(out), 2.0f, 1e-3f);
    EXPECT_NEAR(ZipLoc(out).GetExpandedPosition().y, 0.5f, 1e-3f);
    EXPECT_EQ(out.mTime, 1.2f);

    // Both: between them.
    three.TestReplayEvent(1.2f, CarAt(3, 2.0f, 10.0f));
    ASSERT_TRUE(file->GetLocationAt(3, out, 1.5f));
    EXPECT_NEAR(XOf(out), 5.0f, 1e-3f);

    // Only the newer event: taken back from it.
    four.TestReplayEvent(0.5f, CarAt(4, 1.0f, 10.0f));
    ASSERT_TRUE(file->GetLocationAt(4, out, 0.9f));
    EXPECT_NEAR(XOf(out), 9.0f, 1e-3f);

    // The played step is 0 while the playback is paused, as a new one is.
    EXPECT_EQ(file->GetDeltaET(), 0.0f);
    file->Impl().mPlaybackState = PLAYBACK_PLAY;
    EXPECT_NEAR(file->GetDeltaET(), 0.02f, 1e-6f);
    file->Save(false, nullptr);
}

} // namespace

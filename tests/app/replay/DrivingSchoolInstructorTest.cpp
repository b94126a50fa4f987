// The driving-school instructor: a lesson's recorded drive played forward in simulation time
// from a working copy, from a start offset that may lie before its window or past its end.
#include "app/replay/DrivingSchoolInstructor.h"
#include "app/core/SimClock.h"
#include "app/support/ReplayRecording.h"
#include "engine/util/MemFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// A lesson's demonstration: 20 s of the recorder's synthetic session as an instructor's
// replay on disk.
class DrivingSchoolInstructorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRecording = std::make_unique<test::ReplayRecording>(mDir.Path(), REPLAY_KIND_INSTRUCTOR);
        mLesson = mDir / "Lesson.DSI";
        ASSERT_TRUE(mRecording->Start(mLesson));
        mRecording->Run(20.0f);
        ASSERT_TRUE(mRecording->impl->SaveReplay(true, nullptr));
        gSimClock.mFrameStep = 0.05;
        mMemFiles = gMemFiles.Count();
    }
    void TearDown() override
    {
        mInstructor.reset();
        mRecording.reset();
        gSimClock.mFrameStep = 0.0;
    }
    // Memory files beyond those of the set-up: the working copy.
    bool WorkingCopyExists() const { return gMemFiles.Count() > mMemFiles; }

    test::TempDir mDir;
    std::unique_ptr<test::ReplayRecording> mRecording;
    std::unique_ptr<DrivingSchoolInstructor> mInstructor = std::make_unique<DrivingSchoolInstructor>();
    std::string mLesson;
    int32_t mMemFiles = 0;
};

TEST_F(DrivingSchoolInstructorTest, TheStartOffsetPlacesThePlayedTimeAndPlaybackRunsForward)
{
    const struct
    {
        float offset;
        // From the window's start; the window's length for its end.
        float expected;
        bool atEnd;
    } cases[] = {{0.0f, 0.0f, false}, {5.0f, 5.0f, false}, {-4.0f, -4.0f, false}, {500.0f, 0.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        ASSERT_TRUE(mInstructor->LoadFile(mLesson.c_str(), c.offset, 0));
        ReplayFile& file = mInstructor->mFile;
        EXPECT_EQ(mInstructor->mMode, 2);
        EXPECT_EQ(file.GetPlaybackState(), PLAYBACK_PLAY);
        ASSERT_GT(file.GetWindowLength(), 15.0f);
        const float start = file.GetWindowStart();
        EXPECT_FLOAT_EQ(file.GetET(), c.atEnd ? file.GetWindowEnd() : start + c.expected);
        const float before = file.GetET();
        mInstructor->UpdatePlayback();
        EXPECT_FLOAT_EQ(file.GetET(), c.atEnd ? file.GetWindowEnd() : before + 0.05f)
            << "not held at the window's start; held at its end";
        // A paused game's step is 0.
        gSimClock.mFrameStep = 0.0;
        mInstructor->UpdatePlayback();
        EXPECT_FLOAT_EQ(file.GetET(), c.atEnd ? file.GetWindowEnd() : before + 0.05f);
        gSimClock.mFrameStep = 0.05;
        // The next lesson after the school drops this one.
        file.Save(false, nullptr);
    }
}

TEST_F(DrivingSchoolInstructorTest, UnloadWritesNothingAndLeavesNoWorkingCopy)
{
    ASSERT_TRUE(mInstructor->LoadFile(mLesson.c_str(), 0.0f, 0));
    EXPECT_TRUE(WorkingCopyExists());
    const std::string before = test::TempDir::Read(mLesson);
    mInstructor->UpdatePlayback();
    mInstructor->Unload();
    EXPECT_EQ(mInstructor->mMode, 0);
    EXPECT_FALSE(WorkingCopyExists());
    EXPECT_EQ(test::TempDir::Read(mLesson), before);
    // Idle, the steps do nothing; a second unload neither.
    const float et = mInstructor->mFile.GetET();
    mInstructor->UpdatePlayback();
    mInstructor->SetTime(3.0f, 2.0f);
    EXPECT_EQ(mInstructor->mFile.GetET(), et);
    mInstructor->Unload();
    EXPECT_EQ(mInstructor->mMode, 0);
}

TEST_F(DrivingSchoolInstructorTest, AFileThatIsNoInstructorsReplayLoadsNothing)
{
    const std::string ghost = mDir.Write("ghost.DSI", "DVNB" + std::string(40, '\0'));
    for (const std::string& name : {mDir / "missing.DSI", ghost})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(mInstructor->LoadFile(name.c_str(), 0.0f, 0));
        EXPECT_EQ(mInstructor->mMode, 0);
        EXPECT_FALSE(WorkingCopyExists());
    }
}

TEST_F(DrivingSchoolInstructorTest, ThePlayersShiftedQueryLeavesThePlayedTimeAndIsKeptForItsTime)
{
    ASSERT_TRUE(mInstructor->LoadFile(mLesson.c_str(), 5.0f, 0));
    mInstructor->UpdatePlayback();
    ReplayFile& file = mInstructor->mFile;
    const float et = file.GetET();
    const float lastET = file.GetLastET();
    Event shifted;
    ASSERT_TRUE(mInstructor->GetShiftedLocation(5.0f, shifted));
    EXPECT_EQ(file.GetET(), et);
    EXPECT_EQ(file.GetLastET(), lastET);
    // The recording's answer at the shifted time, and at a later played time.
    for (const float played : {et, et + 2.0f})
    {
        SCOPED_TRACE(played);
        mInstructor->SetTime(played, played - 0.05f);
        Event queried;
        ASSERT_TRUE(mInstructor->GetShiftedLocation(5.0f, queried));
        EXPECT_EQ(file.GetET(), played);
        Event direct;
        mInstructor->SetTime(played - 5.0f, played - 5.05f);
        ASSERT_TRUE(file.GetLocationAt(DrivingSchoolInstructor::kSlot, direct, kNoPreviousTime));
        EXPECT_EQ(std::memcmp(queried.mPayload, direct.mPayload, sizeof direct.mPayload), 0);
        mInstructor->SetTime(played, played - 0.05f);
    }
}

} // namespace
} // namespace qorv

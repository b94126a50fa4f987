// The driver's saved state: its bytes against a golden record laid out cell by cell, the way
// back, and records that are refused whole.
#include "app/track/DriverSnapshot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace qorv
{
namespace
{

using Member = std::variant<int32_t Driver::*, float Driver::*, uint8_t Driver::*>;

// Ties a byte offset in the record to the driver member stored there. The variant's alternative
// also picks the test value: IntValue for an int32_t, FloatValue for a float and plain 1 for a
// uint8_t.
struct Cell
{
    size_t offset;
    Member member;
};

// The single members and their offsets in the record.
const std::vector<Cell>& Cells()
{
    // The offsets are written out by hand, so a shifted layout shows as a mismatch. The table
    // skips ranges that Fill handles itself: the race events before 40, the script name's 20 bytes
    // from 96, and the planned stops from 332 up to 908.
    static const std::vector<Cell> cells = {
        {40, &Driver::mFailureDelay},
        {44, &Driver::mStopDeadline},
        {48, &Driver::mMinRacingSkill},
        {52, &Driver::mSteeringLock},
        {56, &Driver::mStartSkill},
        {60, &Driver::mStartStalls},
        {64, &Driver::mQualifyingAbility},
        {68, &Driver::mRaceAbility},
        {72, &Driver::mRainAbility},
        {76, &Driver::mPassing},
        {80, &Driver::mCrash},
        {84, &Driver::mComposure},
        {88, &Driver::mPaceSpread},
        {92, &Driver::mCompletedLapsPercent},
        {116, &Driver::mBasePace},
        {120, &Driver::mTrackAggression},
        {124, &Driver::mStartLane},
        {128, &Driver::mCorneringAdd},
        {132, &Driver::mCorneringMult},
        {136, &Driver::mRaceColdBrainMin},
        {140, &Driver::mRaceColdBrainTime},
        {144, &Driver::mQualColdBrainMin},
        {148, &Driver::mQualColdBrainTime},
        {152, &Driver::mConsistency},
        {156, &Driver::mTCGripThreshold},
        {160, &Driver::mTCThrottleFract},
        {164, &Driver::mTCResponse},
        {168, &Driver::mPaceDrop},
        {180, &Driver::mDriveState},
        {200, &Driver::mPitDistance},
        {204, &Driver::mCornerSideA},
        {208, &Driver::mCornerSideB},
        {216, &Driver::mReleaseTime},
        {220, &Driver::mColdBrainStart},
        {224, &Driver::mColdBrainTime},
        {228, &Driver::mColdBrainMin},
        {232, &Driver::mColdBrainRace},
        {236, &Driver::mColdBrainFactor},
        {240, &Driver::mSpeedLimit},
        {244, &Driver::mPace},
        {252, &Driver::mRacing},
        {256, &Driver::mFollowWeave},
        {260, &Driver::mWantedBranch},
        {264, &Driver::mBranch},
        {268, &Driver::mStuckLimit},
        {272, &Driver::mTrafficCount},
        {276, &Driver::mBlipStart},
        {280, &Driver::mBlipEnd},
        {284, &Driver::mBlipDirection},
        {288, &Driver::mSqueezed},
        {292, &Driver::mBlockedNegative},
        {296, &Driver::mBlockedPositive},
        {300, &Driver::mPressureReset},
        {304, &Driver::mThrottleCap},
        {308, &Driver::mRainFactor},
        {312, &Driver::mWeavePeriod},
        {316, &Driver::mWeaveAmplitude},
        {320, &Driver::mExtraStop},
        {324, &Driver::mPlannedStops},
        {328, &Driver::mInitialCompound},
        {908, &Driver::mStopIndex},
        {916, &Driver::mFuelPerLap},
        {924, &Driver::mStartFuel},
        {928, &Driver::mDrivingReleased},
        {932, &Driver::mPitApproach},
    };
    return cells;
}

// The golden record's value of an int cell: its offset, except where the offset would not be
// a sound value.
int32_t IntValue(size_t offset)
{
    // Using the offset as the value makes two swapped cells visible. The exceptions keep the
    // record acceptable to RestoreSnapshot, which must refuse a drive state of 8, a wanted branch
    // of 2 or 36 planned stops.
    switch (offset)
    {
    case 180: // drive state
        return 3;
    case 260: // wanted branch
    case 264: // branch
        return 1;
    case 324: // planned stops
        return 2;
    case 908: // stop index
        return 1;
    default:
        return static_cast<int32_t>(offset);
    }
}

// A quarter is exact in binary at these sizes, so the value survives a save and restore bit for
// bit and can be compared with EXPECT_EQ. The cell at 40 holds 40.25.
float FloatValue(size_t offset)
{
    return static_cast<float>(offset) + 0.25f;
}

// A driver holding the golden record's values.
void Fill(Driver& d)
{
    for (const Cell& cell : Cells())
    {
        if (auto* i = std::get_if<int32_t Driver::*>(&cell.member))
            d.** i = IntValue(cell.offset);
        else if (auto* f = std::get_if<float Driver::*>(&cell.member))
            d.** f = FloatValue(cell.offset);
        else
            d.*std::get<uint8_t Driver::*>(cell.member) = 1;
    }
    for (int32_t k = 0; k < Driver::kRaceEvents; ++k)
    {
        // Laps and kinds follow the same offset scheme as the int cells: event 1 holds lap 8 and
        // kind 12.
        d.mRaceEvents[k].mLap = 8 * k;
        d.mRaceEvents[k].mKind = 8 * k + 4;
    }
    for (int32_t k = 0; k < Driver::kPlannedStops; ++k)
    {
        // Stops are 16 bytes apart, beginning right after the initial compound at 328. Stop 0 gets
        // lap 332, fuel 336.25 and flags 344; stop 35 starts at 892 and ends where the stop index
        // begins. Nothing is set for the four bytes at 8 within a stop.
        const size_t at = 332 + 16 * static_cast<size_t>(k);
        d.mPlan[k].mLap = static_cast<int32_t>(at);
        d.mPlan[k].mFuel = FloatValue(at + 4);
        d.mPlan[k].mFlags = static_cast<int32_t>(at + 12);
    }
    // Ten characters and the terminator fit the name's 20 bytes in the record.
    std::strcpy(d.mScript, "golden.scp");
}

// Mirrors Fill, so a value changed in one must change in the other. The checks don't stop at the
// first mismatch, and a failing single member is reported with its offset.
void ExpectFilled(const Driver& d)
{
    for (const Cell& cell : Cells())
    {
        if (auto* i = std::get_if<int32_t Driver::*>(&cell.member))
            EXPECT_EQ(d.**i, IntValue(cell.offset)) << cell.offset;
        else if (auto* f = std::get_if<float Driver::*>(&cell.member))
            EXPECT_EQ(d.**f, FloatValue(cell.offset)) << cell.offset;
        else
            EXPECT_EQ(d.*std::get<uint8_t Driver::*>(cell.member), 1) << cell.offset;
    }
    for (int32_t k = 0; k < Driver::kRaceEvents; ++k)
    {
        EXPECT_EQ(d.mRaceEvents[k].mLap, 8 * k);
        EXPECT_EQ(d.mRaceEvents[k].mKind, 8 * k + 4);
    }
    for (int32_t k = 0; k < Driver::kPlannedStops; ++k)
    {
        const size_t at = 332 + 16 * static_cast<size_t>(k);
        EXPECT_EQ(d.mPlan[k].mLap, static_cast<int32_t>(at));
        EXPECT_EQ(d.mPlan[k].mFuel, FloatValue(at + 4));
        EXPECT_EQ(d.mPlan[k].mFlags, static_cast<int32_t>(at + 12));
    }
    EXPECT_STREQ(d.mScript, "golden.scp");
}

std::vector<uint8_t> Golden()
{
    // Binary mode keeps line-end bytes untranslated. A file that cannot be opened yields an empty
    // vector rather than an error, which the size assertion in the first test reports.
    std::ifstream in(std::string(CHICANE_FIXTURES_DIR) + "/app/track/driver-snapshot.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the lowest byte first, so 0xFFFFFFFB becomes FB FF FF FF. Float cells are set through
// their bit pattern. The caller must leave four bytes from offset within the record.
void PutInt(std::vector<uint8_t>& record, size_t offset, uint32_t value)
{
    for (size_t b = 0; b < 4; ++b)
        record[offset + b] = static_cast<uint8_t>(value >> (8 * b));
}

TEST(DriverSnapshotTest, TheRecordIsWrittenCellByCellWithReservedCellsZero)
{
    const std::vector<uint8_t> golden = Golden();
    ASSERT_EQ(golden.size(), DriverSnapshot::kSize);
    Driver d;
    Fill(d);
    // Starting from 0xEE rather than zero exposes a cell that SaveSnapshot leaves untouched,
    // reserved ones included.
    std::vector<uint8_t> record(DriverSnapshot::kSize, 0xEE);
    d.SaveSnapshot(record.data());
    EXPECT_EQ(record, golden);
}

TEST(DriverSnapshotTest, RestoringASavedRecordGivesEveryMemberBack)
{
    Driver d;
    // The temporary vector lives until the call has returned, so the pointer stays valid while the
    // record is read.
    ASSERT_TRUE(d.RestoreSnapshot(Golden().data()));
    ExpectFilled(d);
    std::vector<uint8_t> again(DriverSnapshot::kSize);
    // Saving again also covers bytes that ExpectFilled has no member for.
    d.SaveSnapshot(again.data());
    EXPECT_EQ(again, Golden());
}

TEST(DriverSnapshotTest, AnUnsoundRecordIsRefusedWhole)
{
    // Bit patterns of a single-precision quiet NaN and positive infinity, since PutInt takes raw
    // bits.
    const uint32_t nan = 0x7FC00000u;
    const uint32_t infinity = 0x7F800000u;
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        // Only a branch past the track's last one needs the track to be told unsound; the
        // rest a saved game's check refuses before any slot is restored.
        bool needsTrack = false;
    };
    // Each case spoils one cell of an otherwise acceptable record, so the refusal can only come
    // from that cell. 0xFFFFFFFF is -1 and 0xFFFFFFFB is -5 when read as signed; the last offset
    // works out to 896.
    const Case cases[] = {
        {"drive state", 180, 8},
        {"negative drive state", 180, 0xFFFFFFFFu},
        {"wanted branch", 260, 2},
        {"branch", 264, 0xFFFFFFFFu},
        {"branch past the garages", 264, 1u << 20, true},
        {"planned stops", 324, 36},
        {"stop index", 908, 0xFFFFFFFBu},
        {"pace", 244, nan},
        {"fuel of a planned stop", 332 + 16 * 35 + 4, infinity},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> record = Golden();
        PutInt(record, c.offset, c.value);
        Driver d;
        // The golden record holds 3 and 244.25 in these members, so 5 and 0.75 remain only if the
        // refused restore wrote neither. The bad fuel at 896 lies after both cells, which catches
        // a restore that writes while it is still checking.
        d.mDriveState = 5;
        d.mPace = 0.75f;
        EXPECT_FALSE(d.RestoreSnapshot(record.data())) << c.what;
        EXPECT_EQ(d.mDriveState, 5) << c.what;
        EXPECT_EQ(d.mPace, 0.75f) << c.what;
        // CheckCells returns null when it finds no fault. That is expected only for the branch of
        // 1048576, which RestoreSnapshot must still refuse; every other case has to be caught from
        // the record alone.
        EXPECT_EQ(DriverSnapshot::CheckCells(record.data()) == nullptr, c.needsTrack) << c.what;
    }

    // A script name that fills its 20 bytes without an end.
    std::vector<uint8_t> record = Golden();
    // Fills bytes 96 to 115, right up to the base pace at 116. The name of a fresh driver must
    // survive the refusal.
    std::memset(record.data() + 96, 'x', 20);
    Driver d;
    EXPECT_FALSE(d.RestoreSnapshot(record.data()));
    EXPECT_STREQ(d.mScript, "default.scp");
}

} // namespace
} // namespace qorv

// Writing and reading the driver's saved state. One list of the record's cells, walked by a
// writer, by a checker that reads a record without keeping anything, and by a reader.
#include "app/track/DriverSnapshot.h"

#include "app/core/Trace.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"
#include "engine/util/LittleEndian.h"

#include <cmath>
#include <cstring>

namespace qorv
{
namespace
{

// Taken from the member itself, so the text cell is as wide as the array; changing the array's
// size shifts every later cell and breaks the fixed offsets below.
constexpr size_t kScriptSize = sizeof(Driver::mScript);

// The record's cells in order, handed to a visitor.
template <class DriverPart, class Visitor> void VisitCells(DriverPart& d, Visitor& v)
{
    // The order and width of these calls are the record's layout. DriverPart is const when saving
    // or checking and mutable when restoring, so one list serves all three. A cell added, dropped
    // or moved here also needs the hand-written offsets below and DriverSnapshot::kSize adjusted.
    for (auto& event : d.mRaceEvents)
    {
        v.Int(event.mLap);
        v.Int(event.mKind);
    }
    v.Float(d.mFailureDelay);
    v.Float(d.mStopDeadline);
    v.Float(d.mMinRacingSkill);
    v.Float(d.mSteeringLock);
    v.Float(d.mStartSkill);
    v.Float(d.mStartStalls);
    v.Float(d.mQualifyingAbility);
    v.Float(d.mRaceAbility);
    v.Float(d.mRainAbility);
    v.Float(d.mPassing);
    v.Float(d.mCrash);
    v.Float(d.mComposure);
    v.Float(d.mPaceSpread);
    v.Float(d.mCompletedLapsPercent);
    v.Text(d.mScript);
    v.Float(d.mBasePace);
    v.Float(d.mTrackAggression);
    v.Int(d.mStartLane);
    v.Float(d.mCorneringAdd);
    v.Float(d.mCorneringMult);
    v.Float(d.mRaceColdBrainMin);
    v.Float(d.mRaceColdBrainTime);
    v.Float(d.mQualColdBrainMin);
    v.Float(d.mQualColdBrainTime);
    v.Float(d.mConsistency);
    v.Float(d.mTCGripThreshold);
    v.Float(d.mTCThrottleFract);
    v.Float(d.mTCResponse);
    v.Float(d.mPaceDrop);
    v.Reserved(8);
    v.Int(d.mDriveState);
    v.Reserved(16);
    v.Float(d.mPitDistance);
    v.Float(d.mCornerSideA);
    v.Float(d.mCornerSideB);
    v.Reserved(4);
    v.Float(d.mReleaseTime);
    v.Float(d.mColdBrainStart);
    v.Float(d.mColdBrainTime);
    v.Float(d.mColdBrainMin);
    // A byte member still takes four bytes: this cell lies at 232 and the next at 236.
    v.Byte(d.mColdBrainRace);
    v.Float(d.mColdBrainFactor);
    v.Float(d.mSpeedLimit);
    v.Float(d.mPace);
    v.Reserved(4);
    v.Int(d.mRacing);
    v.Byte(d.mFollowWeave);
    v.Int(d.mWantedBranch);
    v.Int(d.mBranch);
    v.Int(d.mStuckLimit);
    v.Int(d.mTrafficCount);
    v.Float(d.mBlipStart);
    v.Float(d.mBlipEnd);
    v.Int(d.mBlipDirection);
    v.Byte(d.mSqueezed);
    v.Int(d.mBlockedNegative);
    v.Int(d.mBlockedPositive);
    v.Byte(d.mPressureReset);
    v.Float(d.mThrottleCap);
    v.Float(d.mRainFactor);
    v.Float(d.mWeavePeriod);
    v.Float(d.mWeaveAmplitude);
    v.Byte(d.mExtraStop);
    v.Int(d.mPlannedStops);
    v.Int(d.mInitialCompound);
    // Each stop takes 16 bytes, reserved cell included. The plan runs from 332 to the stop index
    // at 908, which makes 576 / 16 = 36 stops.
    for (auto& stop : d.mPlan)
    {
        v.Int(stop.mLap);
        v.Float(stop.mFuel);
        // Marks a plan made by the pit strategy; kept 0 until it plans.
        v.Reserved(4);
        v.Int(stop.mFlags);
    }
    v.Int(d.mStopIndex);
    v.Reserved(4);
    v.Float(d.mFuelPerLap);
    v.Reserved(4);
    v.Float(d.mStartFuel);
    v.Byte(d.mDrivingReleased);
    // The last cell starts at 932 and ends at 936, exactly DriverSnapshot::kSize.
    v.Int(d.mPitApproach);
}

// Puts each member into the record at the cursor, so a cell's place follows only from the calls
// before it.
class Writer
{
public:
    explicit Writer(uint8_t* record) : mOut(record, DriverSnapshot::kSize) {}
    void Int(int32_t value) { mOut.PutInt(value); }
    void Float(float value) { mOut.PutFloat(value); }
    void Byte(uint8_t value) { mOut.PutU32(value); }
    void Text(const char (&text)[kScriptSize])
    {
        char cell[kScriptSize] = {};
        // Copies at most kScriptSize - 1 characters into a zeroed cell: the saved name always has
        // its end, and no stale bytes after the terminator reach the record.
        std::memcpy(cell, text, strnlen(text, kScriptSize - 1));
        mOut.PutBytes(cell, kScriptSize);
    }
    void Reserved(size_t count)
    {
        // Bounds count at 16, the longest reserved run in the list; a longer one needs a larger
        // array.
        static constexpr uint8_t kZeros[16] = {};
        mOut.PutBytes(kZeros, count);
    }

private:
    RecordCursor mOut;
};

// Reads every cell, keeping nothing; notes the first unsound one.
class Checker
{
public:
    explicit Checker(const uint8_t* record) : mIn(record, DriverSnapshot::kSize) {}
    void Int(const int32_t&) { mIn.GetInt(); }
    void Float(const float&)
    {
        // The read stands left of the && so that the cursor moves on even after a fault has been
        // noted.
        if (!std::isfinite(mIn.GetFloat()) && mFault == nullptr)
            mFault = "a number that is not finite";
    }
    void Byte(const uint8_t&) { mIn.GetU32(); }
    void Text(const char (&)[kScriptSize])
    {
        char cell[kScriptSize];
        mIn.GetBytes(cell, kScriptSize);
        if (std::memchr(cell, '\0', kScriptSize) == nullptr && mFault == nullptr)
            mFault = "a script name without its end";
    }
    void Reserved(size_t count) { mIn.Skip(count); }

    // Null while no fault is found; otherwise a string literal, so it may outlive the checker.
    const char* mFault = nullptr;

private:
    RecordCursor mIn;
};

// Overwrites the members as it goes and checks nothing itself, so the record must have passed
// CheckSnapshot first.
class Reader
{
public:
    explicit Reader(const uint8_t* record) : mIn(record, DriverSnapshot::kSize) {}
    void Int(int32_t& value) { value = mIn.GetInt(); }
    void Float(float& value) { value = mIn.GetFloat(); }
    // Any nonzero cell becomes 1, so a flag holds just 0 or 1 after a restore.
    void Byte(uint8_t& value) { value = mIn.GetU32() != 0 ? 1 : 0; }
    void Text(char (&text)[kScriptSize]) { mIn.GetBytes(text, kScriptSize); }
    void Reserved(size_t count) { mIn.Skip(count); }

private:
    RecordCursor mIn;
};

int32_t IntAt(const uint8_t* record, size_t offset)
{
    RecordCursor in(record + offset, 4);
    return in.GetInt();
}

// The cells the driving code indexes or switches on.
constexpr size_t kDriveStateAt = 180;
constexpr size_t kWantedBranchAt = 260;
constexpr size_t kBranchAt = 264;
constexpr size_t kPlannedStopsAt = 324;
// Follows from the cells before it: the planned stop count at 324, the compound at 328, then 36
// stops of 16 bytes from 332 give 908.
constexpr size_t kStopIndexAt = 908;

// The indices whose range needs no track.
const char* CheckFixedIndices(const uint8_t* record)
{
    const int32_t driveState = IntAt(record, kDriveStateAt);
    if (driveState < 0 || driveState > Driver::kLastDriveState)
        return "an unknown drive state";
    const int32_t wanted = IntAt(record, kWantedBranchAt);
    if (wanted != BID_MAIN && wanted != BID_PIT)
        return "an unknown wanted branch";
    // Only the lower bound can be tested here; the upper one depends on the loaded track and is
    // left to Driver::CheckSnapshot.
    if (IntAt(record, kBranchAt) < BID_MAIN)
        return "an unknown branch";
    const int32_t planned = IntAt(record, kPlannedStopsAt);
    // The count must stay below kPlannedStops, so a count equal to it is refused too.
    if (planned < 0 || planned >= Driver::kPlannedStops)
        return "a planned stop count out of range";
    const int32_t stop = IntAt(record, kStopIndexAt);
    if (stop < 0 || stop >= Driver::kPlannedStops)
        return "a stop index out of range";
    return nullptr;
}

} // namespace

void Driver::SaveSnapshot(uint8_t* record) const
{
    Writer writer(record);
    VisitCells(*this, writer);
}

const char* DriverSnapshot::CheckCells(const uint8_t* record)
{
    Checker checker(record);
    // Gives the walk members to bind to; the checker ignores their values and takes only the cell
    // types from them.
    const Driver fields;
    VisitCells(fields, checker);
    return checker.mFault != nullptr ? checker.mFault : CheckFixedIndices(record);
}

const char* Driver::CheckSnapshot(const uint8_t* record) const
{
    if (const char* fault = DriverSnapshot::CheckCells(record); fault != nullptr)
        return fault;
    // A car may stand on any branch the track has, up to its garage approaches.
    const AIDatabase& track = gAIDatabase;
    // One past the highest branch: with a first garage branch of 2, 11 garage spots and 2 pit
    // spots it is 24, so 23 passes and 24 is refused.
    const int32_t branches = track.mFirstGarageBranch + track.mNumGarageSpots * track.mNumPitSpots;
    return IntAt(record, kBranchAt) >= branches ? "an unknown branch" : nullptr;
}

bool Driver::RestoreSnapshot(const uint8_t* record)
{
    // The whole record is checked before the first member is written, so a refused one leaves the
    // driver as it was.
    const char* fault = CheckSnapshot(record);
    if (fault != nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "The saved driver state of slot %d holds %s: it is not taken", mSlotId,
                   fault);
        return false;
    }
    Reader reader(record);
    VisitCells(*this, reader);
    mRecheckReach = 1;
    // The record holds no waypoint pointer, so the pit waypoint is sought again, after the cells
    // are in place.
    FindPitWaypoint();
    return true;
}

} // namespace qorv

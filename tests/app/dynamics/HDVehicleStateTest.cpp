/*
 * Checks the saved record of a vehicle's state in three ways: where each value lies in the bytes,
 * whether Write and Read agree with each other and with a stored record, and which values Check
 * refuses. The tests share one filled state, which Write turns into a buffer of kSize bytes. That
 * state has to pass Check as it stands, because the refusal cases each spoil one field of a copy
 * of it.
 */
#include "app/dynamics/HDVehicleState.h"

#include "engine/util/LittleEndian.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using qorv::HDVehicleState;
using qorv::HDWheelState;
using qorv::W_MAX;

// Every field a value of its own.
HDVehicleState Filled()
{
    // The values keep within the limits the Check test passes in: gear 3 of 5, compounds 1 and 0
    // of 2, bias 7 of 11 positions and 42.5 of 100 fuel. A change here can break that test and the
    // comparison with the stored record.
    HDVehicleState s;
    s.mFrontWing = 1.5;
    s.mRearWing = 2.5;
    s.mRadiator = 3.5;
    s.mBodyDragBase = 0.375;
    s.mEngineLife = 1234.5;
    s.mIgnition = 1;
    s.mFailureSmoke[0] = 0.25;
    s.mFailureSmoke[1] = -0.125;
    s.mFailureSmoke[2] = 0.75;
    s.mPitLimiter = 1;
    s.mCrankTimer = 1.25f;
    s.mStarterSoundTime = 0.5f;
    s.mClutchWear = 0.001;
    s.mOilTemp = 380.25;
    s.mOilPressure = 210.5;
    s.mWaterTemp = 360.75;
    s.mWaterPressure = 120.25;
    s.mSelectedGear = 3;
    s.mFuel = 42.5;
    s.mBrakeBiasSetting = 7;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheelState& wheel = s.mWheel[w];
        // Shifts the values from wheel to wheel, so a wrong stride shows: the second wheel has k =
        // 2 and a brake gain of 2002.
        const double k = w + 1;
        wheel.mBrakeThickness = 0.028 - 0.001 * k;
        wheel.mBrakeGain = 2000.0 + k;
        wheel.mBrakeTemp = 500.0 + k;
        wheel.mTireGasTemp = 330.0 + k;
        wheel.mTirePressure = 170.0 + k;
        wheel.mTireWear = 1.0 - 0.01 * k;
        for (int32_t z = 0; z < 3; ++z)
            wheel.mTireSurfaceTemp[z] = 340.0 + k + z;
        // The two flags are set on different wheels, so mixing them up or reading the wrong wheel
        // gives a 0 where 1 is expected.
        wheel.mPunctured = w == 1;
        wheel.mTireSpringBase = 200000.0 + k;
        wheel.mVerticalDamping = 500.0 + k;
        wheel.mDryGripLatBase = 1.8 + k;
        wheel.mDryGripLat = 1.7 + k;
        wheel.mDryGripLongBase = 1.6 + k;
        wheel.mDryGripLong = 1.5 + k;
        wheel.mTirePressureRatio = 0.5 + k;
        wheel.mDetached = w == 3;
    }
    s.mFrontCompound = 1;
    s.mRearCompound = 0;
    s.mAtPitSpot = 1;
    s.mAutoPitState = 6;
    s.mLaneGuardOn = 1;
    s.mSteerOverride = 0;
    s.mLaneGuardAnchored = 1;
    // The bases lie 10 apart and i adds at most 2, so a value names its vector and component: 102
    // can only be the last component of mLastCurvePos.
    for (int32_t i = 0; i < 3; ++i)
    {
        s.mLaneGuardAnchor[i] = 10.0f + i;
        s.mEntryCurve.mStart[i] = 20.0f + i;
        s.mEntryCurve.mStartTangent[i] = 30.0f + i;
        s.mEntryCurve.mEnd[i] = 40.0f + i;
        s.mEntryCurve.mEndTangent[i] = 50.0f + i;
        s.mExitCurve.mStart[i] = 60.0f + i;
        s.mExitCurve.mStartTangent[i] = 70.0f + i;
        s.mExitCurve.mEnd[i] = 80.0f + i;
        s.mExitCurve.mEndTangent[i] = 90.0f + i;
        s.mLastCurvePos[i] = 100.0f + i;
    }
    s.mEntryCurve.mLength = 25.5f;
    s.mEntryCurve.mParameter = 0.25f;
    s.mExitCurve.mLength = 35.5f;
    s.mExitCurve.mParameter = 0.75f;
    s.mStopOffset = 0.125f;
    s.mCurveSteer = -0.0625f;
    s.mLimiterCutTimer = 0.03125f;
    s.mRevCutTimer = 0.015625f;
    return s;
}

std::vector<uint8_t> Bytes(const HDVehicleState& state)
{
    // The buffer starts as 0xCD rather than zero, so padding bytes that Write leaves untouched are
    // caught by the gap check.
    std::vector<uint8_t> bytes(HDVehicleState::kSize, 0xCD);
    state.Write(bytes.data());
    return bytes;
}

// Offsets are written out as numbers because the layout is the format itself; a moved field would
// make existing records unreadable.
TEST(HDVehicleStateRecord, FieldsLieAtTheirOffsetsAndPaddingIsZero)
{
    const std::vector<uint8_t> b = Bytes(Filled());
    EXPECT_EQ(2.5, GetDouble(b.data(), 8));
    EXPECT_EQ(1234.5, GetDouble(b.data(), 32));
    EXPECT_EQ(1, b[40]);
    EXPECT_EQ(-0.125, GetDouble(b.data(), 56));
    EXPECT_EQ(1, b[72]);
    EXPECT_EQ(1.25f, GetFloat(b.data(), 76));
    EXPECT_EQ(0.5f, GetFloat(b.data(), 80));
    EXPECT_EQ(0.001, GetDouble(b.data(), 88));
    EXPECT_EQ(120.25, GetDouble(b.data(), 120));
    EXPECT_EQ(3, GetInt(b.data(), 128));
    EXPECT_EQ(42.5, GetDouble(b.data(), 136));
    EXPECT_EQ(7, GetInt(b.data(), 144));
    // The second wheel: 152 + 144.
    EXPECT_EQ(2002.0, GetDouble(b.data(), 296 + 8));
    EXPECT_EQ(1, b[296 + 72]);
    EXPECT_EQ(200002.0, GetDouble(b.data(), 296 + 80));
    // 0.5 + 2 for the second wheel's mTirePressureRatio.
    EXPECT_EQ(2.5, GetDouble(b.data(), 296 + 128));
    // The fourth wheel starts at 152 + 3 x 144 = 584, which puts its mDetached at 720. The wheels
    // end at 728, where the compounds follow.
    EXPECT_EQ(1, b[152 + 3 * 144 + 136]);
    EXPECT_EQ(1, GetInt(b.data(), 728));
    EXPECT_EQ(1, b[736]);
    EXPECT_EQ(6, GetInt(b.data(), 740));
    EXPECT_EQ(1, b[744]);
    EXPECT_EQ(1, b[746]);
    // The last component of mLaneGuardAnchor, which starts at 748; the entry curve follows
    // directly at 760.
    EXPECT_EQ(12.0f, GetFloat(b.data(), 756));
    EXPECT_EQ(20.0f, GetFloat(b.data(), 760));
    EXPECT_EQ(25.5f, GetFloat(b.data(), 808));
    EXPECT_EQ(0.75f, GetFloat(b.data(), 868));
    EXPECT_EQ(0.125f, GetFloat(b.data(), 872));
    EXPECT_EQ(102.0f, GetFloat(b.data(), 884));
    EXPECT_EQ(-0.0625f, GetFloat(b.data(), 888));
    EXPECT_EQ(0.03125f, GetFloat(b.data(), 892));
    EXPECT_EQ(0.015625f, GetFloat(b.data(), 896));
    struct Gap
    {
        size_t offset;
        size_t size;
    };
    // Each gap fills the space between a field and the next aligned one: the flag at 40 is
    // followed by 7 bytes up to the double at 48. Byte 745 is not listed, as it lies among the
    // flags and is no padding.
    std::vector<Gap> gaps = {{41, 7}, {73, 3}, {84, 4}, {132, 4}, {148, 4}, {737, 3}, {747, 1}};
    for (size_t w = 0; w < W_MAX; ++w)
    {
        // Each wheel has two flags, at 72 and 136, and 7 bytes of padding after each.
        gaps.push_back({152 + 144 * w + 73, 7});
        gaps.push_back({152 + 144 * w + 137, 7});
    }
    for (const Gap& gap : gaps)
    {
        for (size_t i = 0; i < gap.size; ++i)
            EXPECT_EQ(0, b[gap.offset + i]) << gap.offset + i;
    }
}

// Reading back alone would pass if Write and Read changed in the same way; the stored record
// catches that.
TEST(HDVehicleStateRecord, WhatIsWrittenReadsBackAndMatchesTheGoldenRecord)
{
    const std::vector<uint8_t> written = Bytes(Filled());
    HDVehicleState read;
    read.Read(written.data());
    // Comparing the bytes of a second Write covers the whole record without naming its fields.
    EXPECT_EQ(written, Bytes(read));

    const std::string golden =
        test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/dynamics/hdvehicle-state.bin");
    // Stops the test on a different size, since memcmp would otherwise read past the end of a
    // shorter record.
    ASSERT_EQ(HDVehicleState::kSize, golden.size());
    EXPECT_EQ(0, std::memcmp(golden.data(), written.data(), golden.size()));
}

TEST(HDVehicleStateRecord, ARecordIsCheckedBeforeUse)
{
    const char* why = nullptr;
    const HDVehicleState good = Filled();
    // The arguments are the limits of the car at hand: forward gears, compounds, bias positions
    // and tank size. The two counts are exclusive, so with 2 compounds the highest index is 1, and
    // with 11 positions the highest is 10.
    EXPECT_TRUE(good.Check(5, 2, 11, 100.0, &why));
    EXPECT_EQ(nullptr, why);
    struct Case
    {
        const char* name;
        void (*spoil)(HDVehicleState&);
    };
    // The numeric cases lie just outside their range where they can, such as gear 6 of 5 or 100.5
    // of 100 fuel. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const Case cases[] = {
        {"gear above the box", [](HDVehicleState& s) { s.mSelectedGear = 6; }},
        {"gear below reverse", [](HDVehicleState& s) { s.mSelectedGear = -2; }},
        {"compound outside", [](HDVehicleState& s) { s.mRearCompound = 2; }},
        {"negative compound", [](HDVehicleState& s) { s.mFrontCompound = -1; }},
        {"bias outside", [](HDVehicleState& s) { s.mBrakeBiasSetting = 11; }},
        {"flag of 2", [](HDVehicleState& s) { s.mIgnition = 2; }},
        {"wheel flag of 2", [](HDVehicleState& s) { s.mWheel[2].mDetached = 2; }},
        {"not a number", [](HDVehicleState& s) { s.mOilTemp = std::numeric_limits<double>::quiet_NaN(); }},
        {"infinite wheel value",
         [](HDVehicleState& s) { s.mWheel[0].mTireWear = std::numeric_limits<double>::infinity(); }},
        {"infinite curve",
         [](HDVehicleState& s) { s.mExitCurve.mLength = std::numeric_limits<float>::infinity(); }},
        {"fuel beyond the tank", [](HDVehicleState& s) { s.mFuel = 100.5; }},
        {"negative fuel", [](HDVehicleState& s) { s.mFuel = -1.0; }},
    };
    for (const Case& c : cases)
    {
        HDVehicleState bad = good;
        c.spoil(bad);
        // Cleared for each case, so a reason left by the one before cannot pass for this one's.
        why = nullptr;
        EXPECT_FALSE(bad.Check(5, 2, 11, 100.0, &why)) << c.name;
        EXPECT_NE(nullptr, why) << c.name;
    }
    // Without a brand or a bias range, position 0 is the only one.
    HDVehicleState bare = good;
    bare.mFrontCompound = bare.mRearCompound = bare.mBrakeBiasSetting = 0;
    // A count of 0 still allows index 0, and a caller that wants no reason may pass null.
    EXPECT_TRUE(bare.Check(5, 0, 0, 100.0, nullptr));
}

} // namespace

#include "app/support/RaceField.h"

#include "app/player/GameDatabase.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace qorv;

namespace
{

// A leader driving straight along -z at 50 m/s from the origin and a follower behind it.
class DraftingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gGameDatabase.Clear();
        DynMan::LoadDraftingTable();
        for (int32_t id = 0; id < 3; ++id)
        {
            Vehicle& car = gSlots[id].mVehicle;
            car.mPosition = {};
            car.mVelocity = {};
            car.mAcceleration = {};
            car.mWind = {1.0f, 1.0f, 1.0f};
        }
        gSlots[0].mVehicle.mPosition = {500.0f, 0.0f, 500.0f};
        Leader().mVehicle.mVelocity = {0.0f, 0.0f, -50.0f};
        Follower().mVehicle.mPosition = {0.0f, 0.0f, 10.0f};
    }
    void TearDown() override
    {
        gGameDatabase.Clear();
        DynMan::LoadDraftingTable();
        for (Slot& slot : gSlots)
            slot.mVehicle.mWind = {};
    }
    static Slot& Leader() { return gSlots[1]; }
    static Slot& Follower() { return gSlots[2]; }
    // The wake table between its rows and columns.
    static float Table(float row, float column)
    {
        const int32_t z = static_cast<int32_t>(row);
        const int32_t x = static_cast<int32_t>(column);
        const float fz = row - static_cast<float>(z);
        const float fx = column - static_cast<float>(x);
        const auto at = [](int32_t r, int32_t c) { return DynMan::mWakeTable[r][c]; };
        const float g0 = at(z, x) + (at(z + 1, x) - at(z, x)) * fz;
        const float g1 = at(z, x + 1) + (at(z + 1, x + 1) - at(z, x + 1)) * fz;
        return g0 + (g1 - g0) * fx;
    }

    test::RaceField mField{3};
};

TEST_F(DraftingTest, TheTableHasItsPeakAtTheCarAndItsEdgesAtZero)
{
    EXPECT_NEAR(DynMan::mWakeTable[25][0], 0.195f, 0.001f);
    EXPECT_LT(DynMan::mWakeTable[0][0], 0.001f);
    EXPECT_LT(DynMan::mWakeTable[130][0], DynMan::mWakeTable[60][0]);
    for (int32_t x = 0; x < DynMan::kWakeColumns; ++x)
        EXPECT_EQ(DynMan::mWakeTable[DynMan::kWakeRows - 1][x], 0.0f);
    for (int32_t z = 0; z < DynMan::kWakeRows; ++z)
        EXPECT_EQ(DynMan::mWakeTable[z][DynMan::kWakeColumns - 1], 0.0f);
    // At row 60 the core is five columns wide; a band against the flow lies beyond it.
    EXPECT_LE(DynMan::mWakeTable[60][8], 0.0f);
}

TEST_F(DraftingTest, ALoneCarFeelsNoWind)
{
    gDynMan.SetNumVehicles(1);
    gSlots[0].mVehicle.mVelocity = {0.0f, 0.0f, -50.0f};
    gDynMan.ComputeDrafting();
    EXPECT_EQ(gSlots[0].mVehicle.mWind.LengthSquared(), 0.0f);
}

TEST_F(DraftingTest, AFollowerTenMetresBehindFeelsTheCoreOfTheWake)
{
    gDynMan.ComputeDrafting();
    // L = 69.5 m, 1.971 rows per metre: row about 44.7, column 0.
    const float row = 10.0f * 137.0f / 69.5f + 25.0025f;
    EXPECT_NEAR(row, 44.7f, 0.05f);
    const float expected = Table(row, 0.0f) * 50.0f;
    EXPECT_GT(expected, 0.0f);
    const Vector3 wind = Follower().mVehicle.mWind;
    EXPECT_NEAR(wind.z, -expected, 0.02f * expected);
    EXPECT_NEAR(wind.x, 0.0f, 0.01f);
    EXPECT_EQ(wind.y, 0.0f);
    // A standing car makes no wake, and the leader is ahead of the follower's.
    EXPECT_EQ(Leader().mVehicle.mWind.LengthSquared(), 0.0f);
    EXPECT_EQ(gSlots[0].mVehicle.mWind.LengthSquared(), 0.0f);
}

TEST_F(DraftingTest, BaseDropoffScalesEveryWake)
{
    gDynMan.ComputeDrafting();
    const float base = Follower().mVehicle.mWind.z;
    DataNode* drafting = gGameDatabase.AddNode("Drafting", nullptr, nullptr, nullptr);
    gGameDatabase.AddNode("BaseDropoff", "0.39", nullptr, drafting);
    DynMan::LoadDraftingTable();
    gDynMan.ComputeDrafting();
    EXPECT_NEAR(Follower().mVehicle.mWind.z, 2.0f * base, 1e-4f);
    // The exponents keep their defaults when their keys are missing.
    EXPECT_NEAR(DynMan::mWakeTable[25][0], 0.39f, 0.002f);
}

TEST_F(DraftingTest, ValuesBeyondTheirRangesAreHeldAndTheWindStaysFinite)
{
    // A negative exponent or a huge base once made the table, and the wind, infinite (found while
    // writing the game database's fuzz entry, whose check fails on such a database).
    struct Case
    {
        const char* key;
        const char* value;
    };
    for (const Case& c : {Case{"FollowingExponent", "-100"}, Case{"LeadingExponent", "-10"},
                          Case{"BaseDropoff", "3e38"}, Case{"BaseDropoff", "-1e30"}, Case{"LeadingExponent", "1e38"}})
    {
        gGameDatabase.Clear();
        DataNode* drafting = gGameDatabase.AddNode("Drafting", nullptr, nullptr, nullptr);
        gGameDatabase.AddNode(c.key, c.value, nullptr, drafting);
        DynMan::LoadDraftingTable();
        for (const auto& row : DynMan::mWakeTable)
            for (const float value : row)
                ASSERT_LE(std::fabs(value), 3.0f) << c.key << " = " << c.value;
        gDynMan.ComputeDrafting();
        EXPECT_TRUE(std::isfinite(Follower().mVehicle.mWind.LengthSquared())) << c.key << " = " << c.value;
        EXPECT_LE(Follower().mVehicle.mWind.LengthSquared(), 50.0f * 50.0f) << c.key << " = " << c.value;
    }
}

TEST_F(DraftingTest, GhostsNeitherMakeNorFeelWakes)
{
    Leader().mVehicle.mControl = CONTROL_TIMETRIAL;
    gDynMan.ComputeDrafting();
    EXPECT_EQ(Follower().mVehicle.mWind.LengthSquared(), 0.0f);

    Leader().mVehicle.mControl = CONTROL_AI;
    Follower().mVehicle.mControl = CONTROL_TIMETRIAL;
    Follower().mVehicle.mWind = {};
    gDynMan.ComputeDrafting();
    EXPECT_EQ(Follower().mVehicle.mWind.LengthSquared(), 0.0f);
    Follower().mVehicle.mControl = CONTROL_AI;
}

// A field of 30 is sorted along the axis its cars spread over, and each follower measures only
// the cars within the longest wake's reach along it; the winds must be the very bits of a field
// short enough to be looked at whole. A: 20 cars in a column at 35 to 60 m/s, some bending, one
// follower near the far end of the longest wake (0.78 of its 77.8 m); B: 10 cars just beyond that
// reach behind the column, or level with it to the side. The column runs along z, then along x.
TEST(DraftingFieldTest, AFollowerOfALongFieldFeelsTheWindsOfTheWholeField)
{
    for (const bool alongX : {false, true})
    {
        gGameDatabase.Clear();
        DynMan::LoadDraftingTable();
        test::RaceField field(30);
        // The field as laid out along z, or with x and z exchanged.
        const auto laid = [alongX](float x, float y, float z) {
            return alongX ? Vector3{z, y, x} : Vector3{x, y, z};
        };
        uint32_t seed = 12345u;
        const auto next = [&seed](float low, float high)
        {
            seed = seed * 1664525u + 1013904223u;
            return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
        float longest = 0.0f;
        for (int32_t id = 0; id < 20; ++id)
        {
            Vehicle& car = gSlots[id].mVehicle;
            car.mPosition =
                laid(next(-6.0f, 6.0f), next(-0.2f, 0.2f), 8.0f * static_cast<float>(id) + next(-3.0f, 3.0f));
            const float speed = next(35.0f, 60.0f);
            car.mVelocity = laid(next(-2.0f, 2.0f), 0.0f, -speed);
            car.mAcceleration = laid(id % 3 == 0 ? next(-12.0f, 12.0f) : 0.0f, 0.0f, next(-3.0f, 3.0f));
            longest = std::max(longest, speed * 1.39f);
        }
        // Car 7 follows car 3 at the tail of its wake: the table's last rows lie 0.81 of its length
        // back.
        gSlots[3].mVehicle.mPosition = laid(0.0f, 0.0f, 24.0f);
        gSlots[3].mVehicle.mVelocity = laid(0.0f, 0.0f, -56.0f);
        gSlots[3].mVehicle.mAcceleration = {};
        gSlots[7].mVehicle.mPosition = laid(0.3f, 0.0f, 24.0f + 60.5f);
        longest = std::max(longest, 56.0f * 1.39f);
        const float end = 8.0f * 19.0f + 3.0f;
        for (int32_t id = 20; id < 30; ++id)
        {
            Vehicle& car = gSlots[id].mVehicle;
            car.mPosition = id % 2 == 0
                                ? laid(150.0f + next(0.0f, 40.0f), 0.0f, next(0.0f, end))
                                : laid(next(-6.0f, 6.0f), 0.0f, end + longest + 10.0f + next(0.0f, 40.0f));
            car.mVelocity = laid(0.0f, 0.0f, -next(30.0f, 60.0f));
            car.mAcceleration = {};
        }

        gDynMan.ComputeDrafting();
        Vector3 winds[20];
        int32_t felt = 0;
        for (int32_t id = 0; id < 20; ++id)
        {
            winds[id] = gSlots[id].mVehicle.mWind;
            felt += winds[id].LengthSquared() > 0.0f ? 1 : 0;
        }
        EXPECT_GE(felt, 10) << alongX;
        EXPECT_GT(winds[7].LengthSquared(), 0.0f) << alongX;

        gDynMan.SetNumVehicles(20);
        gDynMan.ComputeDrafting();
        for (int32_t id = 0; id < 20; ++id)
        {
            const Vector3& whole = gSlots[id].mVehicle.mWind;
            EXPECT_EQ(winds[id].x, whole.x) << "car " << id << (alongX ? " along x" : " along z");
            EXPECT_EQ(winds[id].z, whole.z) << "car " << id << (alongX ? " along x" : " along z");
        }
        for (Slot& slot : gSlots)
            slot.mVehicle.mWind = {};
    }
}

} // namespace

/*
 * Checks how a car's physical model text is bound to the detailed vehicle: which bodies and bars
 * must be found, which may be absent, and what is reported. The tests bind either a sample model
 * or text built by Model, then compare the global gHDVehicle with its own multibody system and
 * read the message boxes collected in mBoxes. A failed binding returns -1, while a tolerated gap
 * returns 0 and still shows a box. Since gHDVehicle is shared, a test must bind before it reads
 * any part of it.
 */
#include "DetailedCar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using qorv::gHDVehicle;
using qorv::W_FL;
using qorv::W_FR;
using qorv::W_MAX;
using qorv::W_RL;
using qorv::W_RR;

class PhysicalModelBinding : public test::DetailedCar
{
protected:
    int32_t Bind(const std::string& path)
    {
        return gHDVehicle.BindPhysicalModel(path.c_str(), mDir.Path().c_str());
    }
};

// Bodies in both layouts, in any letter case, with the steering bars and the fuel tank.
std::string Model(bool solidAxle, bool head, const char* bodyName = "body")
{
    // Sections are separated by a blank line, so callers can append further sections to the
    // returned text.
    std::string text = std::string("[BODY]\nname=") + bodyName + " mass=900 pos=(0,0,0)\n\n";
    const char* const wheels[4] = {"FL_WHEEL", "fr_wheel", "rl_wheel", "rr_wheel"};
    const char* const spindles[4] = {"Fl_Spindle", "fr_spindle", "rl_spindle", "rr_spindle"};
    // Indices run front left, front right, rear left, rear right, with left at +x and the front at
    // -z.
    const double x[4] = {0.7, -0.7, 0.7, -0.7};
    const double z[4] = {-1.3, -1.3, 1.3, 1.3};
    for (int i = 0; i < 4; ++i)
    {
        const bool rear = i >= 2;
        text += std::string("[BODY]\nname=") + wheels[i] + " mass=20 pos=(" + std::to_string(x[i]) +
                ",-0.2," + std::to_string(z[i]) + ")\n\n";
        // A solid axle takes the place of both rear spindles; the front ones are written in either
        // layout.
        if (!(rear && solidAxle))
            text += std::string("[BODY]\nname=") + spindles[i] + " mass=10 pos=(" +
                    std::to_string(x[i] * 0.9) + ",-0.2," + std::to_string(z[i]) + ")\n\n";
    }
    if (solidAxle)
        text += "[BODY]\nname=REAR_AXLE mass=60 pos=(0,-0.2,1.3)\n\n";
    text += "[BODY]\nname=fuel_tank pos=(0,-0.2,0.8)\n\n";
    if (head)
        text += "[BODY]\nname=driver_head mass=5 pos=(0.3,0.5,0)\n\n";
    const std::string body = bodyName;
    // The two arms name their bodies in opposite order: the left has the chassis as its negative
    // body, the right as its positive one. Binding therefore cannot rely on one fixed end.
    text += "[BAR]\nname=FL_Steering posbody=Fl_Spindle negbody=" + body +
            " pos=(0.6,-0.1,-1.2) neg=(0.2,-0.1,-1.2)\n\n"
            "[BAR]\nname=fr_steering posbody=" +
            body + " negbody=fr_spindle pos=(-0.2,-0.1,-1.2) neg=(-0.6,-0.1,-1.2)\n\n";
    // This bar is left unnamed on purpose, so that it can only be recognised by the axle it is
    // attached to.
    if (solidAxle)
        text += "[BAR]\nposbody=rear_axle negbody=" + body + " pos=(0.5,-0.1,1.4) neg=(-0.5,-0.1,1.4)\n\n";
    return text;
}

TEST_F(PhysicalModelBinding, TheSampleCarsBindEveryBodyAndBar)
{
    struct Case
    {
        const char* file;
        bool solidAxle;
    };
    for (const Case& c : {Case{"AW_34.SP", false}, Case{"AW_12.SP", true}})
    {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(0, Bind(SampleModel(c.file)));
        // A clean binding shows no box; a return of 0 alone would not prove that, as a missing
        // head also returns 0.
        EXPECT_EQ(0u, mBoxes.Count());
        MultibodySystem& system = gHDVehicle.mSystem;
        EXPECT_EQ(system.FindBody("body"), gHDVehicle.mBody);
        const char* const wheels[W_MAX] = {"fl_wheel", "fr_wheel", "rl_wheel", "rr_wheel"};
        // The names above must stay in W_ order, because the index picks both the name and the
        // wheel.
        for (int32_t w = 0; w < W_MAX; ++w)
            EXPECT_EQ(system.FindBody(wheels[w]), gHDVehicle.mWheel[w].mWheel);
        EXPECT_NE(nullptr, gHDVehicle.mWheel[W_FL].mSpindle);
        EXPECT_NE(nullptr, gHDVehicle.mWheel[W_FR].mSpindle);
        EXPECT_EQ(c.solidAxle, gHDVehicle.mRearAxle != nullptr);
        EXPECT_EQ(c.solidAxle, gHDVehicle.mWheel[W_RL].mSpindle == nullptr);
        EXPECT_NE(nullptr, gHDVehicle.mFuelTank);
        EXPECT_NE(nullptr, gHDVehicle.mDriverHead);
        for (int32_t side = 0; side < 2; ++side)
        {
            const Bar* arm = system.FindBar(side == 0 ? "fl_steering" : "fr_steering");
            ASSERT_NE(nullptr, arm);
            EXPECT_EQ(arm->mNegHalf, gHDVehicle.mSteeringArm[side].mEnd); // the chassis is the negative body
        }
        EXPECT_EQ(c.solidAxle, system.FindBar("track_bar") != nullptr);
    }
}

TEST_F(PhysicalModelBinding, TheSoleUnnamedAxleBarBecomesTheTrackBarAndMovesWithItsHeight)
{
    ASSERT_EQ(0, Bind(SampleModel("AW_12.SP")));
    Bar* trackBar = gHDVehicle.mSystem.FindBar("TRACK_BAR");
    ASSERT_NE(nullptr, trackBar);
    EXPECT_EQ("track_bar", trackBar->mName);

    // The height is an offset from this base: -0.1 + 0.03 gives the -0.07 expected below.
    gHDVehicle.mTrackBarBaseY = -0.1;
    gHDVehicle.SetTrackBarHeight(0.03);
    // The negative half is the chassis end, the one that the height moves; the axle end stays put.
    const HalfBar* bodyEnd = trackBar->mNegHalf;
    EXPECT_DOUBLE_EQ(-0.07, bodyEnd->mOffset.y);
    EXPECT_DOUBLE_EQ(-0.07, bodyEnd->mWorldOffset.y);
    // The rest length follows the re-seated end: the bar keeps no error.
    Vector3d axleEnd;
    gHDVehicle.GetBarEndWorld("track_bar", gHDVehicle.mRearAxle, axleEnd);
    Vector3d chassisEnd;
    gHDVehicle.GetBarEndWorld("track_bar", gHDVehicle.mBody, chassisEnd);
    EXPECT_NEAR((axleEnd - chassisEnd).Length(), bodyEnd->mRestLength, 1e-12);
    EXPECT_NEAR(-0.07, chassisEnd.y, 1e-12);
}

TEST_F(PhysicalModelBinding, NamesMatchInAnyCaseAndTheHeadMayBeMissing)
{
    ASSERT_EQ(0, Bind(mDir.Write("case.SP", Model(true, true, "Body"))));
    EXPECT_EQ(0u, mBoxes.Count());
    EXPECT_NE(nullptr, gHDVehicle.mRearAxle);
    EXPECT_NE(nullptr, gHDVehicle.mSystem.FindBar("track_bar"));

    // Independent rear, no head: the binding succeeds, with one box as a notice.
    ASSERT_EQ(0, Bind(mDir.Write("headless.SP", Model(false, false))));
    EXPECT_EQ(nullptr, gHDVehicle.mDriverHead);
    ASSERT_EQ(1u, mBoxes.Count());
    EXPECT_NE(std::string::npos, mBoxes.LastText().find("but you may safely ignore this assert"));
}

TEST_F(PhysicalModelBinding, AMissingRequiredPieceFailsTheBinding)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* report;
    };
    std::string noTank = Model(false, true);
    // The replacement has the same 14 characters as the text it overwrites, and the search is
    // case-sensitive, so the spelling must match Model's exactly.
    noTank.replace(noTank.find("name=fuel_tank"), 14, "name=spare_can");
    std::string noArm = Model(false, true);
    noArm.replace(noArm.find("name=fr_steering"), 16, "name=fr_tie_rod_");
    // Each case breaks one thing. Renaming the chassis also renames it in the bars, so they still
    // refer to an existing body. The axle case adds rear_axle to a model that already has both
    // rear spindles.
    const Case cases[] = {
        {"no chassis", Model(false, true, "chassis"), "mBody != 0"},
        {"no right steering arm", noArm, "Right steering arm not found"},
        {"no fuel tank", noTank, "No fuel tank found"},
        {"axle and rear spindles", Model(false, true) + "[BODY]\nname=rear_axle\n\n",
         "Either both rear spindles"},
        {"no model file", "", "Could not find *.SP file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Boxes left from the previous case could otherwise satisfy this one's search.
        mBoxes.Clear();
        // Empty text means that no file is written; missing.SP must never be created in this
        // directory.
        const std::string path = c.text.empty() ? (mDir / "missing.SP") : mDir.Write("model.SP", c.text);
        EXPECT_EQ(-1, Bind(path));
        bool reported = false;
        // All boxes are searched, so the expected report need not be the first or the only one.
        for (const test::ShownBox& box : mBoxes.Boxes())
            reported = reported || box.text.find(c.report) != std::string::npos;
        EXPECT_TRUE(reported);
    }
}

TEST_F(PhysicalModelBinding, TwoAxleBarsWithoutATrackBarAreReported)
{
    std::string text = Model(true, true);
    // Together with Model's unnamed bar this makes two bars on the axle, neither called track_bar,
    // so there is no sole candidate to adopt.
    text += "[BAR]\nname=panhard posbody=rear_axle negbody=body pos=(0.5,0.1,1.4) neg=(-0.5,0.1,1.4)\n\n";
    ASSERT_EQ(0, Bind(mDir.Write("two.SP", text)));
    ASSERT_EQ(1u, mBoxes.Count());
    EXPECT_NE(std::string::npos,
              mBoxes.LastText().find("Didn't find exactly 1 suspension bar named track_bar"));
    EXPECT_EQ(nullptr, gHDVehicle.mSystem.FindBar("track_bar"));
    // Without a recognised track bar the pit's change does nothing.
    const Vector3d before = gHDVehicle.mSystem.mBar[gHDVehicle.mSystem.mNumBars - 1].mNegHalf->mOffset;
    // A height of 0.5 is large enough that any movement of the bar's chassis end would show in the
    // exact comparison.
    gHDVehicle.SetTrackBarHeight(0.5);
    EXPECT_EQ(before, gHDVehicle.mSystem.mBar[gHDVehicle.mSystem.mNumBars - 1].mNegHalf->mOffset);
}

} // namespace

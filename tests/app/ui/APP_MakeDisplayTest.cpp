// The make display over a small vehicle list: one button per distinct model of the player's
// make, stacked 5 units apart in the frame caption 2 names; a rebuild when the current car's
// make changes but not for another model of the same make; presses passed to the button under
// the mouse only; the focus look following the mouse every frame; and the reports of a missing
// vehicle (once) and of an empty caption 2.
#include "app/ui/APP_MakeDisplay.h"

#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/ui/Options_Frame.h"
#include "support/BoxProbe.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class AppMakeDisplayTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        const char* const cars[][2] = {
            {"Volvo", "S40"}, {"volvo", "S60"}, {"VOLVO", "s40"}, {"BMW", "320i"}, {"Volvo", "S60"}};
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            mFolder.Write(data, "// data\n");
        std::vector<const char*> paths;
        for (size_t i = 0; i < std::size(cars); ++i)
        {
            mPaths.push_back(mFolder.Path() + "/Car" + std::to_string(i) + ".car");
            mFolder.Write(
                "Car" + std::to_string(i) + ".car",
                "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n");
        }
        for (const std::string& path : mPaths)
            paths.push_back(path.c_str());
        ASSERT_EQ(gVehMan.LoadVehicles(paths.data(), static_cast<int32_t>(paths.size())),
                  static_cast<int32_t>(paths.size()));
        for (size_t i = 0; i < std::size(cars); ++i)
        {
            VehData* record = gVehMan.GetVehicle(static_cast<int32_t>(i));
            ASSERT_NE(record, nullptr);
            std::strcpy(record->mMake, cars[i][0]);
            std::strcpy(record->mModel, cars[i][1]);
        }
        mVehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
        Choose(0);
        mButtonFrame = new Options_Frame(mMenus.get());
        mButtonFrame->SetName("MODEL BUTTON");
        mButtonFrame->SetFont1("FTSAMPLE");
        mButtonFrame->SetSize(120, 30);
        mMenus->GetFrames().Append(mButtonFrame);
        Place(mDisplay, 50, 100, 300, 400);
        mDisplay.SetCaption2("MODEL BUTTON");
    }
    void TearDown() override
    {
        gPlrFile.DRIVER_vehicle_file.Set(mVehicleFile.c_str());
        gVehMan.LoadVehicles(nullptr, 0);
        GizmoFixture::TearDown();
    }
    // The player's car, as the car-choice pages set it.
    void Choose(int32_t car)
    {
        gPlrFile.DRIVER_vehicle_file.Set(mPaths[car].c_str());
        gVehMan.SelectByName(mPaths[car].c_str());
    }
    std::vector<std::string> Models() const
    {
        std::vector<std::string> models;
        for (int32_t i = 0; i < mDisplay.GetButtonCount(); ++i)
            models.push_back(mDisplay.GetButton(i)->GetCaption(3).c_str());
        return models;
    }

    std::vector<std::string> mPaths;
    std::string mVehicleFile;
    Options_Frame* mButtonFrame = nullptr;
    APP_MakeDisplay mDisplay;
};

TEST_F(AppMakeDisplayTest, OneButtonPerModelOfTheMakeStackedFiveUnitsApart)
{
    mDisplay.OnPageEnter();
    ASSERT_EQ(Models(), (std::vector<std::string>{"S40", "S60"})) << "S40 and s40 are one model";
    EXPECT_STREQ(mDisplay.mMake.c_str(), "Volvo");
    EXPECT_EQ(mDisplay.GetChildCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const Options_Gizmo* button = mDisplay.GetButton(i);
        EXPECT_EQ(button->GetFrame(), mButtonFrame);
        EXPECT_STREQ(button->GetCaptionText(), i == 0 ? "S40" : "S60");
        EXPECT_EQ(button->mLeft, 50);
        EXPECT_EQ(button->mRight - button->mLeft, 120);
        // The inclusive height is 31.
        EXPECT_EQ(button->mTop, 100 + i * (31 + 5)) << i;
    }
    // A second entry builds the column anew, not twice as long.
    mDisplay.OnPageEnter();
    EXPECT_EQ(mDisplay.GetChildCount(), 2);
}

// A model the player may not drive (the safety car's) gets no button: pressing it would choose
// nothing.
TEST_F(AppMakeDisplayTest, AModelThePlayerMayNotChooseGetsNoButton)
{
    gVehMan.GetVehicle(1)->mPlayerSelectable = false;
    mDisplay.OnPageEnter();
    EXPECT_EQ(Models(), (std::vector<std::string>{"S40", "S60"})) << "the last car is an S60 the player may drive";
    gVehMan.GetVehicle(4)->mPlayerSelectable = false;
    mDisplay.OnPageEnter();
    EXPECT_EQ(Models(), std::vector<std::string>{"S40"});
}

TEST_F(AppMakeDisplayTest, AnotherMakeRebuildsTheColumnAtTheNextFrameAndAnotherModelDoesNot)
{
    mDisplay.OnPageEnter();
    const Options_Gizmo* first = mDisplay.GetButton(0);
    Choose(4); // a Volvo S60: the same make
    mDisplay.Update();
    EXPECT_EQ(mDisplay.GetButton(0), first);
    Choose(3);
    EXPECT_EQ(Models(), (std::vector<std::string>{"S40", "S60"})) << "until the next frame";
    mDisplay.Update();
    EXPECT_EQ(Models(), (std::vector<std::string>{"320i"}));
    EXPECT_STREQ(mDisplay.mMake.c_str(), "BMW");
}

TEST_F(AppMakeDisplayTest, PressesReachTheButtonUnderTheMouseAndTheFocusLookFollowsIt)
{
    mDisplay.OnPageEnter();
    // Button 0 spans 100..131, button 1 136..167.
    MouseAt(60, 133);
    EXPECT_EQ(mDisplay.OnClick(), 0);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(mDisplay.GetButton(i)->GetState(), GIZMO_NORMAL);

    MouseAt(60, 140);
    mDisplay.Update();
    EXPECT_TRUE(mDisplay.GetButton(1)->IsFocused());
    EXPECT_FALSE(mDisplay.GetButton(0)->IsFocused());
    EXPECT_EQ(mDisplay.OnClick(), 0);
    EXPECT_EQ(mDisplay.GetButton(1)->GetState(), GIZMO_FOCUSED_DOWN);
    mDisplay.OnRelease();
    EXPECT_EQ(mDisplay.GetButton(1)->GetState(), GIZMO_FOCUSED);

    MouseAt(60, 110);
    mDisplay.Update();
    EXPECT_TRUE(mDisplay.GetButton(0)->IsFocused());
    EXPECT_FALSE(mDisplay.GetButton(1)->IsFocused());
    mDisplay.OnLostFocus();
    EXPECT_FALSE(mDisplay.GetButton(0)->IsFocused());
}

TEST_F(AppMakeDisplayTest, AMissingVehicleIsReportedOnceAndAnEmptyCaptionTwoLeavesTheButtonsTheirSize)
{
    test::BoxProbe boxes;
    gPlrFile.DRIVER_vehicle_file.Set("NoSuchCar.car");
    mDisplay.OnPageEnter();
    EXPECT_EQ(mDisplay.GetButtonCount(), 0);
    for (int32_t frame = 0; frame < 3; ++frame)
        mDisplay.Update();
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("currVd && strlen(currVd->make) != 0"));

    boxes.Clear();
    Choose(0);
    mDisplay.SetCaption2("");
    mDisplay.OnPageEnter();
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("strlen(mCaption2.GetString()) != 0"));
    ASSERT_EQ(mDisplay.GetButtonCount(), 2);
    EXPECT_EQ(mDisplay.GetButton(0)->GetFrame(), nullptr);
    EXPECT_EQ(mDisplay.GetButton(1)->mTop, 100 + 1 + 5) << "a button of no height";
}

} // namespace
} // namespace qorv

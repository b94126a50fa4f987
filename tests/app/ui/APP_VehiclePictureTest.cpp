// The current vehicle's make, model and driver pictures over a list of three cars: the frame's
// picture named after the vehicle's text in any case is shown, the first of two equal names,
// the previous picture stays for a text no picture is named after, and the picture follows a
// change of the current vehicle at the next update.
#include "app/ui/APP_VehiclePicture.h"
#include "app/player/VehMan.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

class AppVehiclePictureTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        // The three images differ in size, so the extent of a drawing tells which one was used.
        // They are written before Scan, so that it meets finished files.
        Write("UIData/A.tga", ZelkWriteTGA(test::MakePlainImage(40, 20, 0xFF0000FF), false));
        Write("UIData/B.tga", ZelkWriteTGA(test::MakePlainImage(60, 30, 0xFF00FF00), false));
        Write("UIData/C.tga", ZelkWriteTGA(test::MakePlainImage(80, 10, 0xFFFF0000), false));
        Scan();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        // Make, model and driver of each car, in the order they are copied into the records below.
        // The case differs from the names in the frames on purpose, as with "audi" and "AUDI".
        const char* const cars[3][3] = {
            {"audi", "A4 Quattro", "Frank Biela"},
            {"BMW", "320i", "Jo Winkelhock"},
            {"Volvo", "S40", "Rickard Rydell"},
        };
        // All three car files name these same four data files, so they are written before the cars
        // are loaded.
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            mFolder.Write(data, "// data\n");
        const char* paths[3];
        for (int32_t i = 0; i < 3; ++i)
        {
            mPaths[i] = mFolder.Path() + "/Car" + std::to_string(i) + ".car";
            mFolder.Write(
                "Car" + std::to_string(i) + ".car",
                "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n");
            // The pointers lead into the strings of mPaths, which must not change while paths is
            // in use.
            paths[i] = mPaths[i].c_str();
        }
        ASSERT_EQ(gVehMan.LoadVehicles(paths, 3), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            // The record is looked up by its path and not by i, so the test does not depend on the
            // order in which the list keeps the cars.
            VehData* record = gVehMan.GetVehicle(gVehMan.FindIndex(paths[i]));
            ASSERT_NE(record, nullptr);
            std::strcpy(record->mMake, cars[i][0]);
            std::strcpy(record->mModel, cars[i][1]);
            std::strcpy(record->mDrivers[0], cars[i][2]);
        }
    }
    void TearDown() override
    {
        // The vehicle list is global and outlasts the fixture, so loading an empty list takes this
        // test's cars out again.
        gVehMan.LoadVehicles(nullptr, 0);
        MenuResources::TearDown();
    }
    void Select(int32_t car) { gVehMan.SelectByName(mPaths[car].c_str()); }
    // A frame of pictures named as given, on images A, B and C in turn.
    Options_Frame* Frame(std::initializer_list<const char*> names)
    {
        auto* frame = new Options_Frame(mMenus.get());
        frame->SetName("PICTURES");
        mMenus->GetFrames().Append(frame);
        const char* images[] = {"A.tga", "B.tga", "C.tga"};
        int32_t i = 0;
        for (const char* name : names)
        {
            // Pictures are added in the order of the names, so a name's position is the picture
            // number the tests expect; the images repeat after the third.
            Options_PictureFrames* picture =
                frame->AddSurfaceFrame(0, 0, 0, 0, images[i++ % 3], true, true, nullptr);
            // This function returns a value, so ASSERT_NE cannot be used in it; the failure is
            // recorded and the null pointer is then skipped by hand.
            EXPECT_NE(picture, nullptr);
            if (picture != nullptr)
                picture->mName = name;
        }
        return frame;
    }
    APP_VehiclePicture* Add(VehiclePictureText text, Options_Frame* frame)
    {
        auto* gizmo = new APP_VehiclePicture(text);
        gizmo->SetRect(100, 400, 100, 500);
        mMenus->AddGizmoToPage(gizmo, mLayer, mPage);
        // Attaching the frame does not choose a picture yet: the state is still -1 until the first
        // layout or update.
        gizmo->AttachFrame(frame);
        return gizmo;
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    std::string mPaths[3];
};

TEST_F(AppVehiclePictureTest, EachKindShowsThePictureNamedAfterItsTextInAnyCase)
{
    struct Case
    {
        VehiclePictureText text;
        std::initializer_list<const char*> names;
        // Both numbers are positions in names, not in the list of cars.
        int32_t first;  // for car 0
        int32_t second; // for car 1
    };
    // In the driver case, car 0's "Frank Biela" equals entries 1 and 2 apart from case, and the
    // lower number 1 wins; car 1 finds its driver at 0.
    const Case cases[] = {
        {VEHICLE_PICTURE_MAKE, {"BMW", "AUDI"}, 1, 0},
        {VEHICLE_PICTURE_MODEL, {"a4 quattro", "320I"}, 0, 1},
        {VEHICLE_PICTURE_DRIVER, {"Jo Winkelhock", "FRANK BIELA", "frank biela"}, 1, 0},
    };
    for (const Case& c : cases)
    {
        // The case before ended on the Volvo, which no frame here names, so without this the new
        // gizmo would find no picture at its page entry.
        Select(0);
        APP_VehiclePicture* gizmo = Add(c.text, Frame(c.names));
        EXPECT_EQ(gizmo->GetState(), -1);
        EXPECT_EQ(gizmo->GetPicture(), nullptr) << "nothing before the first layout";
        gizmo->OnPageEnter();
        EXPECT_EQ(gizmo->mPictureNumber, c.first) << c.text << ": the first of equal names";
        // The picture follows the vehicle at the next update.
        Select(1);
        gizmo->Update();
        EXPECT_EQ(gizmo->mPictureNumber, c.second) << c.text;
        EXPECT_FALSE(gizmo->HasNoPicture());
        // No picture for Volvo: the previous one stays.
        Select(2);
        gizmo->Update();
        EXPECT_EQ(gizmo->mPictureNumber, c.second) << c.text;
    }
}

TEST_F(AppVehiclePictureTest, ThePictureIsDrawnAsAStaticPictureAndAMissingVehicleChangesNothing)
{
    APP_VehiclePicture* gizmo = Add(VEHICLE_PICTURE_MAKE, Frame({"Volvo", "bmw"}));
    Select(1);
    // There is no page entry here: the first Update alone has to find "bmw" at position 1.
    gizmo->Update();
    ASSERT_EQ(gizmo->mPictureNumber, 1);
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    gizmo->DrawContents(top, bottom, left, right);
    // The drawn extent is the picture's own size from the corner at 100, 100: down to 100 + 30 =
    // 130 and across to 100 + 60 = 160, not the whole rectangle of the gizmo.
    EXPECT_EQ((std::vector<int32_t>{top, bottom, left, right}), (std::vector<int32_t>{100, 130, 100, 160}))
        << "picture 1 is B.tga, 60 x 30";

    // With the list emptied there is no current vehicle to take a text from. UpdateLayout is also
    // called directly, so the layout is tried even if Update sees no reason for one, and picture 1
    // must survive both.
    gVehMan.LoadVehicles(nullptr, 0);
    gizmo->Update();
    gizmo->UpdateLayout();
    EXPECT_EQ(gizmo->mPictureNumber, 1);
}

} // namespace
} // namespace qorv

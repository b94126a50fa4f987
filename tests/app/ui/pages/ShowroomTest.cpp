// The showroom of the car pages: the camera's drags and limits, the light set of the page, the
// delayed reloads, the car turned about the centre of its wheels, the scene generated into a
// fresh file of the user data folder that is gone after the load, and the mask's fades.
#include "app/core/Config.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/render/VidMan.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/Options_ShowroomMask.h"
#include "app/ui/pages/Options_VehicleDisplay.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "support/GizmoFixture.h"
#include "support/HVXSamples.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

TEST(ShowroomCamera, DragsChangeDistanceOrTiltWithinTheirLimits)
{
    struct Case
    {
        bool tilt;
        bool zoom;
        int32_t dy;
        float distance;
        float tiltAngle;
    };
    // From distance 5.0 and tilt -0.2: a zoom drag up by 400 stops at 10.0, down at 4.0; a tilt
    // drag stays within -0.8168..-0.0314 either way; both buttons move the car, not the camera.
    const Case cases[] = {
        {false, true, -400, 10.0f, -0.2f},
        {false, true, 400, 4.0f, -0.2f},
        {false, true, -40, 6.0f, -0.2f},
        {true, false, 400, 5.0f, kShowroomMinTilt},
        {true, false, -400, 5.0f, kShowroomMaxTilt},
        {true, false, -20, 5.0f, -0.2f + 0.11f},
        {true, true, 400, 5.0f, -0.2f},
        {false, false, 400, 5.0f, -0.2f},
    };
    for (const Case& c : cases)
    {
        float distance = 5.0f;
        float tilt = -0.2f;
        StepShowroomCamera(c.tilt, c.zoom, c.dy, 4.0f, 10.0f, distance, tilt);
        EXPECT_FLOAT_EQ(distance, c.distance) << c.tilt << c.zoom << " dy " << c.dy;
        EXPECT_NEAR(tilt, c.tiltAngle, 1e-6f) << c.tilt << c.zoom << " dy " << c.dy;
    }
    // A tilt brought in from elsewhere is held in range by any step.
    float distance = 5.0f;
    float tilt = 1.0f;
    StepShowroomCamera(false, false, 0, 4.0f, 10.0f, distance, tilt);
    EXPECT_FLOAT_EQ(tilt, kShowroomMaxTilt);
}

TEST(ShowroomCamera, ThePhotoStudioGeneratesWithTheExpoSet)
{
    EXPECT_STREQ(ShowroomSetName("PHOTO STUDIO"), "expo.set");
    EXPECT_STREQ(ShowroomSetName("Photo Studio"), "expo.set");
    EXPECT_STREQ(ShowroomSetName("CAR PAGE"), "spin.set");
    EXPECT_STREQ(ShowroomSetName(nullptr), "spin.set");
}

// A display that counts its reloads instead of loading.
template <class Display> class CountingDisplay : public Display
{
public:
    void ReloadVehicle() override
    {
        ++reloads;
        this->mLoadDelay = -1.0f;
    }
    int32_t reloads = 0;
};

class ShowroomTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        Write("box.hvx", test::MakeHVXFile({"BOX"}));
        mFolder.Write("GameData/Teams/spin.set", "VIEW=SPIN\n{\n}\n");
        mFolder.Write("GameData/Teams/expo.set", "VIEW=EXPO\n{\n}\n");
        mFolder.Write("UserData/keep.txt", "");
        mFolder.Write("car.scn", "VIEW=CAM\n{\n}\nINSTANCE=ARMS\n{\nMESHFILE=box.hvx\n}\n");
        mFolder.Write("Car.CAS", "INSTANCE=ARMS\n{\nMESHFILE=box.hvx\n}\n");
        for (const char* data : {"Car.HDC", "Car.HED", "Car.AUD"})
            mFolder.Write(data, "// data\n");
        std::vector<std::string> files;
        for (int32_t i = 0; i < 2; ++i)
        {
            files.push_back(mFolder.Path() + "/Car" + std::to_string(i) + ".car");
            mFolder.Write("Car" + std::to_string(i) + ".car",
                          "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n"
                          "Number=" +
                              std::to_string(7 + i) + "\n");
        }
        std::vector<const char*> paths;
        for (const std::string& file : files)
            paths.push_back(file.c_str());
        ASSERT_EQ(gVehMan.LoadVehicles(paths.data(), 2), 2);
        gFilteredVehList.SetFilter("");
        Rescan();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mCarPage = test::AddMenuPage(*mLayer, "CAR PAGE");
        mPhotoPage = test::AddMenuPage(*mLayer, "PHOTO STUDIO");
        mVehicleFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
        mSaveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        // The user folders are absolute, as the game makes them below the user's own folder.
        gConfig.SetFolder(CONFIG_SAVEDIR, (mFolder.Path() + "/UserData/").c_str());
    }
    void TearDown() override
    {
        gPlrFile.DRIVER_vehicle_file.Set(mVehicleFile.c_str());
        gConfig.SetFolder(CONFIG_SAVEDIR, mSaveFolder.c_str());
        gPlrFile.GAMEOPT_display_driver_stats.Set(0);
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        GizmoFixture::TearDown();
        gMenuSceneFile = "";
        gViewerModel = nullptr;
    }
    // One frame of seconds through the manager, then the display's own step.
    void Step(Options_Gizmo& display, float seconds)
    {
        Frame(seconds, false);
        display.Update();
    }
    std::vector<std::string> UserDataFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path() + "/UserData"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mCarPage = nullptr;
    Options_Page* mPhotoPage = nullptr;
    std::string mVehicleFile;
    std::string mSaveFolder;
};

TEST_F(ShowroomTest, AChangeOfCarReloadsOnceAfterTheDisplaysDelay)
{
    struct Case
    {
        bool mainPage;
        int32_t framesBefore; // frames of 0.06 s that pass without a reload
    };
    // 0.2 s on the car pages, 0.5 s on the main page.
    for (const Case c : {Case{false, 3}, Case{true, 8}})
    {
        CountingDisplay<Options_VehicleDisplay> display;
        CountingDisplay<Options_MainPageVehicleDisplay> mainDisplay;
        Options_VehicleViewer& viewer = c.mainPage ? static_cast<Options_VehicleViewer&>(mainDisplay) : display;
        int32_t& reloads = c.mainPage ? mainDisplay.reloads : display.reloads;
        Place(viewer, 0, 0, 400, 300);
        gPlrFile.DRIVER_vehicle_file.Set(gVehMan.GetVehicle(1)->mFilePath.c_str());
        gFilteredVehList.SelectByFile(gVehMan.GetVehicle(1)->mFilePath.c_str());
        gVehMan.SelectByName(gVehMan.GetVehicle(1)->mFilePath.c_str());
        viewer.UpdateLayout();
        // The first frame sees the change and starts the delay.
        Step(viewer, 0.06f);
        for (int32_t frame = 0; frame < c.framesBefore; ++frame)
        {
            EXPECT_EQ(reloads, 0) << "main page " << c.mainPage << ", frame " << frame;
            Step(viewer, 0.06f);
        }
        EXPECT_EQ(reloads, 0) << "main page " << c.mainPage;
        Step(viewer, 0.06f);
        EXPECT_EQ(reloads, 1) << "main page " << c.mainPage;
        EXPECT_EQ(viewer.mVehicleShown, 1);
        for (int32_t frame = 0; frame < 20; ++frame)
            Step(viewer, 0.06f);
        // The main page reloads again while nothing is loaded (the count stands in for a load);
        // the car pages load once per change.
        if (!c.mainPage)
        {
            EXPECT_EQ(reloads, 1);
        }
    }
}

TEST_F(ShowroomTest, TheDriverStatisticsHideTheDisplayAndItReloadsWhenTheyGo)
{
    CountingDisplay<Options_VehicleDisplay> display;
    Place(display, 0, 0, 400, 300);
    display.UpdateLayout();
    Step(display, 0.3f);
    Step(display, 0.3f);
    ASSERT_EQ(display.reloads, 1);
    gPlrFile.GAMEOPT_display_driver_stats.Set(1);
    Step(display, 0.01f);
    EXPECT_FALSE(display.IsVisible());
    gVehMan.SelectByName(gVehMan.GetVehicle(1)->mFilePath.c_str());
    gFilteredVehList.SetPosition(1);
    for (int32_t frame = 0; frame < 5; ++frame)
        Step(display, 0.3f);
    EXPECT_EQ(display.reloads, 1) << "nothing loads behind the statistics";
    gPlrFile.GAMEOPT_display_driver_stats.Set(0);
    Step(display, 0.01f);
    EXPECT_TRUE(display.IsVisible());
    EXPECT_EQ(display.reloads, 1);
    Step(display, 0.25f);
    EXPECT_EQ(display.reloads, 2) << "the car of the list reloads after the delay";
}

// The main page shows the player's own car: "Vehicle File" made current in both lists, the
// options written back from it ("Reserved Vehicle File" kept in the championship and the driving
// school, "Profile Vehicle File" never touched), at the distance caption 1 gives.
TEST_F(ShowroomTest, TheMainPageShowsThePlayersCarAtItsCaptionsDistance)
{
    struct Case
    {
        int32_t mode;
        const char* caption;
        float distance;
        bool reservedWritten;
    };
    const Case cases[] = {{SETTING_QUICKRACE, "7.5", 7.5f, true},
                          {SETTING_CHAMPIONSHIP, "", 5.0f, false},
                          {SETTING_DRIVINGSCHOOL, "0", 5.0f, false}};
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const std::string profile = gPlrFile.DRIVER_profile_vehicle_file.Get().c_str();
    const std::string reserved = gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str();
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.DRIVER_profile_vehicle_file.Set("profile.car");
        gPlrFile.DRIVER_reserved_vehicle_file.Set("reserved.car");
        gPlrFile.DRIVER_vehicle_file.Set(gVehMan.GetVehicle(1)->mFilePath.c_str());
        gVehMan.SelectByName(gVehMan.GetVehicle(0)->mFilePath.c_str());
        gFilteredVehList.SetPosition(0);
        Options_MainPageVehicleDisplay display;
        Place(display, 0, 0, 400, 300);
        display.mCaption1.SetText(c.caption);
        display.OnPageEnter();
        EXPECT_FLOAT_EQ(display.mCameraDistance, c.distance) << c.mode;
        EXPECT_EQ(gVehMan.GetCurrentIndex(), 1) << c.mode;
        EXPECT_EQ(gFilteredVehList.GetCurrentIndex(), 1) << c.mode;
        EXPECT_STREQ(gPlrFile.DRIVER_profile_vehicle_file.Get().c_str(), "profile.car") << c.mode;
        EXPECT_STREQ(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str(),
                     c.reservedWritten ? gVehMan.GetVehicle(1)->mFilePath.c_str() : "reserved.car")
            << c.mode;
    }
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gPlrFile.DRIVER_profile_vehicle_file.Set(profile.c_str());
    gPlrFile.DRIVER_reserved_vehicle_file.Set(reserved.c_str());
}

TEST_F(ShowroomTest, TheSceneIsGeneratedWithThePagesSetIntoAFileThatIsGoneAfterTheLoad)
{
    for (Options_Page* page : {mCarPage, mPhotoPage})
    {
        mMenus->GoToPage(page, false, false);
        Options_VehicleDisplay display;
        Place(display, 0, 0, 400, 300);
        display.mVehicleShown = 1;
        display.mLoadDelay = 0.1f;
        display.ReloadVehicle();
        char error[ZELK_LAST_ERROR_SIZE] = {};
        ZelkGetLastError(nullptr, nullptr, error);
        ASSERT_NE(gMenuScene, nullptr) << page->GetName() << error;
        ASSERT_GT(gMenuScene->GetViewCount(0), 0);
        EXPECT_STREQ(gMenuScene->GetView(0, 0)->GetName(), page == mPhotoPage ? "EXPO" : "SPIN");
        EXPECT_EQ(display.mLoadDelay, -1.0f);
        EXPECT_EQ(gViewerModel, gMenuScene->GetInstance(0));
        const std::string file = gMenuSceneFile.c_str();
        EXPECT_NE(file.find("/UserData/tmpvehicle"), std::string::npos) << file;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(UserDataFiles(), std::vector<std::string>{"keep.txt"});
        // The view looks down on the car from the loading tilt at the display's distance.
        EXPECT_FLOAT_EQ(gViewerCameraElevation, kShowroomLoadTilt);
        EXPECT_NEAR(gViewerCameraHeight, std::sin(kShowroomLoadTilt) * 5.0f, 1e-5f);
        display.OnReleaseScene();
    }
    // No car shown: nothing is made.
    Options_VehicleDisplay display;
    Place(display, 0, 0, 400, 300);
    display.ReloadVehicle();
    EXPECT_EQ(gMenuScene, nullptr);
}

// A copy of the game that keeps its user folders beside its data (a relative save folder, as
// the sample content's Config.ini has it) still shows the car: the file made after the data
// folders were scanned is handed to the loader by its path from the root.
TEST_F(ShowroomTest, AUserFolderRelativeToTheGamesFolderStillShowsTheCar)
{
    gConfig.SetFolder(CONFIG_SAVEDIR, "UserData/");
    mMenus->GoToPage(mCarPage, false, false);
    Options_VehicleDisplay display;
    Place(display, 0, 0, 400, 300);
    display.mVehicleShown = 1;
    display.ReloadVehicle();
    char error[ZELK_LAST_ERROR_SIZE] = {};
    ZelkGetLastError(nullptr, nullptr, error);
    ASSERT_NE(gMenuScene, nullptr) << error;
    EXPECT_EQ(gViewerModel, gMenuScene->GetInstance(0));
    const std::string file = gMenuSceneFile.c_str();
    EXPECT_EQ(file.rfind((std::filesystem::current_path() / "UserData" / "tmpvehicle").string(), 0), 0u) << file;
    EXPECT_EQ(UserDataFiles(), std::vector<std::string>{"keep.txt"});
    display.OnReleaseScene();
}

// A car whose scene does not load is not tried again every half second on the main page (each
// try would report again); another car is.
TEST_F(ShowroomTest, TheMainPageDoesNotRetryACarWhoseSceneDidNotLoad)
{
    mFolder.Write("Car.CAS", "INSTANCE=ARMS\n{\nMESHFILE=missing.hvx\n}\n");
    struct MainDisplay : Options_MainPageVehicleDisplay
    {
        void ReloadVehicle() override
        {
            ++reloads;
            Options_MainPageVehicleDisplay::ReloadVehicle();
        }
        int32_t reloads = 0;
    } display;
    Place(display, 0, 0, 400, 300);
    gPlrFile.DRIVER_vehicle_file.Set(gVehMan.GetVehicle(1)->mFilePath.c_str());
    gVehMan.SelectByName(gVehMan.GetVehicle(1)->mFilePath.c_str());
    display.UpdateLayout();
    for (int32_t frame = 0; frame < 30; ++frame)
        Step(display, 0.1f);
    EXPECT_EQ(display.reloads, 1);
    EXPECT_EQ(gMenuScene, nullptr);
    EXPECT_EQ(display.mFailedVehicle, 1);
    // The other car is tried.
    gPlrFile.DRIVER_vehicle_file.Set(gVehMan.GetVehicle(0)->mFilePath.c_str());
    gVehMan.SelectByName(gVehMan.GetVehicle(0)->mFilePath.c_str());
    for (int32_t frame = 0; frame < 10; ++frame)
        Step(display, 0.1f);
    EXPECT_EQ(display.reloads, 2);
}

TEST_F(ShowroomTest, TwoWheelsOrMoreCentreTheCarBetweenThem)
{
    struct Wheel
    {
        const char* name;
        float x;
        float z;
    };
    struct Case
    {
        std::vector<Wheel> wheels;
        float centreX;
        float centreZ;
    };
    const Case cases[] = {
        {{{"LFTIRE", 1.0f, 2.0f}, {"RFTIRE", -1.0f, 2.0f}, {"LRTIRE", 1.0f, -1.0f}, {"RRTIRE", -1.0f, -1.0f}},
         0.0f,
         0.5f},
        {{{"LFTIRE", 2.0f, 3.0f}, {"RRTIRE", 0.0f, 1.0f}}, 1.0f, 2.0f},
        {{{"LFTIRE", 2.0f, 3.0f}}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Options_VehicleDisplay display;
        Place(display, 0, 0, 400, 300);
        gMenuSceneFile = "car.scn";
        ASSERT_EQ(display.Options_3DObjectGizmo::LoadScene(), 0);
        zelkInstance* car = gMenuScene->GetInstance(0);
        car->SetFlagBits(ZELK_INSTANCE_MOVEABLE, true);
        std::vector<zelkInstance*> wheels;
        for (const Wheel& w : c.wheels)
        {
            std::unique_ptr<zelkInstance> wheel = gMenuScene->MakeInstance(w.name, 0);
            wheel->SetFlagBits(ZELK_INSTANCE_MOVEABLE, true);
            wheel->SetPosition(w.x, 0.3f, w.z);
            wheels.push_back(wheel.get());
            car->AttachChild(std::move(wheel));
        }
        const Vector3 before = car->GetPosition();
        display.OnSceneLoaded();
        const Vector3 at = car->GetPosition();
        const bool centred = c.wheels.size() >= 2;
        EXPECT_FLOAT_EQ(at.x, centred ? c.centreX : before.x) << c.wheels.size() << " wheels";
        EXPECT_FLOAT_EQ(at.z, centred ? c.centreZ : before.z) << c.wheels.size() << " wheels";
        for (size_t i = 0; i < wheels.size(); ++i)
        {
            const Vector3 wheel = wheels[i]->GetPosition();
            EXPECT_FLOAT_EQ(wheel.x, c.wheels[i].x - c.centreX);
            EXPECT_FLOAT_EQ(wheel.y, 0.3f);
            EXPECT_FLOAT_EQ(wheel.z, c.wheels[i].z - c.centreZ);
        }
        display.OnReleaseScene();
    }
}

TEST_F(ShowroomTest, TheMaskCoversAndClearsInThirteenStepsOfAHundredthOfASecond)
{
    Options_ShowroomMask mask;
    Place(mask, 0, 0, 1024, 768);
    mask.OnPageEnter();
    EXPECT_EQ(mask.mAlpha, 255);
    EXPECT_TRUE(mask.IsVisible());
    // The page opens covered for the hold, then the first step waits its 0.1 s.
    mask.StepFade(0.59f);
    mask.StepFade(0.05f);
    EXPECT_EQ(mask.mAlpha, 255);
    mask.StepFade(0.05f);
    mask.StepFade(0.05f);
    EXPECT_EQ(mask.mAlpha, 235);
    struct Case
    {
        uint8_t fadeIn;
        int32_t from;
        int32_t to;
    };
    for (const Case c : {Case{0, 255, 0}, Case{1, 0, 255}})
    {
        mask.mFadeIn = c.fadeIn;
        mask.mAlpha = c.from;
        mask.mHoldTime = 0.0f;
        mask.mStepTimer = 0.0f;
        int32_t steps = 0;
        while (mask.mAlpha != c.to && steps < 100)
        {
            mask.StepFade(Options_ShowroomMask::kStepSeconds);
            ++steps;
        }
        EXPECT_EQ(steps, 13) << "fade in " << int(c.fadeIn);
    }
    mask.mFadeIn = 0;
    mask.mAlpha = 15;
    mask.StepFade(0.01f);
    EXPECT_EQ(mask.mAlpha, 0);
    EXPECT_FALSE(mask.IsVisible()) << "a clear mask hides";
    mask.OnPageLeave();
    EXPECT_EQ(mask.mFadeIn, 1);
}

// The first car page of a visit opened covered and froze so: the menus draw a still page only
// for a second after each stir, and on a slow renderer the fade took longer, so the picture
// stayed on the car seen through the white. Every step of a mask not at rest is a change of
// the picture, as a stir is; a mask at rest is none.
TEST_F(ShowroomTest, TheMaskKeepsTheStillMenusDrawingUntilItRests)
{
    Options_ShowroomMask mask;
    Place(mask, 0, 0, 1024, 768);
    mask.OnPageEnter();
    int32_t steps = 0;
    while (mask.IsVisible() && steps < 200)
    {
        const auto before = std::chrono::steady_clock::now();
        mask.StepFade(Options_ShowroomMask::kStepSeconds);
        EXPECT_GE(gVidMan.LastActivity(), before) << "step " << steps << ", alpha " << mask.mAlpha;
        ++steps;
    }
    EXPECT_FALSE(mask.IsVisible());
    const auto rested = std::chrono::steady_clock::now();
    mask.StepFade(Options_ShowroomMask::kStepSeconds);
    EXPECT_LT(gVidMan.LastActivity(), rested) << "a clear mask changes nothing";
}

} // namespace
} // namespace qorv

// The render step: gamma presets, the choice of the cars drawn, the hide key, screenshots,
// capture frames and the scene drawn only where a picture is made.
#include "app/camera/CamMan.h"
#include "app/camera/LocalCam.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/CarVisibility.h"
#include "app/render/Reflections.h"
#include "app/render/Render.h"
#include "app/render/VehGraphics.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/Rotation.h"
#include "support/CurrentFolder.h"
#include "support/EngineOnDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Checks each preset at four entries of each colour. Most rows follow from the entry number times
// 256: entry 1 gives 256, 128 gives 0x8000 and 255 gives 0xFF00. Presets 3 to 6 drop the low end
// to 0 and cap the top at the value in the last column.
TEST(RenderGamma, PresetsAsATable)
{
    struct Case
    {
        int32_t preset;
        // Expected values at the first two entries, the middle and the last one of a 256-entry
        // ramp.
        uint16_t at0, at1, at128, at255;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 60000, 60000, 60000, 60000},
        {2, 0, 256, 0x8000, 0xFF00},
        {3, 0, 0, 0x8000, 0x8000},
        {4, 0, 0, 0x8000, 0xC000},
        {5, 0, 0, 0x8000, 0xE000},
        {6, 0, 0, 0x8000, 0xF000},
        {7, 0, 8704, 50688, 0xFF00},
        {8, 0, 12032, 52992, 0xFF00},
        {9, 0, 15360, 54528, 0xFF00},
        {10, 0, 18432, 55808, 0xFF00},
        // Outside the table: the identity of preset 2.
        {-1, 0, 256, 0x8000, 0xFF00},
        {11, 0, 256, 0x8000, 0xFF00},
    };
    for (const Case& c : cases)
    {
        uint16_t ramp[kGammaRampSize];
        BuildGammaRamp(c.preset, ramp);
        // The ramp holds three blocks of 256 one after the other, so colour 1 starts at entry 256
        // and colour 2 at 512. The same four values are expected in each.
        for (int32_t colour = 0; colour < 3; ++colour)
        {
            const uint16_t* values = ramp + 256 * colour;
            EXPECT_EQ(values[0], c.at0) << c.preset;
            EXPECT_EQ(values[1], c.at1) << c.preset;
            EXPECT_EQ(values[128], c.at128) << c.preset;
            EXPECT_EQ(values[255], c.at255) << c.preset;
        }
        // Never decreasing: a ramp that brightens the screen, never inverts it.
        EXPECT_TRUE(std::is_sorted(ramp, ramp + 256)) << c.preset;
    }
}

// Covers the two halves of the choice apart from any device: first the distance each car is given,
// then which cars those distances let through.
TEST(RenderCarVisibility, WeightedDistancesAndTheChoice)
{
    const Matrix3 view;
    const Vector3 origin(100.0f, 0.0f, 100.0f);
    // Moves along z alone, so at(-20) is the point (100, 0, 80). With a default view matrix,
    // positive values lie ahead of the viewer.
    const auto at = [&origin](float ahead) { return origin + Vector3(0.0f, 0.0f, ahead); };
    // Behind counts a fifth along the view, a garage doubles, a shown car is 5 m nearer.
    EXPECT_FLOAT_EQ(WeightedCarDistance(view, origin, at(-20.0f), false, false), 4.0f);
    // The plain case the others are measured against. The car 20 m behind scored 20 / 5 = 4 above
    // and so ranks before this one at 10.
    EXPECT_FLOAT_EQ(WeightedCarDistance(view, origin, at(10.0f), false, false), 10.0f);
    EXPECT_FLOAT_EQ(WeightedCarDistance(view, origin, at(10.0f), true, false), 20.0f);
    // 30 - 5 = 25. The bonus keeps two cars at nearly equal distances from swapping in and out: a
    // shown car at 30 m still beats a hidden one at 27 m, as the table below repeats.
    EXPECT_FLOAT_EQ(WeightedCarDistance(view, origin, at(30.0f), false, true), 25.0f);

    struct Case
    {
        const char* name;
        std::vector<float> distances;
        int32_t allowed;
        // Runs parallel to the distances: entry i is the answer for car i, not a sorted list.
        std::vector<bool> visible;
    };
    // Twenty equal distances show that ties cost nothing while there are fewer cars than allowed
    // places.
    const std::vector<float> twenty(20, 50.0f);
    const Case cases[] = {
        {"20 cars of 36 allowed", twenty, 36, std::vector<bool>(20, true)},
        {"the car behind wins over the one ahead", {3.0f, 4.0f, 5.0f, 10.0f, 50.0f}, 3,
         {true, true, true, false, false}},
        {"a shown car at 30 m over a hidden one at 27 m", {25.0f, 27.0f}, 1, {true, false}},
        {"two at the threshold are both left out", {1.0f, 10.0f, 10.0f}, 2, {true, false, false}},
        {"none allowed", {1.0f, 2.0f}, 0, {false, false}},
    };
    // The rows fit a strict threshold, the distance at place "allowed" in sorted order. With {3,
    // 4, 5, 10, 50} and 3 allowed it is 10, so 3, 4 and 5 pass. With {1, 10, 10} and 2 allowed it
    // is again 10, so just the first car passes and one place stays free.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseVisibleCars(c.distances, c.allowed), c.visible) << c.name;
}

// Drives the render step through process-wide objects such as gRender, gPlrFile and gHWInput. They
// outlive each test, so whatever a test changes in them has to be put back, here or in the test
// itself.
class RenderStepTest : public test::EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        // A "Screen Saved" left from an earlier test would make ScreenSaved() answer true.
        gMessageCenter.Clear();
        gRender.Restart();
        gPlrFile.GAMEOPT_settings_type.Set(1);
        // Three places for the five cars of PlaceFiveCars, so that the choice has something to
        // hide.
        gPlrFile.GRAPHIC_max_visible_vehicles.Set(3);
    }
    void TearDown() override
    {
        // Keys go first: the Update inside PressAltF12 below would otherwise act on an F12 still
        // waiting in mPressedKeys.
        std::memset(gHWInput.mKeyboard.mKeyState, 0, sizeof(gHWInput.mKeyboard.mKeyState));
        gHWInput.mKeyboard.mPressedKeys.clear();
        // The slots live longer than the test's engine, so they must not keep pointers to
        // instances made for this test.
        for (int32_t i = 0; i < kSlotCount; ++i)
            gDynMan.GetVehGraphics(i)->mBody.ins = nullptr;
        // The hide state survives Restart, so a second key press is what brings the cars back for
        // the next test.
        if (!gRender.AreCarsShown())
            PressAltF12();
        // ToggleCapture flips the state, so calling it unasked would start a capture.
        if (gVidMan.IsCapturing())
            gVidMan.ToggleCapture();
        gReplayMan.mFile.Impl().mInstantReplay = false;
        gPlrFile.GAMEOPT_settings_type.Set(1);
        gPlrFile.GRAPHIC_max_visible_vehicles.Set(36);
        gDynMan.SetNumVehicles(1);
        gRender.Restart();
        // Comes last because the Update and Restart above still need the engine and its device.
        EngineOnDevice::TearDown();
    }
    // Plays one press of Alt+F12 over a single frame. The combination is read from the key states,
    // while the screenshot tests feed F12 through mPressedKeys. Both states are released
    // afterwards so that a later Update does not see them as fired again.
    static void PressAltF12()
    {
        gHWInput.mKeyboard.mKeyState[KEY_LALT] = HWInput::kKeyFired;
        gHWInput.mKeyboard.mKeyState[KEY_F12] = HWInput::kKeyFired;
        gRender.Update();
        gHWInput.mKeyboard.mKeyState[KEY_LALT] = 0;
        gHWInput.mKeyboard.mKeyState[KEY_F12] = 0;
    }
    // Picks the screenshot calls out of everything the device recorded, in order. The record keeps
    // growing during a test, so a test that counts again clears it first.
    static std::vector<std::string> Screenshots()
    {
        std::vector<std::string> calls;
        for (const std::string& call : test::RecordingDevice::Calls())
        {
            // rfind with position 0 matches at the start of the string alone, which makes it a
            // prefix test.
            if (call.rfind("SaveScreenshot(", 0) == 0)
                calls.push_back(call);
        }
        return calls;
    }
    static bool ScreenSaved()
    {
        for (int32_t i = 0; i < MSG_MAXIMUM; ++i)
        {
            // Liveness is asked first, so a text remaining in an entry that is no longer live does
            // not count.
            if (gMessageCenter.GetEntry(i).IsLive() && std::strcmp(gMessageCenter.GetEntry(i).mText, "Screen Saved") == 0)
                return true;
        }
        return false;
    }
    // Five cars on a line ahead of the viewed car 0, which is in the way of none.
    void PlaceFiveCars(const float ahead[5])
    {
        gDynMan.SetNumVehicles(5);
        gDynMan.SetCurrentSlot(gDynMan.PSlot(0)->ID());
        for (int32_t i = 0; i < 5; ++i)
        {
            // Ahead means towards smaller z here: a car 80 m ahead stands at z = 420.
            gDynMan.PVehicle(i)->mPosition = Vector3(500.0f, 0.0f, 500.0f - ahead[i]);
            gDynMan.GetVehGraphics(i)->mBody.ins = Create(("CAR" + std::to_string(i)).c_str());
        }
    }
};

TEST_F(RenderStepTest, TwoF12InOneFrameWriteTwoScreenshotsAndSayScreenSaved)
{
    // Three keys, two pictures: G is passed over, and F12 counts even with the control bit set in
    // the same 16-bit value.
    gHWInput.mKeyboard.mPressedKeys = {KEY_F12, KEY_G, static_cast<uint16_t>(KEY_F12 | uint16_t{KEYMOD_CTRL})};
    gRender.Update();
    EXPECT_EQ(Screenshots(), (std::vector<std::string>{"SaveScreenshot(-)", "SaveScreenshot(-)"}));
    EXPECT_TRUE(ScreenSaved());

    // A failed screenshot says nothing.
    gMessageCenter.Clear();
    // Drops the two calls from above, so the count of 1 below belongs to the failing attempt. The
    // device is still asked; just the message is withheld.
    test::RecordingDevice::Calls().clear();
    Device().screenshotResult = -1;
    gHWInput.mKeyboard.mPressedKeys = {KEY_F12};
    gRender.Update();
    EXPECT_EQ(Screenshots().size(), 1u);
    EXPECT_FALSE(ScreenSaved());

    // Nor anything while the keyboard belongs to another owner.
    test::RecordingDevice::Calls().clear();
    gHWInput.mKeyboard.mEnabledKeyMask = 4;
    gRender.Update();
    // The mask is put back at once because TearDown does not restore it.
    gHWInput.mKeyboard.mEnabledKeyMask = 3;
    EXPECT_TRUE(Screenshots().empty());
}

TEST_F(RenderStepTest, WhileTheWetTrackReflectsF12AlsoSavesItsTwoTextures)
{
    auto reflections = std::make_unique<ReflectionRenderObject>();
    // Just the track's texture is created; the car's stays null to show that each one is tested on
    // its own.
    ASSERT_EQ(ZelkCreateRenderTexture(&reflections->mTrackTexture, 128, 128, "TRACKREFLECTION"), 0);
    // Ownership passes to gReflections, so the object must be removed through DeleteRenderObject.
    // That happens before the check, while the engine is still running.
    gReflections.mRenderObject = std::move(reflections);
    gHWInput.mKeyboard.mPressedKeys = {KEY_F12};
    gRender.Update();
    gReflections.DeleteRenderObject();
    // The car texture is missing: only the track's is saved.
    EXPECT_EQ(Screenshots(), (std::vector<std::string>{"SaveScreenshot(-)", "SaveScreenshot(TextureTrack.bmp)"}));
}

TEST_F(RenderStepTest, AltF12HidesEveryCarWithItsFlagAndShowsThemAgain)
{
    zelkInstance* car = Create("CAR0");
    gDynMan.GetVehGraphics(0)->mBody.ins = car;
    // A value to recognise at the end of the test: hiding and showing must leave the view mode as
    // it was.
    gDynMan.GetVehGraphics(0)->mViewMode = 1;
    PressAltF12();
    EXPECT_FALSE(gRender.AreCarsShown());
    EXPECT_NE(car->GetFlags() & Render::kHiddenByKey, 0u);
    EXPECT_FALSE(car->IsRendered());
    // Hidden cars take no part in the choice, and the flag survives a restart.
    gRender.Restart();
    EXPECT_FALSE(gRender.AreCarsShown());
    PressAltF12();
    EXPECT_TRUE(gRender.AreCarsShown());
    EXPECT_EQ(car->GetFlags() & Render::kHiddenByKey, 0u);
    EXPECT_EQ(gDynMan.GetVehGraphics(0)->mViewMode, 1);
}

TEST_F(RenderStepTest, TheChoiceHidesTheFarCarsAndIsFrozenInReplays)
{
    // With three places the cars at 0, 10 and 20 m stay and those at 40 and 80 m go.
    const float ahead[5] = {0.0f, 10.0f, 20.0f, 40.0f, 80.0f};
    struct Case
    {
        const char* name;
        int32_t settingsType;
        bool instantReplay;
        bool showAllCamera;
        // True where the step is expected to choose; otherwise all five cars stay visible.
        bool chosen;
    };
    const Case cases[] = {
        {"a race chooses", 1, false, false, true},
        {"frozen in the replay studio", 6, false, false, false},
        {"frozen in an instant replay", 1, true, false, false},
        {"a camera that shows every car", 1, false, true, false},
    };
    LocalCam showAll;
    showAll.mShowAllCars = true;
    for (const Case& c : cases)
    {
        // Forgets the choice of the previous case. Without it the frozen cases would keep the two
        // cars hidden by the first case and fail.
        gRender.Restart();
        PlaceFiveCars(ahead);
        gPlrFile.GAMEOPT_settings_type.Set(c.settingsType);
        gReplayMan.mFile.Impl().mInstantReplay = c.instantReplay;
        if (c.showAllCamera)
            gCamMan.SetOverrideCamera(&showAll);
        gRender.Update();
        // Called in every case, also where no override was set. The camera is a local object, so
        // the manager must not hold on to it after the test.
        gCamMan.ForgetOverrideCamera(&showAll);
        for (int32_t i = 0; i < 5; ++i)
        {
            // Both the render step's answer and the flag on the car's instance are compared, since
            // a choice that never reached the instance would still draw the car.
            const bool expected = !c.chosen || i < 3;
            EXPECT_EQ(gRender.IsCarVisible(i), expected) << c.name << " car " << i;
            EXPECT_EQ(gDynMan.GetVehGraphics(i)->mBody.ins->IsRendered(), expected) << c.name << " car " << i;
        }
        gReplayMan.mFile.Impl().mInstantReplay = false;
    }
}

TEST_F(RenderStepTest, TheSceneIsDrawnOnADeviceAndNotOnTheNullDevice)
{
    zelkView* view = nullptr;
    ASSERT_EQ(mScene->CreateView(&view, "MAINVIEW", 0), 0);
    view->SetActive(1);
    int32_t drawn = 0;
    // Counts how often the view is rendered. The lambda captures nothing, so the counter travels
    // through the void pointer.
    view->SetPreRenderCallback([](void* count) { ++*static_cast<int32_t*>(count); }, &drawn);
    gVidMan.SetTrackScene(mScene);
    EXPECT_TRUE(Render::DrawsPictures());
    gRender.Update();
    EXPECT_EQ(drawn, 1);

    // The device marked as the engine marks its null device (no window): nobody sees the
    // scene, which is neither culled nor drawn.
    const uint32_t flags = Device().mFlags;
    Device().mFlags |= ZELK_DEVICE_NULL;
    EXPECT_FALSE(Render::DrawsPictures());
    gRender.Update();
    // Restored before the last Update, which shows that drawing resumes by itself once the device
    // counts as real again.
    Device().mFlags = flags;
    EXPECT_EQ(drawn, 1);
    gRender.Update();
    EXPECT_EQ(drawn, 2);
    // The video manager outlives this scene, and the view's callback points at a local counter.
    gVidMan.SetTrackScene(nullptr);
}

TEST_F(RenderStepTest, CaptureWritesNumberedFramesIntoItsFolder)
{
    test::TempDir dir;
    // Declared after the temporary folder, so it is destroyed before it.
    test::CurrentFolder current(dir.Path());
    gVidMan.ToggleCapture();
    ASSERT_TRUE(gVidMan.IsCapturing());
    gRender.Update();
    std::string expected = "SaveScreenshot(";
    expected += gVidMan.GetCaptureFolder();
    // Numbering starts at 0 with six digits, and one Update writes one frame.
    expected += "\\VidCap_000000.bmp)";
    EXPECT_EQ(Screenshots(), std::vector<std::string>{expected});
}

TEST_F(RenderStepTest, GammaPresetsReachTheDevice)
{
    gRender.SetGammaPreset(0);
    // Three colours of 256 entries. This is an ASSERT because the lines below index into the ramp.
    ASSERT_EQ(Device().gammaRamp.size(), 768u);
    EXPECT_TRUE(std::all_of(Device().gammaRamp.begin(), Device().gammaRamp.end(), [](uint16_t v) { return v == 0; }));
    gRender.SetGammaPreset(2);
    // The last entry of the first colour: 255 * 256 = 0xFF00.
    EXPECT_EQ(Device().gammaRamp[255], 0xFF00);
}

} // namespace
} // namespace qorv

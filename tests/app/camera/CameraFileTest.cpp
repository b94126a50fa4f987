/*
 * Writes short camera files into a temporary folder, loads them through the onboard, static and
 * tracking managers, and checks the cameras that come out. The tests fix the defaults, the limits
 * on blocks and path points, the repair of impossible values, and the reports printed to stderr
 * for faulty data, which must not raise a message box. Saving is checked by loading the saved file
 * into a second manager and comparing the two. Some results also depend on the global player
 * options, so the tests concerned set those before they load.
 */
#include "app/camera/OnboardCameraManager.h"
#include "app/camera/StaticCameraManager.h"
#include "app/camera/TrackingCameraManager.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/support/TrackSceneOnDevice.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qorv
{
namespace
{

class CameraFileTest : public test::TrackSceneOnDevice
{
protected:
    // The base class has to run first, as it provides the scene that the view is made in. The far
    // clip of 1200 is the value a later test expects back from the onboard manager.
    void SetUp() override
    {
        TrackSceneOnDevice::SetUp();
        ASSERT_EQ(0, mScene->CreateView(&mView, "MAINVIEW", 0));
        mView->SetClipPlanes(0.5f, 1200.0f);
    }
    void TearDown() override
    {
        TrackSceneOnDevice::TearDown();
    }
    // Each call writes the same file name and replaces its text, so a path returned earlier leads
    // to the newest content. Load a file before writing the next one.
    std::string Write(const std::string& text) { return mFolder.Write("cameras.cam", text); }

    static std::string Blocks(const char* kind, int32_t count)
    {
        std::string text;
        for (int32_t i = 0; i < count; ++i)
            text += std::string(kind) + "=CAM" + std::to_string(i) + "\n{\n  FOV=(50,40)\n}\n";
        return text;
    }

    test::TempDir mFolder;
    // Made by the scene in SetUp; the fixture does not release it itself.
    zelkView* mView = nullptr;
};

// Loading, even without a file, makes the swingman's keypad keys held keys so that they move
// it on every poll while down; keypad 5, its reset, keeps the mode it had.
TEST_F(CameraFileTest, TheOnboardLoadHoldsTheSwingmansKeypadKeys)
{
    // The key modes belong to the global keyboard, so all 256 are kept and copied back at the end.
    uint8_t* modes = gHWInput.mKeyboard.mKeyModes;
    uint8_t kept[256];
    std::copy(modes, modes + 256, kept);
    // With each key at mode 1 beforehand, a 2 found afterwards can only come from the load.
    gHWInput.mKeyboard.SetAllKeyModes(1);
    OnboardCameraManager onboard;
    // The result 1 says that no cameras were loaded; the key modes are set all the same.
    EXPECT_EQ(1, onboard.Load(nullptr));
    for (int32_t key : {71, 72, 73, 75, 77, 80})
        EXPECT_EQ(2, modes[key]) << key;
    // The reset key and key 79 keep mode 1, which shows that the load does not simply change the
    // whole keypad.
    EXPECT_EQ(1, modes[76]);
    EXPECT_EQ(1, modes[79]);
    std::copy(kept, kept + 256, modes);
}

TEST_F(CameraFileTest, AnOnboardFileOfListCamerasStillGivesNinePlaces)
{
    OnboardCameraManager onboard;
    // Neither name is that of a place, so both blocks go to the list. The two spellings of the
    // block word show that its case does not matter.
    ASSERT_EQ(0, onboard.Load(Write("LocalCam=MyCam\n{\n  Radius=3\n}\nLOCALCAM=Other\n{\n}\n").c_str()));
    // Places the file does not fill still exist, with an empty name and the default field of view
    // of 60, so a caller can use them without a null check.
    for (int32_t mode = ONBOARD_NOSECAM; mode <= ONBOARD_SWINGMAN; ++mode)
    {
        ASSERT_NE(nullptr, onboard.GetPlace(mode)) << mode;
        EXPECT_EQ("", onboard.GetPlace(mode)->GetName()) << mode;
        EXPECT_FLOAT_EQ(60.0f, onboard.GetPlace(mode)->mFov[0]) << mode;
    }
    ASSERT_EQ(2, onboard.GetListCount());
    // Names are stored in upper case, and the search for "other" below finds OTHER whatever the
    // case asked for.
    EXPECT_EQ("MYCAM", onboard.GetListCamera(0)->GetName());
    EXPECT_FLOAT_EQ(3.0f, onboard.GetListCamera(0)->mKeys.radius);
    EXPECT_EQ(onboard.GetListCamera(1), onboard.FindCamera("other"));

    // These four places carry their own name and settings without a block in the file. The two pit
    // views orbit at radius 5 with an upper limit of 10; the seat views have no radius.
    const struct
    {
        int32_t mode;
        const char* name;
        float nearClip;
        float radius;
        float maximum;
    } builtIns[] = {{ONBOARD_2SEATER, "2SEATER", 0.25f, 0, 0},
                    {ONBOARD_3SEATER, "3SEATER", 0.2f, 0, 0},
                    {ONBOARD_LEFT_OF_PITS, "LEFT_OF_PITS", 0.2f, 5, 10},
                    {ONBOARD_RIGHT_OF_PITS, "RIGHT_OF_PITS", 0.2f, 5, 10}};
    for (const auto& b : builtIns)
    {
        const LocalCam* place = onboard.GetPlace(b.mode);
        ASSERT_NE(nullptr, place) << b.name;
        EXPECT_EQ(b.name, place->GetName());
        EXPECT_FLOAT_EQ(b.nearClip, place->mLook.clipPlanes[0]) << b.name;
        EXPECT_FLOAT_EQ(b.radius, place->mKeys.radius) << b.name;
        EXPECT_FLOAT_EQ(b.maximum, place->mKeys.radiusLimits[1]) << b.name;
        EXPECT_TRUE(place->mLook.clear) << b.name;
        // The same object is reached by mode and by name, not a copy of it.
        EXPECT_EQ(place, onboard.FindCamera(b.name));
    }
    // The view keeps the scene's far clip for every onboard camera.
    EXPECT_FLOAT_EQ(1200.0f, onboard.GetSceneFarClip());
}

// A block's line is read whole however long: a long comment's tail sets nothing, and a key
// past the line's 511th character is read.
TEST_F(CameraFileTest, ALongLineIsReadWhole)
{
    // The default radius is read from an empty block instead of being written down here, so the
    // test holds if that default changes.
    const float unset = [&]
    {
        OnboardCameraManager onboard;
        EXPECT_EQ(0, onboard.Load(Write("LocalCam=MyCam\n{\n}\n").c_str()));
        return onboard.GetListCamera(0)->mKeys.radius;
    }();
    // In the first case "//" and 509 letters fill bytes 0 to 510, so " Radius=9" starts at byte
    // 511. A reader that cut lines into 511-character pieces would take that tail for a new line
    // and set the radius. In the second case the name ends at byte 706, so the same kind of cut
    // would lose the key.
    const struct
    {
        const char* name;
        std::string line;
        float radius;
    } cases[] = {
        {"a comment's tail at byte 511", "//" + std::string(509, 'x') + " Radius=9", unset},
        {"a key past byte 511", "Name=\"" + std::string(700, 'x') + "\" Radius=9", 9.0f},
    };
    for (const auto& c : cases)
    {
        // A new manager for each case, so that no radius is carried over from the one before.
        OnboardCameraManager onboard;
        ASSERT_EQ(0, onboard.Load(Write("LocalCam=MyCam\n{\n" + c.line + "\n}\n").c_str())) << c.name;
        ASSERT_EQ(1, onboard.GetListCount()) << c.name;
        EXPECT_FLOAT_EQ(c.radius, onboard.GetListCamera(0)->mKeys.radius) << c.name;
    }
}

TEST_F(CameraFileTest, TooManyBlocksAreReportedOnceAndSkipped)
{
    // A fault of the file: said once, plainly, with the file and the first block not loaded.
    test::BoxProbe probe;
    OnboardCameraManager onboard;
    // Two blocks over the limit of 32, so that one report for each skipped block would show up as
    // two lines.
    const std::string onboardFile = Write(Blocks("LOCALCAM", 34));
    ::testing::internal::CaptureStderr();
    // Too many blocks do not fail the load: it returns 0 and the first 32 cameras are kept.
    ASSERT_EQ(0, onboard.Load(onboardFile.c_str()));
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(32, onboard.GetListCount());
    EXPECT_EQ(0u, probe.Count());
    // Counts line ends, since each report ends in one: a single line must cover both skipped
    // blocks.
    EXPECT_EQ(1u, static_cast<size_t>(std::count(printed.begin(), printed.end(), '\n'))) << printed;
    EXPECT_NE(std::string::npos, printed.find("\"" + onboardFile + "\", line "));
    EXPECT_NE(std::string::npos,
              printed.find(": more than 32 onboard cameras: this one and those after it are not loaded.\n"));

    StaticCameraManager fixed;
    // One block over the limit of 128 is enough here, as the single report was already checked
    // above.
    const std::string fixedFile = Write(Blocks("STATICCAM", 129));
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(0, fixed.Load(fixedFile.c_str()));
    printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(128, fixed.GetCount());
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(std::string::npos, printed.find(": more than 128 static cameras: this one and those after it are not loaded.\n"))
        << printed;
}

TEST_F(CameraFileTest, ATracksideFileWithoutBlocksKeepsTheCameras)
{
    StaticCameraManager fixed;
    // Gives the manager two cameras, which the three loads below must leave alone.
    ASSERT_EQ(0, fixed.Load(Write(Blocks("STATICCAM", 2)).c_str()));
    // A file with blocks of another kind only, an empty file and a missing file all return 1, and
    // the old cameras stay in place.
    EXPECT_EQ(1, fixed.Load(Write(Blocks("TRACKINGCAM", 3)).c_str()));
    EXPECT_EQ(1, fixed.Load(Write("").c_str()));
    EXPECT_EQ(1, fixed.Load((mFolder / "missing.cam").c_str()));
    EXPECT_EQ(2, fixed.GetCount());
    TrackingCameraManager tracking;
    // One file may hold both kinds of block; each manager takes its own and passes over the rest,
    // so 3 of these 5 are loaded.
    EXPECT_EQ(0, tracking.Load(Write(Blocks("STATICCAM", 2) + Blocks("TRACKINGCAM", 3)).c_str()));
    EXPECT_EQ(3, tracking.GetCount());
}

TEST_F(CameraFileTest, BlockKeysTakeTheirValuesOrTheirDefaults)
{
    // This option changes the far plane handed to the view, so it has to be fixed for the numbers
    // below. At 0 the view's far plane comes out 250 nearer than the camera's own: 500 gives 250
    // and 1000 gives 750.
    gPlrFile.GRAPHIC_track_draw_distance.Set(0);
    const std::string file = Write("StaticCam=Plain\n{\n}\n"
                                   "StaticCam=Given\n{\n  Fov=(70,50) ClipPlanes=(1,1000)\n  Clear=no\n"
                                   "  Position=(1,2,3) Orientation=(0.1,0.2,0.3)\n}\n"
                                   "StaticCam=Dark\n{\n  CLEAR=false\n  Fov=(0,200)\n  ClipPlanes=(5,2)\n}\n"
                                   "StaticCam=Far\n{\n  ClipPlanes=(1e15,1200)\n}\n");
    StaticCameraManager fixed;
    ASSERT_EQ(0, fixed.Load(file.c_str()));
    ASSERT_EQ(4, fixed.GetCount());

    // The empty block shows the defaults: a field of view of 60 by 45, a far plane of 500,
    // clearing on, and an activation radius of 25.
    const StaticCam& plain = *fixed.GetCamera(0);
    EXPECT_FLOAT_EQ(60.0f, plain.mFov[0]);
    EXPECT_FLOAT_EQ(45.0f, plain.mLook.fov[1]);
    EXPECT_FLOAT_EQ(500.0f, plain.mLook.clipPlanes[1]);
    EXPECT_TRUE(plain.mLook.clear);
    EXPECT_FLOAT_EQ(25.0f, plain.mKeys.activationRadius);
    // The square is stored beside the radius and has to follow it: 25 * 25 = 625.
    EXPECT_FLOAT_EQ(625.0f, plain.mActivationRadiusSq);
    float nearClip = 0.0f;
    float farClip = 0.0f;
    plain.GetViewClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(250.0f, farClip);

    const StaticCam& given = *fixed.GetCamera(1);
    EXPECT_EQ("GIVEN", given.GetName());
    EXPECT_FLOAT_EQ(70.0f, given.mFov[0]);
    EXPECT_FLOAT_EQ(50.0f, given.mFov[1]);
    EXPECT_FLOAT_EQ(1000.0f, given.mLook.clipPlanes[1]);
    given.GetViewClipPlanes(&nearClip, &farClip);
    EXPECT_FLOAT_EQ(1.0f, nearClip);
    EXPECT_FLOAT_EQ(750.0f, farClip);
    // The word "no" leaves clearing on; "false", in the next block, turns it off.
    EXPECT_TRUE(given.mLook.clear);
    EXPECT_FLOAT_EQ(3.0f, given.mPosition.z);
    EXPECT_FLOAT_EQ(0.2f, given.mOrientation.y);

    // Impossible values are brought into range, not kept: the angles 0 and 200 must end up between
    // 0 and 180, and a far plane of 2 behind a near plane of 5 must be moved beyond it. The checks
    // ask for the order, not for exact results.
    const StaticCam& dark = *fixed.GetCamera(2);
    EXPECT_FALSE(dark.mLook.clear);
    EXPECT_GT(dark.mFov[0], 0.0f);
    EXPECT_LT(dark.mFov[1], 180.0f);
    EXPECT_GT(dark.mLook.clipPlanes[1], dark.mLook.clipPlanes[0]);
    dark.GetViewClipPlanes(&nearClip, &farClip);
    EXPECT_GT(farClip, nearClip);
    // A near plane so far that a centimetre is below its float step.
    const StaticCam& far = *fixed.GetCamera(3);
    // Near 1e15 neighbouring floats lie 67108864 apart, so adding 0.01 to the near plane gives the
    // same number back. The far plane has to move by at least one float step to stay beyond it.
    EXPECT_GT(far.mLook.clipPlanes[1], far.mLook.clipPlanes[0]);
    // The planes for the view are worked out separately, so they are checked for the same order.
    far.GetViewClipPlanes(&nearClip, &farClip);
    EXPECT_GT(farClip, nearClip);
}

TEST_F(CameraFileTest, TheCockpitKeepsItsPivotAndTrackingCamerasTheirWiderRadius)
{
    OnboardCameraManager onboard;
    ASSERT_EQ(0, onboard.Load(Write("LocalCam=Cockpit\n{\n  PositionOffset=(1,2,3)\n}\n"
                                    "LocalCam=Roof\n{\n  PositionOffset=(1,2,3)\n}\n")
                                  .c_str()));
    // The cockpit's offset is zero although its block gives (1,2,3); the Roof camera, with the
    // same line, keeps it.
    EXPECT_TRUE(ToVector(onboard.GetPlace(ONBOARD_COCKPIT)->mKeys.positionOffset).IsZero());
    EXPECT_FLOAT_EQ(2.0f, onboard.GetListCamera(0)->mKeys.positionOffset[1]);

    TrackingCameraManager tracking;
    ASSERT_EQ(0, tracking.Load(Write("TrackingCam=Far\n{\n}\nTrackingCam=Near\n{\n  ActivationRadius=20\n}\n").c_str()));
    // A tracking camera without the key gets a radius of 100, against 25 for a static one. The
    // stored squares are 100 * 100 = 10000 here and 20 * 20 = 400 for the block that gives its
    // own.
    EXPECT_FLOAT_EQ(100.0f, tracking.GetCamera(0)->mKeys.activationRadius);
    EXPECT_FLOAT_EQ(10000.0f, tracking.GetCamera(0)->mActivationRadiusSq);
    EXPECT_FLOAT_EQ(400.0f, tracking.GetCamera(1)->mActivationRadiusSq);
}

TEST_F(CameraFileTest, PathBlocksNeedFourPointsAndKeepTwenty)
{
    std::string points;
    // Makes 21 points; one more is added by hand in the file text, which gives 22 against the
    // limit of 20.
    for (int32_t i = 0; i < 21; ++i)
        points += "    ControlPoint=(" + std::to_string(i) + ",0,0)\n";
    test::BoxProbe probe;
    TrackingCameraManager tracking;
    // The short path's points do not scan ("nan"), so it has too few; the long one has two
    // points too many.
    const std::string file =
        Write("TrackingCam=Short\n{\n  MovementPath\n  {\n    ControlPoint=(0,0,0)\n"
              "    ControlPoint=(nan,0,0)\n    ControlPoint=(1,0,0)\n    ControlPoint=(2,0,0)\n"
              "  }\n  TrackingRate=2\n}\n"
              "TrackingCam=Long\n{\n  MovementPath\n  {\n" +
              points + "    ControlPoint=(21,0,0)\n  }\n}\n");
    ::testing::internal::CaptureStderr();
    // A faulty path does not fail the load or cost the camera; both blocks are still counted
    // below.
    ASSERT_EQ(0, tracking.Load(file.c_str()));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(2, tracking.GetCount());
    const auto& shortCam = static_cast<const TrackingCam&>(*tracking.GetCamera(0));
    // Three of the four points can be read, one short of the least a path needs, so no points are
    // kept at all.
    EXPECT_EQ(0, shortCam.mPath.GetCount());
    // The key stands after the path's closing brace, so reading must go on in the camera's block
    // once the path has been dropped.
    EXPECT_FLOAT_EQ(2.0f, shortCam.mTracking.trackingRate);
    EXPECT_EQ(20, static_cast<const TrackingCam&>(*tracking.GetCamera(1)).mPath.GetCount());
    // Data errors: each path's said once with the file and the line, never a box.
    EXPECT_EQ(0u, probe.Count());
    const std::string shortPath =
        "\"" + file +
        "\", line 9: the movement path of the tracking camera \"SHORT\" has fewer than 4 "
        "control points that can be read; the path is left out.\n";
    const std::string longPath =
        "\"" + file +
        "\", line 36: a movement path holds more than 20 control points; the rest are left "
        "out.\n";
    for (const std::string& said : {shortPath, longPath})
    {
        const size_t at = printed.find(said);
        EXPECT_NE(std::string::npos, at) << said << " in " << printed;
        // Searches again from just past the first match, so a repeated report fails the test.
        EXPECT_EQ(std::string::npos, printed.find(said, at + 1)) << said << " in " << printed;
    }
}

TEST_F(CameraFileTest, ValuesThatDoNotScanAreReportedAndKeepTheirDefaults)
{
    test::BoxProbe probe;
    StaticCameraManager fixed;
    const std::string file = Write("StaticCam=Bad\n{\n  Fov=(nan,40)\n  ActivationRadius=inf\n"
                                   "  Position=(1,x,3)\n}\n");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(0, fixed.Load(file.c_str()));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const StaticCam& bad = *fixed.GetCamera(0);
    // One bad number drops the whole value: the 40 in (nan,40) could be read, yet the second angle
    // keeps its default of 45. In the same way the position stays at zero and does not become
    // (1,0,3).
    EXPECT_FLOAT_EQ(60.0f, bad.mFov[0]);
    EXPECT_FLOAT_EQ(45.0f, bad.mFov[1]);
    EXPECT_FLOAT_EQ(25.0f, bad.mKeys.activationRadius);
    EXPECT_TRUE(bad.mPosition.IsZero());
    // Data errors, one plain line each with the file and the line, never a box.
    EXPECT_EQ(0u, probe.Count());
    // The reports quote the value in upper case, as the reader holds it, and not as it was typed
    // in the file.
    for (const char* said : {"\", line 3: the value of Fov (\"(NAN,40)\") could not be read; it is ignored.\n",
                             "\", line 4: the value of ActivationRadius (\"INF\") could not be read; it is ignored.\n",
                             "\", line 5: the value of Position (\"(1,X,3)\") could not be read; it is ignored.\n"})
        EXPECT_NE(std::string::npos, printed.find(said)) << said << " in " << printed;
}

TEST_F(CameraFileTest, SavedCamerasLoadBackEqual)
{
    // Both options are set to values that can alter what a view gets, so a save that wrote the
    // view's values in place of the camera's own would show.
    gPlrFile.GRAPHIC_track_draw_distance.Set(3);
    gPlrFile.GRAPHIC_lod_multiplier_multiplier.Set(0.5f);
    OnboardCameraManager onboard;
    ASSERT_EQ(0, onboard.Load(Write("LocalCam=Nosecam\n{\n  Fov=(80,60)\n  LODMultiplier=2\n"
                                    "  ClipPlanes=(0.1,300)\n  Color=(1,2,3) Flags2=(7)\n}\n"
                                    "LocalCam=Chase\n{\n  RadiusLimits=(1,9) Radius=(4)\n  OrientationRate=(1,2,3)\n"
                                    "  OrientationOffset=(-0.3,0.1,0) Size=(0.5,0.5) Center=(0.2,0.3)\n"
                                    "  MipmapLODBias=(-0.5)\n}\n")
                                  .c_str()));
    const std::string saved = mFolder / "saved.cam";
    // With true the file is written anew; with false, used at the end of this test, the cameras
    // are added to it.
    ASSERT_EQ(0, onboard.Save(saved.c_str(), true));
    OnboardCameraManager again;
    ASSERT_EQ(0, again.Load(saved.c_str()));
    // Covers three sources: a place filled by the file, a place the file did not mention, and a
    // camera from the list.
    const LocalCam* pairs[][2] = {{onboard.GetPlace(ONBOARD_NOSECAM), again.GetPlace(ONBOARD_NOSECAM)},
                                  {onboard.GetPlace(ONBOARD_COCKPIT), again.GetPlace(ONBOARD_COCKPIT)},
                                  {onboard.GetListCamera(0), again.GetListCamera(0)}};
    for (const auto& pair : pairs)
    {
        const LocalCam& a = *pair[0];
        const LocalCam& b = *pair[1];
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_FLOAT_EQ(a.mFov[0], b.mFov[0]);
        EXPECT_FLOAT_EQ(a.mLook.clipPlanes[1], b.mLook.clipPlanes[1]);
        EXPECT_FLOAT_EQ(a.mLook.lodMultiplier, b.mLook.lodMultiplier);
        EXPECT_EQ(a.mLook.color[2], b.mLook.color[2]);
        EXPECT_EQ(a.mLook.flags2, b.mLook.flags2);
        EXPECT_EQ(a.mLook.clear, b.mLook.clear);
        EXPECT_FLOAT_EQ(a.mLook.size[0], b.mLook.size[0]);
        EXPECT_FLOAT_EQ(a.mLook.center[1], b.mLook.center[1]);
        EXPECT_FLOAT_EQ(a.mLook.mipmapLodBias, b.mLook.mipmapLodBias);
        EXPECT_FLOAT_EQ(a.mKeys.radius, b.mKeys.radius);
        EXPECT_FLOAT_EQ(a.mKeys.radiusLimits[0], b.mKeys.radiusLimits[0]);
        EXPECT_FLOAT_EQ(a.mKeys.orientationRate[2], b.mKeys.orientationRate[2]);
        EXPECT_FLOAT_EQ(a.mKeys.orientationOffset[0], b.mKeys.orientationOffset[0]);
    }
    // Comparing the pairs cannot show a value lost before the save, so these are checked against
    // the numbers in the text.
    EXPECT_FLOAT_EQ(300.0f, again.GetPlace(ONBOARD_NOSECAM)->mLook.clipPlanes[1]);
    EXPECT_FLOAT_EQ(2.0f, again.GetPlace(ONBOARD_NOSECAM)->mLook.lodMultiplier);
    // The view's multiplier is the camera's 2 times the player's 0.5, while the saved camera keeps
    // its 2.
    EXPECT_FLOAT_EQ(1.0f, again.GetPlace(ONBOARD_NOSECAM)->GetViewLodMultiplier());

    TrackingCameraManager tracking;
    ASSERT_EQ(0, tracking.Load(Write("TrackingCam=Pan\n{\n  Position=(1,2,3) Orientation=(0,1,0)\n"
                                     "  Fov=(30,20) Flags1=(1)\n  ActivationLocation=(4,5,6) ActivationRadius=(70)\n"
                                     "  TrackingRate=(2) MovementRate=(3) ShakeRate=(4) ShakeMagnitude=(5)\n"
                                     "  MovementPath\n  {\n    ControlPoint=(0,0,0)\n    ControlPoint=(1,0,0)\n"
                                     "    ControlPoint=(2,0,0)\n    ControlPoint=(3,0,1)\n  }\n}\n")
                                   .c_str()));
    // The same file held the onboard cameras a moment ago; they are replaced.
    ASSERT_EQ(0, tracking.Save(saved.c_str(), true));
    TrackingCameraManager trackingAgain;
    ASSERT_EQ(0, trackingAgain.Load(saved.c_str()));
    const auto& a = static_cast<const TrackingCam&>(*tracking.GetCamera(0));
    const auto& b = static_cast<const TrackingCam&>(*trackingAgain.GetCamera(0));
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_FLOAT_EQ(a.mPosition.z, b.mPosition.z);
    EXPECT_FLOAT_EQ(a.mKeys.orientation[1], b.mKeys.orientation[1]);
    EXPECT_FLOAT_EQ(a.mLook.fov[0], b.mLook.fov[0]);
    EXPECT_EQ(a.mLook.flags1, b.mLook.flags1);
    EXPECT_FLOAT_EQ(a.mKeys.activationLocation[2], b.mKeys.activationLocation[2]);
    EXPECT_FLOAT_EQ(a.mActivationRadiusSq, b.mActivationRadiusSq);
    EXPECT_FLOAT_EQ(a.mTracking.shakeMagnitude, b.mTracking.shakeMagnitude);
    // The path is saved with its block. Four points are the fewest it may have, so losing one
    // would drop the whole path on loading.
    ASSERT_EQ(4, b.mPath.GetCount());
    EXPECT_FLOAT_EQ(1.0f, b.mPath.GetControlPoint(3)->position.z);

    // Appending adds to what the file holds.
    ASSERT_EQ(0, tracking.Save(saved.c_str(), false));
    // Loading replaces what the manager held. It had one camera and the file now has two, so
    // adding them would give three.
    ASSERT_EQ(0, trackingAgain.Load(saved.c_str()));
    EXPECT_EQ(2, trackingAgain.GetCount());
}

TEST_F(CameraFileTest, TheSampleCameraFilesLoadWhole)
{
    // Reads the sample content in the source tree, so the counts below have to change whenever
    // those files gain or lose cameras.
    const std::string content = std::string(CHICANE_SOURCE_DIR) + "/content/";
    OnboardCameraManager onboard;
    ASSERT_EQ(0, onboard.Load((content + "UserData/defviews.cam").c_str()));
    EXPECT_EQ(3, onboard.GetListCount());
    // A place not filled by the file has an empty name, so this shows that the swingman's own
    // block was read.
    EXPECT_EQ("SWINGMAN", onboard.GetPlace(ONBOARD_SWINGMAN)->GetName());
    OnboardCameraManager pits;
    ASSERT_EQ(0, pits.Load((content + "GameData/Scripts/pitviews.cam").c_str()));
    EXPECT_EQ(2, pits.GetListCount());

    const std::string track = content + "GameData/Locations/Eastmoor/2006_Eastmoor.CAM";
    StaticCameraManager fixed;
    TrackingCameraManager tracking;
    // Both managers read the same track file, each picking out its own kind of block.
    ASSERT_EQ(0, fixed.Load(track.c_str()));
    ASSERT_EQ(0, tracking.Load(track.c_str()));
    EXPECT_EQ(3, fixed.GetCount());
    // Twelve stations round the lap and the first marshal post's camera.
    ASSERT_EQ(13, tracking.GetCount());
    // Six points lie within the 4 to 20 a path may have, so none should be dropped.
    EXPECT_EQ(6, static_cast<const TrackingCam&>(*tracking.GetCamera(0)).mPath.GetCount());
}

} // namespace
} // namespace qorv

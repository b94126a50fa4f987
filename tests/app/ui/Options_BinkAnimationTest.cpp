// The movie gizmo and its track and driver-duel variants on the recording device with the
// sample movie (64 x 48, 50 frames) in the menus' movie folder: the blank surface named by the
// rounded rectangle and shared by size with the movie's extents on it, the frames decoded
// into it in order (known pixels of frame k, across the wrap), no movie for a gizmo
// without a size, the pause after each pass, a changed caption 1 stopping the drawing, the
// track's movie opened again when the track changes, and the duel's gizmo pressed when there
// is no movie, and a movie gizmo destroyed with its movie open letting go of it.
#include "app/audio/Sound.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "app/replay/TimeTrial.h"
#include "app/ui/Options_BinkAnimation.h"
#include "app/ui/Options_BinkCurrentTrack.h"
#include "app/ui/Options_BinkPreDriverDuel.h"
#include "app/ui/Options_GizmoFactory.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_Polygon.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkVideo.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"
#include "support/ProbeGizmo.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{
namespace
{

class OptionsBinkAnimationTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        mFolder.Write("UIData/Movies/PreRace.bik",
                      test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/MovieFiles/PreRace.bik"));
        mFolder.Write("UIData/Movies/Empty.bik", "");
        Scan();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        mTrack = gPlrFile.SCENE_file.Get().c_str();
    }
    void TearDown() override
    {
        gPlrFile.SCENE_file.Set(mTrack.c_str());
        gVidMan.SetRealFrameTime(0.0);
        MenuResources::TearDown();
    }
    template <typename Gizmo> Gizmo* Add(Gizmo* gizmo, const char* movie, int32_t width = 320, int32_t height = 240)
    {
        gizmo->SetRect(100, 100 + height - 1, 100, 100 + width - 1);
        mMenus->AddGizmoToPage(gizmo, mLayer, mPage);
        gizmo->SetCaption1(movie);
        return gizmo;
    }
    static int32_t Draw(Options_Gizmo* gizmo)
    {
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        return gizmo->DrawContents(top, bottom, left, right);
    }
    // Draws until the movie's counter reaches frame, at most a second.
    static void DrawUntilFrame(Options_BinkAnimation* gizmo, int32_t frame)
    {
        for (int32_t i = 0; i < 200 && gizmo->GetVideo()->mFrame != frame; ++i)
        {
            Draw(gizmo);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Frame(float seconds)
    {
        gVidMan.SetRealFrameTime(seconds);
        mMenus->Update();
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    std::string mTrack;
};

TEST_F(OptionsBinkAnimationTest, TheMovieGetsABlankSurfaceOfTheRoundedSizeSharedBySize)
{
    auto* first = Add(dynamic_cast<Options_BinkAnimation*>(CreateGenericGizmo(nullptr, "Generic_BinkAnimation")),
                      "PreRace.bik");
    ASSERT_NE(first, nullptr);
    auto* second = Add(new Options_BinkAnimation, "PreRace.bik", 300, 200);
    first->OnPageEnter();
    second->OnPageEnter();
    EXPECT_EQ(first->GetVideoState(), VIDEO_STATE_OPENED);
    ASSERT_NE(first->GetVideo(), nullptr) << "from the movie folder when the plain name does not open";
    EXPECT_EQ(first->GetVideo(), second->GetVideo()) << "one movie shared by name";
    ASSERT_EQ(first->GetPolygonCount(), 1);
    ASSERT_EQ(second->GetPolygonCount(), 1);
    Options_SourceSurface* surface = first->GetPolygon(0)->GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_STREQ(surface->mName.c_str(), "binkASurf_512_256");
    EXPECT_EQ(second->GetPolygon(0)->GetSurface(), surface);
    // The movie's texels of the 512 x 256 texture, 64 / 512 and 48 / 256, over the rectangle's
    // own size, 320 x 240 (the second gizmo's opening wrote its own size, 300 x 200).
    first->CloseVideo();
    first->OnPageEnter();
    EXPECT_FLOAT_EQ(surface->mUExtent, 0.125f);
    EXPECT_FLOAT_EQ(surface->mVExtent, 0.1875f);
    EXPECT_EQ(surface->mWidth, 320);
    EXPECT_EQ(surface->mHeight, 240);

    // The first frame falls due at once and is drawn through the polygon.
    test::RecordingDevice::Calls().clear();
    EXPECT_EQ(Draw(first), 0);
    EXPECT_EQ(first->GetVideo()->mFrame, 1);
    EXPECT_EQ(CallsNamed("DrawBuffers").size(), 1u);

    // Leaving closes it and lets go of the polygon.
    first->OnPageLeave();
    EXPECT_EQ(first->GetVideo(), nullptr);
    EXPECT_EQ(first->GetPolygonCount(), 0);
    EXPECT_EQ(first->GetVideoState(), VIDEO_STATE_NONE);
    test::RecordingDevice::Calls().clear();
    Draw(first);
    EXPECT_TRUE(CallsNamed("DrawBuffers").empty());
}

// Where nobody sees or hears a movie (the null device, no sound system: a headless run) the
// gizmo opens none, so the movie libraries are never loaded for the menus; on a device that
// draws, the same gizmo opens its movie again.
TEST_F(OptionsBinkAnimationTest, NoMovieOpensWhereNobodySeesOrHearsIt)
{
    ASSERT_EQ(gSound.mTonk, nullptr);
    struct NullDevice
    {
        NullDevice() { gZELK->mGDev->mFlags |= ZELK_DEVICE_NULL; }
        ~NullDevice() { gZELK->mGDev->mFlags &= ~uint32_t{ZELK_DEVICE_NULL}; }
    };
    auto* gizmo = Add(new Options_BinkAnimation, "PreRace.bik");
    {
        const NullDevice headless;
        EXPECT_FALSE(VidMan::MoviesReachAnyone());
        gizmo->OnPageEnter();
        EXPECT_EQ(gizmo->GetVideo(), nullptr);
        EXPECT_EQ(gizmo->GetPolygonCount(), 0);
        gizmo->OnPageLeave();
    }
    EXPECT_TRUE(VidMan::MoviesReachAnyone());
    gizmo->OnPageEnter();
    EXPECT_NE(gizmo->GetVideo(), nullptr);
    gizmo->OnPageLeave();
}

TEST_F(OptionsBinkAnimationTest, TheSampleMoviesFramesDecodeInOrderIntoTheSurface)
{
    auto* gizmo = Add(new Options_BinkAnimation, "PreRace.bik");
    gizmo->OnPageEnter();
    ASSERT_NE(gizmo->GetVideo(), nullptr);
    zelkVideo* video = gizmo->GetVideo();
    ASSERT_EQ(video->GetFrameCount(), 50);
    zelkSurface* texture = gizmo->GetPolygon(0)->GetSurface()->GetTexture();
    ASSERT_NE(texture, nullptr);
    // The pixel at (x, y) of the surface's system copy as R, G, B.
    auto pixel = [texture](int32_t x, int32_t y)
    {
        const auto* bits = static_cast<const uint8_t*>(texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0));
        std::vector<int32_t> rgb;
        if (bits != nullptr)
        {
            const uint8_t* p = bits + (static_cast<size_t>(y) * texture->mWidth + x) * 4;
            rgb = {p[2], p[1], p[0]};
        }
        texture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
        return rgb;
    };
    // Frame k of the sample movie: its background colour in the corner, and at (34, 14) the top
    // left cell of its last digit, white for every digit but 1.
    struct Known
    {
        int32_t frame;
        std::vector<int32_t> corner;
        bool digitCellLit;
    };
    const Known firstFrames[] = {
        {1, {5, 197, 37}, false},
        {2, {10, 194, 74}, true},
        {3, {15, 191, 111}, true},
        {4, {20, 188, 20}, true},
    };
    const std::vector<int32_t> white = {255, 255, 255};
    // Draws until the next frame is decoded and checks it.
    auto decodesNext = [&](const Known& known)
    {
        const int32_t before = video->mFrame;
        for (int32_t i = 0; i < 200 && video->mFrame == before; ++i)
        {
            Draw(gizmo);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(video->mFrame, before) << "frame " << known.frame << " never fell due";
        EXPECT_EQ(pixel(0, 0), known.corner) << "frame " << known.frame;
        EXPECT_EQ(pixel(34, 14) == white, known.digitCellLit) << "frame " << known.frame;
    };
    for (const Known& known : firstFrames)
        decodesNext(known);
    EXPECT_EQ(video->mFrame, 4);
    // The decoder moved to frame 48 goes on from there across the wrap: 48, 49, 50, then 1.
    video->GoToFrame(nullptr, 48, 0, 0, 0);
    const Known aroundTheWrap[] = {
        {48, {240, 56, 112}, true},
        {49, {245, 53, 21}, true},
        {50, {250, 50, 58}, true},
        {1, {5, 197, 37}, false},
    };
    for (const Known& known : aroundTheWrap)
        decodesNext(known);
}

TEST_F(OptionsBinkAnimationTest, NoMovieOpensWithoutASizeOrFramesAndNothingIsDrawn)
{
    struct Case
    {
        const char* what;
        const char* movie;
        int32_t width, height;
    };
    const Case cases[] = {
        {"no width", "PreRace.bik", 1, 240},
        {"no height", "PreRace.bik", 320, 1},
        {"a movie without frames", "Empty.bik", 320, 240},
        {"a missing movie", "Missing.bik", 320, 240},
    };
    for (const Case& c : cases)
    {
        auto* gizmo = Add(new Options_BinkAnimation, c.movie, c.width, c.height);
        gizmo->OnPageEnter();
        EXPECT_EQ(gizmo->GetVideoState(), VIDEO_STATE_OPENED) << c.what;
        EXPECT_EQ(gizmo->GetVideo(), nullptr) << c.what;
        EXPECT_NE(gizmo->mOpenResult, 0) << c.what;
        test::RecordingDevice::Calls().clear();
        EXPECT_EQ(Draw(gizmo), 0) << c.what;
        EXPECT_TRUE(CallsNamed("DrawBuffers").empty()) << c.what;
    }
}

TEST_F(OptionsBinkAnimationTest, CaptionTwoPausesAfterEachPassAndANewCaptionOneStopsTheDrawing)
{
    auto* gizmo = Add(new Options_BinkAnimation, "PreRace.bik");
    gizmo->SetCaption2("  2.5 seconds");
    gizmo->UpdateLayout();
    EXPECT_FLOAT_EQ(gizmo->mHoldTime, 2.5f);
    gizmo->SetCaption2("");
    gizmo->UpdateLayout();
    EXPECT_FLOAT_EQ(gizmo->mHoldTime, 2.5f) << "an empty caption keeps the pause";
    gizmo->OnPageEnter();
    ASSERT_NE(gizmo->GetVideo(), nullptr);
    zelkVideo* video = gizmo->GetVideo();
    video->GoToFrame(nullptr, video->GetFrameCount() - 1, 0, 0, 0);
    DrawUntilFrame(gizmo, 0);
    ASSERT_EQ(video->mFrame, 0) << "a whole pass shown";
    EXPECT_FLOAT_EQ(gizmo->mHoldTimer, 2.5f);
    // The manager's frames count the pause down; nothing of the movie shows meanwhile.
    for (const float left : {1.5f, 0.5f})
    {
        test::RecordingDevice::Calls().clear();
        Frame(1.0f);
        EXPECT_EQ(Draw(gizmo), 0);
        EXPECT_FLOAT_EQ(gizmo->mHoldTimer, left);
        EXPECT_TRUE(CallsNamed("DrawBuffers").empty());
        EXPECT_EQ(video->mFrame, 0);
    }
    Frame(1.0f);
    DrawUntilFrame(gizmo, 1);
    EXPECT_EQ(video->mFrame, 1) << "the next pass begins";
    EXPECT_LE(gizmo->mHoldTimer, 0.0f);

    // A new caption 1 stops the drawing until the page is entered again.
    gizmo->SetCaption1("Other.bik");
    for (int32_t i = 0; i < 3; ++i)
    {
        test::RecordingDevice::Calls().clear();
        Draw(gizmo);
        EXPECT_TRUE(CallsNamed("DrawBuffers").empty());
    }
    EXPECT_EQ(video->mFrame, 1);
}

TEST_F(OptionsBinkAnimationTest, TheTrackVariantPlaysTheTracksMovieAndFollowsTheTrack)
{
    gPlrFile.SCENE_file.Set("GAMEDATA\\Locations\\Sample\\PreRace.trk");
    auto* gizmo = Add(new Options_BinkCurrentTrack, "");
    gizmo->OnPageEnter();
    EXPECT_STREQ(gizmo->GetCaptionText(), "PreRace.bik");
    EXPECT_STREQ(gizmo->mTrackFileName.c_str(), "PreRace.trk");
    EXPECT_EQ(gizmo->mHoldTime, FLT_MAX);
    ASSERT_NE(gizmo->GetVideo(), nullptr) << "taken from the movie folder";
    // The same track changes nothing.
    zelkVideo* video = gizmo->GetVideo();
    gizmo->Update();
    EXPECT_EQ(gizmo->GetVideo(), video);
    // It stops on the picture before its last.
    video->GoToFrame(nullptr, video->GetFrameCount() - 3, 0, 0, 0);
    DrawUntilFrame(gizmo, video->GetFrameCount() - 1);
    EXPECT_EQ(gizmo->mHoldTimer, FLT_MAX);

    // Another track: its movie is opened (here missing, so none).
    gPlrFile.SCENE_file.Set("Tracks\\Oval.trk");
    gizmo->Update();
    EXPECT_STREQ(gizmo->GetCaptionText(), "Oval.bik");
    EXPECT_EQ(gizmo->GetVideo(), nullptr);
    EXPECT_EQ(gizmo->GetVideoState(), VIDEO_STATE_OPENED);
    gizmo->OnPageLeave();
    EXPECT_EQ(gizmo->mHoldTime, 0.0f);

    // No track file empties the name.
    gPlrFile.SCENE_file.Set("");
    gizmo->UpdateLayout();
    EXPECT_STREQ(gizmo->GetCaptionText(), "");
}

TEST_F(OptionsBinkAnimationTest, AMovieGizmoDestroyedWithItsMovieOpenLetsGoOfIt)
{
    gPlrFile.SCENE_file.Set("GAMEDATA\\Locations\\Sample\\PreRace.trk");
    auto* kept = Add(new Options_BinkAnimation, "PreRace.bik");
    kept->OnPageEnter();
    zelkVideo* video = kept->GetVideo();
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->mRefCount, 1);
    {
        // The current track's movie, the same file, on no page: freed as a page's gizmos are.
        auto track = std::make_unique<Options_BinkCurrentTrack>();
        track->mParentOptionsScreens = mMenus.get();
        track->SetRect(100, 339, 100, 419);
        track->OnPageEnter();
        ASSERT_EQ(track->GetVideo(), video);
        EXPECT_EQ(video->mRefCount, 2);
    }
    EXPECT_EQ(video->mRefCount, 1) << "the destroyed gizmo's hold released";
    EXPECT_EQ(kept->GetVideo(), video);
    EXPECT_EQ(Draw(kept), 0) << "the other gizmo still plays it";
}

TEST_F(OptionsBinkAnimationTest, TheDuelVariantPressesItsGizmoWhenThereIsNoMovie)
{
    std::vector<std::string> log;
    auto* target = new test::ProbeGizmo("NEXT", &log);
    mMenus->AddGizmoToPage(target, mLayer, mPage);
    auto* gizmo = Add(new Options_BinkPreDriverDuel, "Missing.bik");
    gizmo->SetCaption3("NEXT");
    gizmo->OnPageEnter();
    EXPECT_EQ(gizmo->GetVideo(), nullptr);
    EXPECT_EQ(gizmo->CheckSource(), -1);
    EXPECT_EQ(target->Count("OnClick"), 1);

    // With a movie it waits for the picture before its last.
    gizmo->OnPageLeave();
    gizmo->SetCaption1("PreRace.bik");
    gizmo->OnPageEnter();
    ASSERT_NE(gizmo->GetVideo(), nullptr);
    EXPECT_EQ(gizmo->CheckSource(), 0);
    EXPECT_EQ(target->Count("OnClick"), 1);
    gizmo->GetVideo()->GoToFrame(nullptr, gizmo->GetVideo()->GetFrameCount() - 2, 0, 0, 0);
    DrawUntilFrame(gizmo, gizmo->GetVideo()->GetFrameCount() - 1);
    EXPECT_EQ(gizmo->CheckSource(), -1);
    EXPECT_EQ(target->Count("OnClick"), 2);
}

TEST_F(OptionsBinkAnimationTest, TheDuelVariantNamesItsMovieAfterTheTracksRecord)
{
    const std::string description = gPlrFile.SCENE_desc.Get().c_str();
    std::string track = "Eastmoor.trk";
    gSceneList.Clear();
    gSceneList.AddScene(track.data());
    gSceneList.SetCurrent(0);
    gPlrFile.SCENE_desc.Set("Eastmoor Park");
    struct Case
    {
        const char* caption2;
        bool recorded;
        const char* movie;
    };
    const Case cases[] = {
        // Without a record the name stays as the menu file gave it.
        {"Duel_", false, "Missing.bik"},
        {"Duel_", true, "Duel_Eastmoor_Park.bik"},
        // A doubled percent sign is one; anything else of the text stays as it is.
        {"100%% %s ", true, "100%_%s_Eastmoor_Park.bik"},
        {"", true, "Eastmoor_Park.bik"},
    };
    for (const Case& c : cases)
    {
        gReplayAux.mRecords.Clear();
        if (c.recorded)
        {
            // An entry is kept by its name once asked for, its file there or not.
            gReplayAux.mRecords.Load("Eastmoor Park");
        }
        auto* gizmo = Add(new Options_BinkPreDriverDuel, "Missing.bik");
        gizmo->SetCaption2(c.caption2);
        gizmo->UpdateLayout();
        EXPECT_STREQ(gizmo->GetCaptionText(), c.movie) << c.caption2 << " " << c.recorded;
    }
    // A record's name past 255 characters in all is cut there.
    gReplayAux.mRecords.Clear();
    const std::string longName(300, 'x');
    gPlrFile.SCENE_desc.Set(longName.c_str());
    gReplayAux.mRecords.Load(longName.c_str());
    auto* gizmo = Add(new Options_BinkPreDriverDuel, "Missing.bik");
    gizmo->UpdateLayout();
    EXPECT_EQ(std::string(gizmo->GetCaptionText()), std::string(255, 'x'));
    gReplayAux.mRecords.Clear();
    gSceneList.Clear();
    gPlrFile.SCENE_desc.Set(description.c_str());
}

} // namespace
} // namespace qorv

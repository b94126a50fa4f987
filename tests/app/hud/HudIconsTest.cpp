// The HUD's icons on the recording device with the sample fonts and icon images: which cars get
// name tags and what they say, the grid icon's size by distance and its captions, the network
// icon's rules and its pulse, and the colour blends.
#include "app/hud/HudIcons.h"

#include "app/camera/ScreenFade.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/HudDrawList.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/render/Sprite2D.h"
#include "app/support/CameraFixture.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/graphics/FontImages.h"
#include "support/TestImages.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkView.h"
#include "support/CurrentFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Six cars (the player's in slot 0) in front of a camera at the origin looking along +z; every
// other race slot is emptied for the test and given back after it.
class HudIconsTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        for (int32_t i = 0; i < kMaxRaceVehicles; ++i)
        {
            mControls[i] = gSlots[i].mVehicle.mControl;
            mFlags[i] = gSlots[i].mSlotFlags;
            if (i >= 6)
                gSlots[i].mVehicle.mControl = CONTROL_NONE;
        }
        for (int32_t i = 0; i < 6; ++i)
        {
            Slot& slot = gSlots[i];
            slot.SetSlotID(i);
            slot.mVehicle.mControl = i == 0 ? CONTROL_PLAYER : CONTROL_AI;
            slot.mSlotFlags |= SLOTFLAG_ACTIVE;
            slot.mScore.mPlace = i + 1;
            slot.mCurrentDriver = 0;
            std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "Driver %d", i);
            Place(i, 0.0f, 10.0f * static_cast<float>(i + 1));
        }
        gVidMan.SetScreenSize(1024, 768);
        Device().mBackBufferWidth = 1024;
        Device().mBackBufferHeight = 768;
        std::filesystem::create_directories(mFolder.Path() + "/UIData");
        for (const char* folder : {"Fonts", "Hud"})
            std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/UIData/" + folder,
                                  mFolder.Path() + "/UIData/" + folder, std::filesystem::copy_options::recursive);
        mCurrent = std::make_unique<test::CurrentFolder>(mFolder.Path());
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        gOnScreen.Init();
        gZELK->mGDev->BeginScene();
        LookAlongZ();
        gOnScreen.mNameTagsOn = true;
        gHudDrawList.mItems.clear();
        gHudDrawList.mRecording = true;
    }
    void TearDown() override
    {
        gHudDrawList.mRecording = false;
        gHudDrawList.mItems.clear();
        gZELK->mGDev->EndScene();
        gOnScreen.Post();
        gOnScreen.mNameTagsOn = false;
        gMessageCenter.Clear();
        gScreenFade.Reset();
        ResetNetwork();
        gGameState.mSession = mSession;
        gSimClock.mTime = 0.0;
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        for (int32_t i = 0; i < kMaxRaceVehicles; ++i)
        {
            gSlots[i].mVehicle.mControl = mControls[i];
            gSlots[i].mSlotFlags = mFlags[i];
            gSlots[i].mInstructor = 0;
        }
        mCurrent.reset();
        zelkFileLocator::Reset();
        CameraFixture::TearDown();
    }
    static void ResetNetwork()
    {
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        MarkReady(0);
        gNetComm.mSessionDedicated = false;
        gNetComm.Impl().mNextTrackPending = false;
        gNetComm.Impl().mSyncTimer = 0.0f;
        gNetComm.Impl().mSinceLastMessage = 0.0f;
        gNetComm.Impl().mStats.Reset(true);
    }
    // The first count players of the table are ready.
    static void MarkReady(int32_t count)
    {
        NetCommImpl& impl = gNetComm.Impl();
        impl.mNumPlayers = count;
        for (int32_t i = 0; i < NetCommImpl::kMaxPlayers; ++i)
            impl.mPlayers[i].SetFlags(i < count ? NetPlayer::kFlagReady : 0);
    }
    // Node 7 drives slot 1 and was last heard of with an event `late` seconds old.
    static void HearSlotOneLate(float late)
    {
        NetCommImpl& impl = gNetComm.Impl();
        impl.mNumPlayers = 1;
        impl.mNodeIDToIndexMap[7] = 0;
        impl.mSlotNodes[1] = 7;
        impl.mStats.Reset(true);
        impl.mStats.Update(0.6f);
        Event event;
        event.mNode = 7;
        event.mTime = 10.0f - late;
        impl.mStats.OnMessageReceived(event, 10.0f);
    }
    static void Place(int32_t slotID, float x, float z) { gSlots[slotID].mVehicle.mPosition = {x, -2.05f, z}; }
    static void LookAlongZ()
    {
        zelkView* view = gCamMan.GetActiveView();
        ASSERT_NE(view, nullptr);
        view->SetViewport(0.0f, 0.0f, 1024.0f, 768.0f, 0);
        view->SetAxes({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
    }
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const HudDrawItem& item : gHudDrawList.mItems)
            texts.push_back(item.mText);
        return texts;
    }

    std::unique_ptr<test::CurrentFolder> mCurrent;
    int32_t mControls[kMaxRaceVehicles] = {};
    uint32_t mFlags[kMaxRaceVehicles] = {};
    int32_t mSession = gGameState.mSession;
    int32_t mMode = gPlrFile.GAMEOPT_settings_type.Get();
};

TEST_F(HudIconsTest, TheIconsLoadFromTheirImages)
{
    for (int32_t i = 0; i < MAP_MAXIMUM; ++i)
        EXPECT_NE(GetMap(i), nullptr) << i;
    for (int32_t i = 0; i < WORLD_MAP_MAXIMUM; ++i)
        EXPECT_NE(GetWorldMap(i), nullptr) << i;
    EXPECT_EQ(GetWorldMap(0)->GetWidth(), 64);
    ReleaseSharedMaps();
    EXPECT_EQ(GetMap(0), nullptr);
}

// Five cars in view: the three nearest get tags, nearest first; with a large font the running y
// passes a third of the height sooner and fewer tags show.
TEST_F(HudIconsTest, OnlyTheThreeNearestCarsGetTags)
{
    gGameState.mSession = GSESS_PRACTICE1;
    DrawNameTags();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Driver 1", "Driver 2", "Driver 3"}));

    // A tall font: each tag takes 70 pixels or so, and from under the full bars only two fit
    // above a third of the height.
    gOnScreen.Post();
    const zelkImage tall = test::MakeFontImage(ZELK_FORMAT_A8R8G8B8, 10, 120, 16, 6, [](int32_t) { return 8; });
    mFolder.Write("UIData/Fonts/TvSans_30px.TGA", test::ImageBytes(ZelkWriteTGA(tall, false)));
    gOnScreen.Init();
    LookAlongZ();
    gOnScreen.mNameTagsOn = true;
    gScreenFade.FadeUp(0.0f);
    gScreenFade.Step(0.0f);
    gHudDrawList.mItems.clear();
    DrawNameTags();
    EXPECT_GE(Texts().size(), 1u);
    EXPECT_LT(Texts().size(), 3u);
}

// No tag for the player's car, a car nearer than 3 m, a car outside the band or beyond reach;
// the tracking and TV cameras reach 350 m, the others 175 m.
TEST_F(HudIconsTest, TagsKeepToTheBandAndTheReach)
{
    gGameState.mSession = GSESS_PRACTICE1;
    Place(0, 0.0f, 5.0f);      // the player
    Place(1, 0.0f, 2.5f);      // too near
    Place(2, 0.0f, 200.0f);    // beyond 175 m
    Place(3, 400.0f, 10.0f);   // far off to the side: outside the margin
    Place(4, 0.0f, -20.0f);    // behind
    Place(5, 0.0f, 100.0f);
    DrawNameTags();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Driver 5"}));

    gCamMan.SelectCamera(VCAM_TRACKING, 0);
    LookAlongZ();
    ASSERT_EQ(gCamMan.UpdateActiveCamType(), VCAM_TRACKING);
    gHudDrawList.mItems.clear();
    DrawNameTags();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Driver 5", "Driver 2"}));

    // The control toggles the tags off.
    gHWInput.SetControl(CF_DRIVER_NAMETAGS, 1);
    gHudDrawList.mItems.clear();
    DrawNameTags();
    gHWInput.SetControl(CF_DRIVER_NAMETAGS, 0);
    EXPECT_FALSE(gOnScreen.mNameTagsOn);
    EXPECT_TRUE(Texts().empty());
}

// What a tag says: the place in a race, "Instructor" in the school, a remote car's ping; a
// name from another machine is shown as it is, cut to 127 characters.
TEST_F(HudIconsTest, TagsSayNamePlaceInstructorAndPing)
{
    for (int32_t i = 2; i < 6; ++i)
        gSlots[i].mVehicle.mControl = CONTROL_NONE;
    gGameState.mSession = GSESS_RACE1;
    DrawNameTags();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Driver 1 (2)"}));

    gPlrFile.GAMEOPT_settings_type.Set(9);
    gSlots[1].mInstructor = 1;
    gHudDrawList.mItems.clear();
    DrawNameTags();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Instructor"}));
    gSlots[1].mInstructor = 0;
    gPlrFile.GAMEOPT_settings_type.Set(5);

    gGameState.mSession = GSESS_PRACTICE1;
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    gSlots[1].mVehicle.mControl = CONTROL_REMOTE;
    HearSlotOneLate(0.0456f);
    const std::string peer = std::string(60, 'x') + "%s%n%d" + std::string(100, 'y');
    std::snprintf(gSlots[1].mDriverInfo[0].mName, sizeof gSlots[1].mDriverInfo[0].mName, "%s", peer.c_str());
    gHudDrawList.mItems.clear();
    DrawNameTags();
    ASSERT_EQ(Texts().size(), 1u);
    const std::string shown = Texts()[0];
    EXPECT_EQ(shown, peer.substr(0, 63) + " [46 ms]");

    gNetComm.Impl().mStats.Reset(true);
    gHudDrawList.mItems.clear();
    DrawNameTags();
    EXPECT_EQ(Texts(), (std::vector<std::string>{peer.substr(0, 63)}));
}

// The arrow keeps its size at 20 m from the camera and halves at 40 m: the caption above it
// moves down by half the icon's height; the signs say "STOP" and "REVERSE".
TEST_F(HudIconsTest, TheGridIconShrinksWithDistanceAndSaysWhatItIs)
{
    DrawGridIcon(0, 500, 400, 20.0f, 12.34f);
    DrawGridIcon(0, 500, 400, 40.0f, 12.34f);
    DrawGridIcon(1, 500, 400, 5.0f, 0.0f);
    DrawGridIcon(2, 500, 400, 5.0f, 0.0f);
    const std::vector<HudDrawItem>& items = gHudDrawList.mItems;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].mText, "12.3");
    EXPECT_EQ(items[0].mColour, 0xFFFEA500u);
    EXPECT_EQ(items[1].mY - items[0].mY, 32);
    EXPECT_EQ(items[2].mText, "STOP");
    EXPECT_EQ(items[3].mText, "REVERSE");
    EXPECT_EQ(GetWorldMap(0)->GetWidth(), 64); // the size is given back

    // The guide's icon lives for one frame.
    gOnScreen.SetGridGuideState(0);
    DrawGridGuide();
    EXPECT_EQ(gOnScreen.GetGridGuideState(), -1);
}

TEST_F(HudIconsTest, TheNetworkIconFollowsTheSessionsState)
{
    struct Case
    {
        int32_t mode;
        int32_t marked;
        bool dedicated;
        bool nextTrack;
        float nextSession;
        float silence;
        int32_t icon;
    };
    const Case cases[] = {
        {NETCOMM_MODE_NONE, 3, false, true, 0.0f, 30.0f, -1},     // no network game
        {NETCOMM_MODE_SERVER, 1, false, true, 0.0f, 30.0f, -1},  // a host alone
        {NETCOMM_MODE_SERVER, 2, false, false, 0.0f, 30.0f, 1},  // late after 20 s
        {NETCOMM_MODE_SERVER, 2, false, false, 0.0f, 10.0f, -1}, // not yet late
        {NETCOMM_MODE_CLIENT, 0, false, false, 0.0f, 1.5f, 1},    // a client is late after 1.25 s
        {NETCOMM_MODE_CLIENT, 0, false, false, 3.0f, 1.5f, 3},    // the next session's countdown
        {NETCOMM_MODE_CLIENT, 2, true, false, 0.0f, 30.0f, -1},   // dedicated with two marked
        {NETCOMM_MODE_CLIENT, 2, true, true, 0.0f, 30.0f, 2},     // ... but the next track shows
        {NETCOMM_MODE_CLIENT, 3, true, false, 0.0f, 30.0f, 1},
    };
    for (const Case& c : cases)
    {
        ResetNetwork();
        gNetComm.SetMode(c.mode);
        MarkReady(c.marked);
        gNetComm.mSessionDedicated = c.dedicated;
        gNetComm.Impl().mNextTrackPending = c.nextTrack;
        gNetComm.Impl().mSyncTimer = c.nextSession;
        gNetComm.Impl().mSinceLastMessage = c.silence;
        EXPECT_EQ(DrawNetworkIcon(), c.icon) << c.mode << " " << c.marked << " " << c.silence;
    }
    Sprite2D* icon = GetMap(1);
    EXPECT_EQ(icon->GetWidth(), 96);
    EXPECT_EQ(icon->GetX(), 1024 - 96 - 4);
    EXPECT_EQ(icon->GetY(), 384 - 48);
    gGameState.mMenuMode = true;
    EXPECT_EQ(DrawNetworkIcon(), -1);
    gGameState.mMenuMode = false;
}

// The network icon's alpha rises from 0x08 to 0xFF and back once a second.
TEST(HudIconColourTest, BlendsAndPulses)
{
    EXPECT_EQ(BlendColour(0x08FFFFFF, 0xFFFFFFFF, 0.5f), 0x83FFFFFFu);
    EXPECT_EQ(BlendColour(0x00000000, 0xFF804020, -1.0f), 0x00000000u);
    EXPECT_EQ(BlendColour(0x00000000, 0xFF804020, 7.0f), 0xFF804020u);
    const struct
    {
        double clock;
        uint32_t colour;
    } pulse[] = {{10.0, 0x08FFFFFF}, {10.25, 0x83FFFFFF}, {10.5, 0xFFFFFFFF}, {10.75, 0x83FFFFFF}, {11.0, 0x08FFFFFF}};
    for (const auto& p : pulse)
    {
        gSimClock.mTime = p.clock;
        EXPECT_EQ(PulseColour(0x08FFFFFF, 0xFFFFFFFF, 0.0f), p.colour) << p.clock;
    }
    gSimClock.mTime = 0.0;
}

} // namespace
} // namespace qorv

// The player's race-result picture: the picture by place and points (the place tests before the
// last-place test, no points the last-place picture, a place from 11 on none), the five images
// named after the track file loaded once per track into the frame, and a missing image said in
// the trace with the rest not loaded.
#include "app/ui/APP_PictureRaceResults.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/LifeCycleTrace.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

TEST(RaceResultPictureIndex, ByPlaceAndPointsAmongTheCars)
{
    struct Case
    {
        int32_t place, points, vehicles, index;
    };
    const Case cases[] = {
        {1, 10, 3, RESULT_PICTURE_FIRST},   {2, 8, 3, RESULT_PICTURE_SECOND},
        {3, 6, 3, RESULT_PICTURE_THIRD},    {1, 0, 3, RESULT_PICTURE_LAST},
        {7, 1, 7, RESULT_PICTURE_LAST},     {10, 1, 20, RESULT_PICTURE_TOP_TEN},
        {11, 1, 20, RESULT_PICTURE_NONE},   {11, 1, 11, RESULT_PICTURE_LAST},
        {4, 2, 20, RESULT_PICTURE_TOP_TEN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceResultPictureIndex(c.place, c.points, c.vehicles), c.index)
            << "place " << c.place << " of " << c.vehicles << " with " << c.points << " points";
}

class AppPictureRaceResultsTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        for (const char* ending : {"_1stplace", "_2ndplace", "_3rdplace", "_lastplace", "_topten"})
            Write(std::string("Tracks/Oval") + ending + ".tga",
                  ZelkWriteTGA(test::MakePlainImage(32, 16, 0xFF00FF00), false));
        Write("T_1stplace.tga", ZelkWriteTGA(test::MakePlainImage(8, 8, 0xFF00FF00), false));
        Write("Tracks/Short_1stplace.tga", ZelkWriteTGA(test::MakePlainImage(32, 16, 0xFF00FF00), false));
        Write("Tracks/Short_2ndplace.tga", ZelkWriteTGA(test::MakePlainImage(32, 16, 0xFF00FF00), false));
        Scan();
        mFrame = new Options_Frame(mMenus.get());
        mFrame->SetName("RESULTS");
        mMenus->GetFrames().Append(mFrame);
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        mGizmo = new APP_PictureRaceResults;
        mGizmo->SetRect(100, 200, 100, 200);
        mMenus->AddGizmoToPage(mGizmo, mLayer, mPage);
        mGizmo->AttachFrame(mFrame);
        mTrack = gPlrFile.SCENE_file.Get().c_str();
        mSession = gGameState.mSession;
        mVehicles = gNumVehicles;
        mPlace = gSlots[0].mScore.mPlace;
        mPoints[0] = gSlots[0].mScore.mRacePoints[0];
        mPoints[1] = gSlots[0].mScore.mRacePoints[1];
        gDynMan.SetPlayerSlot(0);
        gPlrFile.SCENE_file.Set("Tracks\\Oval.trk");
        gGameState.mSession = 6;
        gNumVehicles = 3;
    }
    void TearDown() override
    {
        gPlrFile.SCENE_file.Set(mTrack.c_str());
        gGameState.mSession = mSession;
        gNumVehicles = mVehicles;
        Result(mPlace, mPoints[0], mPoints[1]);
        MenuResources::TearDown();
    }
    void Result(int32_t place, float firstRace, float secondRace)
    {
        gSlots[0].mScore.mPlace = place;
        gSlots[0].mScore.mRacePoints[0] = firstRace;
        gSlots[0].mScore.mRacePoints[1] = secondRace;
    }

    Options_Frame* mFrame = nullptr;
    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    APP_PictureRaceResults* mGizmo = nullptr;
    std::string mTrack;
    int32_t mSession = 0;
    int32_t mVehicles = 0;
    int32_t mPlace = 0;
    float mPoints[2] = {};
};

TEST_F(AppPictureRaceResultsTest, TheTracksFivePicturesAreLoadedOnceAndThePlaceChoosesTheState)
{
    EXPECT_EQ(mGizmo->GetState(), -1);
    Result(3, 6.0f, 0.0f);
    mGizmo->OnPageEnter();
    ASSERT_EQ(mFrame->GetElementCount(), 5);
    EXPECT_TRUE(mFrame->GetElement(0)->mSurface->HasName("Tracks\\Oval_1stplace.tga"));
    EXPECT_TRUE(mFrame->GetElement(4)->mSurface->HasName("Tracks\\Oval_topten.tga"));
    EXPECT_EQ(mGizmo->GetState(), RESULT_PICTURE_THIRD) << "third of three is the third place";
    EXPECT_STREQ(mGizmo->mLoadedTrackFile.c_str(), "Tracks\\Oval.trk");

    // The next updates load nothing: the frame keeps the same pictures.
    const Options_PictureFrames* first = mFrame->GetElement(0);
    gPlrFile.SCENE_file.Set("TRACKS\\oval.TRK");
    mGizmo->Update();
    EXPECT_EQ(mFrame->GetElement(0), first);

    // The second race's points count from session 8 on; the state timer runs on.
    gGameState.mSession = 8;
    Result(1, 10.0f, 0.0f);
    mGizmo->mStateTime = 0.25f;
    mGizmo->Update();
    EXPECT_EQ(mGizmo->GetState(), RESULT_PICTURE_LAST) << "no points in the second race";
    EXPECT_EQ(mGizmo->mStateTime, 0.25f);
    gGameState.mSession = 7;
    mGizmo->Update();
    EXPECT_EQ(mGizmo->GetState(), RESULT_PICTURE_FIRST);
    gNumVehicles = 20;
    Result(11, 1.0f, 1.0f);
    mGizmo->Update();
    EXPECT_EQ(mGizmo->GetState(), RESULT_PICTURE_NONE);
    EXPECT_EQ(mGizmo->OnClick(), 0);
}

TEST_F(AppPictureRaceResultsTest, AMissingImageIsSaidAndTheRestAreNotLoaded)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    test::TraceCapture::Take();
    gPlrFile.SCENE_file.Set("Tracks\\Short.trk");
    Result(2, 8.0f, 0.0f);
    mGizmo->Update();
    EXPECT_EQ(mFrame->GetElementCount(), 2);
    EXPECT_EQ(mGizmo->GetState(), RESULT_PICTURE_SECOND);
    const std::string trace = test::TraceCapture::Take();
    EXPECT_EQ(test::Occurrences(trace, "No results image found! Tracks\\Short_3rdplace.tga"), 1) << trace;
    EXPECT_EQ(test::Occurrences(trace, "Short_lastplace"), 0) << "the rest are not loaded";
    // Not tried again for the same track.
    mGizmo->Update();
    EXPECT_EQ(test::Occurrences(test::TraceCapture::Take(), "No results image found!"), 0);

    // A track file with no name before its extension has no pictures; one shorter than an
    // extension is cut at its last ".".
    gPlrFile.SCENE_file.Set(".trk");
    mGizmo->Update();
    EXPECT_EQ(mFrame->GetElementCount(), 0);
    gPlrFile.SCENE_file.Set("T.x");
    mGizmo->Update();
    ASSERT_GE(mFrame->GetElementCount(), 1);
    EXPECT_TRUE(mFrame->GetElement(0)->mSurface->HasName("T_1stplace.tga"));
}

// The results pages show over the race just run, whose session may still be running: a missing
// picture or frame is then not traced (a trace during the session is an assertion), and is said
// once the session is over.
TEST_F(AppPictureRaceResultsTest, NothingIsTracedWhileTheSessionRuns)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    test::TraceCapture::Take();
    const int32_t state = gGameState.GetState();
    gGameState.SetState(GSTATE_DYN);
    gPlrFile.SCENE_file.Set("Tracks\\Short.trk");
    Result(2, 8.0f, 0.0f);
    mGizmo->Update();
    EXPECT_EQ(mGizmo->GetState(), RESULT_PICTURE_SECOND);
    auto* frameless = new APP_PictureRaceResults;
    frameless->SetName("FRAMELESS");
    mMenus->AddGizmoToPage(frameless, mLayer, mPage);
    frameless->Update();
    gGameState.SetState(state);
    EXPECT_EQ(test::TraceCapture::Take(), "");
    frameless->Update();
    frameless->Update();
    EXPECT_EQ(test::Occurrences(test::TraceCapture::Take(), "FRAMELESS has no frame"), 1);
}

} // namespace
} // namespace qorv

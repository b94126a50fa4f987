// The lock gizmos over an open and a locked scene: the multiplayer track button disabled while
// the current track is locked, the lock notice rebuilt only when the current scene changes and
// empty for an open track, and the opened tracks listed by venue name (an empty row for a
// scene without one).
#include "app/ui/pages/TrackLocks.h"

#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/support/DataFolderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class TrackLocksTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        gSceneList.Clear();
        AddScene("Open", "VenueName = Open Park\n");
        AddScene("Closed", "UnlockPoints = 10.5\n");
        mCredits = gPlrFile.mCareerResults.mCredits;
        gPlrFile.mCareerResults.mCredits = 10.0f;
        gSceneList.SetCurrent(0);
    }
    void TearDown() override
    {
        gPlrFile.mCareerResults.mCredits = mCredits;
        gPlrFile.mCareerResults.mUnlockedTracks.Clear();
        gSceneList.Clear();
        DataFolderFixture::TearDown();
    }

    float mCredits = 0.0f;
};

TEST_F(TrackLocksTest, TheMultiplayerButtonAndTheNoticeFollowTheCurrentTracksLock)
{
    Options_MPTrackLockedButton button;
    Options_ToUnlockTrackText notice;
    button.OnUpdate();
    notice.Update();
    EXPECT_FALSE(button.IsDisabled());
    EXPECT_EQ(notice.GetCount(), 0) << "an open track shows nothing";

    gSceneList.SetCurrent(1);
    button.OnUpdate();
    notice.Update();
    EXPECT_TRUE(button.IsDisabled()) << "10 points are short of 10.5";
    ASSERT_EQ(notice.GetCount(), 1);
    EXPECT_STREQ(notice.GetItemText(0), "LOCKED");
    // The same scene next frame: no rebuild, so the rows stay as they are.
    notice.AddItem("kept");
    notice.Update();
    EXPECT_EQ(notice.GetCount(), 2);

    gPlrFile.mCareerResults.mCredits = 10.5f;
    button.OnUpdate();
    EXPECT_FALSE(button.IsDisabled());
}

TEST_F(TrackLocksTest, TheOpenedTracksAreListedByVenueName)
{
    for (const char* name : {"Open", "Closed"})
        gPlrFile.mCareerResults.mUnlockedTracks.Append(new String(name), true);
    Options_UnlockedTracksText list;
    list.AddItem("old");
    list.OnPageEnter();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.GetItemText(0), "Open Park");
    EXPECT_STREQ(list.GetItemText(1), "");
}

} // namespace
} // namespace qorv

// The sample circuit's track-side figures in a headless session on the null device: its objects
// file places the spectators and the marshal posts, each on its skinned mesh, the posts join race
// control's list, and a yellow race control gives a post makes its marshal wave.
#include "app/support/SampleRace.h"

#include "app/animation/AnimationLoader.h"
#include "app/animation/FlagMarshal.h"
#include "app/effects/Spectator.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/Event.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The picture a marshal's flag shows: the frame cursor of its flag's section; -1 without one.
int32_t FlagSectionFrame(const zelkInstance& instance)
{
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
        for (const std::unique_ptr<zelkMeshSection>& section : instance.GetMesh(m)->GetSections())
            if (section->material != nullptr && std::string(section->material->GetName()) == "MARSHALFLAG")
                return section->frameCursor;
    return -1;
}

TEST(AnimationSessionTest, TheSampleCircuitsMarshalsStandAtTheirPostsAndTheOneGivenAYellowWavesIt)
{
    test::TempDir dir;
    test::SampleRace race;
    race.mProfileOptions = []
    {
        gPlrFile.GRAPHIC_track_animations.Set(1);
        gPlrFile.GRAPHIC_track_detail.Set(1);
    };
    ASSERT_TRUE(race.Start(dir / "game", 2)) << race.Error();
    std::vector<FlagMarshal*> marshals;
    int32_t spectators = 0;
    for (int32_t i = 0; i < gAnimMan.NumObjects(); ++i)
    {
        AnimationObject* object = gAnimMan.GetObject(i);
        ASSERT_NE(nullptr, object->mActor);
        // Every figure drives its mesh from its actor's skinned mesh.
        EXPECT_GT(object->mActor->GetNumConnections(), 0) << i;
        if (auto* marshal = dynamic_cast<FlagMarshal*>(object))
            marshals.push_back(marshal);
        else if (dynamic_cast<Spectator*>(object) != nullptr)
            ++spectators;
    }
    EXPECT_EQ(6, spectators);
    ASSERT_EQ(6u, marshals.size());
    ASSERT_EQ(6, gSteward.NumFlagStations());
    int32_t left = 0;
    for (int32_t i = 0; i < gSteward.NumFlagStations(); ++i)
    {
        FlagMarshal* post = gSteward.GetFlagMarshal(i);
        EXPECT_NE(marshals.end(), std::find(marshals.begin(), marshals.end(), post));
        EXPECT_EQ(&post->mIdle, post->GetState());
        ASSERT_NE(nullptr, post->mIdle.mMotion);
        EXPECT_EQ("FLAGMARSHAL_IDLE.FXM", post->mIdle.mMotion->mName);
        left += post->IsLeftOfTrack() ? 1 : 0;
        if (i > 0)
        {
            EXPECT_GT(post->GetTrackDistance(), gSteward.GetFlagMarshal(i - 1)->GetTrackDistance());
        }
    }
    // The posts stand on both sides of the track.
    EXPECT_EQ(3, left);

    // Race control's flags as its broadcast gives them: a yellow at the third post.
    const int32_t yellow = 2;
    FlagMarshal* post = gSteward.GetFlagMarshal(yellow);
    Event stations;
    stations.Set(ECLASS_SYS, ETYPE_NEWSTATIONS, 2, kNoEventOwner, 0.0f, ESEND_NORMAL);
    const int32_t entry = yellow * 64 + POST_FLAG_YELLOW;
    stations.mPayload[0] = static_cast<uint8_t>(entry & 0xff);
    stations.mPayload[1] = static_cast<uint8_t>(entry >> 8);
    gSteward.ApplyStationsEvent(stations);
    gAnimMan.Update(1.0 / 40.0, false);
    EXPECT_EQ(POST_FLAG_YELLOW, post->GetFlag());
    EXPECT_EQ(&post->mFlagState, post->GetState());
    EXPECT_EQ(2, post->mInstance->GetTextureFrame());
    // The marshal's flags hold a picture for each flag a post shows: the yellow is the one
    // drawn now.
    EXPECT_EQ(7, post->mInstance->GetTextureFrameCount(nullptr, 0));
    EXPECT_EQ(2, FlagSectionFrame(*post->mInstance));
    EXPECT_EQ(0, FlagSectionFrame(*gSteward.GetFlagMarshal(0)->mInstance))
        << "an idle post's flag is as loaded";
    ASSERT_NE(nullptr, post->mFlagState.mMotion);
    EXPECT_EQ(post->IsLeftOfTrack() ? "FLAGMARSHAL_WAVE_LEFT.FXM" : "FLAGMARSHAL_WAVE_RIGHT.FXM",
              post->mFlagState.mMotion->mName);
    // The other posts stay idle.
    EXPECT_EQ(&gSteward.GetFlagMarshal(0)->mIdle, gSteward.GetFlagMarshal(0)->GetState());
    race.Stop();
}

} // namespace
} // namespace qorv

// The camera helicopter: its flight depends on the session time and its phase alone, wraps
// past the flight's length, and takes a new phase at each restart.
#include "app/race/Helicopter.h"

#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkKeyframe.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

using qorv::Helicopter;

// A helicopter over a mesh whose node 0 moves 10 m along x each second of a 4 s flight.
class HelicopterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mMesh = mInstance.AddMesh(std::make_unique<zelkMesh>());
        mMesh->SetInstance(&mInstance);
        mMesh->mNodes.assign(ZELK_MESH_NODE_SIZE, 0);
        mData.name = "Flight";
        mData.duration = 4.0f;
        mData.keyCount = 5;
        mData.tracks.assign(1, {});
        for (int32_t k = 0; k <= 4; ++k)
        {
            zelkKey key;
            key.time = static_cast<float>(k);
            key.position = {10.0f * static_cast<float>(k), 0.0f, 0.0f};
            mData.tracks[0].keys.push_back(key);
        }
        auto* animation = new zelkKeyframeAnimation;
        animation->mData = &mData;
        mMesh->AddAnimation(animation);
    }

    float NodeX() const
    {
        zelkMatrix m;
        std::memcpy(&m, mMesh->mNodes.data() + ZELK_MESH_NODE_PLACEMENT + 4, sizeof m);
        return m.m[3][0];
    }

    zelkInstance mInstance{"HELICOPTER", ZELK_INSTANCE_MOVEABLE};
    zelkMesh* mMesh = nullptr;
    zelkKeyframeData mData;
};

TEST_F(HelicopterTest, TheFlightFollowsTimeAndPhaseAloneAndWraps)
{
    Helicopter heli;
    heli.Init(&mInstance);
    EXPECT_FLOAT_EQ(heli.mLength, 4.0f);
    EXPECT_NE(heli.mAnimation->mFlags & ZELK_ANIMATION_PAUSED, 0u);
    EXPECT_EQ(heli.mSound, nullptr); // no sound system: it flies silently

    // A live update and a replayed one at the same time give the same place; past the
    // length the flight starts over.
    heli.mPhase = 0.5f;
    for (float t : {1.0f, 5.0f, 9.0f})
    {
        heli.Update(t);
        EXPECT_FLOAT_EQ(NodeX(), 15.0f) << t;
    }
    heli.Update(2.0f);
    EXPECT_FLOAT_EQ(NodeX(), 25.0f);

    heli.Shutdown();
    EXPECT_EQ(heli.mInstance, nullptr);
    EXPECT_EQ(heli.mLength, 0.0f);
}

TEST_F(HelicopterTest, EachRestartDrawsAPhaseWithinTheFlight)
{
    gRandomTable.Init(7u);
    Helicopter heli;
    heli.Init(&mInstance);
    EXPECT_EQ(heli.mPhase, 0.0f);
    heli.RandomizePhase();
    const float first = heli.mPhase;
    heli.RandomizePhase();
    EXPECT_NE(heli.mPhase, first);
    for (float phase : {first, heli.mPhase})
    {
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 4.0f);
    }
}

TEST_F(HelicopterTest, WithoutAnAnimationTheInstanceStaysPut)
{
    zelkInstance bare{"HELICOPTER", ZELK_INSTANCE_MOVEABLE};
    Helicopter heli;
    heli.Init(&bare);
    EXPECT_EQ(heli.mLength, 0.0f);
    heli.RandomizePhase();
    EXPECT_EQ(heli.mPhase, 0.0f);
    heli.Update(3.0f); // no meshes: nothing to move or hear
}

} // namespace

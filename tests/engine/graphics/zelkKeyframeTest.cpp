/*
 * Checks how a mesh poses its nodes from keyframe data, and how animations are found, paused and
 * released. The fixture puts one mesh with one animation on an instance, and the animation points
 * at the fixture's own mData, so a test may change keys through SetKeys after the animation has
 * been added. ApplyAnimation then writes into the raw node bytes, from which NodeMatrix reads the
 * result back. Matrices filled with one odd value beforehand show whether a node was written at
 * all.
 */
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkKeyframe.h"
#include "engine/graphics/zelkMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

// A mesh of two nodes: node 0 on track 0, node 1 not animated; data of keyCount keys on
// track 0 moving x by 10 a second, at the given key times.
class zelkKeyframeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mMesh = mInstance.AddMesh(std::make_unique<zelkMesh>());
        mMesh->SetInstance(&mInstance);
        mMesh->mNodes.assign(2 * ZELK_MESH_NODE_SIZE, 0);
        // Byte 4 of a node record holds its track number, so node 0 follows tracks[0].
        mMesh->mNodes.Edit()[4] = 0;
        mMesh->mNodes.Edit()[ZELK_MESH_NODE_SIZE + 4] = ZELK_NODE_NOT_ANIMATED;
        // No key here gives a matrix of sevens, so a write to node 1 would show.
        SetNodeMatrix(1, 7.0f);
        mData.name = "Rotor";
        mAnimation = new zelkKeyframeAnimation;
        mAnimation->mData = &mData;
        mMesh->AddAnimation(mAnimation);
    }

    void SetKeys(std::initializer_list<float> times, float duration)
    {
        mData.duration = duration;
        mData.keyCount = static_cast<int32_t>(times.size());
        mData.tracks.assign(1, {});
        for (float t : times)
        {
            zelkKey key;
            key.time = t;
            key.position = {10.0f * t, 0, 0};
            mData.tracks[0].keys.push_back(key);
        }
    }

    void SetNodeMatrix(int32_t node, float value)
    {
        zelkMatrix m;
        for (auto& row : m.m)
            for (float& cell : row)
                cell = value;
        // Nodes are plain bytes, so the matrix goes in and out by memcpy rather than through a
        // cast pointer that could be misaligned.
        std::memcpy(mMesh->mNodes.Edit() + node * ZELK_MESH_NODE_SIZE + ZELK_MESH_NODE_PLACEMENT + 4, &m, sizeof m);
    }

    zelkMatrix NodeMatrix(int32_t node) const
    {
        zelkMatrix m;
        std::memcpy(&m, mMesh->mNodes.data() + node * ZELK_MESH_NODE_SIZE + ZELK_MESH_NODE_PLACEMENT + 4, sizeof m);
        return m;
    }

    zelkInstance mInstance{"HELI", ZELK_INSTANCE_MOVEABLE};
    zelkMesh* mMesh = nullptr;
    zelkKeyframeData mData;
    zelkKeyframeAnimation* mAnimation = nullptr;
};

TEST_F(zelkKeyframeTest, TheKeyComesFromTheTimeShareAndTheFactorFromTheKeyTimes)
{
    SetKeys({0.0f, 1.0f, 2.0f, 3.0f}, 4.0f);
    struct Case
    {
        float time;
        int32_t key;
        float x;
    };
    // Past the duration: the last key exactly; before 0: key 0.
    for (const Case& c : {Case{0.0f, 0, 0.0f}, Case{0.5f, 0, 5.0f}, Case{2.5f, 2, 25.0f}, Case{3.5f, 3, 30.0f},
                          Case{4.0f, 3, 30.0f}, Case{9.0f, 3, 30.0f}, Case{-1.0f, 0, 0.0f}})
    {
        // Time 2.5 of 4 with four keys gives 2.5 / 4 * 4 = 2.5, hence key 2; its factor is (2.5 -
        // 2) / (3 - 2) = 0.5, which puts x halfway from 20 to 30.
        mMesh->ApplyAnimation(mMesh->FindAnimation("Rotor"), c.time);
        EXPECT_EQ(mAnimation->mCurrentKey, c.key) << c.time;
        EXPECT_FLOAT_EQ(NodeMatrix(0).m[3][0], c.x) << c.time;
        EXPECT_FLOAT_EQ(NodeMatrix(0).m[0][0], 1.0f) << c.time; // the identity rotation
    }
    EXPECT_EQ(NodeMatrix(1).m[0][0], 7.0f); // track 255 keeps its matrix
    EXPECT_EQ(NodeMatrix(1).m[3][0], 7.0f);
    EXPECT_NE(mAnimation->mFlags & ZELK_ANIMATION_APPLIED, 0u);
    EXPECT_NE(mInstance.GetFlags() & ZELK_INSTANCE_TRANSFORM_CHANGED, 0u);
}

TEST_F(zelkKeyframeTest, EqualKeyTimesGiveTheFirstKeysPose)
{
    SetKeys({1.0f, 1.0f}, 2.0f);
    // Time 0.5 picks key 0, and the gap between the two key times is 0, so computing a factor
    // would divide by zero; x must stay at key 0's 10 and not move towards 50.
    mData.tracks[0].keys[1].position = {50, 0, 0};
    mMesh->ApplyAnimation(mAnimation, 0.5f);
    EXPECT_FLOAT_EQ(NodeMatrix(0).m[3][0], 10.0f);
}

TEST_F(zelkKeyframeTest, DataWithoutDurationKeysOrTrackAppliesNothing)
{
    struct Case
    {
        float duration;
        int32_t keyCount;
        uint8_t track;
    };
    for (const Case& c : {Case{0.0f, 2, 0}, Case{-1.0f, 2, 0}, Case{2.0f, 0, 0}, Case{2.0f, 2, 1}, Case{2.0f, 3, 0}})
    {
        SetKeys({0.0f, 1.0f}, c.duration);
        mData.keyCount = c.keyCount; // more keys than the track holds is skipped too
        mMesh->mNodes.Edit()[4] = c.track;
        // Refilled for each case: applying the keys at 0.5 would put 5 here, so a remaining 3
        // shows that the node was left alone.
        SetNodeMatrix(0, 3.0f);
        mMesh->ApplyAnimation(mAnimation, 0.5f);
        EXPECT_EQ(NodeMatrix(0).m[3][0], 3.0f) << c.duration << " " << c.keyCount << " " << int{c.track};
    }
}

TEST_F(zelkKeyframeTest, AnimationsAreFoundByExactNameAndPausingStopsTheTimer)
{
    EXPECT_EQ(mMesh->FindAnimation("Rotor"), mAnimation);
    EXPECT_EQ(mMesh->FindAnimation("ROTOR"), nullptr);
    EXPECT_EQ(mMesh->FindAnimation(nullptr), nullptr);
    mMesh->ApplyAnimation(nullptr, 1.0f);
    ZelkPauseAnimation(nullptr);

    mAnimation->mTimer.Init(ZELK_TIMER_COUNTER);
    mAnimation->mTimer.Start();
    // Pausing clears the bits of 0x1D00, sets 0x200 and leaves bit 0x1, which gives 0x201.
    mAnimation->mFlags = 0x1D00 | 0x1;
    ZelkPauseAnimation(mAnimation);
    EXPECT_EQ(mAnimation->mFlags, 0x201u);
    EXPECT_FALSE(mAnimation->mTimer.IsRunning());

    mData.flags = ZELK_KEYFRAME_GROUPS;
    mData.groups.assign(2, std::vector<uint8_t>(12));
    SetKeys({0.0f}, 1.0f);
    mData.Release();
    EXPECT_TRUE(mData.groups.empty());
    EXPECT_EQ(mData.tracks.size(), 1u); // the grouped layout owns no tracks
}

} // namespace

#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/graphics/zelkScene.h"
#include "support/HVXSamples.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class zelkParticleSystemTest : public test::EngineWithImages
{
protected:
    void SetUp() override
    {
        EngineWithImages::SetUp();
        gMaterialLibrary.Clear(true);
        ASSERT_EQ(ZelkCreateScene(&mScene), 0);
    }
    void TearDown() override
    {
        ZelkDestroyScene(mScene);
        gMaterialLibrary.Clear(true);
        EngineWithImages::TearDown();
    }

    static zelkParticleParams Quads(int32_t count, uint32_t flags = ZELK_PARTICLE_QUAD)
    {
        zelkParticleParams params;
        params.flags = flags;
        std::strcpy(params.name, "smoke");
        params.count = count;
        params.width = 2.0f;
        params.height = 4.0f;
        return params;
    }

    static float U(const zelkParticleSystem& system, int32_t particle, int32_t vertex)
    {
        float u = 0.0f;
        std::memcpy(&u,
                    system.mVertexData.data() + (particle * system.mVerticesPerParticle + vertex) * 64 +
                        ZELK_VERTEX_UV0_64,
                    4);
        return u;
    }

    zelkScene* mScene = nullptr;
};

TEST_F(zelkParticleSystemTest, QuadsAreDoubleSidedUnlessTheyFaceTheViewOrSaySo)
{
    struct Case
    {
        uint32_t flags;
        int32_t indices;
        uint32_t systemFlags;
    };
    for (const Case& c : {Case{ZELK_PARTICLE_QUAD, 12, 0x1}, Case{ZELK_PARTICLE_QUAD | 0x800, 6, 0x801},
                          Case{ZELK_PARTICLE_QUAD | 0x10, 6, 0x811}, Case{ZELK_PARTICLE_QUAD | 0x20, 6, 0x821},
                          Case{ZELK_PARTICLE_QUAD | 0x200, 12, 0x601}})
    {
        zelkParticleSystem system;
        ASSERT_EQ(system.Build(mScene, Quads(3, c.flags)), 0) << LastError();
        EXPECT_EQ(system.mIndicesPerParticle, c.indices) << std::hex << c.flags;
        EXPECT_EQ(system.mFlags, c.systemFlags) << std::hex << c.flags;
        EXPECT_EQ(system.mName, "SMOKE");
        EXPECT_EQ(system.mRadius, 4.0f);
        EXPECT_NE(system.GetShader(), nullptr);
        // Particle i's indices are the template's plus 4 i.
        ASSERT_EQ(system.mIndices.size(), static_cast<size_t>(3 * c.indices));
        for (int32_t i = 0; i < c.indices; ++i)
            EXPECT_EQ(system.mIndices[2 * c.indices + i], system.mIndexTemplate[i] + 8);
    }
    zelkParticleSystem none;
    EXPECT_EQ(none.Build(mScene, Quads(0)), -1);
    EXPECT_EQ(LastError(), "Invalid number of particles for system");
    EXPECT_EQ(none.Build(mScene, Quads(1, 0)), -1);
    EXPECT_EQ(LastError(), "Plane is the only supported type for internal particles");
    // 16-bit indices reach 65,536 vertices: 16,384 quads.
    zelkParticleSystem many;
    EXPECT_EQ(many.Build(mScene, Quads(16385)), -1);
    EXPECT_EQ(many.Build(mScene, Quads(16384)), 0);
}

TEST_F(zelkParticleSystemTest, RandomAtlasFramesComeFromTheAtlasAndAtLeastOneFrame)
{
    zelkParticleParams params = Quads(64);
    params.atlasColumns = 4;
    params.atlasRows = 2;
    params.atlasFrames = 8;
    params.randomFrame = 1;
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, params), 0);
    bool varied = false;
    for (int32_t i = 0; i < 64; ++i)
    {
        const float u = U(system, i, 0);
        EXPECT_EQ(U(system, i, 2), u + 0.25f);
        varied = varied || u != U(system, 0, 0);
    }
    EXPECT_TRUE(varied);

    params.atlasFrames = 0; // counted as one frame: every particle shows frame 0
    params.atlasColumns = 0;
    zelkParticleSystem single;
    ASSERT_EQ(single.Build(mScene, params), 0);
    for (int32_t i = 0; i < 64; ++i)
        EXPECT_EQ(U(single, i, 2), 1.0f);
}

TEST_F(zelkParticleSystemTest, DeactivatingMovesTheLastActiveParticleIntoTheFreedSlice)
{
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, Quads(4)), 0);
    for (int32_t n : {2, 0, 3, 2, 9, -1})
        system.ActivateParticle(n);
    ASSERT_EQ(system.GetActiveCount(), 3);
    const zelkParticle* last = system.GetParticle(3);
    std::memset(last->vertices, 0x5A, 4);
    system.DeactivateParticle(2);
    EXPECT_EQ(system.GetActiveCount(), 2);
    EXPECT_EQ(last->slot, 0);
    EXPECT_EQ(last->vertices, system.mVertexData.data());
    EXPECT_EQ(system.mVertexData[0], 0x5A);
    EXPECT_EQ(system.GetActive(0), last);
    system.DeactivateParticle(3); // now the last active particle: no copy
    EXPECT_EQ(system.GetActive(0), system.GetParticle(0));
    system.DeactivateParticle(3);
    EXPECT_EQ(system.GetActiveCount(), 1);

    system.SetActiveCount(99);
    EXPECT_EQ(system.GetActiveCount(), 4);
    system.SetActiveCount(0);
    EXPECT_EQ(system.GetActiveCount(), 0);

    // Placement only on active particles; positions of any particle below the capacity.
    system.SetParticlePosition(1, 1, 2, 3);
    system.ActivateParticle(1);
    system.SetParticlePosition(1, 4, 5, 6);
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(system.GetParticlePosition(1, &x, &y, &z));
    EXPECT_EQ(x, 4.0f);
    EXPECT_NE(system.GetParticle(1)->flags & ZELK_PARTICLE_POSITION_SET, 0u);
    EXPECT_FALSE(system.GetParticlePosition(4, &x, &y, &z));
    system.SetDepthBias(16);
    EXPECT_EQ(system.mRender.flags & ZELK_SECTION_Z_BIAS, 0u);
    system.SetDepthBias(3);
    EXPECT_NE(system.mRender.flags & ZELK_SECTION_Z_BIAS, 0u);
}

TEST_F(zelkParticleSystemTest, AMeshSystemNeedsOneTriangleListSection)
{
    struct Case
    {
        test::HVXShape shape;
        const char* text;
    };
    const Case cases[] = {
        {{"LEAF", 1, true, false, 3}, ""},
        {{"LEAF", 1, false, false, 4}, "HVX particle must be a trilist"},
        {{"LEAF", 2, true, false, 3}, "HVX particle must have only 1 trilist"},
    };
    for (const Case& c : cases)
    {
        AddFile("leaf.hvx", test::MakeHVXFile(c.shape));
        zelkParticleParams params = Quads(5, ZELK_PARTICLE_MESH);
        params.meshFile = "leaf.hvx";
        zelkParticleSystem system;
        const int32_t result = system.Build(mScene, params);
        EXPECT_EQ(result, c.text[0] == '\0' ? 0 : -1) << c.text;
        if (result != 0)
            EXPECT_EQ(LastError(), c.text);
        else
            EXPECT_EQ(system.mIndices[4 * 3], 12); // particle 4's first index
        EXPECT_EQ(mScene->FindInstance("PTEMP", nullptr), nullptr);
    }
    zelkParticleParams params = Quads(5, ZELK_PARTICLE_MESH);
    params.meshFile = "missing.hvx";
    zelkParticleSystem missing;
    EXPECT_EQ(missing.Build(mScene, params), -1);
    EXPECT_EQ(LastError(), "Error initializing HVX particle");
}

} // namespace

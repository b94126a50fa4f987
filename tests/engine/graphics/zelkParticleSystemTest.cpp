#include "engine/graphics/zelkParticleSystem.h"
#include "engine/device/zelkBuffer.h"
#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "support/HVXSamples.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

class zelkParticleSystemTest : public test::EngineWithScene
{
protected:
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

    // A view whose camera stands at z = -50: the origin is in sight, z = -60 behind it.
    zelkView* CameraView()
    {
        Device().mBackBufferWidth = 800;
        Device().mBackBufferHeight = 600;
        zelkView* view = nullptr;
        EXPECT_EQ(mScene->CreateView(&view, "MAIN", 0), 0);
        view->SetViewport(0, 0, 800, 600, 0);
        view->SetFieldOfView(0.0f, 1.0f, 0);
        view->SetPositionAndOrientation(0, 0, 50, 0, 0, 0);
        view->Apply(0x2);
        return view;
    }

    // Vertex k of what the device's vertex buffer of the system holds.
    struct WrittenVertex
    {
        float x, y, z;
        uint32_t diffuse, specular;
    };
    WrittenVertex Written(const zelkParticleSystem& system, int32_t k)
    {
        const std::vector<uint8_t>& bytes = Device().BufferBytes(system.mVertexBuffer);
        WrittenVertex v{};
        const uint8_t* at = bytes.data() + static_cast<size_t>(k) * 64;
        std::memcpy(&v.x, at, 12);
        std::memcpy(&v.diffuse, at + 24, 4);
        std::memcpy(&v.specular, at + 28, 4);
        return v;
    }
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
        system.ActivateParticle(0);
        EXPECT_EQ(system.mFlags, c.systemFlags | ZELK_PARTICLE_BUFFERS_BUILT) << std::hex << c.flags;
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

TEST_F(zelkParticleSystemTest, AQuadSystemLoadsItsTextureAndDrawsInItsColoursWithoutOne)
{
    zelkParticleSystem bare;
    ASSERT_EQ(bare.Build(mScene, Quads(2)), 0);
    EXPECT_EQ(LastError(), "Error loading material SMOKE for particle system");
    EXPECT_EQ(bare.mRender.material->GetTextureStage(0)->mTex, nullptr);
    EXPECT_EQ(bare.mMissingTexture, "smoke");

    AddDDS("SMOKE.DDS", 8, 8, ZELK_FORMAT_A8R8G8B8);
    zelkParticleSystem textured;
    ASSERT_EQ(textured.Build(mScene, Quads(2)), 0) << LastError();
    EXPECT_NE(textured.mRender.material->GetTextureStage(0)->mTex, nullptr);
    EXPECT_EQ(textured.mMissingTexture, "");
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
    system.SetActiveCount(64);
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
    single.SetActiveCount(64);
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
        system.ActivateParticle(0);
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

// Nothing per particle is made before the first activation, which makes the device's buffers
// and the indices; a particle's record is made when it is first activated (read before, it is
// as made), a vertex slice when that many particles are first active at once.
TEST_F(zelkParticleSystemTest, ParticlesTakeMemoryFromTheFirstActivationOn)
{
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, Quads(3)), 0);
    EXPECT_TRUE(system.mVertexData.empty());
    EXPECT_TRUE(system.mIndices.empty());
    EXPECT_EQ(system.mVertexBuffer, nullptr);
    EXPECT_EQ(system.mIndexBuffer, nullptr);
    EXPECT_EQ(system.mRender.indexCount, 36);
    ASSERT_NE(system.GetParticle(2), nullptr);
    EXPECT_EQ(system.GetParticle(2)->flags, 0u);
    EXPECT_EQ(system.GetParticle(3), nullptr);
    float x = 1, y = 1, z = 1;
    EXPECT_TRUE(system.GetParticlePosition(2, &x, &y, &z));
    EXPECT_EQ(x, 0.0f);
    // Calls on particles that are not active make nothing; a device reset has nothing to give
    // back.
    system.SetParticlePosition(1, 1, 2, 3);
    system.SetParticleColor(1, 0xFF);
    system.DeactivateParticle(1);
    system.SetActiveCount(0);
    system.ReleaseDeviceBuffers();
    EXPECT_EQ(system.RestoreDeviceBuffers(), 0);
    EXPECT_TRUE(system.mVertexData.empty());
    EXPECT_EQ(system.mVertexBuffer, nullptr);

    system.ActivateParticle(1);
    EXPECT_EQ(system.GetActiveCount(), 1);
    EXPECT_EQ(system.mVertexData.size(), 4u * 64);
    EXPECT_EQ(system.mIndices.size(), 36u);
    EXPECT_NE(system.mVertexBuffer, nullptr);
    EXPECT_NE(system.GetParticle(1)->flags & ZELK_PARTICLE_ACTIVE, 0u);
    EXPECT_EQ(system.GetParticle(2)->flags, 0u);
    const zelkParticle* one = system.GetParticle(1);
    system.SetActiveCount(3);
    EXPECT_EQ(system.mVertexData.size(), 3u * 4 * 64);
    EXPECT_EQ(system.GetParticle(1), one); // records never move
    EXPECT_EQ(system.GetActive(2)->vertices, system.mVertexData.data() + 2 * 4 * 64);

    // A parent is a particle's own: setting one makes the storage too.
    zelkParticleSystem parented;
    ASSERT_EQ(parented.Build(mScene, Quads(2)), 0);
    parented.SetParticleParent(1, nullptr);
    EXPECT_FALSE(parented.mIndices.empty());
}

// A large pool takes room for the particles it has shown, not for its whole count: the
// slices double as more are active at once, and every active particle's slice, with what was
// written into it, follows the move.
TEST_F(zelkParticleSystemTest, APoolGrowsWithItsParticlesNotToItsCount)
{
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, Quads(2048, ZELK_PARTICLE_QUAD | ZELK_PARTICLE_PER_VERTEX |
                                                   ZELK_PARTICLE_OWN_VERTICES)),
              0);
    const size_t slice = 4u * 64;
    system.ActivateParticle(7);
    EXPECT_LT(system.mVertexData.capacity(), 8 * slice);
    const zelkParticle* seventh = system.GetParticle(7);
    for (int32_t n = 0; n < 300; ++n)
    {
        system.ActivateParticle(n);
        system.SetParticleVertex(n, 2, static_cast<float>(n), 0.0f, 0.0f, 0xFF000000u | static_cast<uint32_t>(n));
    }
    ASSERT_EQ(system.GetActiveCount(), 300);
    EXPECT_LT(system.mVertexData.capacity(), 1024 * slice);
    EXPECT_EQ(system.GetParticle(7), seventh); // records never move
    for (int32_t i = 0; i < system.GetActiveCount(); ++i)
    {
        const zelkParticle& particle = *system.GetActive(i);
        ASSERT_EQ(particle.vertices, system.mVertexData.data() + slice * static_cast<size_t>(particle.slot));
    }
    for (int32_t n = 0; n < 300; ++n)
    {
        float x = -1.0f;
        std::memcpy(&x, system.GetParticle(n)->vertices + 2 * 64, 4);
        ASSERT_EQ(x, static_cast<float>(n)) << n;
    }
    // Filled whole, the pool holds exactly its count's slices.
    system.SetActiveCount(2048);
    EXPECT_EQ(system.mVertexData.size(), 2048 * slice);
    EXPECT_EQ(system.mVertexData.capacity(), 2048 * slice);
}

TEST_F(zelkParticleSystemTest, TheDeviceBuffersHoldEveryParticlesIndicesAndTheTemplate)
{
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, Quads(3)), 0);
    // The slices made so far go into the buffers as a device reset gives them back.
    system.SetActiveCount(3);
    system.ReleaseDeviceBuffers();
    EXPECT_EQ(system.mVertexBuffer, nullptr);
    ASSERT_EQ(system.RestoreDeviceBuffers(), 0);
    ASSERT_NE(system.mVertexBuffer, nullptr);
    EXPECT_EQ(system.mVertexBuffer->capacity, 12);
    EXPECT_NE(system.mFlags & ZELK_PARTICLE_BUFFERS_BUILT, 0u);
    const std::vector<uint8_t>& bytes = Device().BufferBytes(system.mIndexBuffer);
    ASSERT_EQ(bytes.size(), 3u * 12 * 2);
    std::vector<uint16_t> indices(36);
    std::memcpy(indices.data(), bytes.data(), bytes.size());
    for (size_t k = 0; k < 12; ++k)
        EXPECT_EQ(indices[24 + k], system.mIndexTemplate[k] + 8) << k;
    EXPECT_EQ(Written(system, 10).x, 1.0f); // particle 2's vertex 2 is the template's
}

TEST_F(zelkParticleSystemTest, DrawWritesOnlyVisibleParticlesTintedByTheirColour)
{
    zelkView* view = CameraView();
    zelkParticleParams params = Quads(3);
    params.color = 0x808080; // below 0x1000000: alpha 0xFF
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, params), 0);
    system.SetActiveCount(3);
    system.SetParticlePosition(0, 0, 0, 0);
    system.SetParticlePosition(1, 0, 0, -60); // behind the camera
    system.SetParticlePosition(2, 5, 0, 0);
    system.SetParticleColor(0, 0x80FF8040);
    system.SetParticleColor(2, 0);
    zelkLight* sun = mScene->GetLights(ZELK_LIGHT_DIRECTIONAL)->GetAt(0);

    struct Case
    {
        float intensity;
        uint32_t alpha; // of particle 0
    };
    for (const Case& c : {Case{1.0f, 0x80}, Case{0.5f, 0x40}, Case{3.0f, 0xFF} /* clamped */})
    {
        sun->SetIntensity(2, c.intensity);
        test::RecordingDevice::Calls().clear();
        system.Draw(mScene, view);
        EXPECT_EQ(system.mDrawnCount, 2);
        // Red, green and blue: the particle's scaled by the template's grey (0x80 + 1) / 256.
        const WrittenVertex first = Written(system, 0);
        EXPECT_EQ(first.diffuse, (c.alpha << 24) | 0x804020u) << c.intensity;
        EXPECT_EQ(first.specular, 0u);
        EXPECT_FLOAT_EQ(first.x, -1.0f); // the template's corner (-width / 2, height / 2)
        EXPECT_FLOAT_EQ(first.y, 2.0f);
        // The particle behind the camera is left out: the next four vertices are particle 2's.
        EXPECT_FLOAT_EQ(Written(system, 4).x, 4.0f);
        EXPECT_EQ(Written(system, 4).diffuse, 0u);
        const std::vector<std::string> calls = test::RecordingDevice::Names();
        EXPECT_EQ(calls, (std::vector<std::string>{"LockVertexBuffer", "UnlockVertexBuffer", "DrawIndexedBuffers"}));
    }

    // A hidden system draws nothing and keeps its count.
    system.mFlags |= ZELK_PARTICLE_HIDDEN;
    test::RecordingDevice::Calls().clear();
    system.Draw(mScene, view);
    EXPECT_TRUE(test::RecordingDevice::Calls().empty());
}

// Smoke round the camera: a particle the eye stands in is never drawn, and the particles that
// would cover the view more than twice over are left out, the largest on screen first; a cloud
// seen from afar is drawn whole.
TEST_F(zelkParticleSystemTest, ParticlesCoverTheViewAtMostTwiceTheLargestOnScreenLeftOutFirst)
{
    zelkView* view = CameraView(); // the eye at z = -50, looking towards the origin
    zelkParticleParams params = Quads(64);
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, params), 0);
    system.SetActiveCount(64);
    // The culling radius is 4 (the quad's height): the eye stands in particle 0; particles 1 to
    // 40 stand 6 to 10 m ahead of it, each covering much of the view; 41 to 63 far off, small.
    system.SetParticlePosition(0, 0, 0, -49);
    for (int32_t i = 1; i <= 40; ++i)
        system.SetParticlePosition(i, 0.05f * static_cast<float>(i % 5), 0, -44.0f + 0.1f * static_cast<float>(i));
    for (int32_t i = 41; i < 64; ++i)
        system.SetParticlePosition(i, static_cast<float>(i - 52), 0, 150);
    system.Draw(mScene, view);
    // All the far ones, and of the near ones only what two views' worth holds: far fewer than
    // the 63 in sight.
    EXPECT_GE(system.mDrawnCount, 23);
    EXPECT_LE(system.mDrawnCount, 23 + 8);
    // The vertices written first are the first near particle drawn, not the one the eye is in:
    // the farthest of the near ones (the smallest on screen) are those kept.
    EXPECT_GT(Written(system, 0).z, -44.0f + 0.1f * 30.0f);

    // The same cloud 200 m off: every particle drawn.
    for (int32_t i = 0; i <= 40; ++i)
        system.SetParticlePosition(i, 0.05f * static_cast<float>(i % 5), 0, 150.0f + 0.1f * static_cast<float>(i));
    system.Draw(mScene, view);
    EXPECT_EQ(system.mDrawnCount, 64);
}

TEST_F(zelkParticleSystemTest, AParticleWithAParentFollowsItWithoutBeingMoved)
{
    zelkView* view = CameraView();
    zelkInstance* car = nullptr;
    ASSERT_EQ(mScene->CreateInstance(&car, "CAR", ZELK_INSTANCE_MOVEABLE), 0);
    car->SetPosition(3, 1, 0);
    car->UpdateWorldTransform();
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, Quads(1)), 0);
    system.ActivateParticle(0);
    system.SetParticlePosition(0, 1, 0, 0);
    system.SetParticleParent(0, car);
    system.Draw(mScene, view);
    ASSERT_EQ(system.mDrawnCount, 1);
    EXPECT_FLOAT_EQ(Written(system, 0).x, 3.0f); // -1 + 1 + 3
    EXPECT_FLOAT_EQ(Written(system, 0).y, 3.0f); // 2 + 1
    float x = 0, y = 0, z = 0;
    system.GetParticlePosition(0, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(zelkParticleSystemTest, PerVertexParticlesAreCopiedAsTheCallerWroteThem)
{
    zelkView* view = CameraView();
    zelkParticleSystem system;
    ASSERT_EQ(system.Build(mScene, Quads(2, ZELK_PARTICLE_QUAD | ZELK_PARTICLE_PER_VERTEX)), 0);
    system.SetActiveCount(2);
    for (int32_t m = 0; m < 4; ++m)
    {
        system.SetParticleVertex(0, m, static_cast<float>(m), 0, 0, 0x11223344);
        system.SetParticleVertex(1, m, 0, static_cast<float>(m), -80, 0x11223344); // out of sight
    }
    system.SetParticleVertexColor(0, 3, 0x55667788);
    system.SetParticleVertex(0, 4, 9, 9, 9, 0); // past the particle's vertices: ignored
    EXPECT_NE(system.mFlags & ZELK_PARTICLE_VERTICES_CHANGED, 0u);
    system.Draw(mScene, view);
    EXPECT_EQ(system.mDrawnCount, 1);
    EXPECT_EQ(system.mFlags & ZELK_PARTICLE_VERTICES_CHANGED, 0u);
    EXPECT_EQ(system.GetParticle(0)->flags & ZELK_PARTICLE_POSITION_SET, 0u);
    EXPECT_FLOAT_EQ(Written(system, 2).x, 2.0f);
    EXPECT_EQ(Written(system, 2).diffuse, 0x11223344u);
    EXPECT_EQ(Written(system, 3).diffuse, 0x55667788u);

    // Quads without their own vertices take no per-vertex writes.
    zelkParticleSystem plain;
    ASSERT_EQ(plain.Build(mScene, Quads(1)), 0);
    plain.ActivateParticle(0);
    const std::vector<uint8_t> before = plain.mVertexData;
    plain.SetParticleVertex(0, 0, 7, 7, 7, 0);
    EXPECT_EQ(plain.mVertexData, before);
}

TEST_F(zelkParticleSystemTest, TheSceneKeepsSystemsInTheListOfTheirMaterial)
{
    struct Case
    {
        const char* material;
        uint32_t materialFlags;
        bool secondList;
        zelkParticleList list;
    };
    const Case cases[] = {{"dust", 0, true, ZELK_PARTICLES_OPAQUE},
                          {"spray", 0x20, false, ZELK_PARTICLES_TRANSPARENT},
                          {"rain", 0x20, true, ZELK_PARTICLES_SECOND_TRANSPARENT}};
    std::vector<zelkParticleSystem*> made;
    for (const Case& c : cases)
    {
        zelkParticleParams params = Quads(2);
        std::strcpy(params.name, c.material);
        params.materialFlags = c.materialFlags;
        zelkParticleSystem* system = nullptr;
        ASSERT_EQ(mScene->CreateParticleSystem(&system, params, c.secondList), 0) << c.material;
        EXPECT_EQ(mScene->GetParticleSystem(c.list, mScene->GetParticleSystemCount(c.list) - 1), system)
            << c.material;
        made.push_back(system);
    }
    EXPECT_EQ(mScene->DestroyParticleSystem(made[1]), 0);
    EXPECT_EQ(mScene->GetParticleSystemCount(ZELK_PARTICLES_TRANSPARENT), 0);
    EXPECT_EQ(mScene->GetParticleSystemCount(ZELK_PARTICLES_OPAQUE), 1);

    zelkParticleSystem* failed = made[0];
    EXPECT_EQ(mScene->CreateParticleSystem(&failed, Quads(0), false), -1);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(LastError(), "Invalid number of particles for system");
}

} // namespace

namespace
{

TEST_F(zelkParticleSystemTest, AViewWithParticlesDrawsEachListAfterItsClassAndCountsThem)
{
    zelkView* view = CameraView();
    view->SetActive(1);
    struct Case
    {
        const char* material;
        uint32_t materialFlags;
        bool secondList;
        int32_t active;
    };
    const Case cases[] = {{"spray", 0x20, false, 3}, {"rain", 0x20, true, 2}, {"dust", 0, false, 1}};
    for (const Case& c : cases)
    {
        zelkParticleParams params = Quads(4);
        std::strcpy(params.name, c.material);
        params.materialFlags = c.materialFlags;
        zelkParticleSystem* system = nullptr;
        ASSERT_EQ(mScene->CreateParticleSystem(&system, params, c.secondList), 0) << c.material;
        system->SetActiveCount(c.active);
        system->SetParticlePosition(0, 0, 0, -60); // behind the camera: active, not drawn
    }
    const auto drawnSystems = []
    {
        std::vector<std::string> drawn;
        for (const std::string& call : test::RecordingDevice::Calls())
        {
            if (call.rfind("DrawIndexedBuffers(", 0) == 0 || call.rfind("RenderView(", 0) == 0)
                drawn.push_back(call.substr(0, call.find(',')));
        }
        return drawn;
    };

    // Without the view's particle flag no system is drawn.
    view->SetFlags(view->GetFlags() & ~uint32_t{ZELK_VIEW_PARTICLES});
    test::RecordingDevice::Calls().clear();
    mScene->Render(0);
    EXPECT_EQ(drawnSystems(), (std::vector<std::string>{"RenderView(MAIN"}));
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_PARTICLES_ACTIVE), 0);

    // The opaque list after class 2, the second transparent after 3, the transparent after 4.
    view->SetFlags(view->GetFlags() | ZELK_VIEW_PARTICLES);
    test::RecordingDevice::Calls().clear();
    mScene->Render(0);
    EXPECT_EQ(drawnSystems(),
              (std::vector<std::string>{"RenderView(MAIN", "DrawIndexedBuffers(DUST)",
                                        "DrawIndexedBuffers(RAIN)", "DrawIndexedBuffers(SPRAY)"}));
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_PARTICLES_ACTIVE), 6);
    EXPECT_EQ(mScene->GetStatistic(ZELK_STAT_PARTICLES_DRAWN), 3);
}

} // namespace

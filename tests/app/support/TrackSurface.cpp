/*
 * Builds small test surfaces into gHTree and supplies the terrain table and particle reactions
 * that go with them. A TrackSurface gathers triangles in a scene of its own through Add and
 * AddGrid; nothing reaches the height tree until Build installs the terrains and reads that scene.
 * The reactions are separate: one static object per type, shared by the slots and materials that
 * use it, given its particle system on first use and stripped of it by ReleaseSurfaceReactions.
 */
#include "app/support/TrackSurface.h"

#include "app/effects/ReactionType.h"
#include "app/effects/SpecialFX.h"
#include "app/render/VidMan.h"
#include "app/track/HTree.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/util/FileLine.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace test
{

namespace
{

// The test reactions' systems live in a scene of their own while any is in use: a scene left
// alive would keep the engine's material library from being emptied with the last scene.
std::unique_ptr<zelkScene>& ReactionScene()
{
    static std::unique_ptr<zelkScene> scene;
    return scene;
}

qorv::Reaction* TestReactions()
{
    static qorv::Reaction reactions[qorv::RT_MAXIMUM];
    return reactions;
}

} // namespace

qorv::Reaction& SurfaceReaction(int32_t type)
{
    qorv::Reaction& reaction = TestReactions()[type];
    // A null system marks a reaction not made yet or released since, so the set-up below runs once
    // per type between releases.
    if (reaction.mParticleSystem == nullptr)
    {
        if (ReactionScene() == nullptr)
            ReactionScene() = std::make_unique<zelkScene>();
        FileLine line;
        line.mStrict = false;
        line.SetLine(std::string("REACTION=") + qorv::kReactionTypes[type].keyword + " MAX=64");
        line.ProcessStr();
        reaction.Parse(line);
        reaction.mIndex = type;
        // The system is created in the video manager's track scene, so the reactions' own scene
        // takes that place for the call and the test's scene is put back afterwards.
        zelkScene* track = qorv::gVidMan.GetTrackScene();
        qorv::gVidMan.SetTrackScene(ReactionScene().get());
        reaction.CreateParticleSystem(false, false);
        qorv::gVidMan.SetTrackScene(track);
    }
    return reaction;
}

void ReleaseSurfaceReactions()
{
    for (int32_t type = 0; type < qorv::RT_MAXIMUM; ++type)
    {
        // Null makes SurfaceReaction build the system again; a pointer kept past the scene's reset
        // would pass its check and lead to freed memory. The Reaction objects are static, so their
        // addresses stay valid.
        TestReactions()[type].mParticleSystem = nullptr;
        TestReactions()[type].mNumActive = 0;
    }
    ReactionScene().reset();
}

void InstallSlotReactions(bool on)
{
    for (int32_t slot = 0; slot < qorv::RS_MAXIMUM; ++slot)
    {
        qorv::Reaction& reaction = SurfaceReaction(qorv::kReactionSlotTypes[slot]);
        reaction.ClearMarks();
        // When switching off, the slots are emptied before the release below, so none is left
        // holding a reaction without a system.
        qorv::gSpecialFX.mReactionSlot[slot] = on ? &reaction : nullptr;
    }
    if (!on)
        ReleaseSurfaceReactions();
}

void SetSurfaceReactions(qorv::TerrainMaterial& material, std::initializer_list<int32_t> types)
{
    material.mReactionSet = qorv::ReactionSet{};
    for (int32_t type : types)
    {
        // The reaction is shared by type, so this also empties it for other materials and slots
        // using it.
        SurfaceReaction(type).ClearMarks();
        material.mReactionSet.AddReaction(&SurfaceReaction(type));
    }
}

void InstallSurfaceTerrains()
{
    std::vector<qorv::TerrainMaterial> terrains(5);
    const char* patterns[5] = {"ASPHALT", "GRASS", "GRAVEL", "NOGRIP", "CONCRETE"};
    const float grip[5] = {1.0f, 0.7f, 0.5f, 0.0f, 0.9f};
    for (size_t i = 0; i < terrains.size(); ++i)
    {
        terrains[i].mPatterns = patterns[i];
        terrains[i].mDryGrip = grip[i];
    }
    // These indices follow the order of patterns and grip; reordering those arrays means changing
    // them too.
    terrains[0].mLegal = 1;
    terrains[2].mSink = 0.05f;
    terrains[4].mWetGripLoss = 0.3f;
    terrains[4].mCollisionFriction = 0.6f;
    terrains[4].mSparks = true;
    qorv::gSpecialFX.SetTerrains(std::move(terrains));
}

TrackSurface::TrackSurface() : mScene(std::make_shared<zelkScene>())
{
    auto instance = std::make_unique<zelkInstance>("SURFACE");
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_HATTARGET);
    mMesh = instance->AddMesh(std::move(mesh));
    mScene->AddInstance(std::move(instance));
}

TrackSurface& TrackSurface::Add(SurfacePoint a, SurfacePoint b, SurfacePoint c, const char* material)
{
    const int32_t ia = mMesh->AddVertex(a.x, a.y, a.z);
    const int32_t ib = mMesh->AddVertex(b.x, b.y, b.z);
    const int32_t ic = mMesh->AddVertex(c.x, c.y, c.z);
    mMesh->AddTriangle(ia, ib, ic, gMaterialLibrary.GetMaterial(material));
    return *this;
}

TrackSurface& TrackSurface::AddGrid(float x0, float z0, float x1, float z1, int32_t cellsX, int32_t cellsZ,
                                    const std::function<float(float, float)>& height, const char* material)
{
    auto point = [&](int32_t i, int32_t j)
    {
        // Neighbouring cells work out a shared corner from the same i and j, so their edges meet
        // exactly. From -20 to 20 in 20 cells, i = 1 gives -18.
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(cellsX);
        const float z = z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(cellsZ);
        return SurfacePoint{x, height(x, z), z};
    };
    for (int32_t i = 0; i < cellsX; ++i)
        for (int32_t j = 0; j < cellsZ; ++j)
        {
            Add(point(i, j), point(i + 1, j), point(i, j + 1), material);
            Add(point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), material);
        }
    return *this;
}

void TrackSurface::Build(int32_t filterPasses) const
{
    // Each Build installs a fresh table, so a test's own changes to the terrains belong after it.
    InstallSurfaceTerrains();
    qorv::gHTree.BuildFromScene(*mScene, filterPasses);
}

TrackSurface TrackSurface::Flat(float height)
{
    TrackSurface surface;
    surface.AddGrid(-20.0f, -20.0f, 20.0f, 20.0f, 20, 20, [height](float, float) { return height; });
    return surface;
}

TrackSurface TrackSurface::Slope()
{
    TrackSurface surface;
    surface.AddGrid(-20.0f, -20.0f, 20.0f, 20.0f, 20, 20, [](float x, float) { return 0.05f * x; });
    return surface;
}

TrackSurface TrackSurface::Bump()
{
    TrackSurface surface;
    surface.AddGrid(-20.0f, -20.0f, 20.0f, 20.0f, 40, 10,
                    [](float x, float)
                    {
                        // The cosine squared would rise again beyond 2 m, back to 8 cm at x = 4,
                        // so it is cut where height and slope are both 0.
                        if (std::fabs(x) >= 2.0f)
                            return 0.0f;
                        // The 1 m cells sample the curve at 0.04 for x = -1, 0.08 for 0 and 0.04
                        // for 1.
                        const float c = std::cos(3.14159265f * x / 4.0f);
                        return 0.08f * c * c;
                    });
    return surface;
}

TrackSurface TrackSurface::Crest()
{
    TrackSurface surface;
    // The 2 m cells put a row of corners on x = 0, which keeps the crease sharp.
    surface.AddGrid(-20.0f, -20.0f, 20.0f, 20.0f, 20, 20,
                    [](float x, float) { return -0.05f * std::fabs(x); });
    return surface;
}

TrackSurface TrackSurface::Kerb()
{
    TrackSurface surface;
    surface.AddGrid(-20.0f, -20.0f, 0.0f, 20.0f, 10, 20, [](float, float) { return 0.0f; });
    // Heights agree at both seams, 0 at x = 0 and 0.3 at x = 1, and the three grids share the same
    // 20 divisions along z, so no gap opens between them.
    surface.AddGrid(0.0f, -20.0f, 1.0f, 20.0f, 1, 20, [](float x, float) { return 0.3f * x; });
    surface.AddGrid(1.0f, -20.0f, 20.0f, 20.0f, 19, 20, [](float, float) { return 0.3f; });
    return surface;
}

} // namespace test

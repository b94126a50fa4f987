/*
 * Feeds effect text to gSpecialFX through a temporary file and turns the particles it then draws
 * back into mark segments. Loading and unloading take the same route: a scene kept here stands in
 * as the track scene while the text is read and the reaction systems are built. Unloading reads an
 * empty text first and only then drops that scene. Reading marks changes nothing; it walks the
 * active list and decodes vertex bytes.
 */
#include "app/support/EffectReactions.h"

#include "app/effects/Reaction.h"
#include "app/effects/SpecialFX.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "support/TempDir.h"

#include <cstring>
#include <memory>

namespace test
{

namespace
{

// The effects' systems live in a scene of their own from the load to the unload: a scene left
// alive would keep the engine's material library from being emptied with the last scene.
std::unique_ptr<zelkScene>& EffectScene()
{
    // Empty until the first InEffectScene call and again after an unload, so a later load starts
    // with a new scene.
    static std::unique_ptr<zelkScene> scene;
    return scene;
}

// Runs step with the helper's scene as the track scene.
template <typename Step> void InEffectScene(Step&& step)
{
    zelkScene* track = qorv::gVidMan.GetTrackScene();
    if (EffectScene() == nullptr)
        EffectScene() = std::make_unique<zelkScene>();
    qorv::gVidMan.SetTrackScene(EffectScene().get());
    step();
    qorv::gVidMan.SetTrackScene(track);
}

void ReadEffects(const std::string& text)
{
    TempDir dir;
    const std::string path = dir.Write("specialfx.tec", text);
    InEffectScene(
        [&]
        {
            qorv::gSpecialFX.LoadFile(path.c_str(), "");
            qorv::gSpecialFX.CreateReactionSystems();
            qorv::gSpecialFX.FillReactionSlots();
        });
}

// Corner p is vertex edge and q is vertex other: corners at x 2 and x 0 give centre 1 and side +1.
// The colour comes from edge alone.
qorv::MarkPoint EndOf(const zelkParticle& particle, int32_t edge, int32_t other)
{
    float a[3];
    float b[3];
    uint32_t colour = 0;
    std::memcpy(a, particle.vertices + static_cast<size_t>(edge) * ZELK_VERTEX_SIZE_64, sizeof a);
    std::memcpy(b, particle.vertices + static_cast<size_t>(other) * ZELK_VERTEX_SIZE_64, sizeof b);
    std::memcpy(&colour, particle.vertices + static_cast<size_t>(edge) * ZELK_VERTEX_SIZE_64 + ZELK_VERTEX_DIFFUSE,
                sizeof colour);
    const Vector3 p{a[0], a[1], a[2]};
    const Vector3 q{b[0], b[1], b[2]};
    return {(p + q) * 0.5f, (p - q) * 0.5f, colour};
}

} // namespace

void LoadEffectReactions(const std::string& lines)
{
    ReadEffects("[LOOSE]\n" + lines + "\n");
}

void UnloadEffectReactions()
{
    ReadEffects("");
    EffectScene().reset();
}

std::vector<MarkSegment> MarksOf(int32_t type)
{
    std::vector<MarkSegment> marks;
    const qorv::Reaction* reaction = qorv::gSpecialFX.FindReaction(type);
    if (reaction == nullptr || reaction->mParticleSystem == nullptr)
        return marks;
    for (int32_t i = 0; i < reaction->mNumActive; ++i)
    {
        const zelkParticle* particle = reaction->mParticleSystem->GetParticle(reaction->mActive[static_cast<size_t>(i)]->index);
        if (particle == nullptr || particle->vertices == nullptr)
            continue;
        // Vertices 0 and 3 make one end, 1 and 2 the other; with corners numbered round the quad,
        // both sides then point the same way.
        marks.push_back({EndOf(*particle, 0, 3), EndOf(*particle, 1, 2)});
    }
    return marks;
}

} // namespace test

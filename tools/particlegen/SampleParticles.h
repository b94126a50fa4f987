// The sample content's particle textures: small 32-bit BMPs on the particle search path
// (SEASONDIR and VEHICLESDIR), one per texture the sample specialfx.tec names (with the lens flare's and the
// windscreen's). Each is a
// soft round spot of one colour whose alpha falls from the centre, or a streak or a mark
// stripe where the effect draws one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace particlegen
{

// Under content/, "/" separated.
constexpr const char* kSampleParticleFolder = "GameData/Teams";
constexpr int32_t kSampleParticleSide = 16;

enum class ParticleShape
{
    Spot,
    Streak,
    Stripe,
};

struct SampleParticle
{
    const char* file;
    ParticleShape shape;
    uint32_t colour;
};

extern const SampleParticle kSampleParticles[];
extern const size_t kSampleParticleCount;

std::vector<uint8_t> MakeSampleParticle(const SampleParticle& particle);

// Writes every texture under root/content; false when one could not be written.
bool WriteSampleParticles(const std::string& root);

} // namespace particlegen

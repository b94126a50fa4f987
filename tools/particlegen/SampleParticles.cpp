/*
 * Makes small particle textures from a table of file names, shapes and colours, and writes them as
 * BMP files. WriteSampleParticles goes through the table, MakeSampleParticle builds each image,
 * and ParticleWeight gives the share of the opacity that each pixel keeps.
 */
#include "tools/particlegen/SampleParticles.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace particlegen
{

// Colours are 0xAARRGGBB, and the alpha byte is the opacity at full weight: 0x60 for the groove is
// 96 of 255.
const SampleParticle kSampleParticles[] = {
    {"DUST.BMP", ParticleShape::Spot, 0xA08C7650},  {"SMOKE.BMP", ParticleShape::Spot, 0xC0D0D0D0},
    {"BLACKSMOKE.BMP", ParticleShape::Spot, 0xC0202020}, {"FLAME.BMP", ParticleShape::Spot, 0xFFFF9020},
    {"SPRAY.BMP", ParticleShape::Spot, 0x80E0E8F0}, {"SKID.BMP", ParticleShape::Stripe, 0xC0101010},
    {"WETSKID.BMP", ParticleShape::Stripe, 0x80303038}, {"GROOVE.BMP", ParticleShape::Stripe, 0x60181818},
    {"RACELINE.BMP", ParticleShape::Stripe, 0x40202020}, {"SPARK.BMP", ParticleShape::Streak, 0xFFFFD060},
    {"RAIN.BMP", ParticleShape::Streak, 0x80C0D0E0}, {"SHARD.BMP", ParticleShape::Spot, 0xFFB0B8C0},
    // The lens flare's elements and the windscreen's rain drops, dirt and cracks.
    {"FLARE_SUN.BMP", ParticleShape::Spot, 0xFFFFF0C0}, {"FLARE_RING.BMP", ParticleShape::Spot, 0x80C0E0FF},
    {"FLARE_SPOT.BMP", ParticleShape::Spot, 0x80FFC080}, {"DIRTSPOT.BMP", ParticleShape::Spot, 0xC0504030},
    {"CRACK.BMP", ParticleShape::Streak, 0xC0FFFFFF}, {"SE_RAINDROP_00.BMP", ParticleShape::Spot, 0x90D8E4F0},
};
const size_t kSampleParticleCount = std::size(kSampleParticles);

namespace
{

// 0 at the edge, 1 at the centre line or point.
float ParticleWeight(ParticleShape shape, float x, float y)
{
    const float half = kSampleParticleSide * 0.5f;
    // Measured from the pixel's centre, so both sides fade alike. With a side of 32, x = 0 gives
    // -15.5 / 16, about -0.97, and x = 31 gives +0.97.
    const float dx = (x + 0.5f - half) / half;
    const float dy = (y + 0.5f - half) / half;
    switch (shape)
    {
    case ParticleShape::Spot:
        return std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
    case ParticleShape::Streak:
        // Reaches 0 halfway to the side edges, so a streak is half as wide as a stripe; neither
        // changes along y.
        return std::max(0.0f, 1.0f - std::fabs(dx) * 2.0f);
    case ParticleShape::Stripe:
        return std::max(0.0f, 1.0f - std::fabs(dx));
    }
    return 0.0f;
}

} // namespace

std::vector<uint8_t> MakeSampleParticle(const SampleParticle& particle)
{
    zelkImage image;
    image.info = {0, kSampleParticleSide, kSampleParticleSide, ZELK_FORMAT_A8R8G8B8, 1, 1};
    const float alpha = static_cast<float>(particle.colour >> 24);
    for (int32_t y = 0; y < kSampleParticleSide; ++y)
        for (int32_t x = 0; x < kSampleParticleSide; ++x)
        {
            const float weight = ParticleWeight(particle.shape, static_cast<float>(x), static_cast<float>(y));
            const uint32_t a = static_cast<uint32_t>(std::lround(alpha * weight));
            // Only the alpha fades and the colour stays whole: 0xA08C7650 at weight 0.5 becomes
            // 0x508C7650, stored low byte first as 50 76 8C 50.
            const uint32_t colour = (particle.colour & 0xFFFFFFu) | a << 24;
            for (int32_t shift = 0; shift < 32; shift += 8)
                image.pixels.push_back(static_cast<uint8_t>(colour >> shift));
        }
    return ZelkWriteBMP(image);
}

bool WriteSampleParticles(const std::string& root)
{
    const std::filesystem::path folder = std::filesystem::path(root) / "content" / kSampleParticleFolder;
    std::error_code error;
    // The error is not looked at here: without the folder the files fail to open, and the result
    // is false.
    std::filesystem::create_directories(folder, error);
    bool written = true;
    for (const SampleParticle& particle : kSampleParticles)
    {
        const std::vector<uint8_t> bytes = MakeSampleParticle(particle);
        std::ofstream out(folder / particle.file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, so that a failure to write out the last buffered bytes counts
        // too. One failed file does not stop the others.
        out.close();
        written = written && !bytes.empty() && static_cast<bool>(out);
    }
    return written;
}

} // namespace particlegen

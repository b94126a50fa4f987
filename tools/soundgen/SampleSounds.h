// The sample content's sounds, synthesised: deterministic 22050 Hz 16-bit mono wave files for
// the music folder, the pit ambience, the option and thunder event sounds, the track-side
// crowd, air horns, announcer and pit horn, the driving school's jingles, the sample circuit's
// corner comment, a few pit-radio calls and the cars' sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen
{

struct SampleSound
{
    // Under content/, "/" separated.
    std::string path;
    std::vector<uint8_t> bytes;
};

std::vector<SampleSound> MakeSampleSounds();

// Writes every sound under root/content; false when a file could not be written.
bool WriteSampleSounds(const std::string& root);

} // namespace soundgen

// One sample file's image, loaded once and shared by every sound of the same name, with the
// wave's format and the output buffer made from its data.
#pragma once

#include "app/audio/WavFile.h"
#include "platform/AudioOutput.h"

#include <cstdint>
#include <vector>

namespace qorv
{

struct SampleData
{
    std::vector<uint8_t> mImage;
    int32_t mReferences = 1;
    // Zero rate when the image is no wave the reader takes: it then plays nothing.
    WavFormat mFormat;
    AudioHandle mBuffer = 0;
};

} // namespace qorv

// The device's counters of one frame.
#pragma once

#include <cstdint>

// In the order GetStatistics returns them: calls really sent, and for constants and
// transforms also those a cache skipped.
struct zelkDeviceStatistics
{
    int32_t renderStates = 0; // render states and state-word batches
    int32_t renderTargets = 0;
    int32_t vertexBuffers = 0; // stream bindings
    int32_t indexBuffers = 0;
    int32_t declarations = 0;
    int32_t vertexShaders = 0;
    int32_t pixelShaders = 0;
    int32_t textures = 0;
    int32_t batches = 0;
    int32_t vertexConstantsSkipped = 0;
    int32_t vertexConstantsSent = 0;
    int32_t pixelConstantsSkipped = 0;
    int32_t pixelConstantsSent = 0;
    int32_t transformsSkipped = 0;
    int32_t transformsSent = 0;
};

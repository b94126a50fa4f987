// One fixed-function texture stage: the six colour and alpha states last sent, the
// microstates (a small number naming a whole colour or alpha combination) and the texture
// coordinate index. Every setter compares with the cache first and sends only a change. The
// same record is the stage description a material's texture stage carries.
#pragma once

#include <cstdint>

namespace platform
{
class GraphicsDriver;
}

// The six cached states of SetStageState, types 1 .. 6.
enum zelkStageStateType : int32_t
{
    ZELK_STAGE_COLOROP = 1,
    ZELK_STAGE_COLORARG1 = 2,
    ZELK_STAGE_COLORARG2 = 3,
    ZELK_STAGE_ALPHAOP = 4,
    ZELK_STAGE_ALPHAARG1 = 5,
    ZELK_STAGE_ALPHAARG2 = 6,
};

struct zelkStageState
{
    // The driver the stage sends to; none keeps the cache only.
    void Bind(platform::GraphicsDriver* driver) { mDriver = driver; }
    // Type 1 .. 6: stores a changed value and sends it when the apply flag is set. Whether a
    // call was made; other types do nothing.
    bool SetStageState(int32_t type, uint32_t value);
    // n = -1 and the current microstate do nothing. An unknown colour microstate raises a
    // "Break" report and is recorded without a change; an unknown alpha microstate is recorded.
    void SetColorMicrostate(int32_t n);
    void SetAlphaMicrostate(int32_t n);
    // Sends a changed index whatever the apply flag; -1 does nothing.
    void SetTexCoordIndex(int32_t index);
    // Clears the cache for the stage, then applies colour microstate 4, alpha microstate 2 and
    // the stage's own coordinate index.
    void Reset(int32_t index);
    // Colour microstate 0.
    void Disable();

    uint32_t states[6] = {};
    // 0: the cache is updated without driver calls.
    uint8_t apply = 1;
    int32_t stage = 0;
    // The colour and alpha microstates: current ones of a device stage (-1 none after Reset),
    // the ones a material stage asks for; built is set once a material stage chose them.
    int32_t colorPreset = 0;
    int32_t alphaPreset = 0;
    uint8_t built = 0;
    // -1 none.
    int32_t texCoordIndex = -1;

private:
    platform::GraphicsDriver* mDriver = nullptr;
};

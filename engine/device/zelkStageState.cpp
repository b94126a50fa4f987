/*
 * Turns small microstate numbers into texture-stage operations and arguments and sends the driver
 * only what differs from the last values stored. A setter first compares the number with the
 * current one, looks up its combination, and passes each state through SetStageState, which does
 * the same per value. Reset forgets both levels of cache, so that the default combinations go
 * through again.
 */
#include "engine/device/zelkStageState.h"

#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

namespace
{

using namespace platform;

// A microstate's operation and arguments; 0 leaves an argument as it is. With second first
// the second argument is sent before the first.
struct StageMicrostate
{
    // An op of 0 marks an unknown number, so every real operation, GTOP_DISABLE included, has to
    // be nonzero.
    uint32_t op;
    uint32_t arg1;
    uint32_t arg2;
    // These flags, not the argument's value, decide whether it is passed on, so an argument
    // constant may itself be 0.
    bool hasArg1;
    bool hasArg2;
    bool secondFirst;
};

constexpr StageMicrostate kNoStageMicrostate = {0, 0, 0, false, false, false};

// Numbers sharing a row differ only in the number recorded: going from 4 to 7 changes colorPreset
// but sends nothing, as all three states are already cached.
StageMicrostate ColourStageMicrostate(int32_t n)
{
    switch (n)
    {
    case 0:
        return {GTOP_DISABLE, 0, 0, false, false, false};
    case 1:
        return {GTOP_SELECTARG1, GTA_TEXTURE, 0, true, false, false};
    case 2:
        return {GTOP_ADD, GTA_TEXTURE, GTA_CURRENT, true, true, false};
    case 4:
    case 7:
    case 12:
        return {GTOP_MODULATE, GTA_TEXTURE, GTA_CURRENT, true, true, false};
    case 5:
        return {GTOP_SELECTARG1, GTA_TFACTOR, 0, true, false, false};
    case 6:
        return {GTOP_MODULATE, GTA_TEXTURE, GTA_TFACTOR, true, true, false};
    case 8:
        return {GTOP_MULTIPLYADD, GTA_TEXTURE, GTA_CURRENT, true, true, true};
    case 9:
    case 15:
        return {GTOP_DOTPRODUCT3, GTA_TEXTURE, GTA_SPECULAR, true, true, false};
    case 10:
    case 14:
        return {GTOP_MODULATE, GTA_CURRENT, GTA_DIFFUSE, true, true, false};
    case 11:
        return {GTOP_MODULATE, GTA_CURRENT, GTA_TEXTURE, true, true, false};
    case 13:
        return {GTOP_MODULATE, GTA_SPECULAR, GTA_CURRENT, true, true, false};
    case 16:
        return {GTOP_MULTIPLYADD, GTA_TEXTURE, GTA_TEXTURE, true, true, true};
    case 17:
        return {GTOP_BLENDFACTORALPHA, GTA_TEXTURE, GTA_CURRENT, true, true, false};
    default:
        return kNoStageMicrostate;
    }
}

// Numbered apart from the colour table: 4 modulates there but selects the texture factor here, and
// 0 is no entry here.
StageMicrostate AlphaStageMicrostate(int32_t n)
{
    switch (n)
    {
    case 1:
        return {GTOP_MODULATE, GTA_TEXTURE, GTA_TFACTOR, true, true, false};
    case 2:
        return {GTOP_MODULATE, GTA_TEXTURE, GTA_CURRENT, true, true, false};
    case 3:
    case 5:
        return {GTOP_SELECTARG1, GTA_TEXTURE, 0, true, false, false};
    case 4:
        return {GTOP_SELECTARG1, GTA_TFACTOR, 0, true, false, false};
    case 6:
        return {GTOP_MODULATE, GTA_CURRENT, GTA_DIFFUSE, true, true, false};
    case 7:
        return {GTOP_SELECTARG1, GTA_CURRENT, 0, true, false, false};
    default:
        return kNoStageMicrostate;
    }
}

// Sends a microstate's states through the stage's cache, the operation first.
void ApplyStageMicrostate(zelkStageState& stage, const StageMicrostate& m, int32_t opType)
{
    // Relies on each operation's two arguments following it in the state numbers: 1 with 2 and 3,
    // 4 with 5 and 6. Colour microstate 8 thus goes out as 1, 3, 2.
    stage.SetStageState(opType, m.op);
    if (m.secondFirst && m.hasArg2)
        stage.SetStageState(opType + 2, m.arg2);
    if (m.hasArg1)
        stage.SetStageState(opType + 1, m.arg1);
    if (!m.secondFirst && m.hasArg2)
        stage.SetStageState(opType + 2, m.arg2);
}

} // namespace

bool zelkStageState::SetStageState(int32_t type, uint32_t value)
{
    // Keeps type - 1 within the six cached states.
    if (type < ZELK_STAGE_COLOROP || type > ZELK_STAGE_ALPHAARG2)
        return false;
    uint32_t& cached = states[type - 1];
    if (cached == value)
        return false;
    // Stored before the apply test, so a value set while nothing is sent still counts as current,
    // and setting it again later sends nothing.
    cached = value;
    if (apply == 0 || mDriver == nullptr)
        return false;
    // The stage's state numbers are the driver's texture-stage state numbers.
    mDriver->SetTextureStageState(static_cast<uint32_t>(stage), static_cast<uint32_t>(type), value);
    return true;
}

void zelkStageState::SetColorMicrostate(int32_t n)
{
    if (n == -1 || n == colorPreset)
        return;
    // Recorded before the lookup, so repeating an unknown number, such as 3, reports it only once.
    colorPreset = n;
    const StageMicrostate m = ColourStageMicrostate(n);
    if (m.op == 0)
    {
        DIALOG_BREAK("Unknown microstate");
        return;
    }
    ApplyStageMicrostate(*this, m, ZELK_STAGE_COLOROP);
}

void zelkStageState::SetAlphaMicrostate(int32_t n)
{
    if (n == -1 || n == alphaPreset)
        return;
    alphaPreset = n;
    const StageMicrostate m = AlphaStageMicrostate(n);
    if (m.op != 0)
        ApplyStageMicrostate(*this, m, ZELK_STAGE_ALPHAOP);
}

void zelkStageState::SetTexCoordIndex(int32_t index)
{
    if (index == -1 || index == texCoordIndex)
        return;
    // Kept outside the six states, and recorded even when no driver is bound.
    texCoordIndex = index;
    if (mDriver != nullptr)
        mDriver->SetTextureStageState(static_cast<uint32_t>(stage), GTSS_TEXCOORDINDEX, static_cast<uint32_t>(index));
}

void zelkStageState::Reset(int32_t index)
{
    for (uint32_t& state : states)
        state = 0;
    // The numbers must be cleared along with the states; otherwise a stage already at 4 and 2
    // would return early from the setters and keep zeroed states.
    colorPreset = -1;
    alphaPreset = -1;
    texCoordIndex = -1;
    // Set before the setters run, because their driver calls are addressed by it.
    stage = index;
    SetColorMicrostate(4);
    SetAlphaMicrostate(2);
    SetTexCoordIndex(index);
}

// Changes the colour operation alone; the arguments and alpha states stay cached, so returning to
// the previous colour microstate sends just its operation.
void zelkStageState::Disable()
{
    SetColorMicrostate(0);
}

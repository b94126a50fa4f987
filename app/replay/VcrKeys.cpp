#include "app/replay/VcrKeys.h"

#include "app/input/HWInput.h"

namespace qorv
{
namespace
{

// The controls' focus: the keys read as the driving controls read theirs.
constexpr uint32_t kControlsMask = 1;
constexpr int32_t kDeleteKey = 211;

struct VcrKey
{
    int32_t mScanCode;
    int32_t mCommand;
};

constexpr VcrKey kVcrKeys[] = {{200, 0}, {203, 1}, {208, 2}, {82, 4}, {83, 5}, {57, 3}, {205, 6}};

} // namespace

int32_t HeldVcrCommand()
{
    for (const VcrKey& key : kVcrKeys)
    {
        if (gHWInput.IsKeyDown(key.mScanCode, kControlsMask) != 0)
            return key.mCommand;
    }
    return -1;
}

bool OverlayKeyPressed()
{
    return gHWInput.GetKeyState(kDeleteKey, kControlsMask);
}

bool EscapeKeyPressed()
{
    return gHWInput.GetKeyState(KEY_ESCAPE, kControlsMask);
}

} // namespace qorv

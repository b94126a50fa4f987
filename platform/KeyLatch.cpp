/*
 * Builds the keyboard state from single key events, putting off the release of a key that went
 * down in the same read until the next BeginRead.
 */
#include "platform/KeyLatch.h"

#include <cstring>

namespace qorv
{

void KeyLatch::BeginRead()
{
    // Must come before the marks are cleared, as they name the releases still owed.
    for (int32_t code = 0; code < 256; ++code)
    {
        if (mUpAfterRead[code] != 0)
            mKeys[code] = 0;
    }
    std::memset(mDownInRead, 0, sizeof(mDownInRead));
    std::memset(mUpAfterRead, 0, sizeof(mUpAfterRead));
    mEvents.clear();
}

void KeyLatch::OnKey(int32_t code, bool down)
{
    if (code <= 0 || code >= 256)
        return;
    mEvents.push_back({code, down});
    if (down)
    {
        mKeys[code] = 0x80;
        mDownInRead[code] = 1;
        // Down, up, down within one read cancels the owed release, so the key stays down.
        mUpAfterRead[code] = 0;
    }
    else if (mDownInRead[code] != 0)
        mUpAfterRead[code] = 1;
    else
        mKeys[code] = 0;
}

void KeyLatch::CopyState(uint8_t state[256]) const
{
    std::memcpy(state, mKeys, sizeof(mKeys));
}

void KeyLatch::Clear()
{
    mEvents.clear();
    std::memset(mKeys, 0, sizeof(mKeys));
    std::memset(mDownInRead, 0, sizeof(mDownInRead));
    std::memset(mUpAfterRead, 0, sizeof(mUpAfterRead));
}

} // namespace qorv

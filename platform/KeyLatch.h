// The keyboard's state between two reads, kept from its key events as they come: a key pressed
// and let go within one read (a tap shorter than a frame) reads down once and up at the next
// read, so that the game sees every press. The SDL layer and the scripted devices keep theirs.
#pragma once

#include <cstdint>

namespace qorv
{

class KeyLatch
{
public:
    // The start of a read: a key let go in the read before, after it went down in it, is up
    // from this read on.
    void BeginRead();
    // One key event by DirectInput scan code; codes outside 1..255 are ignored.
    void OnKey(int32_t code, bool down);
    // The state as the read answers it (bit 7 of byte n: key n down).
    void CopyState(uint8_t state[256]) const;
    // Every key up, with nothing pending.
    void Clear();

private:
    uint8_t mKeys[256] = {};
    // Keys that went down during the current read, and those of them let go in it too.
    uint8_t mDownInRead[256] = {};
    uint8_t mUpAfterRead[256] = {};
};

} // namespace qorv

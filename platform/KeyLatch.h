// The keyboard's state between two reads, kept from its key events as they come: a key pressed
// and let go within one read (a tap shorter than a frame) reads down once and up at the next
// read, so that the game sees every press; the read's events are kept in order. The SDL layer
// and the scripted devices keep theirs.
#pragma once

#include "platform/InputDevices.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class KeyLatch
{
public:
    // The start of a read: a key let go in the read before, after it went down in it, is up
    // from this read on; the events of the read before are forgotten.
    void BeginRead();
    // One key event by DirectInput scan code; codes outside 1..255 are ignored.
    void OnKey(int32_t code, bool down);
    // The state as the read answers it (bit 7 of byte n: key n down).
    void CopyState(uint8_t state[256]) const;
    // The read's events so far, in order.
    const std::vector<KeyEvent>& Events() const { return mEvents; }
    // Every key up, with nothing pending.
    void Clear();

private:
    uint8_t mKeys[256] = {};
    // Keys that went down during the current read, and those of them let go in it too.
    uint8_t mDownInRead[256] = {};
    uint8_t mUpAfterRead[256] = {};
    std::vector<KeyEvent> mEvents;
};

} // namespace qorv

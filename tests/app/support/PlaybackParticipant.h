// A participant put straight into a replay's lists, present at every time, for the tests that
// hand a played slot its recorded locations themselves; the replay's SaveReplay (false) gives
// it back.
#pragma once

#include "app/replay/ReplayFileImpl.h"

#include <cstdint>

namespace test
{

inline qorv::Participant& AddPlaybackParticipant(qorv::ReplayFileImpl& impl, int32_t slot)
{
    qorv::Participant* p = impl.mParticipantPool.Take();
    *p = qorv::Participant{};
    p->mSlot = static_cast<uint8_t>(slot);
    p->mBracket.Reset();
    impl.mParticipants[slot].Append(p, false);
    return *p;
}

} // namespace test

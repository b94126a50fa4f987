// The pit radio and crew sounds of the cars. Playing them comes with the pit radio's play
// gating; until then a request is only remembered.
#pragma once

#include <cstdint>

namespace qorv
{

class PitSounds
{
public:
    // Plays the sound of a letter for a slot.
    void Play(char sound, int32_t slotID)
    {
        mLastSound = sound;
        mLastSlot = slotID;
        ++mRequests;
    }

    // Announces a puncture of wheel code - 64 (codes 64..67) within 30 s when the radio is
    // free.
    void QueueTireMessage(int32_t code)
    {
        mLastTireMessage = code;
        ++mTireMessages;
    }
    // Cancels the pending messages and queues the engine message within 30 s.
    void QueueEngineMessage() { ++mEngineMessages; }
    // The pit radio's report of a lost piece (damage types 0..5); other types are not
    // reported. The announcement after its random delay comes with the pit radio.
    void ReportDamage(int32_t type)
    {
        if (type >= 0 && type <= 5)
            mLastDamageReport = type;
    }

    // The spotter's report of the worst flag of the sector the player drives in (sector id
    // XID_FINISH, XID_SECTOR1 or XID_SECTOR2); speaking it comes with the pit radio.
    void ReportSectorFlag(int32_t sector, int32_t flag)
    {
        mReportedSector = sector;
        mReportedSectorFlag = flag;
    }

    char mLastSound = 0;
    int32_t mReportedSector = -1;
    int32_t mReportedSectorFlag = -1;
    int32_t mLastDamageReport = -1;
    int32_t mLastSlot = -1;
    int32_t mRequests = 0;
    int32_t mLastTireMessage = 0;
    int32_t mTireMessages = 0;
    int32_t mEngineMessages = 0;
};

extern PitSounds gPitSounds;

} // namespace qorv

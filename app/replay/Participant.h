// One car and driver a slot showed during a recording, and when: the slot, its two drivers,
// its vehicle file and second file (file parts only), and its entry and exit times. A playback
// keeps in it the car's two recorded locations around the played time.
#pragma once

#include "app/replay/ReplaySlotTable.h"
#include "app/slots/xPolator.h"

#include <cstdint>

namespace qorv
{

struct Participant
{
    // An entry or exit time not set.
    static constexpr float kTimeNotSet = -1e32f;

    // Fills the record from the slot: names and file parts cut to their fields, times not set.
    void InitFromSlot(int32_t slotID, const SlotIdentity& slot);
    // Whether the record still describes the slot: the same vehicle file, the same drivers,
    // the same one of them at the wheel and the same ghost flag.
    bool MatchesSlot(const SlotIdentity& slot) const;

    uint8_t mSlot = 0;
    char mDriverNames[2][32] = {};
    char mVehicleFile[64] = {};
    char mSecondFile[64] = {};
    // The time the car entered as recorded (what a file holds), and the time from which a
    // playback shows it: the same, unless a playback from the window's start counts the car
    // present from 0.
    void SetEntryTime(float time)
    {
        mEntryTime = time;
        mPlayEntryTime = time;
    }

    float mEntryTime = kTimeNotSet;
    float mExitTime = kTimeNotSet;
    float mPlayEntryTime = kTimeNotSet;
    uint8_t mGhost = 0;
    // The driver at the wheel when the record was made; the file keeps only the names.
    uint8_t mCurrentDriver = 0;
    // The car's location events before and after the played time, found by a seek.
    xPolator mBracket;
};

} // namespace qorv

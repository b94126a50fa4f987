// The driver-duel pages: before a duel the record to beat ("APP_TextValue_DriverDuelInfo": the
// track, its length, the record holder, the record lap, the event it was set at and the car),
// after a won duel the congratulation ("APP_DRIVERDUEL_WINMESSAGE"). Both read the duel record
// of the track from the time-trial recorder's records, on page entry.
#pragma once

#include "app/ui/APP_DriverDuel_WinMessage.h"
#include "app/ui/APP_TextValue_DriverDuelInfo.h"

#include <cstdint>

namespace qorv
{

class Options_Gizmo;
struct RecordsEntry;

// The duel record of a track description, read from the records file on its first use; null
// when the file holds none for it.
const RecordsEntry* FindDuelRecord(const char* description);

class Options_DriverDuelInfo : public APP_TextValue_DriverDuelInfo
{
public:
    static Options_Gizmo* Create(int32_t);

    // The six labels, then the values of the current scene's record. Without a current scene
    // (reported) or a record the values stay empty.
    void OnPageEnter() override;
};

class Options_DriverDuelWinMessage : public APP_DriverDuel_WinMessage
{
public:
    static Options_Gizmo* Create(int32_t);

    // "CONGRATULATIONS", then "YOU HAVE BEATEN", the record holder of "Track Description" and
    // the level of "Difficulty Type"; without a record the message stays empty.
    void OnPageEnter() override;
};

} // namespace qorv

/*
 * Fills two driver-duel pages from the stored lap records. Both look the record up by track
 * description through one helper, but the information page takes the description from the current
 * scene and the win page takes it from the profile. Each clears its values before the lookup, so a
 * page opened again without a record shows nothing of the last one.
 */
#include "app/ui/pages/DriverDuelPages.h"

#include "app/core/Dictionary.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/replay/TimeTrial.h"
#include "app/ui/pages/TrackChoice.h"
#include "framework/DialogAssert.h"

#include <new>
#include <string>

namespace qorv
{

namespace
{

constexpr const char* kDuelLevelKeys[] = {"ON NOVICE LEVEL", "ON SEMI-PRO LEVEL", "ON SIMULATION LEVEL"};

} // namespace

const RecordsEntry* FindDuelRecord(const char* description)
{
    const RecordsEntry* record = gReplayAux.mRecords.FindOrLoad(description);
    // The records keep an entry the file does not hold, empty: that is no record either.
    if (record == nullptr || (record->mDriver.empty() && record->mTrack.empty() && record->mTime <= 0.0f))
        return nullptr;
    return record;
}

Options_Gizmo* Options_DriverDuelInfo::Create(int32_t)
{
    return new (std::nothrow) Options_DriverDuelInfo();
}

void Options_DriverDuelInfo::OnPageEnter()
{
    APP_TextValue_DriverDuelInfo::OnPageEnter();
    SetCaption1("TRACK");
    mCaption2.SetKey("TRACK LENGTH");
    mCaption3.SetKey("RECORD HOLDER");
    mLabel4.SetKey("RECORD LAP TIME");
    mLabel5.SetKey("RECORD SET DURING");
    mLabel6.SetKey("CAR USED");
    for (String& value : mValues)
        value = "";
    mValue5 = "";
    mValue6 = "";
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    // The report does not end the function, hence the separate test below.
    DIALOG_ASSERT_TEXT(scene != nullptr, "sf != 0");
    if (scene == nullptr)
        return;
    // A track without a duel record is a data gap, not a fault: the values stay empty.
    const RecordsEntry* record = FindDuelRecord(scene->mDescription);
    if (record == nullptr)
        return;
    mValues[0] = record->mTrack.c_str();
    // The cast drops the fraction, so a length of 5148.7 shows as 5148 before the unit.
    mValues[1] = (std::to_string(static_cast<int32_t>(record->mTrackLength)) + ' ' + gDictionary.Translate("METERS")).c_str();
    mValues[2] = record->mDriver.c_str();
    mValues[3] = FormatDuelLapTime(record->mTime);
    mValue5 = record->mOccasion.c_str();
    mValue6 = record->mCar.c_str();
}

Options_Gizmo* Options_DriverDuelWinMessage::Create(int32_t)
{
    return new (std::nothrow) Options_DriverDuelWinMessage();
}

void Options_DriverDuelWinMessage::OnPageEnter()
{
    APP_DriverDuel_WinMessage::OnPageEnter();
    SetCaption1("CONGRATULATIONS");
    mCaption2.SetKey("YOU HAVE BEATEN");
    const int32_t level = gPlrFile.GAMEOPT_difficulty_type.Get();
    if (level >= 0 && level <= 2)
        mCaption3.SetKey(kDuelLevelKeys[level]);
    mMessage = "";
    const RecordsEntry* record = FindDuelRecord(gPlrFile.SCENE_desc.Get().c_str());
    if (record == nullptr)
        return;
    // Built from the text of the captions, so they have to be set first; the holder's name goes
    // between them.
    mMessage = (std::string(mCaption2.c_str()) + ' ' + record->mDriver + ' ' + mCaption3.c_str()).c_str();
}

} // namespace qorv

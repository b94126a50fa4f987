/*
 * Copies a lap's car, driver, conditions and aid levels out of the slot, the player file and the
 * steward, and later its sector values out of a score. Fill has to run before UpdateAidMaxima,
 * since it overwrites the levels that the maxima build on.
 */
#include "app/replay/HotLapRecord.h"

#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

namespace qorv
{

void HotLapRecord::Fill(const SlotIdentity& slot)
{
    CopyOut(mVehicleName, sizeof mVehicleName, slot.mVehicleName);
    CopyOut(mNumberText, sizeof mNumberText, slot.mNumberText);
    CopyOut(mTeamName, sizeof mTeamName, slot.mTeamName);
    // Only the driver at the wheel now is kept; a later driver change does not show until the next
    // Fill.
    CopyOut(mDriverName, sizeof mDriverName, slot.mDriverNames[slot.mCurrentDriver]);
    mWeather = gPlrFile.RACECOND_weather[SETTING_CURRENT].Get();
    mTimeOfDay = gSteward.GetTimeOfDay();
    mDifficulty = gPlrFile.GAMEOPT_difficulty_type.Get();
    for (int32_t i = 0; i < kNumAids; ++i)
        mAidLevels[i] = gPlrFile.GetAidLevel(kAids[i]);
}

void HotLapRecord::UpdateAidMaxima()
{
    for (int32_t i = 0; i < kNumAids; ++i)
    {
        const int32_t level = gPlrFile.GetAidLevel(kAids[i]);
        if (level > mAidLevels[i])
            mAidLevels[i] = level;
    }
}

void HotLapRecord::StoreSectorTimes(const Score& score)
{
    for (int32_t sector = 0; sector < NUM_SECTORS; ++sector)
        mSectorTimes[sector] = score.GetSectorValue(sector);
}

float HotLapRecord::GetSectorTime(int32_t sector) const
{
    const bool valid = sector >= 0 && sector < NUM_SECTORS;
    DIALOG_ASSERT(valid && "sector < NUM_SECTORS");
    // The range decides the result here as well, so sector 3 gives -1 without reading past the
    // array.
    return valid ? mSectorTimes[sector] : -1.0f;
}

} // namespace qorv

#include "app/ui/APP_MPGameInfo.h"

namespace qorv
{

APP_MPGameInfo::APP_MPGameInfo() : Options_Text(1, -1)
{
    for (int32_t i = 0; i < kLabelCount; ++i)
        mLabels[i].SetKey(kLabelKeys[i]);
}

void APP_MPGameInfo::OnPageEnter()
{
    for (LocalString* value : {&mPractice2, &mQualifying, &mDifficulty, &mForcedCockpitView,
                               &mMechanicalFailures, &mFlagRules, &mDataRate, &mWeather})
        value->Clear();
    for (String* value : {&mRaceLength, &mTireWear, &mFuelUse, &mDamageSensitivity})
        value->Clear();
}

} // namespace qorv

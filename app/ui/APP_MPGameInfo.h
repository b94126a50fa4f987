// The multiplayer game's settings box ("APP_MPGameInfo"): thirteen labels, shown translated,
// and the values the multiplayer pages fill in, one after each label but "LAPS" (the race
// length's value follows it). Every value is emptied at each page entry; the labels stay.
#pragma once

#include "app/core/LocalString.h"
#include "app/ui/Options_Text.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class APP_MPGameInfo : public Options_Text
{
public:
    static constexpr int32_t kLabelCount = 13;
    static constexpr const char* kLabelKeys[kLabelCount] = {"PRACTICE 2",
                                                            "QUALIFYING",
                                                            "RACE LENGTH",
                                                            "LAPS",
                                                            "DIFFICULTY",
                                                            "FORCED COCKPIT VIEW",
                                                            "TIRE WEAR",
                                                            "FUEL USE",
                                                            "MECHANICAL FAILURES",
                                                            "DAMAGE SENSITIVITY",
                                                            "FLAG RULES",
                                                            "DATA RATE",
                                                            "WEATHER"};

    APP_MPGameInfo();
    static Options_Gizmo* Create() { return new APP_MPGameInfo(); }

    void OnPageEnter() override;

    LocalString mLabels[kLabelCount];
    LocalString mPractice2;
    LocalString mQualifying;
    String mRaceLength;
    LocalString mDifficulty;
    LocalString mForcedCockpitView;
    String mTireWear;
    String mFuelUse;
    LocalString mMechanicalFailures;
    String mDamageSensitivity;
    LocalString mFlagRules;
    LocalString mDataRate;
    LocalString mWeather;
};

} // namespace qorv

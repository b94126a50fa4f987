// The multiplayer game's settings box ("APP_MPGameInfo"): thirteen labels, shown translated,
// and the values of the game selected in the game browser's list, one after each label but
// "LAPS" (the race length's unit). Every value is emptied at each page entry; the labels stay.
// The values come from the search's stored answer of the selected server, read every frame
// without asking the server again; the worded values are dictionary keys, the numbers digits.
#pragma once

#include "app/core/LocalString.h"
#include "app/ui/Options_Text.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class NetSessionInfo;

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
    // The selected server's settings, when its answer reads as a game of this program that is
    // not staging; otherwise the values stay. Nothing on the online game list's page, whose
    // list this program does not make.
    void Update() override;
    // Two columns of six label and value rows: the first from frame point 0, the second from
    // point 1; point 2 is the value's offset from its label (x) and the row height (y). Labels
    // in the frame's first font, values in its second.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    // The values of a session record, as the table of the box words them.
    void ShowSession(const NetSessionInfo& session);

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

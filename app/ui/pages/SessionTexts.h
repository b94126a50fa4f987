// The texts of the monitor, weekend and pit pages that tell where the weekend stands: the
// current session, its remaining time (or a network race's countdown, or its laps), the session
// that follows, the race length and the track's laps. Each recomputes its caption every frame
// and sets it only when it changed.
#pragma once

#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>

namespace qorv
{

// "APP_TextValue_CurrentSession".
class Options_CurrentSessionText : public Options_Text
{
public:
    Options_CurrentSessionText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t) { return new Options_CurrentSessionText(); }
    void Update() override;
    // The dictionary key of the mode and session; null where the caption stays.
    static const char* Key(int32_t mode, int32_t session);
};

// "APP_TextValue_CurrentSessionTime".
class Options_SessionTimeText : public Options_Text
{
public:
    Options_SessionTimeText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t) { return new Options_SessionTimeText(); }
    void OnPageEnter() override { Update(); }
    void Update() override;
    // The highlight font while the warning is set.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // The text for now, and whether it warns (a network race's last ten seconds before the start).
    static std::string Text(double now, bool& warning);

    uint8_t mWarning = 0;
};

// "App_TextValue_NextSession".
class Options_NextSessionText : public Options_Text
{
public:
    Options_NextSessionText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t) { return new Options_NextSessionText(); }
    void Update() override;
    // The dictionary key of the session after session by the profile's run switches.
    static const char* Key(int32_t session);
};

// "APP_TextValue_TrackLaps": the race's laps or time.
class Options_RaceLengthText : public Options_Text
{
public:
    Options_RaceLengthText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t) { return new Options_RaceLengthText(); }
    void Update() override;
    // False where the caption stays as it is.
    static bool Text(std::string& out);
};

// "APP_TextValue_TrackNumLaps": the track's "RaceLaps" as the database holds it.
class Options_TrackLapsText : public Options_Text
{
public:
    Options_TrackLapsText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t) { return new Options_TrackLapsText(); }
    void Update() override;
};

// "APP_TextValue_RaceFormat": where a race's laps come from and what makes its grid, said on
// the session page in two lines: the quick race's difficulty, the championship's length, the
// race options' laps or the track's full race scaled; the first of two races sets the second's
// grid, and the second starts its first finishers in reverse order as far as the game database's
// "SecondRaceReverseStartOrderCount" says. Empty outside the races and in a network session (its
// host sets the weekend).
class Options_RaceFormatText : public Options_Text
{
public:
    Options_RaceFormatText() : Options_Text(1, -1) {}
    static Options_Gizmo* Create(int32_t) { return new Options_RaceFormatText(); }
    void Update() override;
    static std::string Text();
    static std::string LapsSource();
    static std::string GridText();
};

} // namespace qorv

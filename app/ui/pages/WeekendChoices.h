// The race-weekend set-up page: the switches of the optional sessions (practice 1 and 2,
// qualify 1 and 2, warm-up) as check boxes and spin boxes, usable only in a race weekend and in
// multiplayer; the calendar texts of when each session starts; the qualifying-camera box.
#pragma once

#include "app/ui/Options_Button.h"
#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_SpinBox.h"
#include "app/ui/Options_Text.h"

#include <cstdint>
#include <string>

namespace qorv
{

class PFDataBool;

// The run switch of a session (1 practice 1 .. 5 warm-up); null for any other.
PFDataBool* RunSessionSwitch(int32_t session);
// The session a row's kind name stands for ("APP_CheckBox_RunQualify" 3, "APP_Text Race" 6 ...);
// 0 for none.
int32_t SessionOfKind(int32_t kind);

// What a switch shows: 0 "No", 1 "Yes", or 2 "" where the mode has no choice.
int32_t RunSwitchTextIndex(const PFDataBool* run);

class Options_RunSessionCheckBox : public Options_CheckBox
{
public:
    explicit Options_RunSessionCheckBox(int32_t session) : mRun(RunSessionSwitch(session)) {}
    static Options_Gizmo* Create(int32_t kind) { return new Options_RunSessionCheckBox(SessionOfKind(kind)); }
    void UpdateLayout() override;
    void OnPageEnter() override;
    // Flips the switch in a race weekend and in multiplayer.
    int32_t PreClick() override;
    void ShowSwitch();

    PFDataBool* mRun;
};

class Options_RunSessionSpinBox : public Options_SpinBox
{
public:
    explicit Options_RunSessionSpinBox(int32_t session) : Options_SpinBox(0, false), mRun(RunSessionSwitch(session))
    {
    }
    static Options_Gizmo* Create(int32_t kind) { return new Options_RunSessionSpinBox(SessionOfKind(kind)); }
    void UpdateLayout() override;
    void OnPageEnter() override;
    void Step(bool increase) override;
    void ShowSwitch();

    PFDataBool* mRun;
};

// "%s - %s" of the day and the start time of a session on the event's calendar: the game
// database's "DefaultScoring" keys "<session>Start" ("h:m:s") and "<session>Day", each replaced
// by the current track's "SeasonRaces" entry where it has them; the time the hour chosen on the
// weather page where the mode's sessions start at it (ChosenStartTimeOfDay).
class Options_SessionStartText : public Options_Text
{
public:
    explicit Options_SessionStartText(int32_t session) : Options_Text(1, -1), mSession(session) {}
    static Options_Gizmo* Create(int32_t kind) { return new Options_SessionStartText(SessionOfKind(kind)); }
    void OnPageEnter() override;
    // "2:05pm", "12:30am": the hour on a twelve-hour clock with the translated suffix.
    static std::string FormatClock(int32_t hour, int32_t minute);
    // The caption for the session from the database and the current track.
    static std::string Caption(int32_t session);

    int32_t mSession;
};

// "App_Button_WeekendSessions": the way to the page of the run switches, shown (and lit by the
// keys) only in the modes whose sessions they choose; elsewhere the page would offer switches
// that change nothing.
class Options_WeekendSessionsButton : public Options_Button
{
public:
    Options_WeekendSessionsButton() : Options_Button(0) {}
    static Options_Gizmo* Create(int32_t) { return new Options_WeekendSessionsButton(); }
    int32_t OnUpdate() override;
};

class Options_QualifyingCameraCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_QualifyingCameraCheckBox(); }
    int32_t PreClick() override;
    void Update() override;
};

} // namespace qorv

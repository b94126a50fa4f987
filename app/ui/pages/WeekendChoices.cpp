/*
 * Lets the player choose which optional weekend sessions run, and shows when a session starts. A
 * row is tied to its session by the ending of its kind's name; check box and spin box then hold a
 * pointer into gPlrFile, so both act on the same stored setting. Entering the page lays out the
 * gizmo first and then shows the switch, while a click or step writes the setting first and
 * redraws from it. The start texts are put together afresh on page entry.
 */
#include "app/ui/pages/WeekendChoices.h"

#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/core/GameTypes.h"
#include "app/core/SessionName.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/ui/pages/AppGizmoFactory.h"

#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

// Set is 0 and clear is 1, the reverse of the stored switch, where nonzero means the session runs;
// ShowSwitch converts between the two.
constexpr int32_t kCheckSet = 0;
constexpr int32_t kCheckClear = 1;
constexpr int32_t kCheckUnusable = 4;
constexpr size_t kDayLimit = 31;
constexpr size_t kCaptionLimit = 63;

// Indexed by RunSwitchTextIndex, so the order here must match its results 0, 1 and 2.
const char* const kRunSwitchTexts[] = {"No", "Yes", ""};

// The one test that the button, the shown text and both kinds of switch share, so they agree on
// when a choice exists.
bool ModeHasRunChoice()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode == SETTING_RACE || mode == SETTING_MULTIPLAYER;
}

// Reads "<key>Start" and "<key>Day" of node, each only where present.
void ReadSessionStart(const DataNode* node, const char* key, int32_t& hour, int32_t& minute, std::string& day)
{
    if (node == nullptr)
        return;
    char name[64];
    snprintf(name, sizeof(name), "%sStart", key);
    if (const DataNode* start = node->FindChild(name))
    {
        int32_t h = 0;
        int32_t m = 0;
        float seconds = 0.0f;
        // Hour and minute must both parse: "14:30" is taken without its seconds, while "14" leaves
        // the caller's earlier values alone.
        if (sscanf(start->GetValue(), "%d:%d:%f", &h, &m, &seconds) >= 2)
        {
            hour = h;
            minute = m;
        }
    }
    snprintf(name, sizeof(name), "%sDay", key);
    if (const DataNode* dayNode = node->FindChild(name))
        day.assign(dayNode->GetValue(), strnlen(dayNode->GetValue(), kDayLimit));
}

// The value texts "No", "Yes", "" (fixed, so made once).
void FillRunSwitchTexts(Options_Gizmo& gizmo)
{
    // Each page entry runs UpdateLayout again, so without this check the three texts would be
    // added a second time.
    if (gizmo.GetValueCount() != 0)
        return;
    for (const char* text : kRunSwitchTexts)
        gizmo.AddValueText(text, -1);
}

} // namespace

// The pointer leads into gPlrFile, which keeps the setting; callers must not free it and must
// allow for null.
PFDataBool* RunSessionSwitch(int32_t session)
{
    switch (session)
    {
    case GSESS_PRACTICE1:
        return &gPlrFile.RACECOND_run_practice1;
    case GSESS_PRACTICE2:
        return &gPlrFile.RACECOND_run_practice2;
    case GSESS_QUALIFY:
        return &gPlrFile.RACECOND_run_qualify;
    case GSESS_QUALIFY2:
        return &gPlrFile.RACECOND_run_qualify2;
    case GSESS_WARMUP:
        return &gPlrFile.RACECOND_run_warmup;
    default:
        return nullptr;
    }
}

int32_t SessionOfKind(int32_t kind)
{
    struct Row
    {
        const char* suffix;
        int32_t session;
    };
    // The kinds' names end in the session they stand for.
    static const Row kRows[] = {
        {"Practice1", GSESS_PRACTICE1}, {"Practice2", GSESS_PRACTICE2}, {"Qualify", GSESS_QUALIFY},
        {"Qualify1", GSESS_QUALIFY},    {"Qualify2", GSESS_QUALIFY2},   {"Warmup", GSESS_WARMUP},
        {" Race", GSESS_RACE1},         {"SecondRace", GSESS_RACE2},
    };
    if (kind < 0 || kind >= kAppGizmoTypeCount)
        return 0;
    const char* name = kAppGizmoTypes[kind].name;
    const size_t length = strlen(name);
    // No listed suffix is the ending of another (the space keeps " Race" from matching
    // "SecondRace"), so the order of the rows does not matter.
    for (const Row& row : kRows)
    {
        const size_t suffix = strlen(row.suffix);
        // The length test comes first so the pointer cannot start before the name.
        // "APP_CheckBox_RunQualify" has 23 characters, so "Qualify" is compared from offset 16.
        if (length >= suffix && strcmp(name + length - suffix, row.suffix) == 0)
            return row.session;
    }
    return 0;
}

int32_t Options_WeekendSessionsButton::OnUpdate()
{
    const bool shown = ModeHasRunChoice();
    SetVisible(shown);
    SetDisabled(!shown);
    return 0;
}

int32_t RunSwitchTextIndex(const PFDataBool* run)
{
    if (run == nullptr || !ModeHasRunChoice())
        return 2;
    return run->Get() != 0 ? 1 : 0;
}

void Options_RunSessionCheckBox::UpdateLayout()
{
    Options_CheckBox::UpdateLayout();
    FillRunSwitchTexts(*this);
}

void Options_RunSessionCheckBox::OnPageEnter()
{
    UpdateLayout();
    ShowSwitch();
}

void Options_RunSessionCheckBox::ShowSwitch()
{
    // Tested here because RunSwitchTextIndex answers 2 for null as well, which would mark a box
    // without a switch as unusable.
    if (mRun == nullptr)
        return;
    const int32_t index = RunSwitchTextIndex(mRun);
    mCheckState = index == 2 ? kCheckUnusable : (index == 1 ? kCheckSet : kCheckClear);
    SetVisualState(mCheckState);
}

int32_t Options_RunSessionCheckBox::PreClick()
{
    if (mRun != nullptr && ModeHasRunChoice())
        mRun->Set(mRun->Get() == 0 ? 1 : 0);
    // Runs even when nothing was flipped, so the box again shows the stored setting.
    ShowSwitch();
    return 0;
}

void Options_RunSessionSpinBox::UpdateLayout()
{
    Options_SpinBox::UpdateLayout();
    FillRunSwitchTexts(*this);
}

void Options_RunSessionSpinBox::OnPageEnter()
{
    UpdateLayout();
    ShowSwitch();
}

void Options_RunSessionSpinBox::ShowSwitch()
{
    if (mRun == nullptr)
        return;
    const int32_t index = RunSwitchTextIndex(mRun);
    SetDisabled(index == 2);
    SetTextIfChanged(gDictionary.Translate(kRunSwitchTexts[index]));
}

// The direction is ignored: with two values, a step either way is a flip.
void Options_RunSessionSpinBox::Step(bool)
{
    if (mRun == nullptr || !ModeHasRunChoice())
        return;
    mRun->Set(mRun->Get() == 0 ? 1 : 0);
    ShowSwitch();
}

std::string Options_SessionStartText::FormatClock(int32_t hour, int32_t minute)
{
    const std::string suffix = gDictionary.Translate(hour >= 12 ? "pm" : "am");
    char text[kDayLimit + 1];
    // hour % 12 is 0 at midnight and at noon, so both are written as 12; 23:07 takes the other
    // branch and gives 11:07 with the "pm" suffix.
    if (hour == 0 || hour == 12)
        snprintf(text, sizeof(text), "12:%.2d%s", minute, suffix.c_str());
    else
        snprintf(text, sizeof(text), "%d:%.2d%s", hour % 12, minute, suffix.c_str());
    return text;
}

std::string Options_SessionStartText::Caption(int32_t session)
{
    int32_t hour = 0;
    int32_t minute = 0;
    std::string day;
    const char* key = GetSessionName(session, false, true);
    // The database must be read before the track's entry, since the later read overwrites. An
    // entry with only a start time keeps the database's day.
    ReadSessionStart(gGameDatabase.Find("DefaultScoring"), key, hour, minute, day);
    ReadSessionStart(gSceneList.GetSeasonRaceEntry(nullptr), key, hour, minute, day);
    // Where the mode follows the player's options the session starts at the chosen hour.
    if (const float chosen = ChosenStartTimeOfDay(); chosen >= 0.0f)
    {
        // The chosen time is in seconds: 52200 gives hour 14, and the remaining 1800 seconds give
        // minute 30. A negative value means no chosen time applies.
        hour = static_cast<int32_t>(chosen) / 3600;
        minute = static_cast<int32_t>(chosen) % 3600 / 60;
    }
    std::string caption = std::string(gDictionary.Translate(day.c_str())) + " - " + FormatClock(hour, minute);
    if (caption.size() > kCaptionLimit)
        caption.resize(kCaptionLimit);
    return caption;
}

void Options_SessionStartText::OnPageEnter()
{
    SetCaptionIfChanged(Caption(mSession).c_str());
}

int32_t Options_QualifyingCameraCheckBox::PreClick()
{
    // Any nonzero value counts as on and becomes 0, and the box is redrawn only after the write.
    gCamMan.mQualifyingCamera = gCamMan.mQualifyingCamera != 0 ? 0 : 1;
    Update();
    return 0;
}

void Options_QualifyingCameraCheckBox::Update()
{
    mCheckState = gCamMan.mQualifyingCamera != 0 ? kCheckSet : kCheckClear;
    SetVisualState(mCheckState);
}

} // namespace qorv

/*
 * Lets the host edit the multiplayer rules in spin boxes and check boxes, and shows the same rules
 * to a client as read-only texts. Each spin box's UpdateLayout clears its texts, fills them again
 * and binds the box either straight to a profile option or to a member of its own. A box bound to
 * a member has to carry the value on itself, through SelectVehicleClass, StoreShown or a Set in
 * Step. The setting texts work out their value in Update and draw it later in DrawContents.
 */
#include "app/ui/pages/MultiplayerSessionSettings.h"

#include "app/player/FilteredScene.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehicleClasses.h"
#include "app/core/Dictionary.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/Options_SummaryScrollBox.h"
#include "app/ui/pages/VehicleClassChoice.h"
#include "engine/util/DataNode.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace qorv
{

namespace
{

// Binds a box to a plain integer instead of a profile option, so stepping changes only that
// integer and the caller must store the result. The box keeps the address, so value must live as
// long as the box does; the callers pass members of the box itself. An empty list arrives here
// with max -1.
void BindValue(Options_VarSpinBox& box, int32_t& value, int32_t min, int32_t max)
{
    box.mBoundOption = nullptr;
    box.mBoundValue = &value;
    box.mMin = min;
    box.mMax = max;
    box.mStepUp = 1;
    box.mStepDown = 1;
}

struct AidKind
{
    const char* name;
    uint32_t bit;
};

// Each aid has a bit of its own in the allowed-aids mask, which is what lets one exclusive-or
// switch it without touching the others.
constexpr AidKind kAidKinds[] = {
    {"APP_SpinBox_MultiAllowedAid_Throttle", 1},       {"APP_SpinBox_MultiAllowedAid_Antilock", 2},
    {"APP_SpinBox_MultiAllowedAid_Stability", 4},      {"APP_SpinBox_MultiAllowedAid_AutoShift", 8},
    {"APP_SpinBox_MultiAllowedAid_AutoClutch", 16},    {"APP_SpinBox_MultiAllowedAid_Invulnerable", 32},
    {"APP_SpinBox_MultiAllowedAid_Opposite", 64},      {"APP_SpinBox_MultiAllowedAid_Steering", 128},
    {"APP_SpinBox_MultiAllowedAid_Braking", 256},      {"APP_SpinBox_MultiAllowedAid_SpinRecovery", 512},
    {"APP_SpinBox_MultiAllowedAid_AutoPit", 1024},
};

// An index outside the table gives an empty name rather than null, so the callers can compare the
// result directly.
const char* KindName(int32_t typeIndex)
{
    return typeIndex >= 0 && typeIndex < kAppGizmoTypeCount ? kAppGizmoTypes[typeIndex].name : "";
}

} // namespace

// The maximum players.

Options_Gizmo* Options_MPMaxPlayersSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_MPMaxPlayersSpinBox();
}

void Options_MPMaxPlayersSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    // Layout may run more than once, and the texts are cleared so that they do not pile up. The
    // box gets no texts because RefreshValue prints the number itself; kMaxPlayers is the upper
    // end until a circuit's own limit replaces it.
    ClearValueTexts();
    Bind(gPlrFile.MULTI_max_multi_opponents, 1, kMaxPlayers, {});
}

void Options_MPMaxPlayersSpinBox::Step(bool increase)
{
    Options_VarSpinBox::Step(increase);
    RefreshValue();
}

void Options_MPMaxPlayersSpinBox::RefreshValue()
{
    if (mBoundValue == nullptr)
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", *mBoundValue);
    SetText(number);
    // A circuit without the value leaves the limit as the last one shown set it.
    char maxVehicles[32];
    // Zero means the value was found.
    if (gSceneList.GetSeasonRaceValue(maxVehicles, sizeof maxVehicles, "Max Vehicles",
                                      gPlrFile.SCENE_desc.Get().c_str()) != 0)
        return;
    const int32_t limit = std::atoi(maxVehicles);
    mMax = limit;
    // The stored number is only ever lowered here: with a limit of 20, a stored 24 becomes 20, and
    // it stays 20 when a circuit with more room is chosen later.
    if (gPlrFile.MULTI_max_multi_opponents.Get() > limit)
        gPlrFile.MULTI_max_multi_opponents.Set(limit);
}

// The difficulty.

Options_Gizmo* Options_MPDifficultySpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_MPDifficultySpinBox();
}

void Options_MPDifficultySpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    ClearValueTexts();
    Bind(gPlrFile.GAMEOPT_difficulty_type, 0, 2, {"NOVICE", "SEMI-PRO", "PROFESSIONAL"});
    // -1 lies outside the range 0 to 2, so the first refresh after a layout applies the difficulty
    // even if the player changes nothing.
    mAppliedType = -1;
    ShowValue();
}

void Options_MPDifficultySpinBox::RefreshValue()
{
    // SetDifficultyType runs once per change rather than on each refresh: after a step from 0 to 1
    // it is called with 1, and the next refresh finds mAppliedType equal and leaves the profile
    // alone.
    if (mBoundValue != nullptr && *mBoundValue != mAppliedType)
    {
        mAppliedType = *mBoundValue;
        gPlrFile.SetDifficultyType(mAppliedType);
    }
    Options_VarSpinBox::RefreshValue();
}

// The vehicle class.

Options_Gizmo* Options_MPClassSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_MPClassSpinBox();
}

// Offers the classes in the filter's order, so the box's value is the class index itself. The loop
// does not stop at the first allowed class, so the last one wins: with classes 0 and 2 allowed the
// box shows 2. If none is allowed, mClass stays -1.
void Options_MPClassSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    ClearValueTexts();
    mClass = -1;
    const int32_t count = gVehPreFilter.NumClasses();
    for (int32_t i = 0; i < count; ++i)
    {
        const char* name = gVehPreFilter.GetClassShortName(i);
        // A class without a name still gets a text, which keeps text i in step with class i.
        AddValueText(name != nullptr ? name : "", 0);
        if (gVehPreFilter.IsClassAllowed(i))
            mClass = i;
    }
    BindValue(*this, mClass, 0, count - 1);
    ShowValue();
}

void Options_MPClassSpinBox::RefreshValue()
{
    // A value of -1 selects nothing, so the filter stays as it was.
    if (mClass >= 0)
        SelectVehicleClass(mClass);
    Options_VarSpinBox::RefreshValue();
}

// The circuit.

Options_Gizmo* Options_MPTrackSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_MPTrackSpinBox();
}

// Lists the circuits by making each one current in gSceneList, because the race entry and the
// short name are read from the current scene. The stored circuit is selected before the walk and
// again after it. Text i and mSceneIndices[i] always describe the same circuit.
void Options_MPTrackSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    ClearValueTexts();
    mSceneIndices.clear();
    const char* stored = gPlrFile.SCENE_file.Get().c_str();
    gSceneList.SelectByFile(stored);
    mScenes.Clear();
    mScenes.SetFilter("");
    const bool multiplayer = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_MULTIPLAYER;
    for (int32_t position = 0; position < mScenes.Count(); ++position)
    {
        const FilteredScene* scene = mScenes.PeekAt(position);
        if (scene == nullptr)
            continue;
        gSceneList.SetCurrent(scene->mSceneIndex);
        const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
        // A circuit marked NonMP is left out only in the multiplayer mode, and the skip comes
        // before both lists grow. If scenes 0 to 3 are listed and scene 1 is marked, mSceneIndices
        // holds 0, 2, 3 and position 1 means scene 2.
        if (multiplayer && entry != nullptr && entry->FindChild("NonMP") != nullptr)
            continue;
        char name[kShortNameSize] = "";
        gSceneList.GetTrackNameShort(name, sizeof name);
        AddValueText(name, 0);
        mSceneIndices.push_back(scene->mSceneIndex);
    }
    BindValue(*this, mPosition, 0, static_cast<int32_t>(mSceneIndices.size()) - 1);
    // The walk leaves its last scene current, so the stored one has to be selected again before
    // its name is read.
    gSceneList.SelectByFile(stored);
    char current[kShortNameSize] = "";
    gSceneList.GetTrackNameShort(current, sizeof current);
    for (size_t i = 0; i < mSceneIndices.size(); ++i)
    {
        // The circuit is matched by short name without regard to case, and the first match is
        // taken. Without a match mPosition keeps its earlier value.
        if (platform::EqualsNoCase(GetValueText(static_cast<int32_t>(i)), current))
        {
            mPosition = static_cast<int32_t>(i);
            break;
        }
    }
    ShowValue();
    // Stores at once so that the profile agrees with the circuit on show, even when the stored one
    // was left out of the list.
    StoreShown();
}

// Goes through the scene list's current entry, so the shown circuit is also the current one
// afterwards. An empty list or a position outside it leaves both the scene list and the profile
// untouched.
void Options_MPTrackSpinBox::StoreShown()
{
    if (mPosition < 0 || mPosition >= static_cast<int32_t>(mSceneIndices.size()))
        return;
    gSceneList.SetCurrent(mSceneIndices[static_cast<size_t>(mPosition)]);
    gSceneList.StoreCurrentInPlayerFile(nullptr);
}

void Options_MPTrackSpinBox::Step(bool increase)
{
    Options_VarSpinBox::Step(increase);
    StoreShown();
}

void Options_MPTrackSpinBox::RefreshValue()
{
    Options_VarSpinBox::RefreshValue();
    // Stored on each refresh as well, which brings the shown circuit back if other code has moved
    // the current scene.
    StoreShown();
}

// The practice sessions and the cockpit view.

Options_Gizmo* Options_MPSessionSpinBox::Create(int32_t typeIndex)
{
    const char* name = KindName(typeIndex);
    // Any name other than the two practice kinds gives the cockpit view box.
    Which which = MP_COCKPIT;
    if (platform::EqualsNoCase(name, "APP_SpinBox_MP_Practice1"))
        which = MP_PRACTICE1;
    else if (platform::EqualsNoCase(name, "APP_SpinBox_MP_Practice2"))
        which = MP_PRACTICE2;
    return new (std::nothrow) Options_MPSessionSpinBox(which);
}

void Options_MPSessionSpinBox::UpdateLayout()
{
    Options_VarSpinBox::UpdateLayout();
    ClearValueTexts();
    if (mWhich == MP_COCKPIT)
    {
        Bind(gPlrFile.MULTI_force_cockpit_view, 0, 1, {"NO", "YES"});
    }
    else
    {
        // The first practice always runs.
        mValue = mWhich == MP_PRACTICE1 ? 1 : gPlrFile.RACECOND_run_practice2.Get();
        AddValueText("NO", 0);
        AddValueText("YES", 0);
        BindValue(*this, mValue, 0, 1);
    }
    ShowValue();
}

void Options_MPSessionSpinBox::OnPageEnter()
{
    Options_VarSpinBox::OnPageEnter();
    // The box reads YES and is locked, since no option is written for it.
    if (mWhich == MP_PRACTICE1)
        SetDisabled(true);
}

void Options_MPSessionSpinBox::Step(bool increase)
{
    Options_VarSpinBox::Step(increase);
    // Only the second practice needs storing here: its box works on the copy in mValue, while the
    // cockpit box is bound to its option directly.
    if (mWhich == MP_PRACTICE2)
        gPlrFile.RACECOND_run_practice2.Set(static_cast<uint8_t>(mValue == 1 ? 1 : 0));
}

// The allowed aids.

uint32_t Options_SpinBoxMultiDrivingAidsAllowed::BitOfKind(const char* name)
{
    for (const AidKind& kind : kAidKinds)
    {
        if (name != nullptr && platform::EqualsNoCase(name, kind.name))
            return kind.bit;
    }
    return 0;
}

Options_Gizmo* Options_SpinBoxMultiDrivingAidsAllowed::Create(int32_t typeIndex)
{
    const uint32_t bit = BitOfKind(KindName(typeIndex));
    // A box with bit 0 would always look disallowed, and clicking it would change nothing.
    DIALOG_ASSERT_TEXT(bit != 0, "Unmapped allowed-aid kind " << typeIndex);
    return new (std::nothrow) Options_SpinBoxMultiDrivingAidsAllowed(bit);
}

void Options_SpinBoxMultiDrivingAidsAllowed::ShowMask()
{
    const uint32_t mask = static_cast<uint32_t>(gPlrFile.MULTI_multi_allowed_aids.Get());
    // The state runs opposite to the bit: 0 stands for an allowed aid and 1 for a disallowed one.
    mCheckState = (mask & mBit) != 0 ? 0 : 1;
    SetVisualState(mCheckState);
}

void Options_SpinBoxMultiDrivingAidsAllowed::OnPageEnter()
{
    Options_CheckBox::OnPageEnter();
    ShowMask();
}

// Flips this aid's bit and then reads the mask back from the profile for display. With a mask of 5
// and bit 4, the click stores 1 and the state goes from 0 to 1; a second click restores 5.
int32_t Options_SpinBoxMultiDrivingAidsAllowed::PreClick()
{
    const uint32_t mask = static_cast<uint32_t>(gPlrFile.MULTI_multi_allowed_aids.Get());
    gPlrFile.MULTI_multi_allowed_aids.Set(static_cast<int32_t>(mask ^ mBit));
    ShowMask();
    return 0;
}

// The multiplayer rules as texts.

namespace
{

// A name's position is cast to Setting, so this order must match that enum, and the aids must stay
// together at the front in the order IsAidOn counts them.
constexpr const char* kSettingKinds[] = {
    "ThrottleAssist",   "AntilockAssist",     "StabilityAssist",  "ShiftingAssist",    "ClutchAssist",
    "Invulnerability",  "OppositeLockAssist", "SteeringAssist",   "BrakingPointAssist", "SpinAssist",
    "PitlaneAssist",    "AIDriverStrength",   "AIDriverAggression", "DamageMultiplier", "FlagRules",
    "FuelUsage",        "TyreWear",           "MechanicalFailures", "DataRate",         "Num_AI",
    "WeatherCondition", "RaceLength",
};
constexpr const char* kSettingPrefix = "APP_TextValue_MPSetting_";

// The format must take exactly one double; a result longer than 31 characters is cut.
std::string Formatted(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Number(int32_t value)
{
    return std::to_string(value);
}

// 0 "Off", 1 "Normal", then "%dx".
std::string Multiplier(int32_t value)
{
    if (value == 0)
        return "Off";
    if (value == 1)
        return "Normal";
    return Number(value) + "x";
}

// A value outside the list gives an empty text instead of reading past its end.
std::string TextOf(std::initializer_list<const char*> texts, int32_t value)
{
    if (value < 0 || value >= static_cast<int32_t>(texts.size()))
        return "";
    return *(texts.begin() + value);
}

} // namespace

// "APP_TextValue_MPSetting_FuelUsage" ends in the name at position 15, which becomes the setting;
// a name that is not found gives MPSET_NONE, whose value is empty.
Options_MPSettingText::Setting Options_MPSettingText::SettingOfKind(const char* name)
{
    const int32_t found = FindKindSuffix(name, kSettingPrefix, kSettingKinds, std::size(kSettingKinds));
    return found >= 0 ? static_cast<Setting>(found) : MPSET_NONE;
}

Options_Gizmo* Options_MPSettingText::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_MPSettingText(SettingOfKind(KindName(typeIndex)));
}

// Reads the multiplayer entry of each per-mode option, whatever settings type is in force. The
// texts are returned untranslated, since DrawContents translates them.
std::string Options_MPSettingText::ValueOf(Setting setting)
{
    const PlayerFile& file = gPlrFile;
    constexpr int32_t mp = SETTING_MULTIPLAYER;
    if (setting >= MPSET_AID_FIRST && setting <= MPSET_AID_LAST)
        return file.IsAidOn(setting - MPSET_AID_FIRST) ? "Allowed" : "Disallowed";
    switch (setting)
    {
    case MPSET_AI_STRENGTH:
    case MPSET_AI_AGGRESSION:
        return "---";
    case MPSET_DAMAGE:
        return Number(file.GAMEOPT_damage_multiplier.Get()) + "%";
    case MPSET_FLAG_RULES:
        // The clamp makes an out-of-range rule show the nearest text, so 3 reads "Full" instead of
        // nothing.
        return TextOf({"None", "Black Only", "Full"}, std::clamp(file.RACECOND_flag_rules[mp].Get(), 0, 2));
    case MPSET_FUEL:
        return Multiplier(file.GAMEOPT_fuel_mult[mp].Get());
    case MPSET_TYRE_WEAR:
        return Multiplier(file.GAMEOPT_tire_mult[mp].Get());
    case MPSET_FAILURES:
        return TextOf({"Off", "Normal", "Time Scaled", "Season"}, file.MECHFAIL_rate[mp].Get());
    case MPSET_DATA_RATE:
        return Number(file.MULTI_net_data_rate_max.Get());
    case MPSET_OPPONENTS:
        return Number(file.GAMEOPT_opponents[mp].Get());
    case MPSET_WEATHER:
    {
        const std::string weather = TextOf({"Changeable", "Dry", "Raining", "Monsoon"}, file.RACECOND_weather[mp].Get());
        return weather.empty() ? "..." : weather;
    }
    case MPSET_RACE_LENGTH:
        // The length is stored as a fraction: 0.5 is shown as "50%".
        return Formatted("%0.0f%%", static_cast<double>(file.GAMEOPT_race_length[mp].Get()) * 100.0);
    default:
        return "";
    }
}

// Adds this text as a row to whichever of the two client boxes the menus have; a missing box is
// skipped.
void Options_MPSettingText::UpdateLayout()
{
    if (mParentOptionsScreens == nullptr)
        return;
    for (int32_t index : {kClientDifficultyBox, kClientRulesBox})
    {
        if (auto* box = dynamic_cast<Options_SummaryScrollBox*>(mParentOptionsScreens->GetUniqueGizmo(index)))
            box->AddGizmoRow(this);
    }
}

void Options_MPSettingText::Update()
{
    mValue = ValueOf(mSetting);
}

// Draws the value first and the caption second, each at its own point, and returns -1 if there are
// no menus to draw with.
int32_t Options_MPSettingText::DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right)
{
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return -1;
    auto drawAt = [&](int32_t x, int32_t y, const char* font, const char* text)
    {
        int32_t width = 0;
        int32_t height = 0;
        menus->GetTextExtent(font, text, &width, &height);
        menus->DrawText(font, text, x, y, 0);
        // The bounds are only ever widened, so they end up covering both texts as well as what the
        // caller passed in.
        top = std::min(top, y);
        bottom = std::max(bottom, y + height);
        left = std::min(left, x);
        right = std::max(right, x + width);
        return width;
    };
    const char* valueFont = GetFontName2() != nullptr ? GetFontName2() : "";
    const char* labelFont = GetFontName() != nullptr ? GetFontName() : "";
    if (!mValue.empty())
    {
        const std::string shown = gDictionary.Translate(mValue.c_str());
        int32_t x = mLeft;
        int32_t y = mTop;
        const int32_t pointX = GetPointX(0);
        // Point 0 is used only if it lies to the right of the gizmo's left edge; otherwise the
        // field starts at the top left corner.
        if (pointX > mLeft)
        {
            x = pointX;
            y = GetPointY(0);
        }
        // Centred in the field from its start to the gizmo's right edge.
        int32_t width = 0;
        menus->GetTextExtent(valueFont, shown.c_str(), &width, nullptr);
        // With x 100, mRight 200 and a text 40 wide, the text starts at 100 + 30 = 130. A text
        // wider than the field starts at x instead of moving left over the caption.
        drawAt(x + std::max(0, (mRight - x - width) / 2), y, valueFont, shown.c_str());
    }
    int32_t x = mLeft;
    int32_t y = mTop;
    // The caption prefers point 2, then point 1, and falls back to the top left corner.
    if (!GetPoint(2, &x, &y) && !GetPoint(1, &x, &y))
    {
        x = mLeft;
        y = mTop;
    }
    drawAt(x, y, labelFont, GetCaptionText());
    return 0;
}

} // namespace qorv

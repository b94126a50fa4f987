/*
 * Two groups of widgets around the weather. Those of the race conditions edit options in the
 * player file, and the darkness and wetness sliders are inactive when their page is entered during
 * a running session. The others poll the live weather, the time scale or the camera manager in
 * Update and show what they find. The wetness slider is the intricate one: it folds two options
 * into a single number, and compares the options with what it last showed to tell its own movement
 * from a change made elsewhere.
 */
#include "app/ui/pages/WeatherWidgets.h"

#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/pages/ModeCopies.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qorv
{

namespace
{

// For these check boxes the visual state 0 means on and 1 means off, the reverse of a plain flag.
constexpr int32_t kSwitchSet = 0;
constexpr int32_t kSwitchClear = 1;

// The weather of the mode being edited, and only that entry.
constexpr ModeCopies kWeatherCopies[] = {
    {Options_WeatherSpinBox::kKind, kEntryInForce, EntryBit(kEntryInForce)},
};

PFDataEnum& WeatherEntryInForce()
{
    // The entry is resolved anew on each call, so a change of mode leads to the new mode's
    // weather. Don't hold the reference across such a change.
    return gPlrFile.RACECOND_weather[ResolveEntry(kEntryInForce)];
}

bool WeatherSessionRuns()
{
    return gGameState.GetState() == GSTATE_DYN;
}

} // namespace

Options_Gizmo* Options_WeatherSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_WeatherSpinBox();
}

Options_WeatherSpinBox::Options_WeatherSpinBox() : Options_VarSpinBox(0, false, kKind)
{
    // The order of the texts is the order of the stored values: 0 changeable, 1 dry, 2 raining, 3
    // monsoon. ValueOfWeather and WeatherOfValue rely on the same numbers.
    BindModeOption(gPlrFile.RACECOND_weather, kWeatherCopies[0], 0, 3, {"Changeable", "Dry", "Raining", "Monsoon"},
                   false);
    UpdateLayout();
}

Options_Gizmo* Options_TimeOfDaySpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_TimeOfDaySpinBox();
}

Options_TimeOfDaySpinBox::Options_TimeOfDaySpinBox() : Options_VarSpinBox(0, false, 685)
{
    mMin = 0;
    mMax = 3;
    mStepUp = 1;
    mStepDown = 1;
    for (const char* text : {"Day", "Dusk", "Night", "Morning"})
        AddValueText(text, 0);
    UpdateLayout();
}

void Options_TimeOfDaySpinBox::RefreshValue()
{
    // ShowValue is used only once a variable is bound; until then the first text stands in.
    if (mBoundValue != nullptr)
        ShowValue();
    else
        SetTextIfChanged(gDictionary.Translate("Day"));
}

void Options_TimeOfDaySpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    RefreshValue();
}

Options_Gizmo* Options_StartHourSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_StartHourSpinBox();
}

Options_StartHourSpinBox::Options_StartHourSpinBox() : Options_VarSpinBox(0, false, 0)
{
    // Called from a constructor, this runs the class's own UpdateLayout, which binds the hour
    // before the box is used.
    UpdateLayout();
}

void Options_StartHourSpinBox::UpdateLayout()
{
    // The test makes repeated layouts bind the option only once.
    if (mBoundValue == nullptr)
        Bind(gPlrFile.RACECOND_race_start_hour, 0, 23, {":00"});
    Options_VarSpinBox::UpdateLayout();
}

std::string Options_StartHourSpinBox::HourText(int32_t hour)
{
    char text[kMaxValueText + 1];
    // The hour has no leading zero: 9 gives "9:00" where ":00" is translated as itself.
    FormatOut(text, sizeof text, "%d%s", hour, gDictionary.Translate(":00"));
    return text;
}

void Options_StartHourSpinBox::ShowHour()
{
    if (mBoundValue != nullptr)
        SetTextIfChanged(HourText(*mBoundValue).c_str());
}

void Options_StartHourSpinBox::Step(bool increase)
{
    Options_VarSpinBox::Step(increase);
    // Must follow the base step, which changes the bound hour; the text is then made from the new
    // value.
    ShowHour();
}

void Options_StartHourSpinBox::RefreshValue()
{
    ShowHour();
}

void Options_StartHourSpinBox::OnPageEnter()
{
    Options_SpinBox::OnPageEnter();
    ShowHour();
}

Options_Gizmo* Options_DarknessSlider::Create(int32_t)
{
    return new (std::nothrow) Options_DarknessSlider();
}

Options_DarknessSlider::Options_DarknessSlider() : Options_OptionSlider(false, 0.1f, 0.8f, RESET_NONE) {}

void* Options_DarknessSlider::GetBoundValue()
{
    return &gPlrFile.GRAPHIC_night_lighting_level.mValue;
}

void Options_DarknessSlider::OnPageEnter()
{
    Options_OptionSlider::OnPageEnter();
    // The state is set at page entry, after the base class's own entry work.
    SetActive(!WeatherSessionRuns());
}

Options_Gizmo* Options_WetnessSlider::Create(int32_t)
{
    return new (std::nothrow) Options_WetnessSlider();
}

Options_WetnessSlider::Options_WetnessSlider() : Options_OptionSlider(true, 0.0f, 11.0f, RESET_NONE) {}

int32_t Options_WetnessSlider::ValueOfWeather(int32_t weather, float rain)
{
    // Dry and changeable are settled by the weather alone, whatever the rain amount. Any other
    // weather, monsoon included, is placed by its rain.
    if (weather == 1)
        return kDry;
    if (weather == 0)
        return kChangeable;
    // A tenth a step; the allowance keeps a rain the slider wrote (0.7 is a shade under it as a
    // float) on its own step.
    constexpr float kNoise = 1.0e-4f;
    // The finite test comes first because a NaN would pass through the clamp, and converting it to
    // an integer is undefined.
    const float tenths = std::isfinite(rain) ? std::clamp(rain, 0.0f, 1.0f) * 10.0f + kNoise : 0.0f;
    // Between two steps the lower one is taken: 0.35 becomes 3.5001 and so 3. Rain of 1 gives 10,
    // so rain cannot reach 11, the changeable step. Raining with an amount below about 0.1 sits at
    // 0 and reads "NONE".
    return std::clamp(static_cast<int32_t>(tenths), kDry, 10);
}

void Options_WetnessSlider::WeatherOfValue(int32_t value, int32_t& weather, float& rain)
{
    // The negative amount tells the caller to leave the stored rain alone. Value 7 gives weather 2
    // with rain 0.7, while 0 and 11 give weathers 1 and 0 with -1. Monsoon does not come out of
    // this, so moving the slider into the rain steps turns a monsoon into raining.
    rain = -1.0f;
    if (value < 1)
        weather = 1;
    else if (value > 10)
        weather = 0;
    else
    {
        weather = 2;
        rain = static_cast<float>(value) * 0.1f;
    }
}

int32_t Options_WetnessSlider::GetLabelFont() const
{
    // Inactivity outranks focus, so a focused but inactive slider still gets font 3.
    if (mActive == 0)
        return 3;
    return mState == 1 ? 1 : 0;
}

void Options_WetnessSlider::DrawLabel(int32_t x, int32_t y, int32_t& top, int32_t& bottom, int32_t& left,
                                      int32_t& right)
{
    // Drawn before the base label so that the text lies on top of the picture.
    if (mState == 0 || mState == 1)
    {
        const int32_t element = mState == 0 ? 6 : 7;
        // The bounds grow only when the frame has the picture and it was really drawn.
        if (const Options_PictureFrames* picture = GetFrameElement(element);
            picture != nullptr && DrawFrameElementAt(element, x, y, 0, 0))
            WidenBounds(top, bottom, left, right, y, y + picture->GetHeight(), x, x + picture->GetWidth());
    }
    Options_OptionSlider::DrawLabel(x, y, top, bottom, left, right);
}

void Options_WetnessSlider::TakeOptions()
{
    mShownMode = ResolveEntry(kEntryInForce);
    mShownWeather = WeatherEntryInForce().Get();
    mShownRain = gPlrFile.RACECOND_rain_amount.Get();
    // Setting value and shown value alike keeps the next UpdateValueText from seeing a movement. A
    // monsoon with rain 0.35 thus opens at 3 and stays a monsoon in the options until the slider
    // is moved.
    mValue = ValueOfWeather(mShownWeather, mShownRain);
    mShownValue = mValue;
}

void Options_WetnessSlider::OnPageEnter()
{
    Options_OptionSlider::OnPageEnter();
    SetActive(!WeatherSessionRuns());
    // Comes last, so the value read from the options replaces whatever the base entry left in
    // mValue.
    TakeOptions();
}

void Options_WetnessSlider::UpdateValueText()
{
    // Compared before anything is written, since the slider's own write would otherwise look like
    // a change from outside. The mode counts too, because another mode brings another weather
    // entry.
    const bool changedElsewhere = mShownMode != ResolveEntry(kEntryInForce) ||
                                  mShownWeather != WeatherEntryInForce().Get() ||
                                  mShownRain != gPlrFile.RACECOND_rain_amount.Get();
    mValue = std::clamp(mValue, kDry, kChangeable);
    // An outside change wins over a movement of the slider in the same call: mValue is replaced by
    // the options and nothing is written.
    if (changedElsewhere)
        TakeOptions();
    else if (mValue != mShownValue)
    {
        int32_t weather = 1;
        float rain = -1.0f;
        WeatherOfValue(mValue, weather, rain);
        WeatherEntryInForce().Set(weather);
        // Dry and changeable bring -1 here, so the last rain amount survives them in the profile.
        if (rain >= 0.0f)
            gPlrFile.RACECOND_rain_amount.Set(rain);
        mShownValue = mValue;
        // Read back from the options instead of reusing the values passed to Set, so the next
        // comparison is made against what is really stored.
        mShownWeather = WeatherEntryInForce().Get();
        mShownRain = gPlrFile.RACECOND_rain_amount.Get();
    }
    char text[16];
    if (mValue < 1)
        CopyOut(text, sizeof text, "NONE");
    else if (mValue > 10)
        CopyOut(text, sizeof text, "CHANGEABLE");
    else
        FormatOut(text, sizeof text, "%d%%", mValue * 10);
    mCaption2.SetText(text);
}

Options_Gizmo* Options_TrackWetnessText::Create(int32_t)
{
    return new (std::nothrow) Options_TrackWetnessText();
}

Options_TrackWetnessText::Options_TrackWetnessText() : Options_Text(1, -1)
{
    for (const char* text : {"Dry", "Damp", "Wet", "Flooded"})
        AddValueText(text, 0);
}

const char* Options_TrackWetnessText::WetnessKey(float onLine, float offLine)
{
    // Both surfaces weigh the same: 0.6 on the line and 0.2 off it give 0.4, which is "Wet". The
    // limits are tested from the highest down and are exclusive, so a mean of exactly 0.75 is
    // still "Wet".
    const float wetness = (onLine + offLine) * 0.5f;
    if (wetness > 0.75f)
        return "Flooded";
    if (wetness > 0.35f)
        return "Wet";
    if (wetness > 0.05f)
        return "Damp";
    return "Dry";
}

void Options_TrackWetnessText::Update()
{
    SetCaptionIfChanged(gDictionary.Translate(WetnessKey(gWeather.GetOnPathWetness(), gWeather.GetOffPathWetness())));
}

Options_Gizmo* Options_WeatherText::Create(int32_t kind)
{
    // The projected text's row follows the current one's.
    return new (std::nothrow) Options_WeatherText(kind == 521 ? 1 : 0);
}

Options_WeatherText::Options_WeatherText(int32_t kind) : Options_Text(1, -1), mKind(kind) {}

int32_t Options_WeatherText::Condition(int32_t kind)
{
    // Any kind but 1 reads the current weather. The weather icon uses this too, so text and
    // picture of one kind agree.
    return kind == 1 ? gWeather.GetProjectedIcon() : gWeather.GetCurrentIcon();
}

void Options_WeatherText::UpdateLayout()
{
    // Layout can run more than once; the count keeps the texts from being added again.
    if (GetValueCount() == 0)
    {
        for (const char* text : {"Dry", "Raining", "Monsoon"})
            AddValueText(text, 0);
    }
}

void Options_WeatherText::Update()
{
    const int32_t condition = Condition(mKind);
    // Any condition other than 2 and 3 reads as dry, the same fallback the icon uses.
    SetCaptionIfChanged(condition == 2 ? "Raining" : (condition == 3 ? "Monsoon" : "Dry"));
}

Options_Gizmo* Options_WeatherIcon::Create(int32_t kind)
{
    return new (std::nothrow) Options_WeatherIcon(kind == 831 ? 1 : 0);
}

void Options_WeatherIcon::UpdateLayout()
{
    Options_CheckBox::UpdateLayout();
    // Sets the picture as part of the layout, so it does not have to wait for the next update.
    Update();
}

void Options_WeatherIcon::Update()
{
    const int32_t condition = Options_WeatherText::Condition(mKind);
    mCheckState = condition == 2 ? 1 : (condition == 3 ? 2 : 0);
    SetVisualState(mCheckState);
}

Options_Gizmo* Options_WeatherHeaderText::Create(int32_t kind)
{
    // The gizmo keeps only the pointer, which is fine for these literals; another caller's key
    // would have to outlive the gizmo.
    return new (std::nothrow) Options_WeatherHeaderText(kind == 522 ? "Track Temperature:" : "Ambient Temperature:");
}

void Options_WeatherHeaderText::Update()
{
    // The key is kept untranslated and looked up on each update, so the caption follows the
    // dictionary.
    SetCaptionIfChanged(gDictionary.Translate(mKey));
}

Options_Gizmo* Options_TemperatureText::Create(int32_t kind)
{
    return new (std::nothrow) Options_TemperatureText(kind == kAmbientKind);
}

void Options_TemperatureText::SetCaption1(const char* text)
{
    mCaption1.SetText(text);
}

std::string Options_TemperatureText::TemperatureText(float celsius, bool imperial)
{
    // Far beyond any weather, and no number shows as 0.
    constexpr double kLimit = 1000.0;
    const double c = std::isfinite(celsius) ? std::clamp(static_cast<double>(celsius), -kLimit, kLimit) : 0.0;
    // Both scales meet at -40, so shifting by 40 leaves only the factor: 20 becomes 60 * 1.8 - 40
    // = 68. The clamp above keeps the result small enough for the integer conversion.
    const double shown = imperial ? (c + 40.0) * 1.8 - 40.0 : c;
    char text[64];
    FormatOut(text, sizeof text, "%d %s", static_cast<int32_t>(std::lround(shown)),
              gDictionary.Translate(imperial ? "F." : "C."));
    return text;
}

void Options_TemperatureText::Update()
{
    const float celsius = mAmbient ? gWeather.GetAmbientTemperature() : gWeather.mConditions.trackTemp;
    SetCaptionIfChanged(TemperatureText(celsius, gPlrFile.GAMEOPT_measurement_units.Get() == 1).c_str());
}

Options_Gizmo* Options_TimeAccelCheckBox::Create(int32_t)
{
    return new (std::nothrow) Options_TimeAccelCheckBox();
}

void Options_TimeAccelCheckBox::Update()
{
    // Read from the clock's state on each update, so a change of speed made elsewhere shows here
    // as well.
    mCheckState = IsTimeScaled() ? kSwitchSet : kSwitchClear;
    SetVisualState(mCheckState);
    const int32_t session = gGameState.mSession;
    SetVisible(gPlrFile.GAMEOPT_settings_type.Get() != SETTING_MULTIPLAYER && session != GSESS_RACE1 &&
               session != GSESS_RACE2);
}

void Options_TimeAccelCheckBox::UpdateLayout()
{
    Options_CheckBox::UpdateLayout();
    Update();
}

int32_t Options_TimeAccelCheckBox::PreClick()
{
    // Any scaled time, slow or fast, goes back to 0; only from real time does a press choose 1.
    gVidMan.SetTimeScale(IsTimeScaled() ? 0 : 1);
    // Shows the new state at once and also settles the visibility again.
    Update();
    return 0;
}

Options_Gizmo* Options_RandomCameraCheckBox::Create(int32_t)
{
    return new (std::nothrow) Options_RandomCameraCheckBox();
}

void Options_RandomCameraCheckBox::Update()
{
    mCheckState = gCamMan.IsAutoSwitchOn() ? kSwitchSet : kSwitchClear;
    SetVisualState(mCheckState);
}

void Options_RandomCameraCheckBox::UpdateLayout()
{
    Options_CheckBox::UpdateLayout();
    Update();
}

int32_t Options_RandomCameraCheckBox::PreClick()
{
    // The state is asked of the camera manager, not of the box. Switching on goes through the
    // interval call, which takes the shortest and longest wait in seconds.
    if (gCamMan.IsAutoSwitchOn())
        gCamMan.SetAutoSwitch(false);
    else
        gCamMan.SetAutoSwitchInterval(kShortestSeconds, kLongestSeconds);
    Update();
    return 0;
}

} // namespace qorv

// The weather and time of day: the race-conditions pages' weather, time-of-day and start-hour
// spin boxes, the darkness and wetness sliders (which write the profile's options; the weather
// reads them when the next session starts), the monitor pages' texts and icons of the weather
// now and to come, the track's wetness and the air and track temperatures (read from the
// weather every frame), and the two boxes that switch the time acceleration and the random
// camera of a running session.
#pragma once

#include "app/ui/Options_CheckBox.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_VarSpinBox.h"
#include "app/ui/pages/Options_OptionSlider.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;

// "Weather" of the mode in force: "Changeable", "Dry", "Raining", "Monsoon", stepped within
// 0..3 (the replay studio's entry holds only Dry). It shows the weather chosen, also one the
// wetness slider chose, and never writes it unless stepped.
class Options_WeatherSpinBox : public Options_VarSpinBox
{
public:
    static constexpr int32_t kKind = 464;
    static Options_Gizmo* Create(int32_t);
    Options_WeatherSpinBox();
};

// "Day", "Dusk", "Night", "Morning" of a time-of-day variable. No variable is given to it yet,
// so it shows "Day" and its arrows do nothing.
class Options_TimeOfDaySpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_TimeOfDaySpinBox();
    void RefreshValue() override;
    void OnPageEnter() override;
};

// "Race Start Hour" within 0..23, shown as the hour and the translated ":00" ("13:00").
class Options_StartHourSpinBox : public Options_VarSpinBox
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_StartHourSpinBox();
    void UpdateLayout() override;
    void Step(bool increase) override;
    void RefreshValue() override;
    void OnPageEnter() override;
    // The hour's text as shown.
    static std::string HourText(int32_t hour);

private:
    void ShowHour();
};

// "Night Lighting Level" within 0.1..0.8, shown as its percentage; only before a session runs.
class Options_DarknessSlider : public Options_OptionSlider
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_DarknessSlider();
    void* GetBoundValue() override;
    void UpdateValueText() override { WriteFractionPercent(); }
    void OnPageEnter() override;
};

// The rain of the coming session as one slider of its own 0..11: 0 dry ("NONE"), 1..10 rain in
// tenths ("10%" .. "100%", "Weather" raining and "Rain Amount" the tenths), 11 changeable
// ("CHANGEABLE"). It opens at the weather of the mode in force and writes the options only when
// its own value moves, so a weather chosen elsewhere (the weather box) is not overwritten; such
// a choice moves the slider instead. Only before a session runs.
class Options_WetnessSlider : public Options_OptionSlider
{
public:
    static constexpr int32_t kDry = 0;
    static constexpr int32_t kChangeable = 11;

    static Options_Gizmo* Create(int32_t);
    Options_WetnessSlider();
    void* GetBoundValue() override { return &mValue; }
    void OnPageEnter() override;
    void UpdateValueText() override;
    // The label in the frame's font of the slider's state (the first, the second while
    // focused, the fourth while inactive).
    int32_t GetLabelFont() const override;
    // Normal or focused, the label stands on the frame's element 6 or 7 (where the frame has
    // it), drawn at the label's corner before its text.
    void DrawLabel(int32_t x, int32_t y, int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;

    // The slider value of a weather and rain amount; the weather and rain a slider value writes
    // (the rain amount unchanged for dry and changeable, -1 there).
    static int32_t ValueOfWeather(int32_t weather, float rain);
    static void WeatherOfValue(int32_t value, int32_t& weather, float& rain);

    int32_t mValue = kDry;

private:
    // The options of the mode in force into mValue, remembered as shown.
    void TakeOptions();

    // What the slider last showed: its value, and the weather and rain it read or wrote.
    int32_t mShownValue = -1;
    int32_t mShownWeather = -1;
    float mShownRain = -1.0f;
    int32_t mShownMode = -1;
};

// "Dry", "Damp" (above 0.05), "Wet" (above 0.35) or "Flooded" (above 0.75) by the mean of the
// wetness on the racing line and off it.
class Options_TrackWetnessText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t);
    Options_TrackWetnessText();
    void Update() override;
    static const char* WetnessKey(float onLine, float offLine);
};

// The weather now (kind 0) or to come (kind 1): "Dry", "Raining" or "Monsoon".
class Options_WeatherText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_WeatherText(int32_t kind);
    void UpdateLayout() override;
    void Update() override;
    // The weather's condition of the kind: 1 dry, 2 raining, 3 heavy rain.
    static int32_t Condition(int32_t kind);

    int32_t mKind;
};

// The weather now or to come as a picture: the visual state 0 dry, 1 raining, 2 heavy rain. A
// press does not change it.
class Options_WeatherIcon : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_WeatherIcon(int32_t kind) : mKind(kind) {}
    int32_t OnClick() override { return 0; }
    void UpdateLayout() override;
    void Update() override;

    int32_t mKind;
};

// "Ambient Temperature:" or "Track Temperature:", translated.
class Options_WeatherHeaderText : public Options_Text
{
public:
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_WeatherHeaderText(const char* key) : Options_Text(1, -1), mKey(key) {}
    void Update() override;

    const char* mKey;
};

// The air (kind 519) or track temperature in whole degrees Celsius or Fahrenheit as
// "Measurement Units" says, each rounded half away from zero ("-2 C." for -1.7); caption 1 is
// taken as it stands.
class Options_TemperatureText : public Options_Text
{
public:
    static constexpr int32_t kAmbientKind = 519;
    static Options_Gizmo* Create(int32_t kind);
    explicit Options_TemperatureText(bool ambient) : Options_Text(1, -1), mAmbient(ambient) {}
    void SetCaption1(const char* text) override;
    void Update() override;
    static std::string TemperatureText(float celsius, bool imperial);

    bool mAmbient;
};

// Set while the simulation runs faster or slower than real time; a press switches between
// real time and 30 times real time. Hidden in multiplayer and in the races.
class Options_TimeAccelCheckBox : public Options_CheckBox
{
public:
    static Options_Gizmo* Create(int32_t);
    int32_t PreClick() override;
    void UpdateLayout() override;
    void Update() override;
};

// Set while the cameras switch by themselves; a press switches it off, or on with random
// intervals of 1 to 15 seconds.
class Options_RandomCameraCheckBox : public Options_CheckBox
{
public:
    static constexpr int32_t kShortestSeconds = 1;
    static constexpr int32_t kLongestSeconds = 15;

    static Options_Gizmo* Create(int32_t);
    int32_t PreClick() override;
    void UpdateLayout() override;
    void Update() override;
};

} // namespace qorv

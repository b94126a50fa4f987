// The weather and time widgets: the wetness slider's steps and how it opens, the weather box and
// the slider leaving each other's choice alone, the wetness, weather and temperature texts at
// their thresholds (temperatures rounded half away from zero), the start hour, and the time
// acceleration and random camera boxes; the wetness slider's label on its frame's picture of the
// slider's state.
#include "app/ui/pages/WeatherWidgets.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <memory>
#include <string>
#include <utility>

namespace qorv
{
namespace
{

// Runs the weather page's widgets without a page or a renderer: a test sets globals, calls the
// widget as a frame or a click would, then checks the profile, the clock, the camera or the
// widget's own text. The widgets share no pointers here and meet through gPlrFile and gWeather, so
// what one writes the other sees at its next Update or RefreshValue. Because that state is global,
// Reset runs both before and after a test, and nothing set in one test reaches the next.
class WeatherWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // The expectations lean on the profile's defaults: weather 1 in the race and quick race
        // entries, and a start hour of 13. A changed default shows up as a failure in these tests.
        gPlrFile.mMasterList.ResetAll();
        // A practice session, because the time acceleration box hides itself in a race.
        gGameState.mSession = GSESS_PRACTICE1;
        gSimClock.mTimeScale = 1.0;
        gCamMan.SetAutoSwitch(false);
        // With no forecast nodes left, the projected-weather icon falls back on mConditions, which
        // the tests write directly.
        gWeather.ClearNodes();
        gWeather.mConditions = WeatherConditions{};
    }
};

// Builds the widget through the factory table, so the registration of its kind is tested along
// with it. The cast is unchecked: T must be the class the table makes for that kind, and the kind
// must be registered, since the index goes straight into the table. The caller owns the result.
template <class T> std::unique_ptr<T> MakeWeatherWidget(const char* kind)
{
    const int32_t index = FindAppGizmoType(kind);
    return std::unique_ptr<T>(static_cast<T*>(kAppGizmoTypes[index].make(index)));
}

TEST_F(WeatherWidgetsTest, TheWetnessSliderWritesTheWeatherOfTheModeInForceOnlyWhenItMoves)
{
    // Puts the race mode in force, which makes RACECOND_weather[SETTING_RACE] the entry the slider
    // reads and writes.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    auto slider = MakeWeatherWidget<Options_WetnessSlider>("App_Slider_Wetness");
    slider->OnPageEnter();
    EXPECT_EQ(slider->mValue, Options_WetnessSlider::kDry);
    struct Case
    {
        int32_t value;
        int32_t weather;
        float rain;
        const char* text;
    };
    // Steps 1 to 10 are rain in tenths with weather 2, so 4 gives 0.4 and "40%"; 11 stands for
    // weather 0 and 0 for weather 1. The rows run on one slider and each value differs from the
    // one before, so each Update sees a move. Keep neighbouring rows different when adding one.
    const Case cases[] = {
        {4, 2, 0.4f, "40%"}, {10, 2, 1.0f, "100%"}, {11, 0, 1.0f, "CHANGEABLE"}, {0, 1, 1.0f, "NONE"}, {1, 2, 0.1f, "10%"},
    };
    for (const Case& c : cases)
    {
        slider->mValue = c.value;
        slider->Update();
        EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), c.weather) << c.value;
        EXPECT_FLOAT_EQ(gPlrFile.RACECOND_rain_amount.Get(), c.rain) << c.value;
        EXPECT_STREQ(slider->mCaption2.c_str(), c.text) << c.value;
    }
    EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_QUICKRACE].Get(), 1) << "only the mode in force";

    // A weather chosen elsewhere stays and moves the slider: the monsoon at 0.95 shows 9 tenths.
    gPlrFile.RACECOND_weather[SETTING_RACE].Set(3);
    gPlrFile.RACECOND_rain_amount.Set(0.95f);
    // The first Update moves the slider to 9. The further frames check that the slider does not
    // take its own move for the player's and write weather 2 with 0.9 over the monsoon's 0.95.
    for (int32_t frame = 0; frame < 3; ++frame)
        slider->Update();
    EXPECT_EQ(slider->mValue, 9);
    EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), 3);
    EXPECT_FLOAT_EQ(gPlrFile.RACECOND_rain_amount.Get(), 0.95f);
    // Opening the page must land on the same step as following a change while the page is open.
    Options_WetnessSlider fresh;
    fresh.OnPageEnter();
    EXPECT_EQ(fresh.mValue, 9);

    // Every rain the slider writes opens on its own step again.
    for (int32_t value = 1; value <= 10; ++value)
    {
        int32_t weather = 0;
        float rain = 0.0f;
        Options_WetnessSlider::WeatherOfValue(value, weather, rain);
        // The float nearest 0.7 is slightly below it, so ten times that in double precision is
        // 6.9999999 and a plain cut would open on step 6 instead of 7. Steps 0 and 11 stay out of
        // the loop because their weather is not the raining one.
        EXPECT_EQ(Options_WetnessSlider::ValueOfWeather(weather, rain), value);
    }
    // A NaN has no defined conversion to an integer in C++, so it has to be caught before the step
    // is computed; it reads as step 0.
    EXPECT_EQ(Options_WetnessSlider::ValueOfWeather(2, std::nanf("")), 0);
}

// The rain chosen on the page is the weather of the next session: the session's preparation
// makes the mode's entries the set in force, and the weather's restart reads it.
TEST_F(WeatherWidgetsTest, TheNextSessionStartsWithTheRainChosenOnThePage)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    Options_WetnessSlider slider;
    slider.OnPageEnter();
    slider.mValue = 8;
    // The profile gets the rain here, in Update; setting mValue alone changes nothing outside the
    // slider.
    slider.Update();
    ASSERT_TRUE(gPlrFile.SelectSettingsMode(SETTING_RACE));
    // A Weather of the test's own, so the values below come from this Restart and not from the
    // conditions the fixture put in gWeather.
    Weather weather;
    weather.Restart(0);
    EXPECT_NEAR(weather.GetRain(), 0.8f, 1e-4f);
    // The track starts as wet as the rain chosen, 0.8 on the driving line, rather than dry and
    // getting wetter.
    EXPECT_NEAR(weather.GetOnPathWetness(), 0.8f, 1e-4f);
    EXPECT_STREQ(Options_TrackWetnessText::WetnessKey(weather.GetOnPathWetness(), weather.GetOffPathWetness()),
                 "Flooded");
    EXPECT_NE(weather.GetCurrentIcon(), 1);
}

TEST_F(WeatherWidgetsTest, TheWeatherBoxShowsTheWeatherAndWritesItOnlyWhenStepped)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_RACE);
    gPlrFile.RACECOND_weather[SETTING_RACE].Set(2);
    auto box = MakeWeatherWidget<Options_WeatherSpinBox>("APP_SpinBox_RaceCond_Weather");
    Options_WetnessSlider slider;
    box->OnPageEnter();
    slider.OnPageEnter();
    // Box and slider work on the same profile entry. Running them in turn for a few frames would
    // show one of them writing its own idea of the weather over the other's.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        box->RefreshValue();
        slider.Update();
    }
    EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), 2);
    EXPECT_STREQ(box->GetText(), "Raining");
    EXPECT_FALSE(box->IsDisabled());

    box->Step(true);
    // The slider runs between the step and the refresh on purpose: it must take over the new 3,
    // not put back the 2 it last saw, and the refresh then shows what is left in the profile.
    slider.Update();
    box->RefreshValue();
    EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), 3);
    EXPECT_STREQ(box->GetText(), "Monsoon");
    // 3 is the last choice, and a step up from it stays there instead of wrapping round to 0.
    box->Step(true);
    EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), 3);

    // The box follows the mode in force; the replay studio's entry holds only Dry.
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_REPLAY_PLAYBACK);
    box->RefreshValue();
    box->Step(true);
    EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_REPLAY_PLAYBACK].Get(), 1);
    EXPECT_STREQ(box->GetText(), "Dry");
    EXPECT_EQ(gPlrFile.RACECOND_weather[SETTING_RACE].Get(), 3);
}

TEST_F(WeatherWidgetsTest, TheTextsFollowTheWeatherAtTheirThresholds)
{
    struct Wetness
    {
        float onLine;
        float offLine;
        const char* text;
    };
    // The limit of Dry is inclusive: 0.05 is Dry, 0.0501 is Damp. The uneven pairs show that the
    // ground off the line counts too: a line at 0.0 with 0.2 beside it is Damp, and 0.3 with 0.5
    // is Wet although 0.35 on both is still Damp.
    const Wetness wetness[] = {
        {0.05f, 0.05f, "Dry"},  {0.0501f, 0.0501f, "Damp"}, {0.0f, 0.2f, "Damp"},
        {0.35f, 0.35f, "Damp"}, {0.3f, 0.5f, "Wet"},        {0.76f, 0.76f, "Flooded"},
    };
    auto track = MakeWeatherWidget<Options_TrackWetnessText>("App_TextValue_TrackWetness");
    for (const Wetness& w : wetness)
    {
        gWeather.mConditions.onPathWetness = w.onLine;
        gWeather.mConditions.offPathWetness = w.offLine;
        track->Update();
        EXPECT_STREQ(track->GetCaptionText(), w.text) << w.onLine << " " << w.offLine;
    }

    auto now = MakeWeatherWidget<Options_WeatherText>("APP_TextValue_WeatherCurrent");
    auto icon = MakeWeatherWidget<Options_WeatherIcon>("App_Icon_WeatherProjected");
    struct Sky
    {
        float cloud;
        float rain;
        const char* text;
        int32_t state;
    };
    // Without a forecast both read the conditions now.
    const Sky skies[] = {{0.0f, 0.0f, "Dry", 0}, {1.0f, 0.3f, "Raining", 1}, {1.0f, 0.9f, "Monsoon", 2}};
    for (const Sky& s : skies)
    {
        gWeather.mConditions.cloud = s.cloud;
        gWeather.mConditions.rain = s.rain;
        now->Update();
        icon->Update();
        EXPECT_STREQ(now->GetCaptionText(), s.text);
        EXPECT_EQ(icon->GetState(), s.state) << s.text;
    }
    // The last row left the icon at 2. Its state is a reading of the weather and not a choice, so
    // a click must leave it alone.
    icon->OnClick();
    EXPECT_EQ(icon->GetState(), 2) << "a press does not toggle the icon";

    struct Temperature
    {
        float celsius;
        bool imperial;
        const char* text;
    };
    // 20 C. is 20 * 9 / 5 + 32 = 68 F., and -40 is the same on both scales. -1.7 gives -2 where a
    // cut would give -1, -0.4 must show "0" without a minus sign, and a NaN reading shows as 0.
    const Temperature temperatures[] = {
        {20.0f, false, "20 C."}, {20.0f, true, "68 F."}, {-0.4f, false, "0 C."}, {-1.7f, false, "-2 C."},
        {-0.5f, false, "-1 C."}, {0.5f, false, "1 C."},  {-40.0f, true, "-40 F."}, {std::nanf(""), false, "0 C."},
    };
    auto air = MakeWeatherWidget<Options_TemperatureText>("APP_TextValue_WeatherAmbientTemp");
    auto surface = MakeWeatherWidget<Options_TemperatureText>("APP_TextValue_WeatherTrackTemp");
    for (const Temperature& t : temperatures)
    {
        gPlrFile.GAMEOPT_measurement_units.Set(t.imperial ? 1 : 0);
        // Both temperatures get the same value, so one expected text serves both widgets.
        gWeather.mConditions.ambientTemp = t.celsius;
        gWeather.mConditions.trackTemp = t.celsius;
        air->Update();
        surface->Update();
        EXPECT_STREQ(air->GetCaptionText(), t.text) << t.celsius;
        EXPECT_STREQ(surface->GetCaptionText(), t.text) << t.celsius;
    }
    auto header = MakeWeatherWidget<Options_WeatherHeaderText>("APP_TextValue_WeatherTrackHeader");
    header->Update();
    EXPECT_STREQ(header->GetCaptionText(), "Track Temperature:");
}

TEST_F(WeatherWidgetsTest, TheHourAndTheTimeOfDayBoxes)
{
    auto hour = MakeWeatherWidget<Options_StartHourSpinBox>("App_SpinboxStartHour");
    hour->OnPageEnter();
    EXPECT_STREQ(hour->GetText(), "13:00");
    gPlrFile.RACECOND_race_start_hour.Set(23);
    // The profile went to 23 behind the box's back while it still showed 13. The step has to start
    // from the profile, or it would write 14; and 23 is the last hour, so it does not wrap to 0.
    hour->Step(true);
    EXPECT_EQ(gPlrFile.RACECOND_race_start_hour.Get(), 23);
    EXPECT_STREQ(hour->GetText(), "23:00");
    gPlrFile.RACECOND_race_start_hour.Set(0);
    hour->RefreshValue();
    EXPECT_STREQ(hour->GetText(), "0:00");

    auto timeOfDay = MakeWeatherWidget<Options_TimeOfDaySpinBox>("App_TimeOfDay_Spinbox");
    // A step has nowhere to go here: the box still reads Day.
    timeOfDay->Step(true);
    timeOfDay->RefreshValue();
    EXPECT_STREQ(timeOfDay->GetText(), "Day");

    auto darkness = MakeWeatherWidget<Options_DarknessSlider>("APP_Darkness_Slider");
    darkness->OnPageEnter();
    darkness->Update();
    EXPECT_STREQ(darkness->mCaption2.c_str(), "45%");
    EXPECT_EQ(darkness->mActive, 1);
}

TEST_F(WeatherWidgetsTest, TimeAccelerationAndTheRandomCamera)
{
    auto accel = MakeWeatherWidget<Options_TimeAccelCheckBox>("App_Checkbox_TimeAccel");
    accel->Update();
    // The check state runs opposite to the setting: 1 while time runs normally, 0 while it is
    // accelerated.
    EXPECT_EQ(accel->mCheckState, 1);
    // A click flips the scale between 1 and 30 and sets the check state in the same call, with no
    // Update in between.
    accel->PreClick();
    EXPECT_EQ(gSimClock.mTimeScale, 30.0);
    EXPECT_EQ(accel->mCheckState, 0);
    accel->PreClick();
    EXPECT_EQ(gSimClock.mTimeScale, 1.0);
    EXPECT_EQ(accel->mCheckState, 1);
    EXPECT_TRUE(accel->IsVisible());
    gGameState.mSession = GSESS_RACE2;
    // Visibility is worked out in Update from the session and the settings mode, so a change to
    // either shows at the next call.
    accel->Update();
    EXPECT_FALSE(accel->IsVisible());
    // Back to practice first, so that the multiplayer mode alone can be what hides the box.
    gGameState.mSession = GSESS_PRACTICE1;
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    accel->Update();
    EXPECT_FALSE(accel->IsVisible());

    auto camera = MakeWeatherWidget<Options_RandomCameraCheckBox>("App_Checkbox_RandomCamera");
    // The intervals are drawn from 1 to 15 seconds.
    for (int32_t draw = 0; draw < 8; ++draw)
    {
        camera->PreClick();
        EXPECT_TRUE(gCamMan.IsAutoSwitchOn());
        EXPECT_GE(gCamMan.GetAutoSwitchRemaining(), 1.0f);
        EXPECT_LE(gCamMan.GetAutoSwitchRemaining(), 15.0f);
        EXPECT_EQ(camera->mCheckState, 0);
        camera->PreClick();
    }
    EXPECT_FALSE(gCamMan.IsAutoSwitchOn());
    EXPECT_EQ(camera->mCheckState, 1);
}

// Checks the label's picture by what reaches the device: the fixture keeps the drawn vertex
// buffers, and the picture is recognised by its place on the screen and then told apart by its
// size.
class WetnessLabelTest : public test::GizmoFixture
{
protected:
    // The size of the picture the slider draws with its corner at the label's (210, 105); (0, 0)
    // when none.
    std::pair<float, float> LabelPicture(Options_WetnessSlider& slider)
    {
        Device().keepDrawnBuffers = true;
        // Emptied before drawing, or a picture from an earlier call at the same corner would be
        // found first.
        Device().drawnBuffers.clear();
        int32_t top = 768, bottom = 0, left = 1024, right = 0;
        slider.DrawContents(top, bottom, left, right);
        for (const std::vector<uint8_t>& bytes : Device().drawnBuffers)
        {
            // Fewer than four vertices cannot be a picture, and the copy of the third vertex below
            // would read past the end.
            if (bytes.size() < 4u * sizeof(zelkScreenVertex))
                continue;
            zelkScreenVertex a;
            zelkScreenVertex c;
            std::memcpy(&a, bytes.data(), sizeof a);
            // Vertex 2 is the corner diagonally opposite vertex 0, so their difference is the
            // width and height.
            std::memcpy(&c, bytes.data() + 2 * sizeof c, sizeof c);
            // Half a unit of tolerance allows for a shifted corner; the size is a difference, so
            // such a shift cancels out.
            if (std::fabs(a.x - 210.0f) <= 0.5f && std::fabs(a.y - 105.0f) <= 0.5f)
                return {c.x - a.x, c.y - a.y};
        }
        return {0.0f, 0.0f};
    }
};

TEST_F(WetnessLabelTest, TheLabelStandsOnThePictureOfTheSlidersStateWhereTheFrameHasIt)
{
    Options_WetnessSlider slider;
    // The label's point is relative to the slider: 200 + 10 and 100 + 5 give the (210, 105) that
    // LabelPicture looks for. Moving the slider or that point means changing the helper too.
    Place(slider, 200, 100, 600, 140);
    // Track points 0 and 1, the label's corner (point 2) at (210, 105).
    slider.AddPoint(100, 10);
    slider.AddPoint(300, 30);
    slider.AddPoint(10, 5);
    slider.SetCaption1("RAIN");
    EXPECT_EQ(LabelPicture(slider), std::pair(0.0f, 0.0f)) << "a frame without elements 6 and 7: the text alone";
    // Added after a first draw without them, so the slider has to look the elements up as it draws
    // and not remember that they were absent.
    AddElement(6, 40, 20);
    AddElement(7, 50, 24);
    EXPECT_EQ(LabelPicture(slider), std::pair(40.0f, 20.0f)) << "normal: element 6";
    EXPECT_EQ(slider.GetLabelFont(), 0);
    slider.mState = 1;
    EXPECT_EQ(LabelPicture(slider), std::pair(50.0f, 24.0f)) << "focused: element 7";
    EXPECT_EQ(slider.GetLabelFont(), 1);
    slider.mState = 2;
    EXPECT_EQ(LabelPicture(slider), std::pair(0.0f, 0.0f)) << "any other state: no picture";
    // Inactive decides the font on its own, whatever mState holds.
    slider.SetActive(false);
    EXPECT_EQ(slider.GetLabelFont(), 3);
}

} // namespace
} // namespace qorv

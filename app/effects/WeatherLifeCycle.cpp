// The weather's life cycle and its once-a-frame update: the forecast set at each restart, the
// per-second step and broadcast on the race-control machine, and the cloud as drawn.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/render/Reflections.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>

namespace qorv
{

namespace
{

// The weather steps and sends only where race control runs, and not while a recording plays.
bool StepsTheWeather()
{
    return (gGameState.GetMode() & GMODE_SERVER) != 0 && gReplayMan.GetMode() != kReplayPlayback;
}

} // namespace

int32_t Weather::GetWeatherChoice()
{
    return static_cast<int32_t>(gPlrFile.RACECOND_weather[SETTING_CURRENT].Get());
}

// Choice 3 gives 0.97. Choice 2 gives 0.85 in settings types 4 and 9 and otherwise follows the
// rain amount, so 0.5 gives 0.7 + 0.15 = 0.85. Other choices give 0.2, including 0 when its
// forecast file cannot be read.
float Weather::FixedConditions()
{
    const int32_t choice = GetWeatherChoice();
    if (choice == 3)
        return 0.97f;
    if (choice != 2)
        return 0.2f;
    const int32_t mode = static_cast<int32_t>(gPlrFile.GAMEOPT_settings_type.Get());
    if (mode == 4 || mode == 9)
        return 0.85f;
    return 0.7f + 0.3f * gPlrFile.RACECOND_rain_amount.Get();
}

// Init writes and Restart reads through this one path. The folder must end in a separator, since
// none is added here.
std::string Weather::GetForecastPath()
{
    return std::string(gConfig.GetFolder(CONFIG_LOGDIR)) + "weather.txt";
}

void Weather::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Init()");
    ClearNodes();
    if (GetWeatherChoice() == 0)
    {
        // The nodes made here reach the session by way of the file: a Restart that does not keep
        // the forecast clears them and reads back the session's block.
        Generate(0.0f, GetForecastSpan());
        WriteForecast(GetForecastPath().c_str());
    }
    InitLighting();
    // Needs InitLighting first, which looks up the sky box instance.
    mSky.Init(mLighting.mSkyBox);
    // Every load picks a new sky set.
    mDayName[0] = '\0';
    CollectNightLights();
}

// With keepForecast set, the nodes, conditions, wetness table and sky stay, while running state
// such as the countdown and the send time starts afresh.
void Weather::Restart(int32_t keepForecast)
{
    // A lesson of the driving school restarts the weather while its session runs.
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Entered Weather::Restart()");
    if (!keepForecast)
        ClearNodes();
    mFlash = 0.0f;
    if (zelkScene* scene = gVidMan.GetTrackScene())
        scene->SetFogMode(ZELK_FOG_LINEAR);
    if (!StepsTheWeather())
    {
        mTrackWasWet = 0;
        return;
    }
    mTimeScale = gPlrFile.RACECOND_timescaled_weather[SETTING_CURRENT].Get() != 0 ? gSteward.mRaceLengthFactor : 1.0f;
    if (!keepForecast)
    {
        // Without the weather file's block, the fixed forecast of one node.
        if (GetWeatherChoice() != 0 || LoadForecast(GetForecastPath().c_str()) != 0)
        {
            const float conditions = FixedConditions();
            ClearNodes();
            mNodes.push_back({0.0f, 20.0f, conditions});
            SetConditions(conditions);
            // Read after SetConditions, so the track starts as wet as the rain it leaves. Equal
            // wetness on and off the path also satisfies the assertion below.
            mConditions.onPathWetness = mConditions.rain;
            mConditions.offPathWetness = mConditions.rain;
            mConditions.ambientTemp = 20.0f;
            mConditions.trackTemp = 20.0f;
        }
        // Planning runs the weather on for a day; the session starts from the conditions now.
        const WeatherConditions start = mConditions;
        PlanStrikes();
        mConditions = start;
    }
    mCurrentNode = 0;
    mLineDrying = 0.0f;
    // Zero makes the first frame that moves time forward step the weather at once.
    mStepCountdown = 0.0f;
    mSmoothedCloud = mConditions.cloud;
    mSkyEventPending = 1;
    // So far back that the first broadcast is due whatever the clock says.
    mLastSendTime = -FLT_MAX;
    std::copy(std::begin(kNeverSent), std::end(kNeverSent), mLastSent);
    DIALOG_ASSERT(mConditions.offPathWetness >= mConditions.onPathWetness);
    mTrackWasWet = mConditions.offPathWetness > 0.0f ? 1 : 0;
    mForecastBias = gRandomTable.NextSigned() * 0.05f;
    if (!keepForecast)
    {
        UpdateWetnessTable();
        if (std::strncmp(mDayName, gSteward.mDayName, sizeof(mDayName)) != 0)
        {
            std::strncpy(mDayName, gSteward.mDayName, sizeof(mDayName) - 1);
            // strncpy writes no terminator when the name fills the space.
            mDayName[sizeof(mDayName) - 1] = '\0';
            mSky.LoadSkyArchive(true);
        }
    }
    mNightLightState = -1;
    mNightLightChangeTime = -64.0f;
    // Makes the next UpdateLighting a refresh call.
    mShadowTick = 0;
}

void Weather::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Weather::Post()");
    gReflections.DeleteRenderObject();
    mSky.Post();
    mNightLightGlows.clear();
    ClearNodes();
}

// Steps first, so the cloud, sky and light of this frame use the new conditions.
void Weather::Update(const zelkView* cameraView)
{
    const auto now = static_cast<float>(gSimClock.mTime);
    const auto frameTime = static_cast<float>(gSimClock.mFrameStep);
    const float timeOfDay = gSteward.GetTimeOfDay();
    StepAndBroadcast(now, frameTime);
    if (mStepCountdown <= 0.0f)
        mSmoothedCloud = mConditions.cloud;
    else
    {
        // The share grows as the countdown shrinks, which makes the approach linear: with frames
        // of 0.1 seconds, 0.9 left gives 0.1 and 0.1 left gives 0.5. At zero the target is taken
        // outright.
        const float u = std::fabs(frameTime) / (mStepCountdown + std::fabs(frameTime));
        mSmoothedCloud = (1.0f - u) * mSmoothedCloud + u * mConditions.cloud;
    }
    mSky.UpdateBrightness(timeOfDay);
    UpdateNightLights(now);
    UpdateLighting(timeOfDay, frameTime, cameraView);
}

void Weather::StepAndBroadcast(float now, float frameTime)
{
    // Counted down even where the weather is not stepped, since Update smooths the cloud with it.
    mStepCountdown -= frameTime;
    if (!StepsTheWeather())
        return;
    if (mStepCountdown < 0.0f)
    {
        if (mSkyEventPending)
        {
            mSkyEventPending = 0;
            mSky.PostSkyEvent();
            mLastSendTime = -FLT_MAX;
        }
        // After a step the countdown is set to 1, so 1 minus it is the time since then: -0.02
        // means 1.02 seconds. Step and clock take the same scale, so a factor of 4 runs an hour of
        // forecast in fifteen minutes.
        if (HasForecast())
            Advance((1.0f - mStepCountdown) * mTimeScale, now * mTimeScale, gNumVehicles);
        mStepCountdown = 1.0f;
    }
    uint8_t packed[kConditionsSize];
    PackConditions(mConditions, packed);
    // Sends when the packed bytes change and otherwise about every 2.5 seconds. The absolute value
    // also catches a clock that has jumped back.
    if (std::fabs(now - mLastSendTime) > 2.5f || std::memcmp(packed, mLastSent, kConditionsSize) != 0)
    {
        Event* event = gMainQueue.AllocFor(ECLASS_EFFECT, ESEND_NORMAL);
        event->Set(ECLASS_EFFECT, ETYPE_WEATHER, kConditionsSize, kNoEventOwner, now, ESEND_NORMAL);
        std::memcpy(event->mPayload, packed, kConditionsSize);
        mLastSendTime = now;
        std::memcpy(mLastSent, packed, kConditionsSize);
        if (mConditions.offPathWetness > 0.0f)
            mTrackWasWet = 1;
    }
    UpdateStrikes();
}

} // namespace qorv

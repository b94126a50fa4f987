// Force feedback in steady driving on a recorded wheel at effects level 4: one
// ForceFeedback::Update (steering force and vibration, engine and brake vibration, a rumble
// strip under one wheel), and the parameter sends per second of a 60 Hz run with the change
// thresholds as the options mean them (1/10000 units) against every change counting, as a
// threshold cut to a whole number made them.
#include "app/input/ForceFeedbackOptions.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/HapticRecorder.h"
#include "platform/ScriptedInputDevices.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

using namespace qorv;

struct FfbBenchRig
{
    explicit FfbBenchRig(bool everyChange)
    {
        devices.mControllers.resize(1);
        devices.mControllers[0].mCaps.mForceFeedback = true;
        haptics.mControllers[0] = HapticScript{};
        input.SetDevices(&devices);
        input.SetHaptics(&haptics);
        input.mJoysticks[0].Setup(devices, 0);
        input.mControls[CF_STEER_LEFT].Bind({1, HWCatalogue::AxisHalfId(0, 0, true)}, 0, input.mKeyboard,
                                            input.mCatalogue);
        gPlrFile.FFB_device_type.Set(FFB_DEVICE_WHEEL);
        gPlrFile.ApplyFFBDefaults();
        gPlrFile.FFB_effects_level.Set(4);
        if (everyChange)
        {
            for (PFDataFloat* threshold : {&gPlrFile.FFB_steer_update_thresh, &gPlrFile.FFB_throttle_vibe_update_thresh,
                                           &gPlrFile.FFB_brake_vibe_update_thresh,
                                           &gPlrFile.FFB_rumble_strip_update_thresh})
                threshold->Set(0.00001f);
        }
        input.mForceFeedback.Setup();
    }
    ~FfbBenchRig() { input.mForceFeedback.Release(); }

    // Frame n of a car at about 45 m/s: small wobbles in every input.
    static ForceFeedbackFrame Frame(int64_t n)
    {
        const double t = static_cast<double>(n) / 60.0;
        ForceFeedbackFrame frame;
        const float wobble = static_cast<float>(std::sin(t * 7.0));
        for (float& spin : frame.mSpin)
            spin = 140.0f + wobble;
        frame.mTerrain[0] = 28;
        frame.mEngineRate = 700.0f + 5.0f * wobble;
        frame.mBrake = n % 240 < 60 ? 0.5f : 0.0f;
        frame.mGrip[0] = frame.mGrip[1] = 0.9;
        frame.mSteeringMult = 1.0;
        frame.mSteeringLoad = 4000.0 + 150.0 * std::sin(t * 3.0);
        return frame;
    }

    ScriptedInputDevices devices;
    HapticRecorder haptics;
    HWInput input;
};

void BM_ForceFeedbackUpdate(benchmark::State& state)
{
    FfbBenchRig rig(false);
    int64_t n = 0;
    for (auto _ : state)
    {
        rig.input.mForceFeedback.Update(FfbBenchRig::Frame(n++));
        if (rig.haptics.mRecords.size() > 4096)
            rig.haptics.mRecords.clear();
    }
}
BENCHMARK(BM_ForceFeedbackUpdate);

// Sends per simulated second over one minute at 60 frames a second.
void SendsPerSecond(benchmark::State& state, bool everyChange)
{
    double sends = 0.0;
    for (auto _ : state)
    {
        FfbBenchRig rig(everyChange);
        rig.haptics.mRecords.clear();
        for (int64_t n = 0; n < 3600; ++n)
            rig.input.mForceFeedback.Update(FfbBenchRig::Frame(n));
        sends = static_cast<double>(rig.haptics.Calls(HCALL_SET_PARAMETERS).size()) / 60.0;
    }
    state.counters["sends_per_second"] = sends;
}

void BM_FfbSendsWithThresholds(benchmark::State& state)
{
    SendsPerSecond(state, false);
}
BENCHMARK(BM_FfbSendsWithThresholds)->Iterations(1);

void BM_FfbSendsEveryChange(benchmark::State& state)
{
    SendsPerSecond(state, true);
}
BENCHMARK(BM_FfbSendsEveryChange)->Iterations(1);

} // namespace

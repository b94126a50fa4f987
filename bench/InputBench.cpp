// The input manager's frame: a poll of the keyboard and three scripted controllers (eight axes,
// 32 buttons and four hats each, every axis moving) and the update of the 68 control functions
// bound across keys, buttons, half-axes and hat directions; and one call of the driving
// controls' ramps. Against a plain copy of the same device bytes.
#include "app/input/HWInput.h"
#include "platform/ScriptedInputDevices.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{

using namespace qorv;

struct InputBenchRig
{
    InputBenchRig()
    {
        devices.mControllers.resize(3);
        for (ScriptedController& pad : devices.mControllers)
            pad.mCaps.mHats = 4;
        input.SetDevices(&devices);
        input.Setup();
        input.Init();
        input.Restart();
        for (int32_t f = 0; f < CF_MAXIMUM; ++f)
        {
            const int32_t c = f % 3;
            BindingValue value{0, 16 + f};
            switch (f % 4)
            {
            case 1:
                value = {1, HWCatalogue::AxisHalfId(c, f % 8, (f & 1) != 0)};
                break;
            case 2:
                value = {1, input.mCatalogue.Button(c, f % 32).mId};
                break;
            case 3:
                value = {1, HWCatalogue::HatDirectionId(c, f % 4, f % 4)};
                break;
            default:
                break;
            }
            input.Control(f).Bind(value, 2, input.mKeyboard, input.mCatalogue);
        }
        devices.SetKey(200, true);
        devices.SetKey(203, true);
    }
    void Move(int64_t frame)
    {
        for (ScriptedController& pad : devices.mControllers)
        {
            for (int32_t a = 0; a < 8; ++a)
                pad.mState.mAxes[a] = static_cast<int32_t>((frame * 997 + a * 8191) & 0xFFFF);
            pad.mState.mHats[0] = static_cast<uint32_t>((frame % 4) * 9000);
            pad.mState.mButtons[frame % 32] ^= 0x80;
        }
    }

    ScriptedInputDevices devices;
    HWInput input;
};

void BM_InputUpdate(benchmark::State& state)
{
    static InputBenchRig rig;
    int64_t frame = 0;
    for (auto _ : state)
    {
        rig.Move(frame++);
        rig.input.Update(1.0f / 60.0f);
        benchmark::DoNotOptimize(rig.input.mControls[0].mAnalog);
    }
}
BENCHMARK(BM_InputUpdate);

// The same device bytes copied once per frame: 256 keyboard bytes and three 80-byte states.
void BM_InputCopyReference(benchmark::State& state)
{
    static InputBenchRig rig;
    uint8_t keys[256];
    ControllerState pads[3];
    int64_t frame = 0;
    for (auto _ : state)
    {
        rig.Move(frame++);
        std::memcpy(keys, rig.devices.mKeys, sizeof(keys));
        for (int32_t c = 0; c < 3; ++c)
            pads[c] = rig.devices.mControllers[static_cast<size_t>(c)].mState;
        benchmark::DoNotOptimize(keys);
        benchmark::DoNotOptimize(pads);
    }
}
BENCHMARK(BM_InputCopyReference);

void BM_GetDrivingControls(benchmark::State& state)
{
    static InputBenchRig rig;
    rig.input.Update(1.0f / 60.0f);
    DrivingControls out;
    for (auto _ : state)
    {
        rig.input.GetDrivingControls(1.0f / 400.0f, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GetDrivingControls);

} // namespace

// Force feedback that a test scripts and reads back: each controller handle's axes and answers
// are set directly, and every call is kept with the values it was given.
#pragma once

#include "platform/HapticDevices.h"

#include <map>
#include <string>
#include <vector>

namespace qorv
{

enum HapticCall : int32_t
{
    HCALL_OPEN,
    HCALL_CLOSE,
    HCALL_GAIN,
    HCALL_AUTOCENTER_OFF,
    HCALL_ACTUATORS_OFF,
    HCALL_ACTUATORS_ON,
    HCALL_CREATE,
    HCALL_DOWNLOAD,
    HCALL_START,
    HCALL_SET_PARAMETERS,
    HCALL_STOP,
    HCALL_RELEASE,
};

struct HapticRecord
{
    HapticCall mCall = HCALL_OPEN;
    int32_t mHaptic = -1;
    int32_t mEffect = -1;
    // The gain, the iterations, or 1 for a restarting SetParameters.
    int64_t mValue = 0;
    HapticEffect mValues;
};

struct HapticScript
{
    int32_t mAxes = 2;
    // Bit offset / 4 set: that axis is an actuator.
    uint32_t mActuatorOffsets = 0x3;
    bool mAutocenterSucceeds = true;
    bool mCreateSucceeds = true;
    bool mStartSucceeds = true;
};

class HapticRecorder final : public HapticDevices
{
public:
    int32_t Open(int32_t controllerHandle) override;
    void Close(int32_t haptic) override;
    int32_t CountAxes(int32_t haptic) override;
    bool IsActuator(int32_t haptic, int32_t offset) override;
    bool SetGain(int32_t haptic, int32_t gain) override;
    bool SetAutocenterOff(int32_t haptic) override;
    bool SetActuators(int32_t haptic, bool on) override;
    int32_t CreateEffect(int32_t haptic, const HapticEffect& effect) override;
    bool Download(int32_t haptic, int32_t effect) override;
    bool Start(int32_t haptic, int32_t effect, uint32_t iterations) override;
    bool SetParameters(int32_t haptic, int32_t effect, const HapticEffect& values, bool start) override;
    bool Stop(int32_t haptic, int32_t effect) override;
    void Release(int32_t haptic, int32_t effect) override;

    // The calls of one kind, in order.
    std::vector<HapticRecord> Calls(HapticCall call) const;
    // Effects created and not released.
    int32_t LiveEffects() const;

    // Controller handles with force feedback; the haptic handle is the controller handle.
    std::map<int32_t, HapticScript> mControllers;
    std::vector<HapticRecord> mRecords;
    // Each effect's creation values, by id (ids count up from 0 over the run).
    std::vector<HapticEffect> mCreated;
    std::vector<bool> mLive;

private:
    HapticScript* Find(int32_t haptic);
    void Keep(HapticCall call, int32_t haptic, int32_t effect = -1, int64_t value = 0,
              const HapticEffect* values = nullptr);
};

} // namespace qorv

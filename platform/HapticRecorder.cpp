/*
 * Answers force-feedback calls from the scripts in mControllers and appends them to mRecords,
 * without touching a real controller. A call on an unknown handle is recorded too, while CountAxes
 * and IsActuator leave no record. Created effects sit in mCreated and mLive, two vectors that
 * CreateEffect grows together and that share the effect id as index. A controller needs its entry
 * in mControllers before Open accepts it.
 */
#include "platform/HapticRecorder.h"

namespace qorv
{

HapticScript* HapticRecorder::Find(int32_t haptic)
{
    const auto found = mControllers.find(haptic);
    return found != mControllers.end() ? &found->second : nullptr;
}

void HapticRecorder::Keep(HapticCall call, int32_t haptic, int32_t effect, int64_t value,
                          const HapticEffect* values)
{
    HapticRecord record;
    record.mCall = call;
    record.mHaptic = haptic;
    record.mEffect = effect;
    record.mValue = value;
    if (values != nullptr)
        record.mValues = *values;
    mRecords.push_back(record);
}

int32_t HapticRecorder::Open(int32_t controllerHandle)
{
    Keep(HCALL_OPEN, controllerHandle);
    return Find(controllerHandle) != nullptr ? controllerHandle : -1;
}

void HapticRecorder::Close(int32_t haptic)
{
    Keep(HCALL_CLOSE, haptic);
}

int32_t HapticRecorder::CountAxes(int32_t haptic)
{
    const HapticScript* script = Find(haptic);
    return script != nullptr ? script->mAxes : 0;
}

bool HapticRecorder::IsActuator(int32_t haptic, int32_t offset)
{
    const HapticScript* script = Find(haptic);
    // The limit of 128 keeps the shift within the mask's 32 bits. With the default mask 0x3,
    // offset 4 tests bit 1 and passes, while offset 8 tests bit 2 and fails.
    return script != nullptr && offset >= 0 && offset % 4 == 0 && offset < 128 &&
           ((script->mActuatorOffsets >> (offset / 4)) & 1u) != 0;
}

bool HapticRecorder::SetGain(int32_t haptic, int32_t gain)
{
    Keep(HCALL_GAIN, haptic, -1, gain);
    return Find(haptic) != nullptr;
}

bool HapticRecorder::SetAutocenterOff(int32_t haptic)
{
    Keep(HCALL_AUTOCENTER_OFF, haptic);
    const HapticScript* script = Find(haptic);
    return script != nullptr && script->mAutocenterSucceeds;
}

bool HapticRecorder::SetActuators(int32_t haptic, bool on)
{
    Keep(on ? HCALL_ACTUATORS_ON : HCALL_ACTUATORS_OFF, haptic);
    return Find(haptic) != nullptr;
}

int32_t HapticRecorder::CreateEffect(int32_t haptic, const HapticEffect& effect)
{
    const HapticScript* script = Find(haptic);
    if (script == nullptr || !script->mCreateSucceeds)
    {
        Keep(HCALL_CREATE, haptic, -1, 0, &effect);
        return -1;
    }
    // The id is the index the effect is about to take, so it is read before the push. A refused
    // creation uses up no id.
    const int32_t id = static_cast<int32_t>(mCreated.size());
    mCreated.push_back(effect);
    mLive.push_back(true);
    Keep(HCALL_CREATE, haptic, id, 0, &effect);
    return id;
}

bool HapticRecorder::Download(int32_t haptic, int32_t effect)
{
    Keep(HCALL_DOWNLOAD, haptic, effect);
    return Find(haptic) != nullptr;
}

bool HapticRecorder::Start(int32_t haptic, int32_t effect, uint32_t iterations)
{
    // The 64-bit value keeps HapticEffect::kInfinite as 4294967295 instead of -1.
    Keep(HCALL_START, haptic, effect, iterations);
    const HapticScript* script = Find(haptic);
    return script != nullptr && script->mStartSucceeds;
}

bool HapticRecorder::SetParameters(int32_t haptic, int32_t effect, const HapticEffect& values, bool start)
{
    // The new values go only into this record; mCreated keeps the creation values.
    Keep(HCALL_SET_PARAMETERS, haptic, effect, start ? 1 : 0, &values);
    return Find(haptic) != nullptr;
}

bool HapticRecorder::Stop(int32_t haptic, int32_t effect)
{
    Keep(HCALL_STOP, haptic, effect);
    return Find(haptic) != nullptr;
}

void HapticRecorder::Release(int32_t haptic, int32_t effect)
{
    Keep(HCALL_RELEASE, haptic, effect);
    // An id of -1 from a failed creation is recorded but changes nothing here. The entry is
    // cleared, not erased, so other ids keep their index.
    if (effect >= 0 && static_cast<size_t>(effect) < mLive.size())
        mLive[static_cast<size_t>(effect)] = false;
}

std::vector<HapticRecord> HapticRecorder::Calls(HapticCall call) const
{
    std::vector<HapticRecord> calls;
    for (const HapticRecord& record : mRecords)
        if (record.mCall == call)
            calls.push_back(record);
    return calls;
}

int32_t HapticRecorder::LiveEffects() const
{
    int32_t live = 0;
    for (const bool alive : mLive)
        live += alive ? 1 : 0;
    return live;
}

} // namespace qorv

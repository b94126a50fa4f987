// Fuzz target for the vehicle sound file reader: any text read as a car's sound file gives
// names that stay below the sound folders and fit the sound layer's name room, load blends and
// cross-fades whose low ends lie below their high ends, and finite reciprocals for the
// engine entries and the transmission and brake sounds.
//
// The audio tests include this file and run it over tests/fuzz/seeds/vehsound and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/audio/TonkSystem.h"
#include "app/audio/VehSound.h"
#include "app/slots/Slot.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

// A reciprocal of a value as large as a float holds may round to 0.
bool Reciprocal(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

bool SetIsSound(const qorv::EngineSoundSet& set)
{
    if (!(set.mLoadLow < set.mLoadHigh) || !Reciprocal(set.mInvLoadWidth))
        return false;
    for (const qorv::SoundSpeedBlend* blend : {&set.mCoastBlend, &set.mPowerBlend})
        if (!(blend->mLow < blend->mHigh) || !Reciprocal(blend->mInvWidth))
            return false;
    for (int32_t k = 0; k < qorv::EngineSoundSet::kTrannyPairs; ++k)
        if (!Reciprocal(set.mTrannyInvRPS[k]) || !Reciprocal(set.mTrannyInvTorque[k]))
            return false;
    for (const qorv::EngineRevBlock* block : {&set.mCoast, &set.mPower, &set.mFree})
        for (const qorv::EngineRevEntry& entry : block->mEngineRevSound)
            if (entry.mMaxRPS < entry.mMinRPS || !Reciprocal(entry.mInvNaturalRPS))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::VehSound sound;
    sound.SetOwner(&qorv::gSlots[0]);
    qorv::VehSoundNames inside;
    qorv::VehSoundNames outside;
    sound.ReadSoundText(reinterpret_cast<const char*>(data), size, inside, outside);
    for (const qorv::VehSoundNames* names : {&inside, &outside})
        for (const qorv::StreamFileEntry& entry : *names)
        {
            const char* name = entry.mName.c_str();
            if (std::strlen(name) >= qorv::TonkSystem::kNameBufferSize || !qorv::TonkNameStaysBelow(name))
                std::abort();
        }
    if (!SetIsSound(sound.GetEngineSet(qorv::VehSound::kInside)) ||
        !SetIsSound(sound.GetEngineSet(qorv::VehSound::kOutside)))
        std::abort();
    if (!Reciprocal(sound.mInvTrannyRampSpeed) || !Reciprocal(sound.mInvBrakeBlend) ||
        !Reciprocal(sound.mInvBrakeFade) || !Reciprocal(sound.mInvBrakePressure))
        std::abort();
    return 0;
}

// A car's sound set over the recording output: slot 0's set, the sound manager pointing at the
// fixture's system, a temporary current folder holding "GameData/Teams/default.aud" and the
// wave files under "GameData/Sounds/" when a test writes them, and every option that scales a
// car's volume at 1.
#pragma once

#include "AudioFixture.h"
#include "app/audio/Sound.h"
#include "app/audio/VehSound.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "framework/GameGlobal.h"

#include <string>

namespace test
{

class VehSoundFixture : public AudioFixture
{
protected:
    void SetUp() override
    {
        // This program has no listener that rebuilds the globals before each test.
        qorv::RebuildGameGlobals();
        AudioFixture::SetUp();
        mSystem->SetVoiceCount(32);
        qorv::gSound.mTonk = mSystem.get();
        for (auto* option : {&qorv::gPlrFile.SOUND_engine_volume, &qorv::gPlrFile.SOUND_soundfx_volume,
                             &qorv::gPlrFile.SOUND_other_volume_ratio, &qorv::gPlrFile.SOUND_player_volume_ratio})
            option->Set(1.0f);
        qorv::gDynMan.mLocalPlayer = false;
        Car().mVehicle.mControl = qorv::CONTROL_AI;
        Car().mSlotFlags |= qorv::SLOTFLAG_ACTIVE;
    }

    void TearDown() override
    {
        // The sounds go before the system that made them.
        for (qorv::Slot& slot : qorv::gSlots)
            slot.mVehicle.mSound.Unload();
        qorv::gSound.mTonk = nullptr;
        AudioFixture::TearDown();
    }

    static qorv::Slot& Car() { return qorv::gSlots[0]; }
    static qorv::VehSound& Sound() { return Car().mVehicle.mSound; }

    void WriteDefaults(const std::string& text) { mDir.Write("GameData/Teams/default.aud", text); }
    // A looping-length wave under the vehicle sound folder.
    void WriteSound(const std::string& name) { mDir.Write("GameData/Sounds/" + name + ".wav", WavBytes(4000)); }

    // Reads text into the set's parameters and two empty name tables.
    void Read(const std::string& text)
    {
        Sound().ReadSoundText(text.data(), text.size(), mInside, mOutside);
    }

    qorv::VehSoundNames mInside;
    qorv::VehSoundNames mOutside;
};

} // namespace test

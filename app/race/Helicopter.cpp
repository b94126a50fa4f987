/*
 * Flies a scene instance along its first mesh's first animation and keeps a looping sound at its
 * position. Init binds both, RandomizePhase may then shift the flight, Update poses the meshes for
 * a session time, and Shutdown lets go of everything. Without an animation the length stays 0 and
 * only the sound is driven.
 */
#include "app/race/Helicopter.h"

#include "app/audio/Sound.h"
#include "app/audio/StreamFileEntry.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkKeyframe.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>

namespace qorv
{

void Helicopter::Init(zelkInstance* instance)
{
    DIALOG_ASSERT((instance != 0) && "do not call this function with a null pointer");
    if (instance == nullptr)
        return;
    mInstance = instance;

    if (gSound.mTonk != nullptr)
    {
        char name[256];
        std::snprintf(name, sizeof name, "%sAmbient\\helicopter.wav", gConfig.GetFolder(CONFIG_SOUNDDIR));
        const StreamFileEntry entry(name);
        mSound = gSound.mTonk->CreateSound(&entry, TonkSound::kModeLooped, 0);
        // A non-zero result of Load is a failure; deleting the object here leaves mSound either
        // null or loaded, which is all that Update checks.
        if (mSound != nullptr && mSound->Load() != 0)
        {
            delete mSound;
            mSound = nullptr;
        }
        // A range of 0 or below gives the scale 1.
        if (mSound != nullptr)
            mSound->SetRolloff(gPlrFile.SOUND_helicopter_range.Get(), gPlrFile.SOUND_helicopter_shape.Get(),
                               gPlrFile.SOUND_helicopter_ambient.Get());
    }

    if (instance->GetMeshCount() > 0)
    {
        mAnimation = instance->GetMesh(0)->GetAnimation(0);
        if (mAnimation != nullptr)
        {
            if (mAnimation->mData != nullptr)
                mLength = mAnimation->mData->duration;
            // Only this object moves the flight.
            ZelkPauseAnimation(mAnimation);
        }
    }

    mMaterial = gMaterialLibrary.FindMaterial("HELI", nullptr, false);
    if (mMaterial != nullptr)
        instance->HoldTextureAnimation(mMaterial, 0);
}

void Helicopter::RandomizePhase()
{
    // Needs the length that Init finds; while that is 0 the phase is 0 too. A draw of 0.25 on a 40
    // second flight gives 10 seconds.
    mPhase = gRandomTable.NextUniform() * mLength;
}

void Helicopter::Update(float time)
{
    DIALOG_ASSERT(mInstance != 0);
    if (mInstance == nullptr)
        return;
    if (mLength > 0.0f)
    {
        // fmod keeps the sign of its first argument, so a negative time needs the lift below: -3
        // on a length of 10 becomes 7. A length above 0 implies that mAnimation is set.
        float tau = std::fmod(time + mPhase, mLength);
        if (tau < 0.0f)
            tau += mLength;
        for (int32_t i = 0; i < mInstance->GetMeshCount(); ++i)
            mInstance->GetMesh(i)->ApplyAnimation(mAnimation, tau);
    }
    if (mInstance->GetMeshCount() == 0)
        return;
    float p[3];
    mInstance->GetMeshData(0, &p[0], &p[1], &p[2]);
    if (mSound != nullptr)
    {
        const float still[3] = {0.0f, 0.0f, 0.0f};
        mSound->Play(2, p, still, gPlrFile.SOUND_soundfx_volume.Get(), 1.0f, 0);
    }
}

void Helicopter::Shutdown()
{
    // Only the sound is owned; the scene objects are merely forgotten.
    delete mSound;
    mSound = nullptr;
    mInstance = nullptr;
    mLength = 0.0f;
    mAnimation = nullptr;
    mMaterial = nullptr;
}

} // namespace qorv

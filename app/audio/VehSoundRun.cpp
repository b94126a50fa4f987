// A car's sounds while a session runs: the frame's update that plays the requests and the
// engine blend, and the sounds the car makes of its drive line, brakes, splutter, gear
// shifts, rev limiter, backfires and stone chips. Random draws come from the presentation's
// own generator and table, so that sounds never move the simulation's sequence.
#include "app/audio/VehSound.h"

#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// A shift of a car that is neither the player's nor the computer's is traced once a run.
bool gVehSoundShiftEventTraced = false;
GAME_GLOBAL(gVehSoundShiftEventTraced);

// Each car's backfire draws start this far along the race's table from the last car's.
constexpr int32_t kBackfireSlotSpacing = 37;

// The splutter's pitch, one for every car.
float gSplutterPitch = 1.0f;
GAME_GLOBAL(gSplutterPitch);

// One of three sounds by the C-style draw, the first for the top third.
int32_t ChooseOfThree(int32_t first)
{
    // The draws run from 0 to 32767, so the cuts at 10922 and 21844 make three nearly equal parts;
    // a draw of 15000 gives first + 1. The three types must be consecutive.
    const int r = PresentationRand();
    return r < 10922 ? first + 2 : (r < 21844 ? first + 1 : first);
}

int32_t ControlOfSlot(const Slot* slot)
{
    return slot != nullptr ? slot->mVehicle.GetControl() : CONTROL_NONE;
}

} // namespace

// Blends the engine loops directly, then lets the transmission, dust and spray ask for their
// sounds before PlayRequests runs, so that what they ask for is heard in the same frame.
void VehSound::Update()
{
    const Vector3 source = Matrix3Transform(mOrientation, mSourceOffset) + mPosition;
    if (mScrapeVolume != 0.0f)
        PlaySoundAt(VS_SCRAPING, 1, mScrapeVolume, mScrapePitch, mScrapePosition);
    // A car without a slot carries on; one whose slot is inactive leaves before the engine blend
    // and the requests.
    if (mSlot != nullptr && (mSlot->mSlotFlags & SLOTFLAG_ACTIVE) == 0)
        return;
    const EngineSoundSet& set = ViewSet();

    float engineVolume = 0.0f;
    if (mEngineSpeed > 0.0f)
    {
        // Places the engine speed within its rev range: with mRevMin at 200 and a range of 400, a
        // speed of 500 gives 0.75. Load and revs are then weighted separately over a constant
        // minimum.
        const float r = std::clamp((mEngineSpeed - mRevMin) * mInvRevRange, 0.0f, 1.0f);
        engineVolume = std::clamp((mEngineLoad * mThrottleFraction + r * mRevFraction + mEngineVolumeMinimum) *
                                      mCarVolume * gPlrFile.SOUND_engine_volume.Get(),
                                  0.0f, 1.0f);
    }
    const float position[3] = {source.x, source.y, source.z};
    const float velocity[3] = {mVelocity.x, mVelocity.y, mVelocity.z};
    // Called even when the engine is not turning, with the volume still at zero.
    set.Blend(mEnginePriority, mEngineSpeed, mEngineLoad, position, velocity, engineVolume);

    if (mDriveLineSpeed != 0.0f)
        UpdateTransmission(set);

    const float speed = mVelocity.Length();
    if (mDustAmount > 0.0f)
        PlaySound(VS_DUSTCLOUD, 1, std::min(1.0f, speed * mDustAmount * mDustMultiplier), 1.0f);
    else
        StopSound(VS_DUSTCLOUD);
    if (mSprayAmount > 0.0f)
        PlaySound(VS_SPRAYCLOUD, 1, std::min(1.0f, speed * mSprayAmount * mSprayMultiplier), 1.0f);
    else
        StopSound(VS_SPRAYCLOUD);

    PlayRequests(set, engineVolume, source);
}

// Plays what was asked for since the last frame and ends the loops nobody asked for again. A
// looped sound therefore lasts only while its request is renewed every frame, whereas a one-shot
// is left to play out.
void VehSound::PlayRequests(const EngineSoundSet& set, float engineVolume, const Vector3& source)
{
    const float velocity[3] = {mVelocity.x, mVelocity.y, mVelocity.z};
    const float effects = gPlrFile.SOUND_soundfx_volume.Get();
    // Starts past the engine loops, which Blend has already handled.
    for (int32_t t = VS_COAST_TRANNY_1; t < VS_MAXIMUM; ++t)
    {
        if (mActive[t] == 0)
            continue;
        TonkSound* sound = set.GetSound(t);
        // With no request array every active type counts as not requested, so its loop is stopped
        // and its mark cleared.
        if (mRequests == nullptr || mRequests[t].mRequested == 0)
        {
            if (sound != nullptr && sound->GetMode() == TonkSound::kModeLooped)
                sound->Stop();
            mActive[t] = 0;
            continue;
        }
        SoundRequest& request = mRequests[t];
        if (sound != nullptr)
        {
            float gain = effects;
            // Traction control is scaled by the engine's volume of this frame, so it fades with
            // the engine, and by the effects setting as well. The starter sounds follow the engine
            // setting instead of the effects one.
            if (t == VS_TRACTION_CONTROL)
                request.mVolume =
                    std::clamp(gPlrFile.SOUND_traction_control.Get() * engineVolume * request.mVolume, 0.0f, 1.0f);
            else if (t == VS_ENGINE_STARTER || t == VS_ENGINE_STARTING)
                gain = gPlrFile.SOUND_engine_volume.Get();
            // A request's own position is relative to the car and is turned and moved into the
            // world here; other sounds come from the car's common source point.
            const Vector3 at =
                request.mHasPosition != 0 ? Matrix3Transform(mOrientation, request.mPosition) + mPosition : source;
            const float position[3] = {at.x, at.y, at.z};
            sound->Play(request.mPriority, position, velocity, gain * request.mVolume, request.mPitch, 0);
        }
        // The request is used up even if the set has no such sound. The type stays active so that
        // the next frame visits it once more and can stop its loop.
        request.mRequested = 0;
        mActive[t] = 1;
    }
}

// Crossfades two loops recorded for lower and higher drive line speeds, with the pair chosen by
// the sign of the torque. Each volume grows with torque up to a limit and is ramped in from
// standstill; each pitch is proportional to speed.
void VehSound::UpdateTransmission(const EngineSoundSet& set)
{
    const float s = mDriveLineSpeed;
    float torque = mDriveLineTorque;
    const float ramp = std::clamp(mInvTrannyRampSpeed * s, 0.0f, 1.0f);
    int32_t a = VS_COAST_TRANNY_1;
    const SoundSpeedBlend* blend = &set.mCoastBlend;
    if (!(torque > 0.0f))
    {
        a = VS_POWER_TRANNY_1;
        blend = &set.mPowerBlend;
        torque = -torque;
    }
    const int32_t b = a + 1;
    // The set's transmission arrays count from the first transmission type, so the coast pair uses
    // entries 0 and 1 and the power pair 2 and 3.
    const int32_t ka = a - VS_COAST_TRANNY_1;
    const int32_t kb = b - VS_COAST_TRANNY_1;
    const float volumeA = ramp * std::min(1.0f, torque * set.mTrannyInvTorque[ka]);
    const float volumeB = ramp * std::min(1.0f, torque * set.mTrannyInvTorque[kb]);
    if (s < blend->mLow)
        PlaySound(a, 1, volumeA, s * set.mTrannyInvRPS[ka]);
    else if (s > blend->mHigh)
        PlaySound(b, 1, volumeB, s * set.mTrannyInvRPS[kb]);
    else
    {
        // With mLow at 50 and a width of 50, a speed of 60 gives f = 0.2: the first loop plays at
        // 0.8 of its volume, the second at 0.2.
        const float f = std::clamp((s - blend->mLow) * blend->mInvWidth, 0.0f, 1.0f);
        PlaySound(a, 1, (1.0f - f) * volumeA, s * set.mTrannyInvRPS[ka]);
        PlaySound(b, 1, f * volumeB, s * set.mTrannyInvRPS[kb]);
    }
    // Update skips this method while the speed is zero, so unless a new speed is set before the
    // next frame, the loops are not renewed and PlayRequests stops them.
    mDriveLineSpeed = 0.0f;
}

// Walks up the speed bands: the low sound ramps in, holds, crossfades to the high one, which holds
// and then fades out. From mBrakeFadeHigh upwards nothing is requested. The tests rely on the
// thresholds being in ascending order.
void VehSound::UpdateBrakes(float speed, float pressure)
{
    // The factor is 2/pi, which brings the arctangent of any pressure from zero up into 0 to 1. A
    // scaled pressure of 1 gives 0.5, and harder braking approaches 1 without reaching it.
    const float level = 0.63661975f * std::atan(pressure * mInvBrakePressure);
    if (speed < mBrakeBlendHigh)
    {
        if (speed < mBrakeRamp)
            PlaySound(VS_BRAKES_LOW, 1, level * speed / mBrakeRamp, 1.0f);
        else if (speed < mBrakeBlendLow)
            PlaySound(VS_BRAKES_LOW, 1, level, 1.0f);
        else
        {
            const float f = std::clamp((speed - mBrakeBlendLow) * mInvBrakeBlend, 0.0f, 1.0f);
            PlaySound(VS_BRAKES_LOW, 1, level * (1.0f - f), 1.0f);
            PlaySound(VS_BRAKES_HIGH, 1, level * f, 1.0f);
        }
    }
    else if (speed < mBrakeFadeLow)
        PlaySound(VS_BRAKES_HIGH, 1, level, 1.0f);
    else if (speed < mBrakeFadeHigh)
        PlaySound(VS_BRAKES_HIGH, 1,
                  level * (1.0f - std::clamp((speed - mBrakeFadeLow) * mInvBrakeFade, 0.0f, 1.0f)), 1.0f);
}

// Times how long the car stays on light throttle at low engine speed. That time triggers the
// splutter by chance and also opens the window for backfires.
void VehSound::UpdateSplutter(float dt)
{
    const float throttle = mEngineLoad;
    if (throttle > 0.0f && throttle < 0.2f && mEngineSpeed > 300.0f && mEngineSpeed < 1200.0f)
        mSplutterTimer += dt;
    else if (mSplutterTimer > 0.0f)
        mSplutterTimer = 0.0f;
    if (mSplutterAmount != 0.0f && mSplutterTimer > 0.3f)
    {
        // From -0.5 the timer needs another 0.8 seconds of light throttle to pass 0.3, whether or
        // not the draw succeeds. Leaving the throttle band does not shorten this wait, because
        // only positive values are reset above.
        mSplutterTimer = -0.5f;
        if (gPresentationTable.NextUniform() < 0.8f * mSplutterAmount)
        {
            // A signed draw of 0.5 gives a pitch of 1.05; the same draw for the duration gives 0.6
            // seconds.
            gSplutterPitch = 1.0f + 0.1f * gPresentationTable.NextSigned();
            mSplutterTimeLeft = 0.5f + 0.2f * gPresentationTable.NextSigned();
        }
    }
    if (throttle > 0.5f)
        mSplutterTimeLeft = 0.0f;
    if (mSplutterTimeLeft > 0.0f)
    {
        PlaySound(VS_SPLUTTER, 1, 1.0f, gSplutterPitch);
        mSplutterTimeLeft -= dt;
    }
    else
        StopSound(VS_SPLUTTER);
    // The chance comes from the race's table (seeded with a race that is to repeat), so that the
    // race run again backfires again where it did, whatever else was presented meanwhile.
    if (mBackfireAmount != 0.0f && mSplutterTimer > 0.0f && mSlot != nullptr &&
        gRandomTable.UniformAt(static_cast<int>(mBackfireDraws++) + kBackfireSlotSpacing * mSlot->mSlotID) <
            6.0f * dt * mBackfireAmount)
        mSlot->mVehicle.PostBackfireEvent();
}

// Louder with engine revs, higher with road speed: a rev ratio of 0.8 gives a volume of 0.86 and a
// speed fraction of 0.75 a pitch of 1.25, before the small random variation. The event carries the
// same variant that is played here.
void VehSound::PlayShiftUp()
{
    const float rev = mSlot != nullptr ? mSlot->mVehicle.GetEngineSpeedRatio() : 0.0f;
    const float fraction = mSlot != nullptr ? mSlot->mVehicle.GetSpeedFraction() : 0.0f;
    const float volume = 0.3f + 0.7f * rev + 0.05f * gPresentationTable.NextSigned();
    const float pitch = 1.0f + 0.5f * (fraction - 0.25f) + 0.05f * gPresentationTable.NextSigned();
    const int32_t type = ChooseOfThree(VS_SHIFT_UP_1);
    PlaySound(type, 1, volume, pitch);
    PostSoundEvent(type, volume, pitch, ESEND_LOCAL);
}

// Unlike the shift up, takes its volume from the speed fraction rather than from the revs.
void VehSound::PlayShiftDown()
{
    const float fraction = mSlot != nullptr ? mSlot->mVehicle.GetSpeedFraction() : 0.0f;
    const float volume = 0.3f + 0.7f * fraction + 0.05f * gPresentationTable.NextSigned();
    const float pitch = 1.0f + 0.5f * (fraction - 0.25f) + 0.05f * gPresentationTable.NextSigned();
    const int32_t type = ChooseOfThree(VS_SHIFT_DOWN_1);
    PlaySound(type, 1, volume, pitch);
    PostSoundEvent(type, volume, pitch, ESEND_LOCAL);
}

void VehSound::PostSoundEvent(int32_t type, float volume, float pitch, int32_t sendMode)
{
    // A missing slot yields CONTROL_NONE and leaves below, which is what makes reading mSlot's ID
    // further down possible.
    const int32_t control = ControlOfSlot(mSlot);
    if (control != CONTROL_AI && control != CONTROL_PLAYER)
    {
        // Playback and remote cars replay the events of the car that made them; posting again
        // would sound them twice.
        if (!gVehSoundShiftEventTraced)
        {
            gVehSoundShiftEventTraced = true;
            TRACE_LINE(TRACE_ERROR, "Sound %d of a car under control %d is not posted as an event", type, control);
        }
        return;
    }
    Event* event = gMainQueue.Alloc();
    event->Set(ECLASS_SOUND, ETYPE_VEHSOUND, SoundEvent::kSize, mSlot->mSlotID, static_cast<float>(gSimClock.mTime),
               sendMode);
    SoundEvent payload;
    // Only the event's copy is limited to these ranges; the sound already requested locally keeps
    // its unclamped values.
    payload.Pack(type, 1, std::clamp(volume, 0.0f, 1.1f), std::clamp(pitch, 0.25f, 4.0f));
    payload.Write(event->mPayload);
}

void VehSound::PlayRevLimit(float length)
{
    // Drawn before the time check, so a call that plays nothing still uses up one random number.
    const int32_t type = VS_REVLIMIT_MAX_1 + PresentationRand() % 3;
    const float now = static_cast<float>(gSimClock.mTime);
    // Calls may come faster than the sound should repeat: a length of 0.5 with mRevLimitLength at
    // 0.2 requires more than 0.1 seconds since the last one.
    if (!(now - mLastRevLimitTime > length * mRevLimitLength))
        return;
    PlaySound(type, 2, 1.0f, 1.0f);
    mLastRevLimitTime = now;
    // Checked here as well, so that other cars' limiter sounds do not set off the trace in
    // PostSoundEvent.
    const int32_t control = ControlOfSlot(mSlot);
    if (control == CONTROL_PLAYER || control == CONTROL_AI)
        PostSoundEvent(type, 1.0f, 1.0f, ESEND_NORMAL);
}

void VehSound::PlayBackfire()
{
    PlaySound(ChooseOfThree(VS_BACKFIRE_1), 2, 1.0f, 1.0f);
}

// Pitch varies evenly around 1 and volume between its two limits. With a variation of 0.1, a draw
// of 0 gives a pitch of 0.9 and 32767 gives 1.1.
void VehSound::PlayStoneChip(int32_t type)
{
    const float pitchLow = 1.0f - mStoneChipPitchVariation;
    const float pitchHigh = 1.0f + mStoneChipPitchVariation;
    const float pitch = pitchLow + static_cast<float>(PresentationRand()) / 32767.0f * (pitchHigh - pitchLow);
    const float volume = mStoneChipMinVolume + static_cast<float>(PresentationRand()) / 32767.0f *
                                                   (mStoneChipMaxVolume - mStoneChipMinVolume);
    PlaySound(type, 2, volume, pitch);
}

} // namespace qorv

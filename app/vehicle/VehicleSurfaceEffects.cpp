// A car's surface effects: how strong each wheel's skid, smoke, dust and spray are, the spray
// under the car in the wet, the engine's smoke and flames, the exhaust and the sparks, where
// they are emitted, and the per-frame wheel marks and surface sounds. Computer cars derive
// the levels from their wheels, the player's car from the detailed model, and cars simulated
// elsewhere decode them from their terrain state.
#include "app/audio/VehSoundType.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/TerrainMaterial.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/Slot.h"
#include "app/track/HTree.h"
#include "app/track/HTreePoly.h"
#include "app/track/HTreeQuery.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/TerrainState.h"
#include "app/vehicle/Vehicle.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The engine fault value of a failure that is pending.
constexpr float kPendingFault = -789.0f;
// The queries of the update accept a surface up to this far above the point; the per-frame query
// in RefreshSurfaceEffects uses the tighter kFrameQueryAbove.
constexpr float kSprayQueryAbove = 1.2f;
constexpr float kFrameQueryAbove = 0.1f;
constexpr int32_t kParticlesOfComputerCars = 20;

// The surface under a world point, at most limit above it, the hint tried first.
const HTreePoly* FindSurface(const Vector3& p, float limit, const HTreePoly* hint, float& height)
{
    // The hint goes in through query.hit and the height comes back in the same query. Callers use
    // the height only when the returned polygon is not null.
    HTreeQuery query;
    query.x = p.x;
    query.y = p.y;
    query.z = p.z;
    query.maxAbove = limit;
    query.hit = hint;
    const HTreePoly* poly = gHTree.FindPoly(query);
    height = static_cast<float>(query.height);
    return poly;
}

// The surface's material; a surface without one is reported and makes no effect.
const TerrainMaterial* MaterialOf(const HTreePoly* poly, const char* message)
{
    const TerrainMaterial* material = poly->mTerrain;
    if (material == nullptr)
        DIALOG_ASSERT(!message);
    return material;
}

// A computer wheel's hard skid: nothing up to 7,500 N of friction not turned into grip, a
// start at once, then at most 1/8 more per update towards its target.
float HardSkid(float previous, float f)
{
    if (f <= 7500.0f)
        return 0.0f;
    // The tiny start value marks the skid as begun, so the next update can ramp. With f at 11,250
    // the target is 0.5, and the level runs 0, 0.00001, about 0.125, 0.25, 0.375, then 0.5.
    if (previous == 0.0f)
        return 0.00001f;
    const float target = f > 15000.0f ? 1.0f : (f - 7500.0f) / 7500.0f;
    // Only the rise is limited: a target below the previous level is taken at once.
    return std::min(previous + 0.125f, target);
}

// Unlike HardSkid this keeps no history: the level follows the force directly, 0 up to 1,750 N,
// 0.5 at 2,625 N and 1 from 3,500 N.
float SoftSkid(float f)
{
    if (f <= 1750.0f)
        return 0.0f;
    return f <= 3500.0f ? (f - 1750.0f) / 1750.0f : 1.0f;
}

// A wheel on the ground takes the wetness, which washes out its hard skid, smoke and dust;
// true when it touches.
bool SetWheelWetness(WheelEffectState& s, bool touches, float wetness)
{
    // A wheel off the ground gets wetness 0 and so keeps its dry levels. This must run after the
    // skid, smoke and dust levels are set, because it clears them.
    s.wetness = touches ? wetness : 0.0f;
    if (s.wetness > 0.0f)
    {
        s.hardSkidAlpha = 0.0f;
        s.tireSmoke = 0.0f;
        s.dust = 0.0f;
    }
    return touches;
}

// These cars get their levels from the terrain state in DecodeTerrainEffects, and
// RefreshSurfaceEffects plays surface sounds for them alone.
bool SimulatedElsewhere(int32_t control)
{
    return control == CONTROL_REMOTE || control == CONTROL_PLAYBACK || control == CONTROL_TIMETRIAL;
}

// A playable sound type 0..72.
bool IsSoundType(int32_t type)
{
    return type >= 0 && type < VS_MAXIMUM;
}

// A slot that is active and holds a car.
bool HasActiveCar(const Vehicle& car)
{
    // The slot pointer is tested first because the flags are read through it.
    return car.mSlot != nullptr && car.mControl != CONTROL_NONE &&
           (car.mSlot->mSlotFlags & SLOTFLAG_ACTIVE) != 0;
}

// The car's distance across the track from the racing line of its nearest waypoint; false
// without one.
bool LineDistance(Vehicle& car, float& d)
{
    const Waypoint* waypoint = car.GetBestWaypoint();
    if (waypoint == nullptr)
        return false;
    // Both points are projected onto the waypoint's lateral vector, and the line's offset is added
    // to the waypoint's projection. A car projecting 3 past the waypoint, with the line at 1, is 2
    // from the line. The sign is dropped, so either side counts the same.
    const Vector3& l = waypoint->mPerp;
    d = std::fabs(Vector3::Dot(car.mPosition, l) - (Vector3::Dot(waypoint->mPos, l) + waypoint->mPathLatWet));
    return true;
}

} // namespace

// The distance is written only when the wetness on and off the line differs and a waypoint is
// found. Otherwise the caller's value stays, so it must be preset to something recognisable.
float Vehicle::GetWetness(float* lineDistance)
{
    const float on = gWeather.GetOnPathWetness();
    const float off = gWeather.GetOffPathWetness();
    // With equal wetness the place across the track cannot matter, which saves the waypoint
    // lookup.
    if (on == off)
        return on;
    // Without a waypoint the car's place across the track is not known: the track's general
    // wetness away from the line.
    return LineDistance(*this, *lineDistance) ? gWeather.GetWetnessByDistance(*lineDistance) : off;
}

// Wetness is worked out first because the wheel levels depend on it. The branch for the control
// type then updates and emits the car's effects and reports whether a wheel touches the ground,
// and the spray under the car comes last, from those results.
void Vehicle::UpdateSurfaceEffects()
{
    if (!HasActiveCar(*this))
        return;
    // A real distance is an absolute value, so -1 can only mean that GetWetness did not measure
    // one.
    float lateral = -1.0f;
    const float w = GetWetness(&lateral);
    float time = mUpdateTime;
    Vector3 velocity = mVelocity;
    bool contact = false;
    const HTreePoly* hint = nullptr;
    // This is the simulated pose; DecodeTerrainEffects replaces the point for cars placed by their
    // graphics pose.
    Vector3 sprayPoint = Matrix3Transform(mOrientation, mWheelCentre) + mPosition;
    switch (mControl)
    {
    case CONTROL_PLAYER:
        // The detailed model sets the player's wheel, brake, engine and exhaust levels and
        // emits them.
        gHDVehicle.UpdateSurfaceEffects(*this);
        if (mGraphics.mEffectsChanged)
            mGraphics.EmitSparks(mOrientation, mPosition, mWheel[0].mGroundPoly);
        hint = mWheel[0].mGroundPoly;
        // The detailed model has already handled the wheels, so only the contact is gathered here,
        // from friction above 0 on at least one wheel.
        for (const VehicleWheel& wheel : mWheel)
            contact = contact || wheel.mMaxFriction > 0.0f;
        break;
    case CONTROL_AI:
        UpdateComputerEffects(w, contact);
        hint = mWheel[1].mGroundPoly;
        break;
    case CONTROL_REMOTE:
    case CONTROL_PLAYBACK:
    case CONTROL_TIMETRIAL:
        DecodeTerrainEffects(w, contact, hint, sprayPoint, velocity);
        // Playback effects are stamped with the replay's own time, the same clock
        // DecodeTerrainEffects uses for the wheels.
        if (mControl == CONTROL_PLAYBACK)
            time = gReplayMan.mFile.GetET();
        break;
    default:
        DIALOG_ASSERT(!"Unexpected control type ... please fix undertray effect logic");
        return;
    }
    // Spray needs both water and a wheel on the ground. The negated test also stops a wetness that
    // is not a number.
    if (!(w > 0.0f) || !contact)
        return;
    WheelEffectState& spray = mGraphics.mSprayEffect;
    // The spray goes through the same reaction set as the wheels, so the other levels are cleared
    // to keep this emission to spray alone.
    spray.hardSkidAlpha = 0.0f;
    spray.softSkidAlpha = 0.0f;
    spray.wetness = 0.0f;
    spray.tireSmoke = 0.0f;
    spray.dust = 0.0f;
    // A distance already measured by GetWetness is reused; otherwise it is measured now. With
    // wetness 0.5 and a spray factor of 0.8 the level is 0.4; without a waypoint it stays at the
    // full 0.5.
    spray.spray = lateral >= 0.0f || LineDistance(*this, lateral) ? w * Weather::GetSprayFactor(lateral) : w;
    float height = 0.0f;
    const HTreePoly* poly = FindSurface(sprayPoint, kSprayQueryAbove, hint, height);
    if (poly == nullptr)
        return;
    if (const TerrainMaterial* material =
            MaterialOf(poly, "(poly->Terrain() != 0) && \"Poly has no terrain feedback\""))
        material->mReactionSet.EmitWheelEffects(spray, time, sprayPoint, velocity, poly, mSlotIndex);
}

// Each wheel's levels are derived, stored and emitted in one pass, then the engine, exhaust and
// sparks follow. The contact flag is only ever raised here, so the caller must start it at false.
void Vehicle::UpdateComputerEffects(float wetness, bool& contact)
{
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        VehicleWheel& wheel = mWheel[i];
        WheelEffectState& s = mGraphics.mWheelEffect[i];
        // The share of friction not used as grip drives both skids. A usage of 0.25 with 12,000 N
        // leaves 9,000 N: a hard skid target of 0.2 and a full soft skid.
        const float f = (1.0f - wheel.mGripUsage) * wheel.mMaxFriction;
        s.hardSkidAlpha = HardSkid(s.hardSkidAlpha, f);
        s.softSkidAlpha = SoftSkid(f);
        s.tireSmoke = s.hardSkidAlpha;
        s.dust = s.softSkidAlpha;
        s.particles = kParticlesOfComputerCars;
        s.spray = 0.0f;
        // The call stands before the || so that it runs for every wheel; the other way round, the
        // first touching wheel would leave the rest without wetness.
        contact = SetWheelWetness(s, wheel.mMaxFriction > 0.0f, wetness) || contact;
        // The levels are stored by now, so a wheel without a surface skips only its emission.
        if (wheel.mGroundPoly == nullptr)
            continue;
        const TerrainMaterial* material =
            MaterialOf(wheel.mGroundPoly, "(poly->Terrain() != 0) && \"Poly has no terrain feedback\"");
        if (material == nullptr || !material->mReactionSet.HasWheelEffects(s))
            continue;
        // The wheel's position and its point velocity are local to the car; both are turned into
        // world axes, and only the position is shifted by the car's place.
        const Vector3 p = Matrix3Transform(mOrientation, wheel.mLocalPos) + mPosition;
        const Vector3 v = Matrix3Transform(mOrientation, GetPointVelocity(wheel.mLocalPos));
        material->mReactionSet.EmitWheelEffects(s, mUpdateTime, p, v, wheel.mGroundPoly, mSlotIndex);
    }

    // The levels must be refreshed before the test below reads them.
    UpdateEngineEffects();
    if (SpecialFX::HasEngineEffects(mGraphics.mEngine))
        gSpecialFX.EmitVehicleReactions(mGraphics.mEngine, mUpdateTime,
                                        Matrix3Transform(mOrientation, mEmissionPoint) + mPosition, mVelocity,
                                        mSlotIndex);

    // The squared speed avoids a root; 500 is a speed of about 22.4. A start time of 0 means no
    // exhaust is emitted.
    const float q = mVelocity.LengthSquared();
    const float started = mGraphics.mEngineStartTime;
    if (q < 500.0f && started > 0.0f)
    {
        // This factor falls to 0 exactly at the speed limit above, so the exhaust fades out
        // instead of cutting off.
        const float k = 1.0f - 0.002f * q;
        // The plume after an engine start shrinks over 20 seconds. At a squared speed of 250, an
        // engine ratio of 0.6 and 15 seconds after the start, the exhaust is 0.6 * 0.5 + 0.25 =
        // 0.55.
        const float plume = std::clamp((20.0f - (mUpdateTime - started)) * 0.05f, 0.0f, 1.0f);
        mGraphics.mExhaust.exhaust = std::clamp(GetEngineSpeedRatio() * k + plume, 0.0f, 1.0f);
        gSpecialFX.EmitExhaust(mGraphics.mExhaust, mUpdateTime, mPosition, mOrientation, mVelocity,
                               mSlotIndex);
    }

    if (mGraphics.mEffectsChanged)
        mGraphics.EmitSparks(mOrientation, mPosition, mWheel[0].mGroundPoly);
}

void Vehicle::DecodeTerrainEffects(float wetness, bool& contact, const HTreePoly*& hint, Vector3& sprayPoint,
                                   Vector3& velocity)
{
    const bool remote = mControl == CONTROL_REMOTE;
    const float time = mControl == CONTROL_PLAYBACK ? gReplayMan.mFile.GetET() : mUpdateTime;
    // Remote cars use the simulated pose, playback and time trial cars the graphics pose; wheels,
    // spray, engine and spark points must all share the choice to stay together.
    const Matrix3& orientation = remote ? mOrientation : mGraphics.mOrientation;
    const Vector3& position = remote ? mPosition : mGraphics.mPosition;
    const uint8_t* state = mGraphics.mTerrainState;

    // Each wheel's search starts from the polygon the wheel before it found. A miss passes on
    // null, so the next search runs without a hint.
    const HTreePoly* previous = nullptr;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const VehicleWheel& wheel = mWheel[i];
        WheelEffectState& s = mGraphics.mWheelEffect[i];
        // Decoding comes first, since the wetness step below may clear the decoded skid, smoke and
        // dust.
        DecodeWheelCode(TerrainWheelCode(state, i), s);
        const Vector3 p = Matrix3Transform(orientation, wheel.mLocalPos) + position;
        const Vector3 v =
            remote ? Matrix3Transform(orientation, GetPointVelocity(wheel.mLocalPos)) : mSound.mVelocity;
        float height = 0.0f;
        const HTreePoly* poly = FindSurface(p, kSprayQueryAbove, previous, height);
        previous = poly;
        // A wheel touches when its lowest point is below the surface found. The null test guards
        // the height, which means nothing after a miss.
        contact = SetWheelWetness(s, poly != nullptr && p.y - wheel.mRadius < height, wetness) || contact;
        if (poly == nullptr)
            continue;
        if (const TerrainMaterial* material =
                MaterialOf(poly, "(poly->Terrain() != 0) && \"Poly has no terrain feedback\""))
            material->mReactionSet.EmitWheelEffects(s, time, p, v, poly, mSlotIndex);
    }
    // The last wheel's polygon, possibly null, serves the caller's spray query and the sparks
    // below.
    hint = previous;
    sprayPoint = Matrix3Transform(orientation, mWheelCentre) + position;
    const Vector3 emission = Matrix3Transform(orientation, mEmissionPoint) + position;
    // A remote car keeps the velocity the caller passed in.
    if (!remote)
        velocity = mSound.mVelocity;

    DecodeEngineEffects(state, mGraphics.mEngine, mGraphics.mExhaust);
    gSpecialFX.EmitVehicleReactions(mGraphics.mEngine, time, emission, velocity, mSlotIndex);
    gSpecialFX.EmitExhaust(mGraphics.mExhaust, time, position, mOrientation, velocity, mSlotIndex);
    float glow[W_MAX];
    DecodeBrakeGlow(state, glow);
    for (int32_t w = 0; w < W_MAX; ++w)
        mGraphics.mWheel[w].brakeGlowIntensity = glow[w];

    const SparkRequest sparks = DecodeSparkRequest(state);
    if (sparks.mask == 0 || !gSpecialFX.mHasSparkReaction)
        return;
    // Bit i of the mask selects effect point i: a mask of 5 emits at points 0 and 2, both with the
    // same count, velocity and spread.
    for (int32_t i = 0; i < VehGraphics::kNumEffectPoints; ++i)
        if ((sparks.mask >> i) & 1u)
            gSpecialFX.EmitSparksOrRain(Matrix3Transform(orientation, mGraphics.GetEffectPoint(i)) + position,
                                        sparks.count, sparks.velocity, sparks.spread, hint);
}

// This works from the graphics pose and the levels the last update left in mWheelEffect; it does
// not recompute them.
void Vehicle::RefreshSurfaceEffects()
{
    if (!HasActiveCar(*this))
        return;
    const Matrix3& orientation = mGraphics.mOrientation;
    const float overlay = gPlrFile.GRAPHIC_overlay_height.Get();
    const bool sounds = SimulatedElsewhere(mControl);
    const float speed = mSound.mVelocity.Length();
    // The surface's normal only orients the marks, which are not laid on the null device.
    const bool marks = ReactionSet::LaysWheelMarks();
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        VehicleWheel& wheel = mWheel[i];
        // The height comes from the drawn wheel offset, so marks and sounds follow the wheel as it
        // is shown.
        const Vector3 centre{wheel.mLocalPos.x, mGraphics.mWheelOffset[i], wheel.mLocalPos.z};
        const Vector3 p = Matrix3Transform(orientation, centre) + mGraphics.mPosition;
        HTreeQuery query;
        query.x = p.x;
        query.y = p.y;
        query.z = p.z;
        query.maxAbove = kFrameQueryAbove;
        query.hit = wheel.mGroundPoly;
        float normal[3] = {0.0f, 1.0f, 0.0f};
        const HTreePoly* poly = marks ? gHTree.FindPolyAndNormal(query, normal) : gHTree.FindPoly(query);
        if (poly == nullptr)
            continue;
        // The polygon found becomes the hint for the next frame and the ground the update uses for
        // a computer car's wheel. After a miss the old one stays.
        wheel.mGroundPoly = poly;
        const auto height = static_cast<float>(query.height);
        const TerrainMaterial* material =
            MaterialOf(poly, "(poly->Terrain() != 0) && \"surface has no material\"");
        if (material == nullptr)
            continue;
        WheelEffectState& s = mGraphics.mWheelEffect[i];
        // The mark is raised by the player's overlay height above the surface.
        material->mReactionSet.EmitWheelMarks(s, {p.x, height + overlay, p.z}, {normal[0], normal[1], normal[2]});
        if (!sounds)
            continue;
        // Contact fades in over a tenth of a unit: a wheel just resting on the surface gives 0.5,
        // one pressed 0.05 into it gives 1, and one lifted 0.05 gives 0 and no sound.
        const float depth = std::min((height + wheel.mRadius + 0.05f - p.y) * 10.0f, 1.0f);
        if (depth <= 0.0f)
            continue;
        const float skid = std::min(speed, 1.0f) * depth * s.hardSkidAlpha;
        const int32_t skidType = material->mSkidSound;
        // Wheels can share a sound, so a request goes out only when it is louder than the one
        // already made.
        if (skid > 0.01f && IsSoundType(skidType) && mSound.GetRequestedVolume(skidType) < skid)
            mSound.PlaySound(skidType, 2, skid, 1.0f);
        // The level stops growing at a speed of 32, where full contact gives 0.5. The last
        // argument of the sound keeps growing with the uncapped speed, from 0.8 at rest to 1.05 at
        // 64.
        const float road = std::min(speed, 32.0f) * depth / 64.0f;
        const int32_t roadType = material->mRoadNoiseSound;
        if (road > 0.01f && IsSoundType(roadType) && mSound.GetRequestedVolume(roadType) < road)
            mSound.PlaySound(roadType, 1, road, speed / 256.0f + 0.8f);
    }
}

void Vehicle::SetUndertrayEffect(int32_t index, uint8_t count, uint8_t spread, const Vector3& velocity)
{
    DIALOG_ASSERT((index >= 0) && (index < (12)));
    // The range is tested again after the assertion, so a bad index never writes outside the array
    // if execution continues.
    if (index < 0 || index >= 12)
        return;
    UndertrayRequest& request = mUndertray[index];
    request.count = count;
    request.spread = spread;
    request.vector = velocity;
}

float Vehicle::GetEngineSpeedRatio() const
{
    // A rev limit of 0 or less yields 0 rather than a division by it.
    return mRevLimit > 0.0f ? std::clamp(mEngineSpeed / mRevLimit, 0.0f, 1.0f) : 0.0f;
}

void Vehicle::UpdateEngineEffects()
{
    // Unlike GetEngineSpeedRatio this is not clamped, so revs past the limit raise a pending
    // fault's level further.
    const float r = mRevLimit > 0.0f ? mEngineSpeed / mRevLimit : 0.0f;
    const float pending = 0.5f * r * r * r * mThrottle;
    // A pending fault shows only as the engine works: at 0.8 of the limit and full throttle it
    // gives 0.5 * 0.512 = 0.256. Other values pass through as they are. The match is exact, so the
    // marker must equal the one VehicleWear.cpp stores.
    auto level = [pending](float fault) { return fault == kPendingFault ? pending : fault; };
    mGraphics.mEngine.whiteSmoke = level(mEngineFault[0]);
    mGraphics.mEngine.blackSmoke = level(mEngineFault[1]);
    mGraphics.mEngine.flames = level(mEngineFault[2]);
}

} // namespace qorv

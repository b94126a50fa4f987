// The surface effects of the player's car from the detailed model, once per all-vehicle
// pass: each wheel's skid, slide and wetness with the terrain's reactions under it, engine
// smoke from faults or hot oil, the exhaust, sparks where the underside scrapes, and the glow
// of hot brake discs.
#include "app/dynamics/HDVehicle.h"

#include "app/effects/SpecialFX.h"
#include "app/track/HTreePoly.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{
// Skid from a third of the grip left unused, slide from three fifths (the thresholds in
// single precision, as the levels were tuned with them).
constexpr double kSkidStart = 0.66f;
constexpr double kSkidScale = 2.941176697457143;
constexpr double kSlideStart = 0.39f;
constexpr double kSlideScale = 1.6393442238508078;
constexpr double kSlideStepsPerLevel = 16.0;
// Brake discs glow from 400 °C and fully at 600 °C.
constexpr double kGlowStart = 673.16; // K
constexpr double kGlowPerKelvin = 0.005;
constexpr double kCelsiusZero = 273.16;
// The exhaust shows below about 28 m/s; a cold engine smokes below 50 °C.
constexpr float kExhaustSpeedSq = 800.0f;
constexpr float kExhaustFade = 0.00125f;
constexpr double kColdEngine = 50.0; // °C
// Particles and scatter of a spark request, and its upward kick (m/s).
constexpr uint8_t kSparkCount = 15;
constexpr uint8_t kSparkSpread = 10;
constexpr float kSparkLift = 3.0f;
constexpr double kSparkSpeedSq = 25.0;

Matrix3 ToMatrix(const Matrix3d& m)
{
    Matrix3 out;
    for (int32_t i = 0; i < 9; ++i)
        out.m[i] = static_cast<float>(m.m[i]);
    return out;
}

// The terrain of a polygon the effects are made on; a polygon without one is reported.
const TerrainMaterial* EffectTerrain(const HTreePoly* poly, const char* message)
{
    if (poly->mTerrain == nullptr)
        DIALOG_ASSERT(!message);
    return poly->mTerrain;
}

} // namespace

void HDVehicle::UpdateSurfaceEffects(Vehicle& vehicle)
{
    if (mBody == nullptr)
        return;
    VehGraphics& graphics = vehicle.mGraphics;
    const auto time = static_cast<float>(mSimTime);
    const int32_t slot = vehicle.mSlotIndex;

    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const HDWheel& wheel = mWheel[i];
        WheelEffectState& state = graphics.mWheelEffect[i];
        const bool contact = wheel.mMaxFriction > 0.0;
        double skid = 0.0;
        double slide = 0.0;
        if (contact)
        {
            const double u = 1.0 - std::sqrt(wheel.mAdhesion);
            skid = u > kSkidStart ? (u - kSkidStart) * kSkidScale : 0.0;
            slide = u > kSlideStart ? (u - kSlideStart) * kSlideScale : 0.0;
        }
        state.hardSkidAlpha = state.tireSmoke = static_cast<float>(skid);
        state.softSkidAlpha = state.dust = static_cast<float>(slide);
        state.particles = static_cast<int32_t>(slide * kSlideStepsPerLevel);
        state.wetness = contact ? static_cast<float>(wheel.mSurfaceWetness) : 0.0f;
        state.spray = 0.0f;
        if (state.wetness > 0.0f)
            state.hardSkidAlpha = state.tireSmoke = state.dust = 0.0f;
        if (wheel.mTrackPoly == nullptr || wheel.mWheel == nullptr)
            continue;
        if (const TerrainMaterial* terrain =
                EffectTerrain(wheel.mTrackPoly, "(poly->Terrain() != 0) && \"Poly has no terrain feedback\""))
            terrain->mReactionSet.EmitWheelEffects(state, time, ToVector(wheel.mWheel->mPos),
                                                   ToVector(wheel.mWheel->mVel), wheel.mTrackPoly, slot);
    }

    const Vector3d& velocity = mBody->mVel;
    EngineEffects& engine = graphics.mEngine;
    float* levels[3] = {&engine.whiteSmoke, &engine.blackSmoke, &engine.flames};
    const bool hotOil = mOilTemp > mOilLimit;
    if (mFailureSmoke[0] != 0.0f || mFailureSmoke[1] != 0.0f || mFailureSmoke[2] != 0.0f || hotOil)
    {
        // Under load (revs and throttle) k goes towards -1; a negative fault level smokes
        // only then.
        const double load = mRevLimit > 0.0 ? -mEngineSpeed / mRevLimit * mThrottle : 0.0;
        const auto k = static_cast<float>(std::clamp(load, -1.0, 0.0));
        for (int32_t m = 0; m < 3; ++m)
            *levels[m] = mFailureSmoke[m] > 0.0f ? mFailureSmoke[m] : k * mFailureSmoke[m];
        if (hotOil)
        {
            const double heat = std::min((mOilTemp - mOilLimit) * 0.05, 0.3);
            const auto s = static_cast<float>(heat * gRandomTable.NextUniform() - k * 0.2);
            engine.whiteSmoke = std::max(engine.whiteSmoke, s);
        }
        Vector3d point;
        Matrix3d::TransformPoint(mBody->mOri, mBody->mPos, mEmissionPoint, point);
        gSpecialFX.EmitVehicleReactions(engine, time, ToVector(point), ToVector(velocity), slot);
    }
    else
    {
        for (float* level : levels)
            *level = 0.0f;
    }

    const auto speedSq = static_cast<float>(velocity.LengthSquared());
    if (speedSq < kExhaustSpeedSq)
    {
        const float fade = 1.0f - speedSq * kExhaustFade;
        if (fade != 0.0f && mIgnition && mEngineLife > 0.0)
        {
            const double oil = mOilTemp - kCelsiusZero;
            const double n = std::clamp(mEngineSpeed, 0.0, std::max(mMaxTableSpeed, 0.0));
            const double cold =
                oil < kColdEngine && n > 10.0 ? std::min((kColdEngine - oil) * 0.05, 1.0) : 0.0;
            const double revs = mRevLimit > 0.0 ? fade * n / mRevLimit : 0.0;
            graphics.mExhaust.exhaust = static_cast<float>(std::clamp(cold + revs, 0.0, 1.0));
            double reference[3];
            GetReferencePoint(reference);
            gSpecialFX.EmitExhaust(graphics.mExhaust, time,
                                   {static_cast<float>(reference[0]), static_cast<float>(reference[1]),
                                    static_cast<float>(reference[2])},
                                   ToMatrix(mBody->mOri), ToVector(velocity), slot);
        }
    }

    for (int32_t i = 0; i < kNumUndertray; ++i)
    {
        const HTreePoly* poly = mContactPoly[i];
        if (!(mUndertrayClearance[i] < 0.0) || poly == nullptr)
            continue;
        const TerrainMaterial* terrain = EffectTerrain(poly, "mUndertrayPoly[ i ]->Terrain() != 0");
        if (terrain == nullptr || !terrain->mSparks)
            continue;
        const Vector3d w = mBody->PointVelocity(mBody->ToWorld(mUndertray[i]));
        if (w.LengthSquared() > kSparkSpeedSq)
            vehicle.SetUndertrayEffect(i, kSparkCount, kSparkSpread,
                                       {static_cast<float>(w.x * 0.5),
                                        static_cast<float>(w.y * 0.5) + kSparkLift,
                                        static_cast<float>(w.z * 0.5)});
    }

    for (int32_t i = 0; i < W_MAX; ++i)
        graphics.mWheel[i].brakeGlowIntensity =
            static_cast<float>(std::clamp((mWheel[i].mBrakeTemp - kGlowStart) * kGlowPerKelvin, 0.0, 1.0));
}

} // namespace qorv

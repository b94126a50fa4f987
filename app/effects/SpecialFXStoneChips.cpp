// Stones thrown by the cars ahead of the player's car: each frame every other running car close
// ahead and pointing away may throw one from each wheel, more at speed and when its tyres slip.
#include "app/effects/SpecialFX.h"

#include "app/audio/VehSoundType.h"
#include "app/core/Trace.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/HTreePoly.h"
#include "app/vehicle/Vehicle.h"
#include "framework/GameGlobal.h"
#include "framework/RandomFloat.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

constexpr float kDegreesToRadians = 0.017453292f;
// A wheel on no surface, or a surface without a material, throws at this rate.
constexpr float kDefaultStoneChipFactor = 0.1f;

// Reported once a run; as a global of the game it starts unreported with each test.
bool gStoneChipSumReported = false;
GAME_GLOBAL(gStoneChipSumReported);

} // namespace

float SpecialFX::GetStoneChipAlignment(const Vector3& toOther, const Matrix3& otherOrientation) const
{
    const float cosine = std::cos(mStoneChips.maxAngleInDegrees * kDegreesToRadians);
    const Vector3 axis{otherOrientation(0, 2), otherOrientation(1, 2), otherOrientation(2, 2)};
    return (-Vector3::Dot(axis, toOther) - cosine) / (1.0f - cosine);
}

float SpecialFX::GetStoneChipSpeedFactor(const Vector3& velocity)
{
    return std::min(1.0f, std::sqrt(Vector3::Dot(velocity, velocity)) * 0.02f);
}

void SpecialFX::StoneChipHit(Vehicle& player)
{
    const StoneChipSettings& s = mStoneChips;
    if (std::fabs(s.percentageBody + s.percentageWindow + s.percentageWindowCrack - 100.0f) >= 0.00001f)
    {
        // A file fault, reported once for the run rather than once a hit.
        if (!gStoneChipSumReported)
            TRACE_LINE(TRACE_ERROR, "Sum of percentages must be 100");
        gStoneChipSumReported = true;
    }
    const float r = RandomFloat(0.0f, 100.0f);
    if (r < s.percentageBody)
        player.mSound.PlayStoneChip(VS_STONECHIP_BODY);
    else if (r < s.percentageBody + s.percentageWindow)
        player.mSound.PlayStoneChip(VS_STONECHIP_WINDOW);
    else
        player.mSound.PlayStoneChip(player.mGraphics.AddWindscreenCrack() ? VS_STONECHIP_WINDOWCRACK
                                                                         : VS_STONECHIP_WINDOW);
}

void SpecialFX::UpdateStoneChips(Slot& playerSlot, float frameTime)
{
    Vehicle& player = playerSlot.mVehicle;
    const StoneChipSettings& s = mStoneChips;
    if (frameTime <= 0.0f || s.maxDistance <= 0.0f)
        return;
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        Slot* slot = gDynMan.PSlot(i);
        if (slot == nullptr || slot == &playerSlot || slot->mVehicle.GetControl() == CONTROL_TIMETRIAL)
            continue;
        const Vehicle& other = slot->mVehicle;
        const Vector3 d = other.mPosition - player.mPosition;
        const float squared = Vector3::Dot(d, d);
        if (!(squared > 0.0f && squared < s.maxDistance * s.maxDistance))
            continue;
        const float distance = std::sqrt(squared);
        const float alignment = GetStoneChipAlignment(d * (1.0f / distance), other.mOrientation);
        if (!(alignment > 0.0f))
            continue;
        const float speedFactor = GetStoneChipSpeedFactor(other.mVelocity);
        const float base = s.probabilityMultiplier * (1.0f - distance / s.maxDistance) * frameTime * alignment;
        for (const VehicleWheel& wheel : other.mWheel)
        {
            const HTreePoly* poly = wheel.mGroundPoly;
            const float factor =
                poly != nullptr && poly->mTerrain != nullptr ? poly->mTerrain->mStoneChipFactor : kDefaultStoneChipFactor;
            const float u = factor * base;
            const float p = u * speedFactor * s.speedInfluence + u * s.slipInfluence * std::max(0.0f, 1.0f - wheel.mGripUsage);
            if (RandomFloat(0.0f, 1.0f) < p)
                StoneChipHit(player);
        }
    }
}

} // namespace qorv

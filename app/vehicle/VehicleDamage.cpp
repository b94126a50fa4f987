// A car's damage: aerodynamic losses from collision impulses, the dent shown on every
// machine, pieces that break off and fly away as loose objects, engine failures, bent
// suspensions and cut tyres; the pit crew's repairs; the damage measure of the pit model.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitSounds.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/CollisionObject.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qorv
{

namespace
{

// Aid indices of the detailed model.
constexpr int32_t kAidInvulnerability = 5;
// This aid matters only while mPitModel.mAutoDrive is also set; invulnerability works on its own.
constexpr int32_t kAidAutopit = 10;
// Pit items.
constexpr int32_t kItemAero = PMC_AERO;
constexpr int32_t kItemSplitter = PMC_SPLITTER;
constexpr int32_t kItemRearWing = PMC_REAR_WING;
constexpr int32_t kItemBrakes = PMC_BRAKES;
// Damage types.
constexpr int32_t kFrontWing = 4;
constexpr int32_t kRearWing = 5;
// Types below 4 are wheel indices, which ApplyDamage hands straight to DetachWheel. Body part i
// has type 6 + i, so the last type, 13, is part 7.
constexpr int32_t kVehicleDamageFirstBodyPart = 6;
constexpr int32_t kLastType = 13;
// Retirement reason of a lost wheel.
constexpr int32_t kReasonAccident = 6;

// Drag added by a hit of amount 1. Two such hits reach the cap of 0.45 above the undamaged drag.
constexpr float kDragStep = 0.225f;
constexpr float kMaxExcessDrag = 0.45f;

// The share of the effective impulse that reaches a piece d2 (squared metres) from the hit
// within radius R: 1 at the piece, 0 at the radius; negative when beyond.
float Reach(float d2, float r2)
{
    // The falloff is quadratic in distance: at half the radius, with d2 = 1 and r2 = 4, the share
    // is still 0.75.
    return 1.0f - d2 / r2;
}

// Whether a piece at squared distance d2 breaks off: inside the radius, its share of the
// effective impulse past its threshold, and then a draw below its probability.
bool Breaks(float d2, float r2, float e, float threshold, float probability)
{
    // The order of the tests matters. The first keeps r2 above zero for the division in Reach, and
    // the random draw comes last so that the table advances only for pieces that could break.
    return d2 < r2 && Reach(d2, r2) * e > threshold && gRandomTable.NextUniform() < probability;
}

} // namespace

// Gates most forwarding of damage and repairs to gHDVehicle. On a dedicated server it is false
// even for the player's slot.
bool Vehicle::IsLocalDetailedCar() const
{
    return mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull() && !gNetComm.IsDedicated();
}

// Turns one contact into damage. The impulse gives an effective strength e and a radius; the
// engine and the aerodynamics react to the strength alone, while wings, body parts and wheels also
// depend on their distance from localPoint. The point and the stored piece positions must share
// the car's local frame, which SetUpDamage arranges.
void Vehicle::ApplyImpactDamage(const Vector3& localPoint, const Vector3& localImpulse,
                                const CollisionContact& contact)
{
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull())
    {
        const uint8_t* aids = gHDVehicle.mAidLevel;
        if (aids[kAidInvulnerability] != 0 || (mPitModel.mAutoDrive != 0 && aids[kAidAutopit] != 0))
            return;
    }
    else if (mControl == CONTROL_AI &&
             (gGameState.mPhase == GPHASE_RECONNAISSANCE || gGameState.mPhase == GPHASE_FORMATION))
    {
        // AI cars take no damage in the reconnaissance and formation phases.
        return;
    }
    const float m = std::fabs(contact.impulse);
    const int32_t multiplier = gPlrFile.GAMEOPT_damage_multiplier.Get();
    if (multiplier == 0)
        return;
    // The multiplier is a percentage: at 50, an impulse of 2000 gives e = 1000.
    const float e = static_cast<float>(multiplier) * m * 0.01f;
    // Harder hits reach further, up to radiusMax.
    const float radius = std::min(e * mDamage.radiusMult + mDamage.radiusAdd, mDamage.radiusMax);
    const float r2 = radius * radius;

    if (e > mDamage.engine)
        TriggerEngineFailure();

    // The gate uses the raw impulse, so the damage multiplier scales how much is lost but not
    // whether a hit counts here.
    if (m > mDamage.aeroMin)
    {
        const float a = std::min(e * mDamage.aeroDiv, 1.0f);
        DIALOG_ASSERT((a >= 0.0F) && (a <= 1.0F) && "(aeroDamage >= 0.0F) && (aeroDamage <= 1.0F)");
        // Negative z is the front of the car. The middle band runs from one unit ahead of the
        // local origin to one unit behind it.
        if (localPoint.z < -1.0f)
            DamageFrontAero(a);
        else if (localPoint.z < 1.0f)
            DamageMiddleAero(a);
        else
            DamageRearAero(a);
        if (gPlrFile.GAMEOPT_vertex_damage.Get() != 0)
        {
            DIALOG_ASSERT(m > 0.0F && "saveMagnitude > 0.0F");
            Event* event = gMainQueue.Alloc();
            event->Set(ECLASS_EFFECT, ETYPE_BODY_HIT, BodyHit::kSize, mSlotIndex,
                       static_cast<float>(gSimClock.mTime), ESEND_NORMAL);
            BodyHit hit;
            hit.mPoint = {localPoint.x / 2.0f, localPoint.y / 1.5f, localPoint.z / 3.5f};
            const float length = localImpulse.Length();
            // The direction of the impulse is kept but its length becomes the square root of the
            // scaled damage, at most 1: a = 0.5 with vertMult = 0.5 gives 0.5. A zero impulse has
            // no direction and would divide by zero, so mSecond is then left as constructed.
            if (length > 0.0f)
                hit.mSecond = localImpulse * (std::sqrt(std::min(a * mDamage.vertMult, 1.0f)) / length);
            PutFloat(hit.mOpaque, 0, mUpdateTime);
            hit.mThird = contact.normal;
            hit.mHit = static_cast<int8_t>(contact.kind);
            hit.Write(event->mPayload);
        }
        // The pit crew is told of the aero damage whether or not the visible dent is enabled.
        mPitModel.SetItemNeeded(true, kItemAero);
    }

    // The wings are hit across the car's whole width.
    for (int32_t k = 0; k < 2; ++k)
    {
        // A wing already lost cannot break off twice; the loops over body parts and wheels skip
        // lost pieces in the same way.
        if (!mGraphics.IsWingAttached(k))
            continue;
        const float* at = k == 0 ? mDamage.frontWingPos : mDamage.rearWingPos;
        const Vector3 pos{at[0], at[1], at[2]};
        const float dy = localPoint.y - pos.y;
        const float dz = localPoint.z - pos.z;
        const float threshold = k == 0 ? mDamage.frontWingDetach : mDamage.rearWingDetach;
        const float probability = k == 0 ? mDamage.frontWingRandom : mDamage.rearWingRandom;
        if (!Breaks(dy * dy + dz * dz, r2, e, threshold, probability))
            continue;
        ApplyDamage(k == 0 ? kFrontWing : kRearWing);
        BreakOffPiece(COT_WING, k, pos, k == 0 ? mDamage.frontWingBody : mDamage.rearWingBody);
    }
    for (int32_t i = 0; i < VehicleDamage::kNumParts; ++i)
    {
        if (!mGraphics.IsBodyPartAttached(i))
            continue;
        const Vector3 pos{mDamage.partPos[i][0], mDamage.partPos[i][1], mDamage.partPos[i][2]};
        if (!Breaks((localPoint - pos).LengthSquared(), r2, e, mDamage.partDetach[i], mDamage.partRandom[i]))
            continue;
        ApplyDamage(kVehicleDamageFirstBodyPart + i);
        BreakOffPiece(COT_PART, i, pos, mDamage.partBody[i]);
    }
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        if (mGraphics.mWheel[i].tire.attached == 0)
            continue;
        const float d2 = (localPoint - mWheel[i].mLocalPos).LengthSquared();
        // Written as a negated comparison so that a distance that is not a number skips the wheel
        // too.
        if (!(d2 < r2))
            continue;
        // Unlike wings and parts, a wheel has graded outcomes, so its share of the strength is
        // kept and compared with several thresholds.
        const float x = Reach(d2, r2) * e;
        if (x > mDamage.wheelBend)
        {
            if (x > mDamage.wheelDetach && gRandomTable.NextUniform() < mDamage.wheelRandom)
            {
                ApplyDamage(i);
                BreakOffPiece(COT_WHEEL, i, mWheel[i].mLocalPos, mDamage.wheelBody[i]);
                if (IsDrivenWheel(mDriveType, i))
                    TriggerEngineFailure();
            }
            else if (mControl == CONTROL_PLAYER && mDamage.wheelDetach > mDamage.wheelBend)
            {
                // Reached when the wheel held, either below wheelDetach or because the draw spared
                // it. With wheelBend = 100 and wheelDetach = 300, x = 200 bends by 0.5; a spared
                // wheel at x = 400 would give 1.5 and is limited to 1. The test above keeps the
                // divisor positive.
                const float bend = (x - mDamage.wheelBend) / (mDamage.wheelDetach - mDamage.wheelBend);
                gHDVehicle.BendSuspension(i, std::min(bend, 1.0f), false);
            }
        }
        // Contact with a wing or a body part uses the sharp pair of figures. In each pair the
        // first is the strength needed and the second the probability of a cut.
        const bool sharp = contact.kind == COT_WING || contact.kind == COT_PART;
        const float* cut = sharp ? mDamage.tireCutSharp : mDamage.tireCutDull;
        if (x > cut[0] && gRandomTable.NextUniform() < cut[1] && mControl == CONTROL_PLAYER)
            gHDVehicle.GetWheel(i).Puncture(0);
    }
}

// Launches the loose object for a piece that has just come off. It changes nothing on the car
// itself, so callers first record the loss with ApplyDamage.
void Vehicle::BreakOffPiece(int32_t kind, int32_t piece, const Vector3& bodyPosition,
                            const DetachedPartPhysics& physics)
{
    LooseState state;
    state.time = mUpdateTime;
    const Vector3 scatter{0.2f * gRandomTable.NextSigned(), 0.2f * gRandomTable.NextSigned(),
                          0.2f * gRandomTable.NextSigned()};
    // The piece's local position is turned into world space by the car's orientation; the small
    // random scatter keeps pieces from starting at exactly their mounting points.
    state.position = Matrix3Transform(mOrientation, bodyPosition) + mPosition + scatter;
    state.angles = mAngles;
    const float s1 = gRandomTable.NextSigned();
    const float s2 = gRandomTable.NextSigned();
    const float s3 = gRandomTable.NextSigned();
    // The constant 5 on the y axis throws the piece upwards, with the draws varying all three
    // axes.
    state.velocity = {2.0f * s1, 5.0f + 2.0f * s2, 2.0f * s3};
    // Body parts also carry 30 percent of the car's velocity; wings and wheels leave with the
    // random kick alone.
    if (kind == COT_PART)
        state.velocity = state.velocity + mVelocity * 0.3f;
    gCollisionMan.DetachVehiclePart(kind, physics, mSlotIndex, piece, state);
}

// Raises the simple model's drag and lowers its downforce in steps. A first hit of amount 1 gives
// an excess of 0.225, which passes 0.15 and takes downforce halfway to the damaged value; a second
// reaches 0.45, which passes 0.3 and takes it all the way.
void Vehicle::AddAeroDamage(float amount)
{
    mDragZ = std::min(mDragZ + kDragStep * amount, mBaseDragZ + kMaxExcessDrag);
    if (mDragZ > mBaseDragZ + 0.15f)
    {
        if (mFailureState == 0)
            mFailureState = 1;
        // Each further hit halves the remaining gap, and the minimum stops a hit from ever raising
        // downforce.
        mDownforce = std::min(mDownforce, (mDamagedDownforce + mDownforce) * 0.5f);
    }
    if (mDragZ > mBaseDragZ + 0.3f)
        mDownforce = mDamagedDownforce;
    // Comes last so that the tables are rebuilt with the new drag and downforce.
    RebuildAITables(false);
}

// The simple figures change for every car, and the detailed model is told as well if it drives
// this one. The middle and rear versions differ only in which impact they pass on.
void Vehicle::DamageFrontAero(float amount)
{
    AddAeroDamage(amount);
    if (IsLocalDetailedCar())
        gHDVehicle.ApplyFrontImpact(amount);
}

void Vehicle::DamageMiddleAero(float amount)
{
    AddAeroDamage(amount);
    if (IsLocalDetailedCar())
        gHDVehicle.ApplySideImpact(amount);
}

void Vehicle::DamageRearAero(float amount)
{
    AddAeroDamage(amount);
    if (IsLocalDetailedCar())
        gHDVehicle.ApplyRearImpact(amount);
}

// Records the loss of one piece on the car: its graphics, failure state, pit items and, for
// wheels, retirement. It creates no loose object; BreakOffPiece does that.
void Vehicle::ApplyDamage(int32_t type)
{
    if (type >= 0 && type < W_MAX)
    {
        // An earlier retirement reason is kept.
        if (mSlot != nullptr && mSlot->mScore.mDnfReason == 0)
            mSlot->mScore.mDnfReason = kReasonAccident;
        mGraphics.DetachWheel(type, 0);
        // State 2 outranks the 1 of lighter damage. The repairs below reset only 1, so a lost
        // wheel survives them.
        mFailureState = 2;
        // A model that could not be built has no wheel to lose.
        if (IsLocalDetailedCar() && gHDVehicle.IsSetUp())
            gHDVehicle.DetachWheel(type);
    }
    else if (type == kFrontWing || type == kRearWing)
    {
        // Maps type 4 to part 0 and type 5 to part 1, the indices the wing replacements attach
        // again.
        mGraphics.DetachPart(type - kFrontWing, 0);
        mPitModel.SetItemNeeded(true, type == kFrontWing ? kItemSplitter : kItemRearWing);
        if (mFailureState == 0)
            mFailureState = 1;
        // Losing either wing costs the downforce of both, since the damaged figure leaves out
        // front and rear wing alike.
        mDownforce = mDamagedDownforce;
        RebuildAITables(false);
    }
    else if (type >= kVehicleDamageFirstBodyPart && type <= kLastType)
    {
        mGraphics.DetachBodyPart(type - kVehicleDamageFirstBodyPart, 0);
    }
    if (mControl == CONTROL_PLAYER)
        gPitSounds.ReportDamage(type);
}

// Fails the engine at once in the detailed model, or through the failure timer for cars not driven
// by the player. A mechanical failure rate of 0 turns this off, even for hits hard enough to cause
// it.
void Vehicle::TriggerEngineFailure()
{
    if (gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get() == 0)
        return;
    if (IsLocalDetailedCar())
        gHDVehicle.FailEngine();
    // The timer is cut to the smallest normal positive float instead of 0, so it still passes the
    // same test for a running timer. One that is not running stays untouched.
    if (mControl != CONTROL_PLAYER && mFailureTimer[0] > 0.0f)
        mFailureTimer[0] = FLT_MIN;
}

float Vehicle::GetBodyDamage() const
{
    // The local player's car is measured by the detailed model; on a dedicated server it
    // has none.
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull())
        return IsLocalDetailedCar() ? gHDVehicle.GetBodyDamage() : 0.0f;
    // Adds excess drag and lost downforce into one figure: 0.2 more drag and 0.5 less downforce
    // give 0.7.
    const float difference = (mDragZ - mBaseDragZ) + (mIntactDownforce - mDownforce);
    DIALOG_ASSERT(difference >= 0.0F && "aeroDiff >= 0.0F");
    return difference;
}

// Splits the simple model's damage into parts in the order SetBodyDamageValues reads them: excess
// drag, then lost downforce. Other components are 0.
float Vehicle::GetBodyDamageValue(int32_t component) const
{
    switch (component)
    {
    case 0:
        return std::max(0.0f, mDragZ - mBaseDragZ);
    case 1:
        return std::max(0.0f, mIntactDownforce - mDownforce);
    default:
        return 0.0f;
    }
}

// Puts back damage given as excess drag and lost downforce. Both are limited to what this car can
// suffer, and values[2] is not used.
void Vehicle::SetBodyDamageValues(const float values[3])
{
    mDragZ = mBaseDragZ + std::clamp(values[0], 0.0f, kMaxExcessDrag);
    // The lower bound is the smaller of the two figures because std::clamp needs its bounds in
    // order, and a car whose wings give lift could have a damaged downforce above the intact one.
    // With intact 3 and damaged 1, a loss of 5 ends at 1.
    mDownforce = std::clamp(mIntactDownforce - std::max(0.0f, values[1]), std::min(mDamagedDownforce, mIntactDownforce),
                            mIntactDownforce);
    if (mDragZ > mBaseDragZ + 0.15f && mFailureState == 0)
        mFailureState = 1;
    RebuildAITables(false);
}

// Repairs cannot restore full downforce while a wing is still off. It asks the graphics, so a wing
// must be attached before this is called.
float Vehicle::RestoredDownforce() const
{
    const bool wingOff = mGraphics.IsFrontWingDetached() || mGraphics.IsRearWingDetached();
    return wingOff ? mDamagedDownforce : mIntactDownforce;
}

void Vehicle::RepairBody()
{
    mPitModel.SetItemNeeded(false, kItemAero);
    if (mFailureState == 1)
        mFailureState = 0;
    // Each repair removes half of the excess drag, so 0.4 becomes 0.2 and then 0.1.
    if (mDragZ != mBaseDragZ)
        mDragZ = (mDragZ + mBaseDragZ) * 0.5f;
    mDownforce = RestoredDownforce();
    RebuildAITables(false);
    // Only body parts 0 to 4 are put back here.
    for (int32_t i = 0; i < 5; ++i)
        mGraphics.AttachBodyPart(i);
    if (IsLocalDetailedCar())
        gHDVehicle.RepairBody();
}

void Vehicle::ReplaceFrontWing()
{
    // Attached first because RestoredDownforce checks for missing wings. If the rear wing is still
    // off, downforce stays at the damaged figure.
    mGraphics.AttachPart(0);
    mPitModel.SetItemNeeded(false, kItemSplitter);
    if (mFailureState == 1)
        mFailureState = 0;
    mDownforce = RestoredDownforce();
    RebuildAITables(false);
    if (IsLocalDetailedCar())
        gHDVehicle.RepairFrontWing();
}

void Vehicle::ReplaceRearWing()
{
    mGraphics.AttachPart(1);
    mPitModel.SetItemNeeded(false, kItemRearWing);
    if (mFailureState == 1)
        mFailureState = 0;
    mDownforce = RestoredDownforce();
    RebuildAITables(false);
    if (IsLocalDetailedCar())
        gHDVehicle.RepairRearWing();
}

// Leaves the simple model's drag and downforce as they are.
void Vehicle::RepairAerodynamics()
{
    if (mFailureState == 1)
        mFailureState = 0;
    // The detailed model's service also straightens the suspensions.
    if (IsLocalDetailedCar())
        gHDVehicle.RepairAll();
}

// The pit item is cleared for every car, including those without a detailed model to service.
void Vehicle::RepairBrakes()
{
    if (IsLocalDetailedCar())
        gHDVehicle.ReplaceBrakes();
    mPitModel.SetItemNeeded(false, kItemBrakes);
}

} // namespace qorv

/*
 * Converts a vehicle's saved state to a fixed-size byte record and back, and judges a record
 * before it is read. Write, Read and Check each hand their own visitor to VisitFields, whose order
 * of visits is the record's layout, so moving, adding or dropping a visit changes all three
 * together and makes older records unreadable. Apart from the damage there are 62 fields of 4
 * bytes, 248 in all, which with the damage's 748 fill kSize. Read returns no verdict, so Check has
 * to come first.
 */
#include "app/vehicle/VehicleSnapshot.h"

#include "engine/util/RecordFields.h"

#include <initializer_list>

namespace qorv
{

namespace
{

constexpr float kVehicleSnapshotMinWear = 0.6875f;

template <class Part, class Visitor> void VisitPart(Part& part, Visitor& v)
{
    v.Float(part.mass);
    for (auto& moment : part.inertia)
        v.Float(moment);
    v.Float(part.spring);
    v.Float(part.damper);
    v.Float(part.friction);
}

// The bound holds for each component, not for the length: with 10000, a velocity of (9000, 9000,
// 9000) is within bounds although its length is about 15588.
template <class Vector, class Visitor> void VisitVector(Vector& vector, Visitor& v, float bound)
{
    v.Float(vector.x, -bound, bound);
    v.Float(vector.y, -bound, bound);
    v.Float(vector.z, -bound, bound);
}

// The damage record: how hits hurt the car and which pieces break off.
template <class Damage, class Visitor> void VisitDamage(Damage& d, Visitor& v)
{
    // The list holds addresses so that the reader stores into the record's own members; a list of
    // values would fill copies.
    for (auto* value : {&d.radiusAdd, &d.radiusMult, &d.radiusMax, &d.engine, &d.aeroDiv, &d.aeroMin,
                        &d.vertMult, &d.frontWingDetach, &d.frontWingRandom})
        v.Float(*value);
    for (auto& value : d.frontWingPos)
        v.Float(value);
    VisitPart(d.frontWingBody, v);
    v.Float(d.rearWingDetach);
    v.Float(d.rearWingRandom);
    for (auto& value : d.rearWingPos)
        v.Float(value);
    VisitPart(d.rearWingBody, v);
    for (auto& value : d.tireCutDull)
        v.Float(value);
    for (auto& value : d.tireCutSharp)
        v.Float(value);
    v.Float(d.wheelBend);
    v.Float(d.wheelDetach);
    v.Float(d.wheelRandom);
    for (auto& body : d.wheelBody)
        VisitPart(body, v);
    for (auto& value : d.partDetach)
        v.Float(value);
    for (auto& value : d.partRandom)
        v.Float(value);
    for (auto& position : d.partPos)
        for (auto& value : position)
            v.Float(value);
    for (auto& body : d.partBody)
        VisitPart(body, v);
    // sizeof gives the buffer's full size only while these members are char arrays; for a pointer
    // it would give the pointer's size.
    v.Text(d.radiatorCoverInstance, sizeof d.radiatorCoverInstance);
    v.Text(d.deactivateInstance, sizeof d.deactivateInstance);
    v.Text(d.activateInstance, sizeof d.activateInstance);
    v.Float(d.wallSkidThresh);
}

// Snapshot is deduced as const for Write and Check and as mutable for Read, so one list serves
// both directions.
template <class Snapshot, class Visitor> void VisitFields(Snapshot& s, Visitor& v)
{
    v.Float(s.mFuel, 0.0f, VehicleSnapshot::kMaxFuel);
    VisitDamage(s.mDamage, v);
    v.Int(s.mFailureState, 0, 2);
    v.Float(s.mDamagedDownforce);
    for (auto& fault : s.mEngineFault)
        v.Float(fault);
    v.Float(s.mStarterTimer);
    v.Float(s.mStarterSoundTime);
    for (auto& timer : s.mFailureTimer)
        v.Float(timer);
    for (auto& wheel : s.mWheel)
    {
        v.Float(wheel.mWear, kVehicleSnapshotMinWear, 1.0f);
        v.Int(wheel.mFlat, 0, 1);
        v.Float(wheel.mSpringRate, 0.0f);
        v.Float(wheel.mDamping, 0.0f);
        v.Float(wheel.mDryGrip, 0.0f);
        v.Float(wheel.mWetGrip, 0.0f);
        v.Float(wheel.mGrip, 0.0f);
        v.Float(wheel.mBrakeTemp, 0.0f);
    }
    v.Int(s.mTireCompoundIndex, 0, VehicleSnapshot::kMaxCompoundIndex);
    VisitVector(s.mPosition, v, VehicleSnapshot::kMaxCoordinate);
    VisitVector(s.mAngles, v, VehicleSnapshot::kMaxCoordinate);
    VisitVector(s.mVelocity, v, VehicleSnapshot::kMaxSpeed);
    VisitVector(s.mLocalVelocity, v, VehicleSnapshot::kMaxSpeed);
    VisitVector(s.mAngularVelocity, v, VehicleSnapshot::kMaxSpeed);
    v.Float(s.mSpeedLimitCutTimer);
    v.Float(s.mLimiterCutTimer);
}

} // namespace

void VehicleSnapshot::Write(uint8_t* record) const
{
    RecordWriter writer(record, kSize);
    VisitFields(*this, writer);
}

void VehicleSnapshot::Read(const uint8_t* record)
{
    RecordReader reader(record, kSize);
    VisitFields(*this, reader);
}

bool VehicleSnapshot::Check(const uint8_t* record, const char** why)
{
    RecordChecker checker(record, kSize);
    // Supplies only the field list to walk; no live snapshot is touched, whatever the record
    // holds.
    const VehicleSnapshot fields;
    VisitFields(fields, checker);
    // Also set on success, to null, so a caller's earlier value does not survive.
    if (why != nullptr)
        *why = checker.Fault();
    return checker.Fault() == nullptr;
}

} // namespace qorv

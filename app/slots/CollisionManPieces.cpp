// The cars' detachable pieces as collision objects (bound while fixed to their car, loose once
// broken off) and the loose objects' location events from the replay and other machines.
#include "app/slots/CollisionMan.h"

#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/EffectClock.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DetachedPartPhysics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/Slot.h"
#include "app/track/SearchGrid.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

namespace
{

// Damage types of a car: 0..3 the wheels, 4 and 5 the wings, 6..13 the body parts.
constexpr int32_t kWingDamage = 4;
// Shards of a hit are body-coloured grey until the cars' materials give their own.
constexpr uint32_t kShardColour = 0x808080u;
constexpr int32_t kPartDamage = 6;

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The time is checked along with the pose and motion, so one NaN or infinite component anywhere
// rejects the whole state.
bool IsFinite(const LooseState& state)
{
    return std::isfinite(state.time) && IsFinite(state.position) && IsFinite(state.angles) &&
           IsFinite(state.velocity) && IsFinite(state.angularVelocity);
}

// The kind of a loose-object location event; -1, traced, for any other event: a replay or a
// peer may hand over anything.
int32_t KindOfLocation(const Event& event)
{
    const int32_t type = event.GetType();
    // The subtraction relies on the location event types running in the same order as the object
    // kinds, one number higher. The range ends at the body parts, so a shard has no location
    // event.
    if (event.GetClass() == ECLASS_LOC && type >= ETYPE_CONELOC && type <= ETYPE_PARTLOC)
        return type - 1;
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Unexpected loose object type from event %d/%d", event.GetClass(),
                               type);
    return -1;
}

// A slot's pieces of kind; 0 for a kind that is not a car's piece.
int32_t PiecesPerSlot(int32_t kind)
{
    return kind == COT_WHEEL  ? CollisionMan::kWheelsPerSlot
           : kind == COT_WING ? CollisionMan::kWingsPerSlot
           : kind == COT_PART ? CollisionMan::kPartsPerSlot
                              : 0;
}

// The car's piece behind a piece object index of kind, with its slot and number on the car;
// false for the scene's own pieces.
bool CarPiece(int32_t kind, int32_t index, int32_t& slotID, int32_t& piece)
{
    // Pieces lie slot by slot in their kind's array: with four wheels to a slot, wheel index 9 is
    // wheel 1 of slot 2. Indices past the last race slot belong to the scene. The index must not
    // be negative, since only the upper end is tested here.
    const int32_t perSlot = PiecesPerSlot(kind);
    if (perSlot == 0 || index >= perSlot * kMaxRaceVehicles)
        return false;
    slotID = index / perSlot;
    piece = index % perSlot;
    return true;
}

// Any kind other than wheel or wing is read as a body part, so callers first make sure through
// CarPiece that the kind and piece number belong to a car.
bool PieceAttached(const VehGraphics& graphics, int32_t kind, int32_t piece)
{
    if (kind == COT_WHEEL)
        return graphics.mWheel[piece].tire.attached != 0;
    if (kind == COT_WING)
        return graphics.IsWingAttached(piece);
    return graphics.IsBodyPartAttached(piece);
}

// The result can be null when the car's model lacks the piece, so callers test it before attaching
// it to an object.
zelkInstance* PieceInstance(const VehGraphics& graphics, int32_t kind, int32_t piece)
{
    if (kind == COT_WHEEL)
        return graphics.GetWheelInstance(piece);
    if (kind == COT_WING)
        return graphics.GetWingInstance(piece);
    return graphics.GetPartInstance(piece);
}

// Turns a piece into the car's damage numbering: wheel 2 stays 2, wing 1 becomes 5 and body part 7
// becomes 13.
int32_t DamageType(int32_t kind, int32_t piece)
{
    if (kind == COT_WHEEL)
        return piece;
    return (kind == COT_WING ? kWingDamage : kPartDamage) + piece;
}

// The time comes from the event itself, the rest from its payload, with the quaternion turned into
// Euler angles. Neither the index nor the numbers are checked here: callers must test the index
// against MaxOf and the state with IsFinite before using them.
LooseState DecodeState(const Event& event, int16_t& index)
{
    LooseLocation location;
    location.Read(event.mPayload);
    index = location.mIndex;
    LooseState state;
    state.time = event.mTime;
    state.position = location.mPosition;
    state.angles = QuaternionToEuler(location.mOrientation);
    state.velocity = location.mVelocity;
    state.angularVelocity = location.mRotation;
    return state;
}

} // namespace

void CollisionMan::DetachVehiclePart(int32_t kind, const DetachedPartPhysics& physics, int32_t slotID,
                                     int32_t partID, const LooseState& state)
{
    DIALOG_ASSERT((slotID >= 0) && (slotID < (104)));
    // Repeats the assertion's test so that a bad slot leaves before gSlots is indexed.
    if (slotID < 0 || slotID >= kMaxRaceVehicles)
        return;
    const VehGraphics& graphics = gSlots[slotID].mVehicle.mGraphics;
    int32_t perSlot = 0;
    zelkInstance* instance = nullptr;
    switch (kind)
    {
    case COT_WHEEL:
        DIALOG_ASSERT((partID >= 0) && (partID < (4)));
        perSlot = kWheelsPerSlot;
        break;
    case COT_WING:
        DIALOG_ASSERT((partID >= 0) && (partID < (2)));
        perSlot = kWingsPerSlot;
        break;
    case COT_PART:
        DIALOG_ASSERT((partID >= 0) && (partID < (8)));
        perSlot = kPartsPerSlot;
        break;
    default:
        DIALOG_ASSERT(!"Not a vehicle part");
        return;
    }
    if (partID < 0 || partID >= perSlot)
        return;
    instance = PieceInstance(graphics, kind, partID);
    // The bodies must exist before the object is used, because the expiry time below is written
    // through Body().
    MakePieceBodies(slotID);
    // The inverse of CarPiece: part 3 of slot 2, with eight parts to a slot, is object 19.
    CollisionObject* object = GetObject(kind, perSlot * slotID + partID);
    DIALOG_ASSERT(object != 0 && "(id >= 0) && (id < mMax)");
    // A car whose model has no such piece has nothing to show flying off.
    if (object == nullptr || instance == nullptr)
        return;
    // The piece's lifetime counts from the moment it broke off, not from the current clock: broken
    // off at 100 with a duration of 30, it expires at 130.
    object->Body()->mExpiryET = state.time + gPlrFile.GAMEOPT_parts_duration.Get();
    // Attaching resets the body to the instance's pose, so it has to come before SetState, or the
    // break-off motion would be lost. Passing true keeps the object out of the grid's resting
    // lists.
    object->AttachInstance(instance, true);
    object->SetBodyParameters(physics);
    object->SetState(state);
    // Marks the next location report as that of a piece just broken off; PostLocation sets the
    // value back to 1.
    object->mReportState = 2;
}

void CollisionMan::BindVehicleParts(int32_t slotID, bool bind)
{
    DIALOG_ASSERT((slotID >= 0) && (slotID < ((104) + TAVRIK_MAX_AUX_VEHICLES)));
    if (slotID < 0 || slotID >= kMaxRaceVehicles)
        return; // the safety car has no piece objects
    // Only binding creates the bodies; unbinding works on whatever objects are there and passes
    // them null.
    if (bind)
        MakePieceBodies(slotID);
    const VehGraphics& graphics = gSlots[slotID].mVehicle.mGraphics;
    const int32_t kinds[3] = {COT_WHEEL, COT_WING, COT_PART};
    const int32_t counts[3] = {kWheelsPerSlot, kWingsPerSlot, kPartsPerSlot};
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t piece = 0; piece < counts[k]; ++piece)
            if (CollisionObject* object = GetObject(kinds[k], counts[k] * slotID + piece))
                object->SetPieceInstance(bind ? PieceInstance(graphics, kinds[k], piece) : nullptr);
}

// Finds the piece by its instance, searching wheels, wings and body parts in turn, and takes the
// first match out of the simulation lists. An object without a body reports a null instance and so
// cannot match.
void CollisionMan::ReleasePart(const zelkInstance* instance)
{
    if (gReplayMan.GetMode() == kReplayPlayback || instance == nullptr)
        return;
    for (int32_t kind : {COT_WHEEL, COT_WING, COT_PART})
        for (int32_t i = 0; i < MaxOf(kind); ++i)
        {
            CollisionObject* object = GetObject(kind, i);
            if (object->Instance() != instance)
                continue;
            // An active object is held both in the manager's active list and in the grid's active
            // lists and must leave both; a resting one is only in the grid's resting lists.
            if (object->mActiveIndex >= 0)
            {
                Deactivate(object);
                gSearchGrid.RemoveActiveObject(object);
            }
            else
            {
                gSearchGrid.RemoveRestingObject(object);
            }
            return;
        }
}

void CollisionMan::RefreshLooseObjects()
{
    const auto now = static_cast<float>(gSimClock.mTime);
    for (int32_t kind = 0; kind < kLooseKinds; ++kind)
        for (int32_t i = 0; i < MaxOf(kind); ++i)
        {
            CollisionObject* object = GetObject(kind, i);
            int32_t slotID = 0;
            int32_t piece = 0;
            if (CarPiece(kind, i, slotID, piece))
            {
                // A piece is skipped only while its slot has a car under some control and the
                // piece is still attached. Broken-off pieces, cones and other loose objects are
                // placed for the current simulation time.
                const Vehicle& car = gSlots[slotID].mVehicle;
                // A piece on its car shows with the car.
                if (car.GetControl() != CONTROL_NONE && PieceAttached(car.mGraphics, kind, piece))
                    continue;
            }
            object->UpdateDisplay(now);
        }
}

void CollisionMan::EmitContactEffect(const Vehicle& car, const Vector3& point, const Vector3& strength,
                                     const Vector3& normal, const void*, int32_t kind)
{
    const Vector3 reference = car.mGraphics.mPosition;
    // The contact point is in the car's own frame. It is drawn in by a tenth towards the car's
    // origin, so a point 2.0 out emits at 1.8, then rotated and moved into the world.
    const Vector3 world = Matrix3Transform(car.mOrientation, point * 0.9f) + reference;
    Vector3 velocity = car.mVelocity;
    // For these two kinds the shards keep only the motion along the surface. With velocity (3, 0,
    // 4) and normal (0, 0, 1) the dot product is 4, leaving (3, 0, 0). The normal must have unit
    // length for this to hold.
    if (kind == 9 || kind == 10)
        velocity = velocity - normal * Vector3::Dot(velocity, normal);
    // The added 0.5 gives even a contact of zero strength a visible burst size.
    gSpecialFX.EmitCollisionShards(world, velocity, normal, EffectNow(), strength.Length() + 0.5f, kShardColour);
}

// The outputs may already be written when this returns false, so callers use them only on true.
bool CollisionMan::DecodeLocation(const Event& event, int32_t& kind, int32_t& index, LooseState& state) const
{
    kind = KindOfLocation(event);
    if (kind < 0)
        return false;
    int16_t object = 0;
    state = DecodeState(event, object);
    index = object;
    if (index < 0 || index >= MaxOf(kind))
        return false;
    if (IsFinite(state))
        return true;
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Loose object location %d/%d with a bad state ignored",
                               event.GetType(), index);
    return false;
}

void CollisionMan::ApplyReplayLocation(const Event& event)
{
    int32_t kind = 0;
    int32_t index = 0;
    LooseState state;
    if (!DecodeLocation(event, kind, index, state))
        return;
    int32_t slotID = 0;
    int32_t piece = 0;
    if (CarPiece(kind, index, slotID, piece) && PieceAttached(gSlots[slotID].mVehicle.mGraphics, kind, piece))
        return; // still fixed to its car in the replay
    // The range check in DecodeLocation makes this lookup valid, but a piece without a body or a
    // bound instance still gives null.
    zelkInstance* instance = GetObject(kind, index)->Instance();
    if (instance == nullptr)
        return;
    // Playback poses the instance directly and leaves the body alone, so the event's velocities go
    // unused.
    instance->SetPositionAndOrientation(state.position.x, state.position.y, state.position.z, state.angles.x,
                                        state.angles.y, state.angles.z);
}

void CollisionMan::ApplyRemoteLocation(const Event& event)
{
    DIALOG_ASSERT(event.GetClass() == ECLASS_LOC);
    const int32_t kind = KindOfLocation(event);
    if (kind < 0)
        return;
    int16_t index = 0;
    const LooseState state = DecodeState(event, index);
    // The index and the state are both checked before any body is made or any car is touched, so a
    // rejected report changes nothing.
    if (index < 0 || index >= MaxOf(kind))
        return;
    if (!IsFinite(state))
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Loose object location %d/%d with a bad state ignored",
                                   event.GetType(), index);
        return;
    }
    // A car's piece takes the body its car would have given it.
    if (const int32_t perSlot = PiecesPerSlot(kind); perSlot > 0)
        MakePieceBodies(index / perSlot);
    CollisionObject* object = GetObject(kind, index);
    int32_t slotID = 0;
    int32_t piece = 0;
    if (CarPiece(kind, index, slotID, piece))
    {
        Vehicle& car = gSlots[slotID].mVehicle;
        // Only the machine that simulates a car breaks pieces off it.
        if (car.GetControl() == CONTROL_PLAYER || car.GetControl() == CONTROL_AI)
        {
            TRACE_LINE_OUTSIDE_SESSION(
                TRACE_ERROR, "Remote report of a piece of slot %d's car, simulated here, ignored", slotID);
            return;
        }
        // Only a piece that is not yet active is attached. Attaching again would reset the body of
        // one already in flight, which just needs the newer state.
        if (object->mActiveIndex < 0)
        {
            zelkInstance* instance = PieceInstance(car.mGraphics, kind, piece);
            if (instance == nullptr)
                return;
            object->AttachInstance(instance, true);
        }
        // The damage number tells this machine's copy of the car which piece it has lost. A report
        // whose piece has no instance returns above and does no damage.
        car.ApplyDamage(DamageType(kind, piece));
    }
    // Comes last because attaching resets the body. Cones, posts, signs and the scene's own pieces
    // come straight here, with no car to damage.
    object->SetState(state);
}

} // namespace qorv

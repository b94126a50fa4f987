// The collision manager: every object of a session that a car can touch apart from the track
// surface. The 105 cars (object i for slot ID i), the scene's loose objects (cones, posts,
// signs, and wheels, wings, body parts and shards, the cars' own pieces first), the scoring
// polygons and the static scene objects with collision geometry. It builds one collision
// object per thing when a session loads, registers them with the search grid, keeps the list
// of those that move, steps them at 40 Hz and refreshes their display every frame.
#pragma once

#include "app/slots/CollisionObject.h"
#include "app/slots/LooseBody.h"
#include "app/slots/SlotLimits.h"

#include <cstdint>
#include <memory>
#include <vector>

class zelkInstance;
class zelkScene;

namespace qorv
{

class Event;
class Vehicle;
struct DetachedPartPhysics;

class CollisionMan
{
public:
    // No kind may collect this many scene instances.
    static constexpr int32_t maxLoose = 384;
    // Vehicle pieces per slot, ahead of the scene's own in their arrays.
    static constexpr int32_t kWheelsPerSlot = 4;
    static constexpr int32_t kWingsPerSlot = 2;
    static constexpr int32_t kPartsPerSlot = 8;
    static constexpr int32_t kLooseKinds = COT_SHARD + 1;

    // The cars' objects exist for the whole run, bound to their slots, so cars can join the
    // active list before a scene is loaded.
    CollisionMan();

    // Builds every object of the loaded track scene. stewardPolygons are race control's
    // timing polygons (pit-in, pit-out, finish, sector 1, sector 2) and, with "Corner
    // Markers" on, its corner polygons, in that order; null entries do not exist.
    void Init(zelkScene* scene, const std::vector<zelkInstance*>& stewardPolygons = {},
              int32_t numTimingPolygons = 0);
    // Init over the track scene of the graphics with race control's polygons as it handed
    // them on.
    void Init();
    // Race control's polygons for the next Init, in Init's order; the first numTiming are the
    // timing polygons.
    void SetStewardPolygons(const std::vector<zelkInstance*>& polygons, int32_t numTiming);
    // Frees every object and body array; counts go to 0 and no car stays active.
    void Clear();
    void Activate(CollisionObject* obj);
    void Deactivate(CollisionObject* obj);
    // A car joins (Slot::Init) or leaves (Slot::Unload) the active objects; refreshing
    // recomputes its bounds.
    void AddVehicle(Vehicle& vehicle);
    void RemoveVehicle(Vehicle& vehicle);
    void RefreshVehicle(Vehicle& vehicle);
    // The 40 Hz step of every active object.
    void StepObjects(float tickTime);
    // The per-frame display refresh and location reports.
    void Update(float now);
    // Puts the scene's loose objects back at their initial poses at a session restart.
    void ResetObjects();
    // The sign shown by the instance, or null.
    CollisionObject* FindSign(const zelkInstance* instance) const;

    // A car's piece (COT_WHEEL, COT_WING or COT_PART, piece partID of slot slotID) breaks
    // off: its object shows the piece, moves with the piece's physics from state, reports
    // itself to the other machines and vanishes "Parts Duration" seconds after state's time.
    void DetachVehiclePart(int32_t kind, const DetachedPartPhysics& physics, int32_t slotID, int32_t partID,
                           const LooseState& state);
    // The car's graphics bind their pieces' instances to the car's piece objects when they
    // load, and unbind them when released.
    void BindVehicleParts(int32_t slotID, bool bind);
    // A piece fixed back on its car leaves play.
    void ReleasePart(const zelkInstance* instance);
    // Every loose object shown as it stands at the simulation clock, after an instant replay.
    void RefreshLooseObjects();
    // Sparks and debris where a hit fell inside one of the car's parts: point in the car's
    // frame, strength a vector whose length sizes the burst.
    void EmitContactEffect(const Vehicle& car, const Vector3& point, const Vector3& strength,
                           const Vector3& normal, const void* material, int32_t kind);
    // A loose object's recorded location puts its instance there; nothing moves by itself.
    void ApplyReplayLocation(const Event& event);
    // A loose object's location from another machine; a car's piece named in it breaks off
    // that car when the car is not simulated here.
    void ApplyRemoteLocation(const Event& event);

    bool IsActive(const Vehicle& vehicle) const;
    int32_t NumActive() const { return mNumActive; }
    int32_t MaxActive() const { return mMaxActive; }
    CollisionObject* GetActive(int32_t i) const { return mActive[static_cast<size_t>(i)]; }
    // Count and object of a loose kind, the scoring or the track objects.
    int32_t MaxOf(int32_t type) const;
    CollisionObject* GetObject(int32_t type, int32_t index) const;
    CollisionObject* GetVehicleObject(int32_t slotID) { return &mVehicle[slotID]; }
    int32_t GetAIToAIInterval() const { return mAIToAIInterval; }
    float mLastRecordET = 0.0f;
    // A car met a partner without a scene instance; met again every tick, it is reported
    // once a session.
    bool mMissingPartnerReported = false;

private:
    struct LooseTable
    {
        int32_t max = 0;
        // The cars' pieces, a slot's after another's, come before the scene's own objects.
        int32_t fixed = 0;
        std::unique_ptr<CollisionObject[]> objects;
        // The scene's objects' bodies, object fixed + i in entry i.
        std::unique_ptr<LooseBody[]> plain;
        std::unique_ptr<WheelBody[]> wheels;
        std::unique_ptr<DebrisBody[]> debris;
        // The cars' pieces' bodies, each made when its slot's car first binds its pieces or
        // loses one: most of the 105 slots never hold a car. Null until then.
        std::vector<std::unique_ptr<LooseBody>> pieces;
        // Null for a car's piece whose body is not made yet.
        LooseBody* Body(int32_t i) const;
    };

    void InitLoose(int32_t type, int32_t fixed, const std::vector<zelkInstance*>& instances);
    // Gives the piece objects of slot slotID (a race slot) the bodies they do not have yet.
    void MakePieceBodies(int32_t slotID);
    // The kind, object index and state of a loose-object location; false (traced when the
    // state is not finite) for a bad type, index or state.
    bool DecodeLocation(const Event& event, int32_t& kind, int32_t& index, LooseState& state) const;
    void BindVehicles();

    int32_t mNumActive = 0;
    int32_t mMaxActive = 0;
    std::vector<CollisionObject*> mActive;
    int32_t mNumVehicles = kSlotCount;
    CollisionObject mVehicle[kSlotCount];
    int32_t mMaxScoring = 0;
    std::unique_ptr<CollisionObject[]> mScoring;
    int32_t mMaxTrack = 0;
    std::unique_ptr<CollisionObject[]> mTrack;
    LooseTable mLoose[kLooseKinds];
    int32_t mAIToAIInterval = 20;
    std::vector<zelkInstance*> mStewardPolygons;
    int32_t mNumTimingPolygons = 0;
};

extern CollisionMan gCollisionMan;

// Physics ticks between two tests of a pair of computer cars at the given rate per second:
// 10 x rint(40 / rate), held to 10..400.
int32_t AIToAIInterval(int32_t rate);

} // namespace qorv

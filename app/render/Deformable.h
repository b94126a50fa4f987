// Body crush: one deformable section of a car (its body, a wing or a body part) keeps the rest
// state of every vertex of its instance's meshes and a time-ordered history of up to 20
// actions (impacts, repairs, resets), and moves the live vertices to the state of the actions
// up to a time, forwards or rewound. The damage file's rules limit how far vertices move and
// keep them out of force-field spheres.
#pragma once

#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class zelkInstance;
class zelkMesh;

namespace qorv
{

struct VehPart;

// One entry of a section's history, 36 bytes as saved damage states store it.
struct DeformAction
{
    static constexpr size_t kSize = 36;
    enum Kind : int32_t
    {
        kImpact = 0,
        kRepair = 1,
        kReset = 2,
    };

    // Every field, in stored order, for the record visitors.
    template <class Visitor, class Action> static void Fields(Visitor& visitor, Action& action)
    {
        visitor.Int(action.kind);
        visitor.Float(action.time);
        visitor.Float(action.point.x);
        visitor.Float(action.point.y);
        visitor.Float(action.point.z);
        visitor.Float(action.velocity.x);
        visitor.Float(action.velocity.y);
        visitor.Float(action.velocity.z);
        visitor.Float(action.magnitude);
    }
    // A known kind and every value finite.
    bool IsSound() const;
    bool SameAs(const DeformAction& other) const;

    int32_t kind = kImpact;
    float time = 0.0f;
    Vector3 point;    // the section's instance space; 0 for repairs and resets
    Vector3 velocity; // 0 for repairs and resets
    float magnitude = 0.0f;
};

// A sphere inside which vertices may move less far than the default limit.
struct RestrictionSphere
{
    Vector3 centre;
    float radiusSq = 0.0f;
    float limitSq = 0.0f;
};

struct DeformVertex;

// A sphere that dented vertices are kept out of; a section's copy lists the vertices that can
// ever reach it.
struct ForceFieldSphere
{
    Vector3 centre;
    float radiusSq = 0.0f;
    std::vector<DeformVertex*> vertices;
};

// A car's damage rules, read from its damage file while its sections are built.
struct DamageRules
{
    float defaultLimitSq = 1.0f;
    std::vector<RestrictionSphere> restrictions;
    std::vector<ForceFieldSphere> forceFields;
};

struct DeformVertex
{
    static constexpr int32_t kMaxAdjacent = 7;

    uint8_t* live = nullptr; // the mesh's own vertex: position, normal, colour
    Vector3 rest;
    float limitSq = 0.0f;
    Vector3 restNormal;
    uint32_t restColour = 0;
    // The triangles facing away from the instance's origin that meet at the vertex, as
    // indices into the mesh table's faces; -1 after the last.
    int32_t adjacent[kMaxAdjacent] = {-1, -1, -1, -1, -1, -1, -1};
    // The live position may differ from rest (an action moved it since it was last at rest),
    // and the live normal and colour show a dent.
    uint8_t displaced = 0;
    uint8_t shownMoved = 0;
};

// A triangle that some vertex takes its dented normal from: its three corners' vertex bytes
// in the mesh, and its unit normal as last computed (valid while the stamp is its table's).
struct DeformFace
{
    const uint8_t* corner[3] = {};
    Vector3 normal;
    uint32_t stamp = 0;
};

struct DeformMesh
{
    zelkMesh* mesh = nullptr;
    // By band of rest z, then by rest x within a band.
    std::vector<DeformVertex> vertices;
    // The same vertices' rest positions, all a walk over a window of them reads until one
    // lies within it: a sixth of the cache lines that the vertices themselves fill.
    std::vector<Vector3> restAt;
    // Band b holds the vertices from bandStart[b] to bandStart[b + 1]: those resting with z
    // from bandZ0 + b * bandWidth up to the next band's.
    std::vector<uint32_t> bandStart;
    float bandZ0 = 0.0f;
    float bandWidth = 1.0f;
    // In the order the vertices first list them.
    std::vector<DeformFace> faces;
    // A bit per vertex, set while it is displaced or shows a dent: the only ones a rewind, a
    // repair or the normals and colours have to visit, met in the vertices' order.
    std::vector<uint64_t> touched;
    // No vertex is farther than this from rest (m): an impact looks only at the vertices whose
    // rest position lies within its reach plus this.
    float maxShift = 0.0f;
    uint32_t stamp = 0;
};

// A section's history as saved damage states store it: the count, then 20 actions.
struct DeformHistory
{
    static constexpr int32_t kMaxActions = 20;
    static constexpr size_t kSize = 4 + kMaxActions * DeformAction::kSize;

    template <class Visitor, class History> static void Fields(Visitor& visitor, History& history)
    {
        visitor.Int(history.count);
        for (auto& action : history.actions)
            DeformAction::Fields(visitor, action);
    }

    int32_t count = 0;
    DeformAction actions[kMaxActions];
};

class Deformable
{
public:
    static constexpr int32_t MAX_ACTIONS = DeformHistory::kMaxActions;

    // Takes part's instance and the rules for the vertex and zone tables, which are built from
    // the instance's rest pose at the section's first action (most sections of most cars are
    // never dented); the history is emptied.
    void Setup(const DamageRules& rules, const VehPart& part);
    // Brings the live vertices to the state of every action up to time t, starting at action
    // first (-1: the first one after the section's time).
    void Rebuild(float t, int32_t first);
    // Takes a saved history: its actions all take time now, the section's time is now - 1, and
    // the section is rebuilt. A count outside 0..20 is clamped; actions of an unknown kind or
    // with a value that is not finite are dropped.
    void Restore(const DeformHistory& saved, float now);
    // The history as a saved state keeps it.
    void Store(DeformHistory& out) const;
    // Frees the vertex and zone tables and empties the history.
    void Release();

    // Adds an action in time order (see the history's rules) and rebuilds from it.
    void AddAction(const DeformAction& action);
    // An impact at point (the body instance's space; made relative to a detachable part) with
    // velocity; none for a zero velocity.
    void AddImpact(float time, const Vector3& point, const Vector3& velocity);
    // Empties the history (after a rebuild to time 0).
    void ClearActions() { mNumActions = 0; }

    float GetTime() const { return mTime; }
    int32_t GetNumActions() const { return mNumActions; }
    // Action i, 0 .. GetNumActions() - 1.
    const DeformAction& GetAction(int32_t i) const { return mActions[i]; }
    // The tables, built first when they are still to be made.
    const std::vector<DeformMesh>& GetMeshes()
    {
        NeedTables();
        return mMeshes;
    }
    const std::vector<ForceFieldSphere>& GetZones()
    {
        NeedTables();
        return mZones;
    }

private:
    // Builds the tables Setup put off, once.
    void NeedTables();
    // The history's entries, made on first use.
    DeformAction* Actions();
    void ToRest();
    void ApplyImpact(const DeformAction& action);
    void ApplyRepair();
    void Finish();
    // Takes the tables' shifts into mShiftBound and mShiftsKept after they change.
    void SummariseShifts();
    // Whether an impact at point of range reaches no vertex of any table, by the rest bounds
    // and the shift bound, with room for the rounding of the tables' own test.
    bool ReachesNoVertex(const Vector3& point, float range) const;

    float mTime = 0.0f;
    const VehPart* mPart = nullptr;
    // What the tables are built from while mTablesPending: the instance, the part's offset
    // from the body's origin (0 unless it is detachable) and the rules.
    zelkInstance* mInstance = nullptr;
    Vector3 mOffset;
    DamageRules mRules;
    bool mTablesPending = false;
    std::vector<DeformMesh> mMeshes;
    std::vector<ForceFieldSphere> mZones;
    // Every table's rest positions lie within these bounds (false when there are none or one
    // is not finite), and no table's maxShift is above mShiftBound. mShiftsKept: each
    // table's maxShift is 0 or so far from a float's limits that the root of its square is
    // itself, so an impact that reaches no vertex leaves it as it was.
    bool mHasRestBounds = false;
    Vector3 mRestLow;
    Vector3 mRestHigh;
    float mShiftBound = 0.0f;
    bool mShiftsKept = true;
    int32_t mNumActions = 0;
    // The history's MAX_ACTIONS entries, made when the first action is added or restored:
    // most sections of most cars are never dented, and every slot's car has eleven. Once made
    // they stay, with what a shorter history left beyond its count, as a saved state stores.
    std::unique_ptr<DeformAction[]> mActions;
};

} // namespace qorv

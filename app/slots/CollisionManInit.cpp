// Building the collision objects of a session from the track scene's instances.
#include "app/slots/CollisionMan.h"

#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/render/InstanceBounds.h"
#include "app/render/VidMan.h"
#include "app/track/SearchGrid.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

namespace
{

// One row of kKinds, which is indexed by the type value, so its rows must stay in the order of the
// types. The sign's inertia is zero there because SetUpBody works it out.
struct KindConstants
{
    float mass;
    float inertia[3];
    double spring;
    double damper;
    double friction;
};

// Cone, post, sign (inertia from its size), wheel, wing, part, shard.
constexpr KindConstants kKinds[CollisionMan::kLooseKinds] = {
    {2.5f, {0.25f, 0.2f, 0.25f}, 1425.6, 72.0, 0.8}, {4.0f, {0.5f, 1.0f, 0.5f}, 400.0, 40.0, 0.8},
    {5.0f, {0.0f, 0.0f, 0.0f}, 1024.0, 44.8, 0.7},   {15.0f, {0.7f, 0.5f, 0.5f}, 5625.0, 45.0, 1.0},
    {10.0f, {1.0f, 0.5f, 1.5f}, 3600.0, 60.0, 0.6},  {10.0f, {1.0f, 0.5f, 1.5f}, 3600.0, 60.0, 0.6},
    {2.5f, {0.25f, 0.2f, 0.25f}, 1425.6, 72.0, 0.8},
};

bool StartsWith(const char* name, const char* prefix, size_t length)
{
    return std::strncmp(name, prefix, length) == 0;
}

// The scene instances a kind collects; a kind that would reach the table's limit keeps the
// first ones and the session goes on without the rest, reported once.
class Collection
{
public:
    explicit Collection(size_t limit) : mLimit(limit) {}
    void Add(zelkInstance* instance)
    {
        if (mItems.size() < mLimit)
            mItems.push_back(instance);
        else
            mOver = true;
    }
    // Open to Init, which appends race control's polygons here directly, past the limit that Add
    // enforces.
    std::vector<zelkInstance*> mItems;
    bool mOver = false;

private:
    size_t mLimit;
};

// A loose body's mass, inertia and contact by its kind: a sign's inertia from the size of its
// instance (which a sign always has).
void SetUpBody(LooseBody& body, int32_t type, const zelkInstance* instance)
{
    const KindConstants& constants = kKinds[type];
    float inertia[3] = {constants.inertia[0], constants.inertia[1], constants.inertia[2]};
    if (type == COT_SIGN)
    {
        float low[3] = {};
        float high[3] = {};
        // Only a sign reads instance; the other kinds may pass null, as MakePieceBodies does.
        ComputeInstanceBounds(*instance, low, high);
        const float dx = high[0] - low[0];
        const float dy = high[1] - low[1];
        const float dz = high[2] - low[2];
        // Inertia of a solid box, m / 12 times the sum of the squares of the two other sides, with
        // m = 5 as in the sign's row of kKinds, so a new mass there has to be repeated here. A
        // sign of 2 x 1 x 0 gets 0.42, 1.67 and 2.08.
        inertia[0] = 5.0f / 12.0f * (dy * dy + dz * dz);
        inertia[1] = 5.0f / 12.0f * (dx * dx + dz * dz);
        inertia[2] = 5.0f / 12.0f * (dx * dx + dy * dy);
        body.mLinearDrag = 0.005;
        body.mAngularDrag = 0.005;
    }
    body.SetMass(constants.mass, inertia);
    body.SetContact(constants.spring, constants.damper, constants.friction);
}

} // namespace

void CollisionMan::Init()
{
    // The polygons go on by reference, which works because the Clear inside the other Init leaves
    // mStewardPolygons as it is.
    Init(gVidMan.GetTrackScene(), mStewardPolygons, mNumTimingPolygons);
}

void CollisionMan::SetStewardPolygons(const std::vector<zelkInstance*>& polygons, int32_t numTiming)
{
    mStewardPolygons = polygons;
    mNumTimingPolygons = numTiming;
}

void CollisionMan::InitLoose(int32_t type, int32_t fixed, const std::vector<zelkInstance*>& instances)
{
    LooseTable& table = mLoose[type];
    table.fixed = fixed;
    table.max = fixed + static_cast<int32_t>(instances.size());
    table.objects = std::make_unique<CollisionObject[]>(static_cast<size_t>(table.max));
    table.pieces.clear();
    table.pieces.resize(static_cast<size_t>(fixed));
    const size_t own = instances.size();
    // The order of the type values matters: wheels are picked out first, wing and above are
    // debris, and cone, post and sign remain. The array is made even when there are no instances,
    // and LooseTable::Body finds the right one by which is not null.
    if (type == COT_WHEEL)
        table.wheels = std::make_unique<WheelBody[]>(own);
    else if (type >= COT_WING)
        table.debris = std::make_unique<DebrisBody[]>(own);
    else
        table.plain = std::make_unique<LooseBody[]>(own);
    for (int32_t i = 0; i < table.max; ++i)
    {
        CollisionObject& object = table.objects[static_cast<size_t>(i)];
        // The numbers fit in 16 bits: the parts, the longest table, have 840 car pieces and at
        // most 383 of the scene's, so 1222 is the highest index.
        object.mIndex = static_cast<int16_t>(i);
        object.mType = type;
        if (i < fixed)
            continue; // a car's piece gets its body with its car
        LooseBody* body = table.Body(i);
        object.mObject = body;
        zelkInstance* instance = instances[static_cast<size_t>(i - fixed)];
        SetUpBody(*body, type, instance);
        if (instance != nullptr)
            object.AttachInstance(instance, false);
    }
}

// Fills gaps only, so calling it again leaves earlier bodies and the pointers to them as they are.
// A slot's pieces lie together: slot 3 has wheels 12 to 15, wings 6 and 7 and parts 24 to 31.
void CollisionMan::MakePieceBodies(int32_t slotID)
{
    if (slotID < 0 || slotID >= kSlotCount)
        return;
    const int32_t kinds[3] = {COT_WHEEL, COT_WING, COT_PART};
    const int32_t counts[3] = {kWheelsPerSlot, kWingsPerSlot, kPartsPerSlot};
    for (int32_t k = 0; k < 3; ++k)
    {
        LooseTable& table = mLoose[kinds[k]];
        for (int32_t piece = 0; piece < counts[k]; ++piece)
        {
            const int32_t i = counts[k] * slotID + piece;
            if (i >= table.fixed || table.pieces[static_cast<size_t>(i)] != nullptr)
                continue;
            std::unique_ptr<LooseBody> body;
            if (kinds[k] == COT_WHEEL)
                body = std::make_unique<WheelBody>();
            else
                body = std::make_unique<DebrisBody>();
            SetUpBody(*body, kinds[k], nullptr);
            // The object takes the plain pointer before the move, after which body is empty;
            // pieces owns it from then on.
            table.objects[static_cast<size_t>(i)].mObject = body.get();
            table.pieces[static_cast<size_t>(i)] = std::move(body);
        }
    }
}

void CollisionMan::Init(zelkScene* scene, const std::vector<zelkInstance*>& stewardPolygons,
                        int32_t numTimingPolygons)
{
    Clear();
    mNumVehicles = kSlotCount;
    BindVehicles();

    // Scoring keeps room behind the scene's own polygons for race control's.
    const size_t loose = maxLoose - 1;
    Collection scoring(maxLoose - 6);
    Collection kinds[kLooseKinds] = {Collection(loose), Collection(loose), Collection(loose),
                                     Collection(loose), Collection(loose), Collection(loose),
                                     Collection(loose)};
    std::vector<zelkInstance*> track;
    const int32_t count = scene != nullptr ? scene->GetInstanceCount() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        zelkInstance* ins = scene->GetInstance(i);
        DIALOG_ASSERT(ins != 0);
        if (ins == nullptr)
            continue;
        const char* name = ins->GetName() != nullptr ? ins->GetName() : "";
        const bool scoringName = StartsWith(name, "DSPOLY", 6) || StartsWith(name, "DSINDICATOR", 11);
        // Moveable instances become loose objects or scoring polygons by the start of their name;
        // one that matches nothing gets no collision object. Static ones can only become scoring
        // or track objects.
        if (ins->IsMoveable())
        {
            if (scoringName)
                scoring.Add(ins);
            if (StartsWith(name, "DSCONE", 6) || StartsWith(name, "CONE", 4))
                kinds[COT_CONE].Add(ins);
            if (StartsWith(name, "POST", 4))
                kinds[COT_POST].Add(ins);
            if (StartsWith(name, "SIGN", 4))
                kinds[COT_SIGN].Add(ins);
            if (StartsWith(name, "WHEEL", 5))
                kinds[COT_WHEEL].Add(ins);
            if (StartsWith(name, "WING", 4))
                kinds[COT_WING].Add(ins);
            if (StartsWith(name, "PART", 4))
                kinds[COT_PART].Add(ins);
            if (StartsWith(name, "SHARD", 4))
                kinds[COT_SHARD].Add(ins);
            // Flag 0 is cleared on moveable instances whatever their name; on static ones, below,
            // it selects the track objects.
            ins->SetMeshFlag(0, 0);
            continue;
        }
        if (scoringName)
            scoring.Add(ins);
        else if (ins->GetMeshFlag(0) != 0)
        {
            // Timing polygons are kept out of the track objects, as they join scoring further
            // down. Just the first numTimingPolygons entries are compared: with 5 of 7, entries 5
            // and 6 are not looked at. The size check covers a count larger than the list.
            bool timing = false;
            for (int32_t k = 0; k < numTimingPolygons && k < static_cast<int32_t>(stewardPolygons.size());
                 ++k)
                timing = timing || stewardPolygons[static_cast<size_t>(k)] == ins;
            if (!timing)
                track.push_back(ins);
        }
    }
    bool over = scoring.mOver;
    for (const Collection& kind : kinds)
        over = over || kind.mOver;
    if (over)
    {
        TRACE_LINE(TRACE_ERROR,
                   "Too many loose objects or scoring polygons in the scene; the rest are left out");
        DIALOG_ASSERT(!over && "Too many loose objects");
    }
    // Race control's polygons follow the scene's in the order given, but null entries close up:
    // after 10 scene polygons, the list a, null, b puts a at 10 and b at 11.
    for (zelkInstance* polygon : stewardPolygons)
        if (polygon != nullptr)
            scoring.mItems.push_back(polygon);

    mMaxScoring = static_cast<int32_t>(scoring.mItems.size());
    mScoring = std::make_unique<CollisionObject[]>(scoring.mItems.size());
    for (int32_t i = 0; i < mMaxScoring; ++i)
    {
        CollisionObject& object = mScoring[static_cast<size_t>(i)];
        object.mIndex = static_cast<int16_t>(i);
        object.mType = COT_SCORING;
        object.mObject = scoring.mItems[static_cast<size_t>(i)];
        object.AttachInstance(scoring.mItems[static_cast<size_t>(i)], false);
    }
    mMaxTrack = static_cast<int32_t>(track.size());
    mTrack = std::make_unique<CollisionObject[]>(track.size());
    for (int32_t i = 0; i < mMaxTrack; ++i)
    {
        CollisionObject& object = mTrack[static_cast<size_t>(i)];
        object.mIndex = static_cast<int16_t>(i);
        object.mType = COT_TRACK;
        object.mObject = track[static_cast<size_t>(i)];
        // The sphere is filled in before the grid gets the object. The grid is given an address
        // inside mTrack, so that array must not be replaced while the object is registered.
        ComputeStaticSphere(*track[static_cast<size_t>(i)], object.mCentre, object.mRadius);
        gSearchGrid.AddStaticObject(&object);
    }
    // Room for the pieces of all 105 slots: 420 wheels, 210 wings and 840 parts, so the scene's
    // first wheel is object 420.
    const int32_t fixed[kLooseKinds] = {
        0, 0, 0, kWheelsPerSlot * kSlotCount, kWingsPerSlot * kSlotCount, kPartsPerSlot * kSlotCount, 0};
    for (int32_t type = 0; type < kLooseKinds; ++type)
        InitLoose(type, fixed[type], kinds[type].mItems);

    mNumActive = 0;
    // Large enough for everything to move at once, since Activate turns objects away when the list
    // is full. With no scene and no polygons that is 105 cars and 1470 pieces, 1575 in all.
    mMaxActive = mNumVehicles + mMaxScoring + mMaxTrack;
    for (const LooseTable& table : mLoose)
        mMaxActive += table.max;
    mActive.assign(static_cast<size_t>(mMaxActive), nullptr);
    mAIToAIInterval = AIToAIInterval(gPlrFile.GAMEOPT_ai_to_ai_collision_rate.Get());
}

} // namespace qorv

/*
 * Sorts collision objects into a flat grid over x and z so that a query visits just the cells near
 * it. Build takes the grid's origin and scale from the fixed collision targets of the scene and
 * must come before Add, since an object's cells are computed from them and are not updated later.
 * Each cell, and one extra overflow cell, holds separate active, resting and static lists, which
 * point to objects without owning them. Queries hand the objects found nearby to the collision
 * tests.
 */
#include "app/track/SearchGrid.h"

#include "app/core/Trace.h"
#include "app/render/InstanceBounds.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>

namespace qorv
{

SearchGrid gSearchGrid;
GAME_GLOBAL(gSearchGrid);

// Does not look for duplicates: an object added twice is listed twice.
void SearchList::Add(CollisionObject* object)
{
    if (mCount == mCapacity)
    {
        auto grown = std::make_unique<CollisionObject*[]>(static_cast<size_t>(mCapacity + kGrowth));
        std::copy(mArray.get(), mArray.get() + mCount, grown.get());
        mArray = std::move(grown);
        mCapacity += kGrowth;
    }
    mArray[mCount++] = object;
}

void SearchList::Remove(const CollisionObject* object)
{
    for (int32_t i = 0; i < mCount; ++i)
        if (mArray[i] == object)
        {
            // The last entry fills the gap, so order is not kept: removing B from A, B, C, D
            // leaves A, D, C. Only the first match goes, and an absent object changes nothing.
            mArray[i] = mArray[--mCount];
            return;
        }
}

void SearchList::Free()
{
    mArray.reset();
    mCapacity = 0;
    mCount = 0;
}

void SearchGrid::Build()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SearchGrid::Build()");
    const zelkScene* scene = gVidMan.GetTrackScene();
    if (scene != nullptr)
        Build(scene);
}

void SearchGrid::Build(const zelkScene* scene)
{
    DIALOG_ASSERT(scene != 0);
    if (scene == nullptr)
        return;
    // The limits start inside out, so the first box replaces them; if no instance qualifies they
    // stay that way and the extent test below fails.
    float smallest[3] = {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    float largest[3] = {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    const int32_t numInstances = scene->GetInstanceCount();
    for (int32_t i = 0; i < numInstances; ++i)
    {
        const zelkInstance* ins = scene->GetInstance(i);
        DIALOG_ASSERT(ins != 0);
        // Moveable instances are left out because the extents are taken once and would not follow
        // them.
        if (ins == nullptr || !ins->GetMeshFlag(ZELK_MESH_COLLTARGET) || ins->IsMoveable())
            continue;
        float low[3];
        float high[3];
        if (!ComputeInstanceBounds(*ins, low, high))
            continue;
        for (int32_t k = 0; k < 3; ++k)
        {
            smallest[k] = std::min(smallest[k], low[k]);
            largest[k] = std::max(largest[k], high[k]);
        }
    }
    // All three axes need a positive extent, y included, though the grid uses only x and z. The
    // test also keeps the divisions from dividing by zero; on failure the earlier origin and scale
    // remain.
    if (largest[0] > smallest[0] && largest[1] > smallest[1] && largest[2] > smallest[2])
    {
        mGridX = smallest[0];
        mGridZ = smallest[2];
        mGridScaleX = kCells / (largest[0] - smallest[0]);
        mGridScaleZ = kCells / (largest[2] - smallest[2]);
        return;
    }
    TRACE_LINE(TRACE_ERROR, "Could not get extents of scene ... numInstances=%d", numInstances);
    DIALOG_ASSERT(!"Could not get extents of scene");
}

// Gives the cells under the square around the sphere; height plays no part.
SearchGrid::CellRange SearchGrid::RangeOf(const float position[3], float radius) const
{
    bool clamped = false;
    auto index = [&clamped](float value)
    {
        const float t = std::trunc(value);
        // Written as a negated test so that a value that is not a number also lands here. Limits
        // are applied before the cast because converting an out-of-range float to an integer is
        // undefined. Truncation turns -0.4 into -0, which goes to cell 0 without counting as
        // clamped.
        if (!(t >= 0.0f))
        {
            clamped = true;
            return 0;
        }
        if (t > kCells - 1)
        {
            clamped = true;
            return kCells - 1;
        }
        return static_cast<int32_t>(t);
    };
    CellRange range;
    range.ix0 = index((position[0] - radius - mGridX) * mGridScaleX);
    range.ix1 = index((position[0] + radius - mGridX) * mGridScaleX);
    range.iz0 = index((position[2] - radius - mGridZ) * mGridScaleZ);
    range.iz1 = index((position[2] + radius - mGridZ) * mGridScaleZ);
    range.overflow = clamped;
    return range;
}

// Compares squares to avoid a root, and touching spheres count: offsets 3, 4 and 0 give 25, and
// radii 2 and 3 give a reach of 5, also 25.
bool SearchGrid::InReach(const CollisionObject& object, const float position[3], float radius)
{
    float distance = 0.0f;
    for (int32_t k = 0; k < 3; ++k)
    {
        const float d = position[k] - object.mCentre[k];
        distance += d * d;
    }
    const float reach = radius + object.mRadius;
    return distance <= reach * reach;
}

// The cells come from the object's centre and radius at this moment; an object that moves has to
// be removed and added again to be found at its new place.
void SearchGrid::Add(SearchList SearchCell::*list, CollisionObject* object)
{
    ForEachCell(RangeOf(object->mCentre, object->mRadius),
                [&](SearchCell& cell) { (cell.*list).Add(object); });
}

void SearchGrid::Remove(SearchList SearchCell::*list, const CollisionObject* object)
{
    // Searches every cell instead of computing the range, so it works even when the object has
    // moved since it was added.
    for (SearchCell& cell : mCells)
        (cell.*list).Remove(object);
    (mOverflow.*list).Remove(object);
}

void SearchGrid::ClearActive()
{
    for (SearchCell& cell : mCells)
        cell.mActive.Empty();
    mOverflow.mActive.Empty();
}

// Empties the lists but leaves origin and scale, so the grid can be filled again without another
// Build.
void SearchGrid::Clear()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered SearchGrid::Clear()");
    for (SearchCell& cell : mCells)
    {
        cell.mActive.Free();
        cell.mResting.Free();
        cell.mStatic.Free();
    }
    mOverflow.mActive.Free();
    mOverflow.mResting.Free();
    mOverflow.mStatic.Free();
}

void SearchGrid::QueryObjects(Vehicle& vehicle, const float position[3], float radius)
{
    ForEachNearLoose(&vehicle, position, radius,
                     [&vehicle](CollisionObject& object) { object.TestVehicle(vehicle); });
}

void SearchGrid::QueryStatic(zelkInstance* instance, const float position[3], float radius)
{
    ForEachNearStatic(instance, position, radius,
                      [instance](CollisionObject& object)
                      { instance->TestCollision(static_cast<zelkInstance*>(object.Object()), 1); });
}

} // namespace qorv

// The search grid: the broad phase of collision detection against the track's collision
// objects. An 8 x 8 grid over the horizontal extent of the track's static collision geometry,
// each cell listing the objects whose bounding square touches it, plus an overflow cell for
// objects that reach beyond the grid. The collision manager registers and moves its objects
// here; a query hands every object near a point to its narrow-phase test once.
#pragma once

#include "app/slots/CollisionObject.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdint>
#include <memory>

class zelkInstance;
class zelkScene;

namespace qorv
{

class Vehicle;

// A growable list of object pointers; the grid does not own the objects.
class SearchList
{
public:
    // A full list grows by this many entries.
    static constexpr int32_t kGrowth = 8;

    void Add(CollisionObject* object);
    // Removes the first entry equal to object by moving the last entry into its place.
    void Remove(const CollisionObject* object);
    void Empty() { mCount = 0; }
    void Free();

    int32_t mCapacity = 0;
    int32_t mCount = 0;
    std::unique_ptr<CollisionObject*[]> mArray;
};

struct SearchCell
{
    SearchList mActive;  // moving loose objects
    SearchList mResting; // resting loose objects
    SearchList mStatic;  // static collision objects of the track
};

class SearchGrid
{
public:
    static constexpr int32_t kCells = 8;

    // The cells under the bounding square of a position and radius: columns ix0..ix1 and rows
    // iz0..iz1, and whether the square reaches beyond the grid (then the overflow cell too).
    struct CellRange
    {
        int32_t ix0, ix1, iz0, iz1;
        bool overflow;
    };

    // Takes the grid's extent from the loaded track scene; without one the grid keeps its
    // transform (scene files load with the graphics engine).
    void Build();
    // The extent of the scene's static collision instances.
    void Build(const zelkScene* scene);

    void AddActiveObject(CollisionObject* object) { Add(&SearchCell::mActive, object); }
    void AddRestingObject(CollisionObject* object) { Add(&SearchCell::mResting, object); }
    void AddStaticObject(CollisionObject* object) { Add(&SearchCell::mStatic, object); }
    void RemoveActiveObject(const CollisionObject* object) { Remove(&SearchCell::mActive, object); }
    void RemoveRestingObject(const CollisionObject* object) { Remove(&SearchCell::mResting, object); }
    // Empties every active list, keeping the arrays.
    void ClearActive();
    // Frees every list of every cell; the session's end.
    void Clear();

    // Hands every loose object near the position to the collision manager's test of the car.
    void QueryObjects(Vehicle& vehicle, const float position[3], float radius);
    // Tests every static object near the position against the querying instance.
    void QueryStatic(zelkInstance* instance, const float position[3], float radius);

    // The walk of QueryObjects: test(object) for each loose object near the position, at most
    // once per call; owner's own objects are left out of the active lists.
    template <typename Test>
    void ForEachNearLoose(const void* owner, const float position[3], float radius, Test&& test);
    // The walk of QueryStatic over the static lists.
    template <typename Test>
    void ForEachNearStatic(const void* owner, const float position[3], float radius, Test&& test);

    CellRange RangeOf(const float position[3], float radius) const;
    const SearchCell& GetCell(int32_t ix, int32_t iz) const { return mCells[ix * kCells + iz]; }
    const SearchCell& GetOverflow() const { return mOverflow; }
    float GetGridX() const { return mGridX; }
    float GetGridZ() const { return mGridZ; }
    float GetGridScaleX() const { return mGridScaleX; }
    float GetGridScaleZ() const { return mGridScaleZ; }
    int32_t GetQueryStamp() const { return mQueryStamp; }

private:
    void Add(SearchList SearchCell::*list, CollisionObject* object);
    void Remove(SearchList SearchCell::*list, const CollisionObject* object);
    template <typename Visit> void ForEachCell(const CellRange& range, Visit&& visit);
    // Hands test each object of list within reach that this query has not met yet; the
    // object asking is never among them.
    template <typename Test>
    static void VisitList(const SearchList& list, const void* owner, const float position[3], float radius,
                          int32_t stamp, Test& test);
    static bool InReach(const CollisionObject& object, const float position[3], float radius);

    SearchCell mCells[kCells * kCells];
    SearchCell mOverflow;
    float mGridX = 0.0f;
    float mGridScaleX = 0.0f;
    float mGridZ = 0.0f;
    float mGridScaleZ = 0.0f;
    int32_t mQueryStamp = 0;
};

extern SearchGrid gSearchGrid;

template <typename Visit> void SearchGrid::ForEachCell(const CellRange& range, Visit&& visit)
{
    for (int32_t ix = range.ix0; ix <= range.ix1; ++ix)
        for (int32_t iz = range.iz0; iz <= range.iz1; ++iz)
            visit(mCells[ix * kCells + iz]);
    if (range.overflow)
        visit(mOverflow);
}

template <typename Test>
void SearchGrid::VisitList(const SearchList& list, const void* owner, const float position[3], float radius,
                           int32_t stamp, Test& test)
{
    for (int32_t i = 0; i < list.mCount; ++i)
    {
        CollisionObject* object = list.mArray[i];
        if (!InReach(*object, position, radius))
            continue;
        DIALOG_ASSERT(owner != object->Object());
        if (object->mQueryStamp != stamp)
        {
            object->mQueryStamp = stamp;
            test(*object);
        }
    }
}

template <typename Test>
void SearchGrid::ForEachNearLoose(const void* owner, const float position[3], float radius, Test&& test)
{
    const int32_t stamp = mQueryStamp;
    ForEachCell(RangeOf(position, radius),
                [&](SearchCell& cell)
                {
                    for (int32_t i = 0; i < cell.mActive.mCount; ++i)
                    {
                        CollisionObject* object = cell.mActive.mArray[i];
                        if (InReach(*object, position, radius) && object->Object() != owner &&
                            object->mQueryStamp != stamp)
                        {
                            object->mQueryStamp = stamp;
                            test(*object);
                        }
                    }
                    VisitList(cell.mResting, owner, position, radius, stamp, test);
                });
    ++mQueryStamp;
}

template <typename Test>
void SearchGrid::ForEachNearStatic(const void* owner, const float position[3], float radius, Test&& test)
{
    const int32_t stamp = mQueryStamp;
    ForEachCell(RangeOf(position, radius),
                [&](SearchCell& cell)
                {
                    VisitList(cell.mStatic, owner, position, radius, stamp, test);
                });
    ++mQueryStamp;
}

} // namespace qorv

/*
 * Builds an ordered list of scenes. SetFilter wraps each scene index in a FilteredScene, sorts the
 * pointers with IsBefore and appends them to mEntries, after which a position in the list stands
 * for a scene in that order. It starts with Clear, so entries obtained earlier from PeekAt have to
 * be fetched again.
 */
#include "app/player/FilteredSceneList.h"

#include "app/player/SceneList.h"
#include "framework/DialogAssert.h"

#include <new>
#include <vector>

namespace qorv
{

namespace
{

// Top-down merge sort: the first run takes count / 2 entries; on a tie the first run's entry
// goes first.
void MergeSort(std::vector<FilteredScene*>& items, size_t first, size_t count,
               std::vector<FilteredScene*>& merged)
{
    if (count < 2)
        return;
    const size_t half = count / 2;
    // Five entries split into runs of two and three. Both runs are sorted before merged is filled,
    // because the recursive calls use the same buffer.
    MergeSort(items, first, half, merged);
    MergeSort(items, first + half, count - half, merged);
    merged.clear();
    size_t a = first;
    size_t b = first + half;
    const size_t aEnd = first + half;
    const size_t bEnd = first + count;
    while (a < aEnd && b < bEnd)
        merged.push_back(items[b]->IsBefore(*items[a]) ? items[b++] : items[a++]);
    while (a < aEnd)
        merged.push_back(items[a++]);
    while (b < bEnd)
        merged.push_back(items[b++]);
    // merged counts from 0, the run in items from first.
    for (size_t i = 0; i < count; ++i)
        items[first + i] = merged[i];
}

} // namespace

void FilteredSceneList::Clear()
{
    mFilterText.Clear();
    mEntries.Clear();
    mPosition = 0;
}

int32_t FilteredSceneList::SetFilter(const char*)
{
    Clear();
    std::vector<FilteredScene*> items;
    for (int32_t i = 0; i < gSceneList.NumScenes(); ++i)
    {
        char properties[256] = "";
        gSceneList.GetSeasonRaceValue(properties, sizeof(properties), "Filter Properties",
                                      gSceneList.GetEntry(i)->mDescription);
        // A failed allocation gives null here instead of throwing; that scene is then left out.
        FilteredScene* newItem = new (std::nothrow) FilteredScene(i, properties);
        DIALOG_ASSERT(newItem != 0 && "Unable to allocate new entry in filtered scene list!");
        if (newItem != nullptr)
            items.push_back(newItem);
    }
    std::vector<FilteredScene*> merged;
    merged.reserve(items.size());
    MergeSort(items, 0, items.size(), merged);
    for (FilteredScene* item : items)
        mEntries.Append(item, true);
    mEntries.GetAt(0);
    mPosition = 0;
    return mEntries.Count();
}

SceneEntry* FilteredSceneList::GetScene(int32_t position)
{
    const FilteredScene* entry = mEntries.GetAt(position);
    if (entry == nullptr)
        return nullptr;
    // A position outside the list returns before this, so the current one is kept.
    mPosition = position;
    return gSceneList.GetEntry(entry->mSceneIndex);
}

} // namespace qorv

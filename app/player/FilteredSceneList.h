// An ordered view of every scene of the scene list for the menu pages and the dedicated
// server's track list: by "SceneOrder", scenes it does not list last by description.
#pragma once

#include "app/player/FilteredScene.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

struct SceneEntry;

class FilteredSceneList
{
public:
    FilteredSceneList() = default;
    FilteredSceneList(const FilteredSceneList&) = delete;
    FilteredSceneList& operator=(const FilteredSceneList&) = delete;

    void Clear();
    // Lists every scene, whatever text is given (callers pass "Game Filter" or ""); the text
    // is not kept. Returns the number of entries.
    int32_t SetFilter(const char* text);
    // The scene at position, which becomes current; null outside the list.
    SceneEntry* GetScene(int32_t position);

    int32_t Count() const { return mEntries.Count(); }
    int32_t GetPosition() const { return mPosition; }
    const char* GetFilterText() const { return mFilterText.c_str(); }
    // The entry at position without moving anything; null outside the list.
    const FilteredScene* PeekAt(int32_t position) const { return mEntries.PeekAt(position); }

private:
    String mFilterText;
    PtrList<FilteredScene> mEntries;
    int32_t mPosition = 0;
};

} // namespace qorv

/*
 * Gives a scene its sort key for a filtered list and compares two such keys. The constructor looks
 * the scene's description up among the children of "SceneOrder" and keeps the position found;
 * IsBefore falls back on the descriptions when two positions are equal.
 */
#include "app/player/FilteredScene.h"

#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cctype>

namespace qorv
{

namespace
{

const char* DescriptionOf(int32_t sceneIndex)
{
    const SceneEntry* scene = gSceneList.GetEntry(sceneIndex);
    return scene != nullptr ? scene->mDescription : "";
}

} // namespace

FilteredScene::FilteredScene(int32_t sceneIndex, const char* filterProperties)
    : mSceneIndex(sceneIndex), mFilterProperties(filterProperties != nullptr ? filterProperties : ""),
      mOrder(kUnordered)
{
    const DataNode* sceneOrder = gGameDatabase.Find("SceneOrder");
    if (sceneOrder == nullptr)
    {
        DIALOG_ASSERT(!"Could not find scene order");
        // With this one order for all scenes, IsBefore sorts by description alone.
        mOrder = 0;
        return;
    }
    const char* description = DescriptionOf(sceneIndex);
    for (int32_t i = 0; i < sceneOrder->CountChildren(); ++i)
    {
        if (platform::EqualsNoCase(sceneOrder->GetChild(i)->GetName(), description))
        {
            mOrder = i;
            return;
        }
    }
}

bool FilteredScene::IsBefore(const FilteredScene& other) const
{
    if (mOrder != other.mOrder)
        return mOrder < other.mOrder;
    // tolower is undefined for negative values, which a plain char may hold.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(DescriptionOf(mSceneIndex));
    const unsigned char* b = reinterpret_cast<const unsigned char*>(DescriptionOf(other.mSceneIndex));
    // Stops at the first difference or at the end of a; a shorter b stops it too, as its
    // terminator differs from the character in a.
    for (; *a != '\0' && std::tolower(*a) == std::tolower(*b); ++a, ++b)
    {
    }
    return std::tolower(*a) < std::tolower(*b);
}

} // namespace qorv

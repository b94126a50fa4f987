/*
 * Keeps the season's tyre brands, one for each brand file the finder lists. LoadBrands replaces
 * the whole set, and lookups by index or name hand out pointers that the manager still owns, so
 * they end with the next LoadBrands or Clear.
 */
#include "app/vehicle/TireManager.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "engine/util/FPUPrecision.h"
#include "engine/util/FileFinder.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <string>

namespace qorv
{

TireManager gTireMan;
GAME_GLOBAL(gTireMan);

void TireManager::LoadBrands()
{
    Clear();
    // Covers the parsing of all the files; the caller's precision is restored at the end, so a
    // return added in between must restore it too.
    const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
    const std::string folder =
        std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_VEHICLESDIR);
    FileFinder files;
    files.Scan("*.tyr", true, folder);
    if (files.Count() == 0)
    {
        TRACE_LINE(TRACE_ERROR, "No tire brands (*.tyr) in %s or memory allocation error", folder.c_str());
        DIALOG_ASSERT(!"Could not find any tire brand files");
    }
    for (bool more = files.First(); more; more = files.Next())
    {
        // Added before loading, so a file that can't be read still takes an index, as an empty
        // brand.
        mBrands.push_back(std::make_unique<TireBrand>());
        mBrands.back()->Load(files.GetPath());
    }
    files.Clear();
    RestoreFPUPrecision(precision);
}

void TireManager::Clear()
{
    mBrands.clear();
}

TireBrand* TireManager::GetBrand(int32_t index)
{
    if (index >= 0 && index < NumBrands())
        return mBrands[index].get();
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Non-existent tire brand index %d", index);
    return nullptr;
}

TireBrand* TireManager::FindBrand(const char* name)
{
    for (const std::unique_ptr<TireBrand>& brand : mBrands)
    {
        if (name != nullptr && platform::EqualsNoCase(brand->GetName(), name))
            return brand.get();
    }
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Non-existent tire brand \"%s\"", name != nullptr ? name : "");
    return nullptr;
}

} // namespace qorv

#include "app/ui/OptionsScreens.h"

#include "platform/DataPath.h"

#include <fstream>

namespace qorv
{

int32_t OptionsScreens::GoToPageByName(const char* name, int32_t)
{
    mRequestedPage = name != nullptr ? name : "";
    return 0;
}

void OptionsScreens::FreeAll()
{
    mMenuFile.clear();
    mRequestedPage.clear();
    mMenuRead = false;
}

int32_t Options_OSC_Reader::ReadMenuFile(OptionsScreens* manager, int32_t, int32_t, int32_t)
{
    if (manager == nullptr || manager->mMenuFile.empty())
        return -1;
    std::ifstream file(platform::ResolveDataPath(manager->mMenuFile), std::ios::binary);
    manager->mMenuRead = file.is_open();
    return manager->mMenuRead ? 0 : -1;
}

} // namespace qorv

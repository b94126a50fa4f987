#include "app/ui/OptionsScreens.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkSurface.h"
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

void Options_Canvas::FillRect(Options_Canvas*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                              zelkSurfaceData* surface)
{
    zelkGraphicsDevice* device = gZELK != nullptr ? gZELK->mGDev : nullptr;
    if (device == nullptr || surface == nullptr)
        return;
    int32_t width = x2 - x1 + 1;
    int32_t height = y2 - y1 + 1;
    ZelkClipRect(x1, y1, width, height, surface->mWidth, surface->mHeight);
    if (width > 0 && height > 0)
        device->ColorFill(surface, x1, y1, width, height, colour);
}

} // namespace qorv

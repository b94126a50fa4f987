#include "engine/graphics/zelkAdapter.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"

zelkAdapter::zelkAdapter()
{
    ZelkClearLastError(this);
}

void zelkAdapter::ClearModes()
{
    mModes.Clear();
}

void zelkEngine::EnumerateAdapters(uint32_t flags)
{
    zelkGraphicsDevice& device = *gZELK->mGDev;
    device.EnumerateAdapters(flags);
    for (int32_t i = 0; i < device.GetAdapterCount(); ++i)
    {
        auto* adapter = new zelkAdapter();
        if (const zelkAdapterInfo* info = device.GetAdapter(i))
            adapter->mName = info->mName;
        adapter->mIndex = i;
        device.EnumerateDisplayModes(i, adapter->mModes, 0);
        mAdapters.Append(adapter, true);
    }
}

void zelkEngine::ReleaseAdapters()
{
    while (zelkAdapter* adapter = mAdapters.PeekAt(0))
    {
        adapter->ClearModes();
        mAdapters.Remove(adapter, true);
    }
}

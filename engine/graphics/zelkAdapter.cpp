/*
 * Lists the display adapters with their modes on the engine object and switches the video mode
 * through them. The engine picks the adapter by its list position, the adapter finds the mode and
 * has the graphics device created, and the current mode and adapter are recorded only once that
 * has succeeded. Enumeration must come before a switch, and it appends, so a second one needs
 * ReleaseAdapters first.
 */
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
        // An adapter without information is still appended, which keeps list positions equal to
        // the device's indices.
        if (const zelkAdapterInfo* info = device.GetAdapter(i))
        {
            adapter->mName = info->mName;
            adapter->mOrdinal = info->mOrdinal;
        }
        adapter->mIndex = i;
        device.EnumerateDisplayModes(adapter, 0);
        mAdapters.Append(adapter, true);
    }
}

int32_t zelkAdapter::SetVideoMode(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t multisample,
                                  int32_t refresh)
{
    int32_t mode = FindMode(width, height, format, refresh);
    if (mode < 0)
    {
        // Only a windowed switch may take a size the adapter does not list.
        if ((flags & ZELK_MODE_WINDOWED) == 0)
            return -1;
        // Added with refresh 0 and looked up the same way; the device still receives the caller's
        // refresh.
        AddMode(width, height, format, 0);
        mode = FindMode(width, height, format, 0);
    }
    zelkGraphicsDevice& device = *gZELK->mGDev;
    // Set ahead of CreateDevice, so the new mode is already in these fields while the device is
    // being created.
    device.mModeWidth = width;
    device.mModeHeight = height;
    device.mModeFormat = format;
    device.mWindowed = (flags & ZELK_MODE_WINDOWED) != 0;
    if (device.CreateDevice(this, gZELK->mDeviceWindow, width, height, format, flags, multisample, refresh) != 0)
    {
        ZelkSetLastError(this, -1, "Error setting %d x %d x %d video mode", width, height, format);
        return -1;
    }
    SetCurrentModeIndex(mode);
    return 0;
}

int32_t zelkEngine::SetVideoMode(int32_t adapter, int32_t width, int32_t height, int32_t format, uint32_t flags,
                                 int32_t multisample, int32_t refresh)
{
    zelkAdapter* found = mAdapters.PeekAt(adapter);
    // An index without an adapter fails the same way as a refused mode, and the current adapter
    // stays as it was.
    if (found == nullptr || found->SetVideoMode(width, height, format, flags, multisample, refresh) != 0)
    {
        ZelkSetLastError(this, -1, "Error setting video mode %d x %d x %d", width, height, format);
        return -1;
    }
    gZELK->mCurrentAdapter = found;
    return 0;
}

void zelkEngine::ReleaseAdapters()
{
    // Cleared first, as it points at one of the adapters about to be removed.
    gZELK->mCurrentAdapter = nullptr;
    // Takes the first adapter until none is left, since each removal moves the next one to
    // position 0.
    while (zelkAdapter* adapter = mAdapters.PeekAt(0))
    {
        adapter->ClearModes();
        mAdapters.Remove(adapter, true);
    }
}

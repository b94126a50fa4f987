// The video manager's share of the display: the adapter identity kept in Config.ini, the
// multisampling and shader-level settings, the switch into a video mode and its bit depth.
#include "app/render/VidMan.h"

#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkAdapter.h"
#include "engine/graphics/zelkEngine.h"
#include "framework/DialogAssert.h"

#include <cstdio>

namespace qorv
{

uint32_t FsaaMultisampleBits(int32_t fsaa)
{
    switch (fsaa)
    {
    case 2:
        return 0x1;
    case 3:
        return 0x4;
    case 4:
        return 0x2;
    case 5:
        return 0x8;
    case 6:
        return 0x10;
    case 16:
        return 0x4000;
    default:
        // 32 .. 39: the adapter's quality levels 0 .. 7.
        return fsaa >= 32 && fsaa <= 39 ? 0x10000u << (fsaa - 32) : 0;
    }
}

uint32_t ShaderLevelLimit(int32_t level)
{
    if (level == 1)
        return 4;
    if (level == 2)
        return 8;
    if (level == 3)
        return 16;
    return 0;
}

void ApplyShaderLevelLimit(zelkGraphicsDevice* device, int32_t level)
{
    const uint32_t limit = ShaderLevelLimit(level);
    if (device != nullptr && limit != 0)
        device->SetShaderLevelLimit(limit);
}

int32_t VidMan::CheckAdapterIdentity(zelkGraphicsDevice* device)
{
    // The null device lists no adapters: there is no hardware to recognise.
    if (device == nullptr || device->GetAdapterCount() == 0)
        return 0;
    const zelkAdapterInfo* adapter = device->GetAdapter(gConfig.mVideoDriver);
    if (gConfig.mVideoDriver < 0 || adapter == nullptr)
    {
        std::fprintf(stderr,
                     "VIDEODRIVER=%d in \"%s\" names no display adapter (there %s %d, from 0): the game cannot "
                     "start.\n",
                     gConfig.mVideoDriver, gConfig.GetFileName().c_str(), device->GetAdapterCount() == 1 ? "is" : "are",
                     device->GetAdapterCount());
        TRACE_LINE(TRACE_ERROR, "VIDEODRIVER %d names no display adapter", gConfig.mVideoDriver);
        return 1;
    }
    char identity[64] = {};
    device->FormatAdapterId(adapter->mDeviceId, identity);
    if (gConfig.mVideoGuid == identity)
        return 0;
    // Another adapter than the one configured (or none recorded yet): this one is
    // recorded and the game goes on with it.
    TRACE_LINE(TRACE_PROGRESS, "Display adapter %s (%s) replaces \"%s\" in the configuration", identity,
               adapter->mName.c_str(), gConfig.mVideoGuid.c_str());
    gConfig.mVideoGuid = identity;
    if (gConfig.MayWriteBack())
        gConfig.Save(nullptr);
    return 0;
}

int32_t VidMan::SetVideoMode(int32_t adapter, int32_t width, int32_t height, int32_t format, int32_t refresh)
{
    if (mEngine == nullptr || adapter < 0)
        return 1;
    uint32_t flags = gConfig.mWindowedMode ? ZELK_MODE_WINDOWED : ZELK_MODE_FULL_SCREEN;
    if (gConfig.mVSync)
        flags |= ZELK_MODE_VSYNC;
    const auto multisample = static_cast<int32_t>(FsaaMultisampleBits(gConfig.mFsaa));
    if (mEngine->SetVideoMode(adapter, width, height, format, flags, multisample, refresh) == 0)
        return 0;
    TRACE_LINE(TRACE_ERROR, "ZELK error : %s", EngineErrorText().c_str());
    DIALOG_ASSERT(!"Set video mode failed.  Check log file.");
    // Without a mode there is no device to draw on: the caller stops rather than run blind.
    return 1;
}

int32_t VidMan::GetModeBits() const
{
    constexpr int32_t kBitsWithoutAdapter = 16;
    const zelkAdapter* adapter = gZELK->mCurrentAdapter;
    if (adapter == nullptr)
        return kBitsWithoutAdapter;
    const zelkDisplayMode* mode = adapter->GetMode(gConfig.mVideoMode);
    if (mode == nullptr)
        mode = adapter->GetMode(0);
    return mode != nullptr ? mode->mBits : kBitsWithoutAdapter;
}

} // namespace qorv

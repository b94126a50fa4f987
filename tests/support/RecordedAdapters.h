// Adapters for the recording graphics driver's table: one that runs everything the device
// asks of a modern card, to be narrowed by each test; and the engine started on the hardware
// device over such a driver. Header-only.
#pragma once

#include "engine/graphics/zelkEngine.h"
#include "platform/RecordingGraphicsDriver.h"

#include <cstring>
#include <initializer_list>

namespace test
{

inline platform::RecordedAdapter CapableAdapter(const char* description = "Recorded adapter")
{
    using namespace platform;
    RecordedAdapter adapter;
    std::strncpy(adapter.identifier.description, description, sizeof(adapter.identifier.description) - 1);
    const uint8_t id[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 0xA7, 0xFF};
    std::memcpy(adapter.identifier.deviceIdentifier, id, sizeof(id));
    GraphicsCaps& caps = adapter.caps;
    caps.vertexShaderVersion = GraphicsVertexShaderVersion(3, 0);
    caps.pixelShaderVersion = GraphicsPixelShaderVersion(3, 0);
    caps.maxTextureWidth = caps.maxTextureHeight = 4096;
    caps.devCaps = GDEVCAPS_HWTRANSFORMANDLIGHT | GDEVCAPS_HWRASTERIZATION;
    caps.presentationIntervals = GPRESENT_INTERVAL_IMMEDIATE | GPRESENT_INTERVAL_ONE;
    caps.textureFilterCaps = GPTFILTERCAPS_MIPFLINEAR | GPTFILTERCAPS_MINFANISOTROPIC | GPTFILTERCAPS_MAGFANISOTROPIC;
    caps.maxAnisotropy = 4;
    caps.textureCaps = GPTEXTURECAPS_MIPMAP | GPTEXTURECAPS_CUBEMAP | GPTEXTURECAPS_PROJECTED;
    caps.maxSimultaneousTextures = 8;
    for (bool windowed : {false, true})
    {
        adapter.deviceTypes.insert({GFMT_X8R8G8B8, GFMT_A8R8G8B8, windowed});
        adapter.deviceTypes.insert({GFMT_X8R8G8B8, GFMT_X8R8G8B8, windowed});
    }
    for (uint32_t depth : {GFMT_D24X8, GFMT_D16})
        adapter.formats.insert({GFMT_UNKNOWN, GUSAGE_DEPTHSTENCIL, depth});
    for (uint32_t format : {GFMT_A8R8G8B8, GFMT_X8R8G8B8, GFMT_DXT1, GFMT_DXT5})
        adapter.formats.insert({GFMT_UNKNOWN, 0, format});
    adapter.formats.insert({GFMT_UNKNOWN, GUSAGE_RENDERTARGET, GFMT_A8R8G8B8});
    for (uint32_t format : {GFMT_A8R8G8B8, GFMT_D24X8, GFMT_D16})
        adapter.maskableSamples[format] = (1u << 2) | (1u << 4);
    adapter.modes = {{1024, 768, 60, GFMT_X8R8G8B8}, {1280, 1024, 60, GFMT_X8R8G8B8}};
    adapter.desktop = {1024, 768, 60, GFMT_X8R8G8B8};
    return adapter;
}

// The engine on the hardware device over the driver (recording off, one capable adapter) in a
// windowed mode of width x height; null when it does not start.
inline zelkEngine* StartEngineOnRecordedDriver(platform::RecordingGraphicsDriver& driver, int32_t width,
                                                int32_t height)
{
    driver.recording = false;
    driver.adapters = {CapableAdapter()};
    zelkEngineParams params;
    params.Init();
    params.flags = ZELK_STARTUP_NO_SYSTEM_INFO;
    params.driver = &driver;
    zelkEngine* engine = nullptr;
    if (ZelkCreateEngine(&engine, &params) != 0)
        return nullptr;
    if (engine->SetVideoMode(0, width, height, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 60) != 0)
    {
        ZelkDestroyEngine(&engine);
        return nullptr;
    }
    return engine;
}

} // namespace test

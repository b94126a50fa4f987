// A graphics device for tests: it records every call the engine makes, with its arguments, in
// order (in a log that outlives the device), and answers with what the test sets (the shader capability code,
// the adapters and their modes). It builds the null device's built-in shader sets, so shader look-ups work.
// Header-only, so that any suite linking the engine can use it.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"

#include <cstdio>
#include <string>
#include <vector>

namespace test
{

class RecordingDevice : public zelkGraphicsDevice
{
public:
    struct Adapter
    {
        std::string name;
        std::vector<zelkDisplayMode> modes;
    };

    // The device start-up builds next (through ZelkSetDeviceFactory(&RecordingDevice::Make)),
    // and the one it built last.
    static RecordingDevice*& Next()
    {
        static RecordingDevice* sNext = nullptr;
        return sNext;
    }
    static zelkGraphicsDevice* Make()
    {
        RecordingDevice* device = Next() != nullptr ? Next() : new RecordingDevice();
        Next() = nullptr;
        Last() = device;
        return device;
    }
    static RecordingDevice*& Last()
    {
        static RecordingDevice* sLast = nullptr;
        return sLast;
    }

    // Every call of every recording device since the test cleared it, as "Name(arguments)";
    // kept apart from the device, which goes with the engine.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> sCalls;
        return sCalls;
    }
    // Answers.
    int32_t capabilityCode = 1032;
    // The lines of the last DrawScreenLines.
    std::vector<zelkScreenLine> drawnLines;
    std::vector<Adapter> adapters;

    int32_t CreateDirect3D() override
    {
        Record("CreateDirect3D()");
        return zelkGraphicsDevice::CreateDirect3D();
    }
    void ReleaseDirect3D() override
    {
        Record("ReleaseDirect3D()");
        zelkGraphicsDevice::ReleaseDirect3D();
    }
    void EnumerateAdapters(uint32_t flags) override { Record("EnumerateAdapters(" + Hex(flags) + ")"); }
    int32_t EnumerateDisplayModes(int32_t adapter, PtrList<zelkDisplayMode>& modes, int32_t flags) override
    {
        Record("EnumerateDisplayModes(" + std::to_string(adapter) + "," + std::to_string(flags) + ")");
        if (adapter >= 0 && adapter < static_cast<int32_t>(adapters.size()))
        {
            for (const zelkDisplayMode& mode : adapters[static_cast<size_t>(adapter)].modes)
                modes.Append(new zelkDisplayMode(mode), true);
        }
        return 0;
    }
    void ReleaseDevice(void* window) override
    {
        Record(std::string("ReleaseDevice(") + (window != nullptr ? "window" : "null") + ")");
    }
    void SetModeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) override
    {
        Record("SetModeLimits(" + std::to_string(minWidth) + "," + std::to_string(minHeight) + "," +
               std::to_string(maxWidth) + "," + std::to_string(maxHeight) + ")");
        zelkGraphicsDevice::SetModeLimits(minWidth, minHeight, maxWidth, maxHeight);
    }
    int32_t GetAdapterCount() override
    {
        Record("GetAdapterCount()");
        return static_cast<int32_t>(adapters.size());
    }
    const zelkAdapterInfo* GetAdapter(int32_t index) override
    {
        Record("GetAdapter(" + std::to_string(index) + ")");
        if (index < 0 || index >= static_cast<int32_t>(adapters.size()))
            return nullptr;
        mInfo.mName = adapters[static_cast<size_t>(index)].name;
        return &mInfo;
    }
    void SetMipLodBias(float bias) override { Record("SetMipLodBias(" + std::to_string(bias) + ")"); }
    void ReleaseVertexDeclarations() override { Record("ReleaseVertexDeclarations()"); }
    void GetShaderCaps(int32_t* vertexLevel, int32_t* pixelLevel, int32_t* shaderLevel) override
    {
        Record("GetShaderCaps()");
        if (vertexLevel != nullptr)
            *vertexLevel = mVertexShaderLevel;
        if (pixelLevel != nullptr)
            *pixelLevel = mPixelShaderLevel;
        if (shaderLevel != nullptr)
            *shaderLevel = capabilityCode;
    }

    void SetViewport(zelkView*) override { Record("SetViewport()"); }
    void SetRenderTarget(zelkSurface* surface, zelkView*) override
    {
        Record(std::string("SetRenderTarget(") + (surface != nullptr ? "surface" : "null") + ")");
    }
    void SetViewConstants(int32_t unused, zelkView*) override
    {
        Record("SetViewConstants(" + std::to_string(unused) + ")");
    }
    int32_t UploadMesh(zelkMesh*) override
    {
        Record("UploadMesh()");
        return 1;
    }
    void ReleaseMeshBuffers(zelkMesh*) override { Record("ReleaseMeshBuffers()"); }
    void UnlockStaticBuffers(int32_t keep) override
    {
        Record("UnlockStaticBuffers(" + std::to_string(keep) + ")");
    }
    void UpdateTexture(zelkTexture*) override { Record("UpdateTexture()"); }
    void DrawScreenLines(zelkSurface*, const zelkScreenLine* lines, int32_t style, int32_t count) override
    {
        Record("DrawScreenLines(" + std::to_string(style) + "," + std::to_string(count) + ")");
        drawnLines.assign(lines, lines + count);
    }

    // The names of the calls alone, without their arguments.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const std::string& call : Calls())
            names.push_back(call.substr(0, call.find('(')));
        return names;
    }

private:
    static std::string Hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%x", value);
        return text;
    }
    static void Record(std::string call) { Calls().push_back(std::move(call)); }

    zelkAdapterInfo mInfo;
};

} // namespace test

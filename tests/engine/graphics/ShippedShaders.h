// The shipped shader definitions (content/Shaders) as test shader files: the ".GFX" files in
// the folder, the GLSL sources beside them.
#pragma once

#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "support/ShaderFilesInMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test
{

inline void LoadShippedShaders(ShaderFilesInMemory& files)
{
    const std::filesystem::path folder = std::filesystem::path(CHICANE_SOURCE_DIR) / "content" / "Shaders";
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths)
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (path.extension() == ".GFX")
            files.folder.emplace_back(path.filename().string(), bytes);
        else
            files.sources[path.filename().string()] = bytes;
    }
}

// Starts the device's shaders from the shipped definitions on hardware of the given levels.
inline void StartShippedShaders(zelkDirectX& device, ShaderFilesInMemory& files, int32_t vertexLevel,
                                int32_t pixelLevel)
{
    LoadShippedShaders(files);
    device.mShaderFiles = &files;
    device.mBuiltInShadersOnly = 0;
    device.mVertexShaderLevel = vertexLevel;
    device.mPixelShaderLevel = pixelLevel;
    char text[ZELK_LAST_ERROR_SIZE] = {};
    ASSERT_EQ(device.InitShaders(), 0) << (ZelkGetLastError(nullptr, nullptr, text), text);
}

} // namespace test

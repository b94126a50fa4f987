// A test fixture for the menus' resources: the engine on the recording device with a screen of
// 1024 x 768 pixels, in a temporary folder that is the current one, where a test writes the
// images, archives and fonts it needs and then has the file locator scan them (Scan, which
// searches the UI data folder "UIData" by bare names as the menus do), and a UI manager built
// after the scan. Header-only.
#pragma once

#include "app/ui/OptionsScreens.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkFileLocator.h"
#include "support/CurrentFolder.h"
#include "support/EngineOnDevice.h"
#include "support/TempDir.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace test
{

// A width x height A8R8G8B8 image of one colour.
inline zelkImage MakePlainImage(int32_t width, int32_t height, uint32_t colour)
{
    zelkImage image;
    image.info = {0, width, height, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        std::memcpy(&image.pixels[i], &colour, 4);
    return image;
}

inline std::string FileBytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class MenuResources : public EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        SetScreen(1024, 768);
        mCurrent = std::make_unique<CurrentFolder>(mFolder.Path());
        Device().BeginScene();
    }
    void TearDown() override
    {
        Device().EndScene();
        mMenus.reset();
        zelkFileLocator::Reset();
        mCurrent.reset();
        EngineOnDevice::TearDown();
    }
    void SetScreen(int32_t width, int32_t height)
    {
        zelkSurfaceData* screen = Device().GetScreenMode();
        screen->mWidth = width;
        screen->mHeight = height;
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        mFolder.Write(name, FileBytes(bytes));
    }
    // The sample content's file below content/ copied to the same place below the folder.
    void CopyContent(const std::string& name) const
    {
        mFolder.Write(name, TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + name));
    }
    // The folder's files as the locator finds them, and a manager that starts among them.
    qorv::OptionsScreens& Scan()
    {
        mMenus.reset();
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        zelkFileLocator::AddSearchPath("UIData", 0);
        mMenus = std::make_unique<qorv::OptionsScreens>();
        return *mMenus;
    }
    std::vector<std::string> CallsNamed(const std::string& name) const
    {
        std::vector<std::string> calls;
        for (const std::string& call : RecordingDevice::Calls())
        {
            if (call.rfind(name + "(", 0) == 0)
                calls.push_back(call);
        }
        return calls;
    }

    TempDir mFolder;
    std::unique_ptr<qorv::OptionsScreens> mMenus;

private:
    std::unique_ptr<CurrentFolder> mCurrent;
};

} // namespace test

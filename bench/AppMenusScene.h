// The shipped UI data and shaders copied once into a benchmark folder of their own, and the
// engine there on its null device or on a driver with the menu art's folders on the locator:
// the scene the menu benchmarks read the shipped menus in.
#pragma once

#include "BenchFolder.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkFileLocator.h"
#include "platform/GraphicsDriver.h"
#include "support/CurrentFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bench_menus
{

using namespace qorv;

// The menu art's folders of the shipped menus.
constexpr const char* kArtFolders[] = {"UIData", "UIData\\Menu\\Common", "UIData\\Menu\\Main Menu",
                                       "UIData\\Menu\\Loading screen", "UIData\\Menu\\Pop up window"};

// The shipped UI data, copied once into the benchmark's folder.
inline const std::string& AppMenusFolder()
{
    static const std::string folder = []
    {
        const std::string root = BenchFolder("appmenus");
        std::filesystem::remove_all(root + "/UIData");
        std::filesystem::remove_all(root + "/Shaders");
        for (const char* folder : {"UIData", "Shaders"})
            std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content/" + folder, root + "/" + folder,
                                  std::filesystem::copy_options::recursive);
        return root;
    }();
    return folder;
}

// The engine in the benchmark's folder, on its null device or on a driver, the art's folders on
// the locator.
class AppMenusScene
{
public:
    explicit AppMenusScene(platform::GraphicsDriver* driver = nullptr) : mCurrent(AppMenusFolder())
    {
        zelkEngineParams params;
        params.Init();
        if (driver != nullptr)
        {
            params.flags = ZELK_STARTUP_SHADER_FILES | ZELK_STARTUP_NO_SYSTEM_INFO;
            params.driver = driver;
            params.SetShaderDirectory(".\\Shaders\\");
        }
        else
            params.flags |= ZELK_STARTUP_NULL_DEVICE;
        ZelkCreateEngine(&mEngine, &params);
        if (driver != nullptr && mEngine != nullptr)
            mEngine->SetVideoMode(0, 1024, 768, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0);
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
        for (const char* folder : kArtFolders)
            zelkFileLocator::AddSearchPath(folder, 0);
    }
    ~AppMenusScene()
    {
        zelkFileLocator::Reset();
        ZelkDestroyEngine(&mEngine);
    }
    AppMenusScene(const AppMenusScene&) = delete;
    AppMenusScene& operator=(const AppMenusScene&) = delete;

    bool Started() const { return mEngine != nullptr; }
    std::unique_ptr<AppOptionsScreens> Read(const char* file)
    {
        auto menus = std::make_unique<AppOptionsScreens>();
        menus->SetMenuFile(file);
        Options_OSC_Reader::ReadMenuFile(menus.get(), 0, 0, 0);
        return menus;
    }

private:
    test::CurrentFolder mCurrent;
    zelkEngine* mEngine = nullptr;
};

} // namespace bench_menus

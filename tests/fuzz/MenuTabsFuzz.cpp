// Fuzz target for the tab bar's CUSTOMDATA reader: the input is the block, read inside a tab
// bar of a layer with one page into a UI manager on the hardware device over the recording
// driver; the bar then lays out, draws, takes a press and a page shown, and writes its block,
// which is read once more.
//
// The app tests include this file and run it over the entry's seeds (tests/fuzz/seeds/tabs)
// and fixed mutations of them; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_TabNavBar.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/util/SmartFile.h"
#include "fuzz/MenuFuzzInput.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

const std::string& MenuTabsFuzzFolder()
{
    static const std::string sFolder = test::MakeFuzzFolder("menutabsfuzz", {"UIData"});
    return sFolder;
}

constexpr const char* kMenuTabsHead = "LAYER=Normal\n{\nNAME=Main\nPAGE=P\n{\nNAME=P\n}\n"
                                      "GIZMO=Generic_Tab_NavBar\n{\nNAME=Bar\nPOS-W-H=(100,50,10,10)\n";
constexpr const char* kMenuTabsTail = "\n}\n}\n";

// The menu file around block read; its bar written to Written.txt. False when the read fails.
bool MenuTabsRead(const std::string& block, bool write)
{
    const std::string folder = MenuTabsFuzzFolder();
    const std::string text = kMenuTabsHead + block + kMenuTabsTail;
    test::WriteFuzzFile(folder + "/UIData", "Tabs.mnu", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    qorv::OptionsScreens menus;
    menus.SetMenuFile("UIData\\Tabs.mnu");
    if (qorv::Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1) != 0)
        return false;
    menus.PostLoadAll();
    menus.GoToPageByName("P", 0);
    gZELK->mGDev->BeginScene();
    menus.Update();
    menus.UpdatePagesAndDraw();
    gZELK->mGDev->EndScene();
    if (auto* bar = dynamic_cast<qorv::Options_TabNavBar*>(menus.FindGizmo("BAR")))
    {
        if (bar->GetRoot() == nullptr)
            __builtin_trap();
        bar->OnClick();
        bar->OnPageEnter();
        if (write)
        {
            SmartFile file;
            const std::string written = folder + "/UIData/Written.txt";
            if (file.WriteOpen(written.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false))
            {
                bar->WriteCustomData(&file, 0);
                file.Close();
            }
        }
    }
    menus.FreeAll();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16) || MenuTabsFuzzFolder().empty() || test::MenuInputEndsTheProgram(data, size))
        return 0;
    const test::MenuFuzzEngine engine(MenuTabsFuzzFolder());
    if (!MenuTabsRead(std::string(reinterpret_cast<const char*>(data), size), true))
        __builtin_trap();
    // What the bar wrote reads again.
    std::string written;
    if (std::FILE* file = std::fopen((MenuTabsFuzzFolder() + "/UIData/Written.txt").c_str(), "rb"))
    {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            written.append(buffer, got);
        std::fclose(file);
        std::filesystem::remove(MenuTabsFuzzFolder() + "/UIData/Written.txt");
    }
    if (!written.empty() && !test::MenuInputEndsTheProgram(reinterpret_cast<const uint8_t*>(written.data()),
                                                           written.size()))
        MenuTabsRead(written, false);
    return 0;
}

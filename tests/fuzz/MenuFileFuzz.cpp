// Fuzz target for the menu reader: the input is a menu file, read with the files it includes into
// a UI manager on the hardware device over the recording driver, which then runs and draws one
// frame of what was read. The input is also the file the sample main menu includes, so that an
// include of it is followed (and an include of itself refused). An input that names a layer
// type the menus do not know ends the program by design (the reader's tests check that in a
// process of its own), so such inputs are left out here.
//
// The app tests include this file and run it over the menu entry's seeds (tests/fuzz/seeds/menus,
// copies of the reader's fixtures) and fixed mutations of them; a libFuzzer build links it
// alone with -fsanitize=fuzzer.
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_OSC_Reader.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "fuzz/MenuFuzzInput.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{

// The folder of the files, removed when the process ends.
const std::string& MenuFileFuzzFolder()
{
    static const std::string sFolder = test::MakeFuzzFolder("menufilefuzz", {"UIData/Pages"});
    return sFolder;
}

void MenuFileFuzzWrite(const std::string& name, const uint8_t* data, size_t size)
{
    test::WriteFuzzFile(MenuFileFuzzFolder() + "/UIData", name, data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16) || MenuFileFuzzFolder().empty() || test::MenuInputEndsTheProgram(data, size))
        return 0;
    MenuFileFuzzWrite("Fuzz.mnu", data, size);
    MenuFileFuzzWrite("Pages/Buttons.mnu", data, size);

    const test::MenuFuzzEngine engine(MenuFileFuzzFolder());
    {
        qorv::OptionsScreens menus;
        menus.SetMenuFile("UIData\\Fuzz.mnu");
        if (qorv::Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1) != 0)
            __builtin_trap();
        if (menus.GetReader().GetLineCount() < 0)
            __builtin_trap();
        menus.PostLoadAll();
        gZELK->mGDev->BeginScene();
        menus.Update();
        menus.UpdatePagesAndDraw();
        gZELK->mGDev->EndScene();
        menus.FreeAll();
    }
    return 0;
}

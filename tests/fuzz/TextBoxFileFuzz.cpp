// Fuzz target for the text box's loader: the input is the text file a text box names, read,
// wrapped to the box in the sample font on the hardware device over the recording driver,
// drawn, and dragged over.
//
// The app tests include this file and run it over the entry's seeds (tests/fuzz/seeds/textbox)
// and fixed mutations of them; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_TextBox.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "fuzz/MenuFuzzInput.h"
#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{

const std::string& TextBoxFuzzFolder()
{
    static const std::string sFolder = test::MakeFuzzFolder("textboxfuzz", {"UIData"});
    return sFolder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16) || TextBoxFuzzFolder().empty())
        return 0;
    test::WriteFuzzFile(TextBoxFuzzFolder() + "/UIData", "Fuzz.txt", data, size);
    const test::MenuFuzzEngine engine(TextBoxFuzzFolder());
    {
        qorv::OptionsScreens menus;
        qorv::Options_TextBox box;
        box.mParentOptionsScreens = &menus;
        box.SetRect(10, 60, 10, 110);
        box.SetCaptionIfChanged("Fuzz.txt");
        box.UpdateLayout();
        if (box.mVisibleLines < 0)
            __builtin_trap();
        gZELK->mGDev->BeginScene();
        int32_t top = 0;
        int32_t bottom = 0;
        int32_t left = 0;
        int32_t right = 0;
        box.DrawContents(top, bottom, left, right);
        gZELK->mGDev->EndScene();
        box.OnClick();
        box.Update();
        box.OnRelease();
        if (box.mFirstLine < 0 || (box.mFirstLine > 0 && box.mFirstLine > static_cast<int32_t>(box.GetLines().size())))
            __builtin_trap();
    }
    return 0;
}

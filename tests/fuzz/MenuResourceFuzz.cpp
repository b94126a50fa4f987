// Fuzz target for the menus' surfaces and fonts: the input is an image file, which the UI manager
// takes in three roles on the hardware device over the recording driver. As a picture of its own
// it is either not registered, or registered with a texture (loaded, then a region of it) whose
// power-of-two sides hold the picture and whose extents are the picture's share, or none. As the
// ".DDS" twin of a sound picture it never leaves the surface without a texture: a twin that does
// not load gives way to the picture. As a bitmap font it is refused or gives a font that measures
// and draws a line within its cells (the sanitizers check the reads between).
//
// The app tests include this file and run it over the image and font entries' seeds
// (tests/fuzz/seeds/image and font) and fixed mutations of them; a libFuzzer build links it
// alone with -fsanitize=fuzzer.
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkFont.h"
#include "engine/graphics/zelkTexture.h"
#include "fuzz/MenuFuzzInput.h"
#include "support/FuzzFolder.h"
#include "fuzz/FuzzCipher.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The folder of the files, removed when the process ends.
const std::string& MenuResourceFuzzFolder()
{
    static const std::string sFolder = test::MakeFuzzFolder("menuresourcefuzz", {"UIData"});
    return sFolder;
}

void MenuResourceFuzzWrite(const std::string& name, const uint8_t* data, size_t size)
{
    test::WriteFuzzFile(MenuResourceFuzzFolder() + "/UIData", name, data, size);
}

// A sound 24 x 12 picture.
std::vector<uint8_t> MenuResourceFuzzPicture()
{
    zelkImage image;
    image.info = {0, 24, 12, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.assign(24 * 12 * 4, 0x7F);
    return ZelkWriteTGA(image, false);
}

// A surface's texture, when it has one, holds its picture.
void MenuResourceFuzzCheckTexture(const qorv::Options_SourceSurface& surface)
{
    const zelkTexture* texture = surface.mTexture;
    if (texture == nullptr)
        return;
    if (surface.mWidth < 1 || surface.mHeight < 1 || texture->mWidth < surface.mWidth ||
        texture->mHeight < surface.mHeight || (texture->mWidth & (texture->mWidth - 1)) != 0 ||
        (texture->mHeight & (texture->mHeight - 1)) != 0 || surface.mUExtent <= 0.0f || surface.mUExtent > 1.0f ||
        surface.mVExtent <= 0.0f || surface.mVExtent > 1.0f)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The program's start makes the data files' cipher; so does each input here.
    const test::FuzzCipher cipher;
    if (size > (1u << 20) || MenuResourceFuzzFolder().empty())
        return 0;
    MenuResourceFuzzWrite("Alone.tga", data, size);
    MenuResourceFuzzWrite("Twin.DDS", data, size);
    const std::vector<uint8_t> picture = MenuResourceFuzzPicture();
    MenuResourceFuzzWrite("Twin.tga", picture.data(), picture.size());
    MenuResourceFuzzWrite("Fuzz.TGA", data, size);

    const test::MenuFuzzEngine engine(MenuResourceFuzzFolder());
    {
        qorv::OptionsScreens menus;
        if (qorv::Options_SourceSurface* alone = menus.LoadSurface("Alone.tga", false, true, true, 0, 0, 0, 0))
        {
            MenuResourceFuzzCheckTexture(*alone);
            alone->Load(1, 2, 3, 4);
            MenuResourceFuzzCheckTexture(*alone);
        }
        qorv::Options_SourceSurface* twin = menus.LoadSurface("Twin.tga", false, true, true, 0, 0, 0, 0);
        if (twin == nullptr || twin->GetTexture() == nullptr)
            __builtin_trap();
        MenuResourceFuzzCheckTexture(*twin);
        if (menus.LoadFont("Fuzz"))
        {
            const zelkFont* font = menus.FindFont("Fuzz")->mFont;
            int32_t width = -1;
            int32_t height = -1;
            if (font == nullptr || font->mCellWidth < 1 || font->mCellHeight < 1 ||
                !menus.GetTextExtent("Fuzz", "The quick brown fox 0123", &width, &height) || width < 0 ||
                width > 24 * font->mCellWidth || height > font->mCellHeight)
                __builtin_trap();
            gZELK->mGDev->BeginScene();
            menus.DrawText("Fuzz", "The quick brown fox 0123", 10, 20, 0);
            gZELK->mGDev->EndScene();
        }
        menus.FreeAll();
    }
    return 0;
}

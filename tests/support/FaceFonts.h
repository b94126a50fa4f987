// The faces the font tests draw with: DejaVu Sans and DejaVu Sans Bold of the installed
// fonts-dejavu-core, copied into a folder of their own that alone serves the font faces while
// the object lives, so that what the tests see does not change with the fonts a machine has.
#pragma once

#include "platform/FontFace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test
{

class FaceFonts
{
public:
    FaceFonts()
    {
        namespace fs = std::filesystem;
        const fs::path installed = "/usr/share/fonts/truetype/dejavu";
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        {
            std::error_code failed;
            fs::copy_file(installed / file, fs::path(mFolder.Path()) / file, failed);
            EXPECT_FALSE(failed) << (installed / file) << " (fonts-dejavu-core): " << failed.message();
        }
        std::string why;
        EXPECT_TRUE(platform::UseFontFolder(mFolder.Path(), &why)) << why;
    }
    ~FaceFonts() { platform::UseFontFolder(""); }
    FaceFonts(const FaceFonts&) = delete;
    FaceFonts& operator=(const FaceFonts&) = delete;

private:
    TempDir mFolder;
};

} // namespace test

// Fuzz target for the help and credits readers: any bytes, as "help.txt" and as "credits.dok" in
// the UI data folder, read into lines of at most 255 characters without a line end, no more lines
// than the file has line feeds plus one; the help box fills its rows and the credits scroller
// steps and wraps over them.
//
// The app tests include this file and run it over tests/fuzz/seeds/menutexts and fixed mutations
// of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/Config.h"
#include "app/ui/pages/HelpAndCredits.h"
#include "engine/util/BlowFishFile.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

void MenuTextCheckLines(const std::vector<std::string>& lines, size_t feeds)
{
    if (lines.size() > feeds + 1)
        std::abort();
    for (const std::string& line : lines)
    {
        if (line.size() > qorv::kMaxMenuTextLine || line.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-menutext-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    for (const char* name : {qorv::Options_HelpBox::kFileName, qorv::Options_CreditsScroller::kFileName})
    {
        if (std::FILE* file = std::fopen((folder / name).string().c_str(), "wb"))
        {
            std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
    }
    const std::string saved = qorv::gConfig.GetFolder(qorv::CONFIG_OPTIONSDIR);
    qorv::gConfig.SetFolder(qorv::CONFIG_OPTIONSDIR, (folder.string() + "/").c_str());
    const size_t feeds = static_cast<size_t>(std::count(data, data + size, '\n'));
    BlowFishFile::CreateCipher();
    {
        qorv::Options_HelpBox help;
        help.SetRect(0, 400, 0, 600);
        help.OnPageEnter();
        MenuTextCheckLines(help.GetLines(), feeds);
        if (help.GetCount() < 1)
            std::abort(); // at least "No Help available"

        qorv::Options_CreditsScroller credits;
        credits.SetRect(100, 600, 0, 1000);
        credits.OnPageEnter();
        // An enciphered input holds other lines than its bytes show: only each line is checked.
        MenuTextCheckLines(credits.GetLines(), credits.GetLines().size());
        credits.OnClick();
        for (int32_t frame = 0; frame < 4; ++frame)
            credits.Step(0.5f, frame % 2 == 0 ? 300 : 100000);
        credits.OnRelease();
        credits.Wrap(INT32_MAX);
        credits.Wrap(INT32_MIN);
    }
    BlowFishFile::DestroyCipher();
    qorv::gConfig.SetFolder(qorv::CONFIG_OPTIONSDIR, saved.c_str());
    std::filesystem::remove_all(folder, error);
    return 0;
}

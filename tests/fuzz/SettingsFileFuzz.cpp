// Fuzz target for the program's own settings file (~/.config/chicane/settings): any bytes as
// the file, read for the keys the game asks for and for the input's first key. A value has no
// blanks or line ends at either end, and a file without "=" gives none.
//
// The platform tests include this file and run it over tests/fuzz/seeds/settings and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

// A configuration folder of the process's own, made once.
const std::filesystem::path& SettingsFuzzFolder()
{
    static const std::filesystem::path sFolder = []
    {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                             ("chicane-settings-fuzz-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder / "chicane", error);
        return folder;
    }();
    return sFolder;
}

// XDG_CONFIG_HOME names the fuzz folder while it lives, and is put back after.
class ConfigHome
{
public:
    ConfigHome()
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            mOld = old;
        mHad = std::getenv("XDG_CONFIG_HOME") != nullptr;
        setenv("XDG_CONFIG_HOME", SettingsFuzzFolder().c_str(), 1);
    }
    ~ConfigHome()
    {
        if (mHad)
            setenv("XDG_CONFIG_HOME", mOld.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    std::string mOld;
    bool mHad = false;
};

bool HasBlankEnd(const std::string& value)
{
    const std::string blanks = " \t\r\n";
    return !value.empty() && (blanks.find(value.front()) != std::string::npos ||
                              blanks.find(value.back()) != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ConfigHome home;
    const std::filesystem::path file = SettingsFuzzFolder() / "chicane" / "settings";
    if (platform::SettingsFilePath() != file.string())
        std::abort();
    if (std::FILE* out = std::fopen(file.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string firstKey = input.substr(0, input.find_first_of("=\n"));
    for (const std::string& key : {std::string("InstallDir"), std::string("UnlockCode"), std::string("LobbyServer"),
                                   std::string("LobbySessionKey"), firstKey})
    {
        const std::string value = platform::ReadSetting(key);
        if (value.find('\n') != std::string::npos || HasBlankEnd(value))
            std::abort();
        if (!value.empty() && input.find('=') == std::string::npos)
            std::abort();
    }
    std::error_code error;
    std::filesystem::remove(file, error);
    return 0;
}

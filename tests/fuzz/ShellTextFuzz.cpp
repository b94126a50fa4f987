// Fuzz target for the shell's readers of outside text: the command line, the dictionary's
// lines and files, and Config.ini. Besides finding crashes it checks that every column
// fits its buffer, that only a configuration file is written back, and that what it writes
// reads back and writes again byte for byte.
//
// The app tests include this file and run it over tests/fuzz/seeds/shell and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "support/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{

using test::ReadAll;

void CheckCommandLine(const std::string& text)
{
    const qorv::CommandLine line(text.c_str());
    for (const char* prefix : {"trace=", "config=", "+name", ""})
    {
        const char* value = line.Value(prefix);
        if (value != nullptr && std::strlen(value) > text.size())
            std::abort();
    }
    line.Find("skipoptions");
    line.Text();
}

void CheckDictionaryLines(const std::string& text)
{
    qorv::Dictionary dictionary;
    char key[qorv::Dictionary::kLineSize];
    char value[qorv::Dictionary::kLineSize];
    for (int32_t column : {-3, 0, 2})
    {
        dictionary.SetLanguageColumn(column);
        size_t start = 0;
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            if (dictionary.ParseLine(line.c_str(), key, value) == 0)
            {
                if (std::strlen(key) >= sizeof(key) || std::strlen(value) >= sizeof(value))
                    std::abort();
                dictionary.Add(key, value);
            }
            start = end + 1;
        }
    }
    dictionary.Translate(text.c_str());
}

// Loads the text as a dictionary file and as Config.ini from a file of its own.
void CheckFiles(const std::string& text)
{
    char folder[] = "/tmp/chicane-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return;
    const std::string base = std::string(folder) + "/";
    if (std::FILE* file = std::fopen((base + "GAME.DIC").c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    qorv::Dictionary dictionary;
    if (dictionary.Load(base.c_str(), nullptr) < 0)
        std::abort();

    // Only a configuration file is written back, and once written it stays as it is.
    qorv::Config config;
    if (!config.Load((base + "GAME.DIC").c_str()) ||
        config.Save((base + "Config.ini").c_str()) != config.MayWriteBack())
        std::abort();
    if (config.MayWriteBack())
    {
        qorv::Config again;
        if (!again.Load((base + "Config.ini").c_str()) || again.GetGridSize() > 16 ||
            !again.Save((base + "Again.ini").c_str()) ||
            ReadAll(base + "Config.ini") != ReadAll(base + "Again.ini"))
            std::abort();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The readers take C texts: what follows a zero byte is not theirs to see.
    const std::string visible = text.substr(0, text.find('\0'));
    CheckCommandLine(visible);
    CheckDictionaryLines(visible);
    CheckFiles(text);
    return 0;
}

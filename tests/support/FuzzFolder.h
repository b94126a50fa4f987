// A fuzz entry's folder of its own, for the files it writes each input to (WriteFuzzFile): made below TMPDIR
// (else /tmp) with the subfolders given, removed when the process ends. Header-only, as fuzz
// entries are built alone too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace test
{

// The new folder's path, "" when it cannot be made. An entry makes it once and keeps the path.
inline std::string MakeFuzzFolder(const char* name, std::initializer_list<const char*> subfolders)
{
    // Never freed, so that the exit handler can still read the paths.
    static std::vector<std::string>* sFolders = nullptr;
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/" + name + ".XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr)
        return std::string();
    const std::string folder = made;
    for (const char* subfolder : subfolders)
        std::filesystem::create_directories(folder + "/" + subfolder);
    if (sFolders == nullptr)
    {
        sFolders = new std::vector<std::string>();
        std::atexit(
            []
            {
                std::error_code ignored;
                for (const std::string& path : *sFolders)
                    std::filesystem::remove_all(path, ignored);
            });
    }
    sFolders->push_back(folder);
    return folder;
}

// The input's bytes as the file name below folder (whose folders exist).
inline void WriteFuzzFile(const std::string& folder, const std::string& name, const uint8_t* data,
                          size_t size)
{
    if (std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

} // namespace test

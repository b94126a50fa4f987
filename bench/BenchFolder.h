// A folder of its own for one benchmark's files, made on first use and removed with
// everything in it when the program ends.
#pragma once

#include <filesystem>
#include <random>
#include <string>

inline std::string BenchFolder(const std::string& name)
{
    struct Folder
    {
        std::filesystem::path path;
        explicit Folder(std::filesystem::path p) : path(std::move(p))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Folder folder(std::filesystem::temp_directory_path() /
                         ("chicane-bench-" + std::to_string(std::random_device()())));
    const std::filesystem::path path = folder.path / name;
    std::filesystem::create_directories(path);
    return path.string();
}

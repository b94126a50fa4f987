// Writes the sample content's movie "MovieFiles/PreRace.bik" under <root>/content (root: the
// first argument, else the current folder).
#include "tools/moviegen/SampleMovie.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    const std::filesystem::path folder = std::filesystem::path(root) / "content" / "MovieFiles";
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::string error;
    if (!moviegen::WriteSampleMovie((folder / "PreRace.bik").string(), &error))
    {
        std::fprintf(stderr, "moviegen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

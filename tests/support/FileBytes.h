// A whole file's bytes, read or written in one call, for the fuzz entries and benchmarks that
// pass files through the game's readers and writers. A file that cannot be opened reads as
// empty; a write that cannot open its file writes nothing.
#pragma once

#include <cstdio>
#include <string>

namespace test
{

inline std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char piece[4096];
        size_t count = 0;
        while ((count = std::fread(piece, 1, sizeof(piece), file)) > 0)
            bytes.append(piece, count);
        std::fclose(file);
    }
    return bytes;
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

} // namespace test

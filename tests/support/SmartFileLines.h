// A smart file's text read back line by line through a buffer of the given size, for the tests
// of the files that read through SmartFile.
#pragma once

#include "engine/util/SmartFile.h"

#include <cstdint>
#include <string>

namespace test
{

inline std::string ReadLines(SmartFile& file, int32_t size = 512)
{
    std::string out;
    std::string buffer(static_cast<size_t>(size), '\0');
    while (file.ReadLine(buffer.data(), size) != nullptr)
        out += buffer.c_str();
    return out;
}

} // namespace test

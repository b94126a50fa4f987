// The data files a server and its clients must agree on: each file's name (without its
// folders) and its checksum under two seeds, in the order the files were added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class ChecksumList
{
public:
    uint8_t mFirstSeed = 0;
    uint8_t mSecondSeed = 0;

    struct Entry
    {
        std::string name;
        uint32_t checksum = 0;
    };
    std::vector<Entry> mEntries;
};

} // namespace qorv

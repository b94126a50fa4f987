// The data files a server and its clients must agree on: each file's name (without its
// folders) and its checksum under two seeds, in the order the files were added. A server
// builds it with fresh seeds when it hosts; a client keeps the seeds the server sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class ChecksumList
{
public:
    // New seeds (1..255 each), then every "*.gdb" of the game-data folder and below it with
    // its season value, then the current track's special-effects file.
    void Build();
    void Clear() { mEntries.clear(); }
    // Adds every file of pattern in folder and below it; gameDatabase adds the scene list's
    // season value of the file's scene.
    void AddMatching(const char* pattern, const std::string& folder, bool gameDatabase);
    // Adds one file by its path; false (nothing added) when it cannot be summed.
    bool Add(const char* path, bool gameDatabase);
    // The entry whose name equals the name part of name, in any case.
    bool Find(const char* name, uint32_t& checksum) const;

    // A file's checksum under the seeds: the plain sum, and for the game-database kind the
    // season value of the scene whose path (without extension) it is added. False when the
    // file cannot be summed.
    bool Checksum(const char* path, bool gameDatabase, uint32_t& checksum) const;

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

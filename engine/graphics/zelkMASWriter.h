// Makes MAS archives (layout in zelkMASLayout.h): each entry stored plain or as one zlib
// stream, in the order added. The sample content's archives, the tests' archives and the
// fuzz seeds are written with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class zelkMASWriter
{
public:
    // name is the bare file name, stored as given (cut to 235 characters).
    void Add(const std::string& name, const std::string& bytes, bool compress);
    // The whole archive.
    std::string Bytes() const;
    // Writes the archive to path (a native path); false when it could not be written whole.
    bool Write(const std::string& path) const;

private:
    struct Item
    {
        std::string name;
        std::string stored;
        uint32_t size;
        bool compressed;
    };
    std::vector<Item> mItems;
};

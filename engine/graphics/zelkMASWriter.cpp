/*
 * Collects entries in memory and lays them out as one archive. Packing happens when an entry is
 * added, so Bytes only has to write the header, the directory and the stored data, and Write puts
 * that result into a file. Directory and data follow the same item order, on which the offsets
 * depend.
 */
#include "engine/graphics/zelkMASWriter.h"

#include "engine/graphics/zelkMASLayout.h"

#include <zlib.h>

#include <cstring>
#include <fstream>

void zelkMASWriter::Add(const std::string& name, const std::string& bytes, bool compress)
{
    Item item{name.substr(0, ZELK_MAS_NAME_SIZE - 1), bytes, static_cast<uint32_t>(bytes.size()), compress};
    if (compress)
    {
        // compressBound is the worst case; compress2 replaces length with the real size, to which
        // the string is then cut.
        uLongf length = compressBound(static_cast<uLong>(bytes.size()));
        std::string packed(length, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION);
        packed.resize(length);
        item.stored = std::move(packed);
    }
    mItems.push_back(std::move(item));
}

std::string zelkMASWriter::Bytes() const
{
    const size_t directorySize = ZELK_MAS_HEADER_SIZE + ZELK_MAS_ENTRY_SIZE * mItems.size();
    std::string archive(directorySize, '\0');
    // Points into archive, so the directory must be finished before the data is appended, which
    // may move the string's storage.
    auto* record = reinterpret_cast<uint8_t*>(archive.data());
    RecordCursor cursor(record, archive.size());
    zelkMASPut put{cursor};
    zelkMASHeader header;
    std::memcpy(header.magic, ZELK_MAS_MAGIC, sizeof(ZELK_MAS_MAGIC));
    header.count = static_cast<int32_t>(mItems.size());
    VisitMASHeader(header, put);
    uint32_t offset = 0;
    for (const Item& item : mItems)
    {
        zelkMASEntry entry;
        entry.flags = item.compressed ? ZELK_MAS_COMPRESSED : 0;
        entry.offset = offset;
        entry.size = item.size;
        entry.storedSize = static_cast<uint32_t>(item.stored.size());
        std::memcpy(entry.name, item.name.data(), item.name.size());
        VisitMASEntry(entry, put);
        // Entries storing 100 and 50 bytes get offsets 0 and 100.
        offset += entry.storedSize;
    }
    for (const Item& item : mItems)
        archive += item.stored;
    return archive;
}

bool zelkMASWriter::Write(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = Bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a late write error still reaches the result.
    out.close();
    return static_cast<bool>(out);
}

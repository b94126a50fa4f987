#include "engine/graphics/zelkLoadFile.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/MemFile.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace
{

// The name is encoded and resolved once, as the open would: the open then finds it as
// written, without looking again at the folders whose entries chose its letters' case. Empty
// when the name cannot be encoded.
std::string ResolveOnDisk(const std::string& path, platform::DataPathLook& look)
{
    char encoded[SmartFile::kEncodedNameSize];
    return EncodeFileSafeName(path.c_str(), encoded, sizeof(encoded)) ? platform::ResolveDataPath(encoded, &look)
                                                                       : std::string();
}

// The file's first limit bytes at most, with its whole size in whole.
zelkFileBuffer* LoadFromDisk(const void* caller, const std::string& path, uint32_t limit, uint64_t& whole)
{
    platform::DataPathLook look;
    const std::string resolved = ResolveOnDisk(path, look);
    // A buffer's size is a 32-bit count with room for the zero byte after it. The resolver's
    // look gives the size of a file it saw (not a link, which the size follows).
    std::error_code error;
    uintmax_t bytes = 0;
    if (look.looked && look.error == 0 && S_ISREG(look.mode))
        bytes = static_cast<uintmax_t>(look.size);
    else if (!resolved.empty())
        bytes = std::filesystem::file_size(resolved, error);
    if (!error && bytes >= static_cast<uintmax_t>(INT32_MAX))
    {
        ZelkSetLastError(caller, -2, "File %s is too large", path.c_str());
        return nullptr;
    }
    BlowFishFile file;
    if (resolved.empty() || !file.ReadOpen(resolved.c_str(), 0))
    {
        ZelkSetLastError(caller, -2, "fopen('%s') failed", path.c_str());
        return nullptr;
    }
    file.SeekEnd();
    const int32_t size = file.Tell();
    file.Rewind();
    if (size < 0 || size == INT32_MAX)
    {
        file.Close();
        ZelkSetLastError(caller, -2, "fopen('%s') failed", path.c_str());
        return nullptr;
    }
    const int32_t kept = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(size), limit));
    std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(kept) + 1]);
    const int32_t read = kept > 0 ? file.Read(data.get(), kept) : 0;
    file.Close();
    if (read != kept)
    {
        ZelkSetLastError(caller, -2, "fopen('%s') failed", path.c_str());
        return nullptr;
    }
    data[static_cast<size_t>(kept)] = 0;
    whole = static_cast<uint64_t>(size);
    auto* buffer = new zelkFileBuffer();
    buffer->Adopt(data.release(), kept);
    return buffer;
}

// The memory file's first limit bytes at most (name with its "?|" prefix), with its whole size
// in whole; null when there is no such file or it is open.
zelkFileBuffer* LoadFromMemory(const void* caller, const char* name, uint32_t limit, uint64_t& whole)
{
    char encoded[SmartFile::kEncodedNameSize];
    MemFile* file =
        EncodeFileSafeName(name, encoded, sizeof(encoded)) ? MemFile::OpenForRead(encoded) : nullptr;
    if (file == nullptr)
    {
        ZelkSetLastError(caller, -2, "Could not locate file %s", name);
        return nullptr;
    }
    const int32_t size = file->Size();
    const int32_t kept = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(size), limit));
    std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(kept) + 1]);
    const int32_t read = kept > 0 ? file->Read(data.get(), kept) : 0;
    MemFile::Close(file);
    if (read != kept)
    {
        ZelkSetLastError(caller, -2, "fopen('%s') failed", name);
        return nullptr;
    }
    data[static_cast<size_t>(kept)] = 0;
    whole = static_cast<uint64_t>(size);
    auto* buffer = new zelkFileBuffer();
    buffer->Adopt(data.release(), kept);
    buffer->SetName(name);
    return buffer;
}

} // namespace

zelkFileBuffer* ZelkLoadFile(const void* caller, const char* name, int32_t)
{
    uint64_t size = 0;
    return ZelkLoadFileHead(caller, name, UINT32_MAX, size);
}

zelkFileBuffer* ZelkLoadFileHead(const void* caller, const char* name, uint32_t limit, uint64_t& size)
{
    size = 0;
    if (name == nullptr)
        return nullptr;
    // A memory file is read from memory, never looked for in the folders or archives.
    if (SmartFile::IsMemoryName(name))
        return LoadFromMemory(caller, name, limit, size);
    zelkLocation location;
    if (!zelkFileLocator::Locate(true, true, name, location))
    {
        ZelkSetLastError(caller, -2, "Could not locate file %s", name);
        return nullptr;
    }
    zelkFileBuffer* buffer = nullptr;
    if (location.inArchive)
    {
        buffer = location.archive->ReadEntryHead(location.entryName.c_str(), limit, size);
        if (buffer == nullptr)
        {
            ZelkSetLastError(caller, -2, "mas('%s')->mopen('%s') failed", location.archive->GetPath(),
                             location.entryName.c_str());
            return nullptr;
        }
        buffer->SetName(location.entryName.c_str());
        return buffer;
    }
    buffer = LoadFromDisk(caller, location.diskPath, limit, size);
    if (buffer != nullptr)
        buffer->SetName(location.diskPath.c_str());
    return buffer;
}

bool ZelkFileIsThere(const char* name)
{
    zelkLocation location;
    if (name == nullptr || !zelkFileLocator::Locate(true, true, name, location))
        return false;
    if (location.inArchive)
        return true;
    platform::DataPathLook look;
    const std::string resolved = ResolveOnDisk(location.diskPath, look);
    if (resolved.empty())
        return false;
    // The resolver's look tells what it saw there; a link is followed to what it leads to.
    if (look.looked && (look.error != 0 || S_ISREG(look.mode)))
        return look.error == 0;
    std::error_code error;
    return std::filesystem::is_regular_file(resolved, error);
}

/*
 * Keeps an archive's directory in memory and reads its entries from the file on demand. Open
 * checks the header and directory, then builds the name list and an upper-cased index. Reading
 * looks a name up in that index, checks the entry's range against the file size and copies or
 * inflates the bytes into a new buffer. File access goes through ReadAt, which relies on the size
 * recorded by Open. Before a successful Open and after Close the index is empty, so every lookup
 * fails with -2.
 */
#include "engine/graphics/zelkMASFile.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "platform/DataPath.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

// Index keys have at most 236 characters, so a name cut here is still too long to match an entry
// by accident.
constexpr size_t kLookupChars = 255;
// Deflate cannot shrink data more than about 1,032 to 1: a size beyond that from the
// stored bytes is a damaged entry, refused before anything is allocated for it.
constexpr uint64_t kMaxInflateRatio = 1032;
// Leaves room for very small entries: 10 stored bytes allow a size up to 10 * 1032 + 64 = 10384.
constexpr uint64_t kInflateSlack = 64;

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The part after the last '\', at most 255 characters, upper-cased.
std::string BareUpperName(const char* name)
{
    // Only '\' separates folders here: "cars\body.tga" becomes "BODY.TGA", while "cars/body.tga"
    // keeps its folder and is looked up whole.
    const char* slash = std::strrchr(name, '\\');
    const char* bare = slash != nullptr ? slash + 1 : name;
    return Upper(std::string(bare, strnlen(bare, kLookupChars)));
}

} // namespace

zelkMASFile::zelkMASFile()
{
    ZelkClearLastError(this);
}

zelkMASFile::~zelkMASFile()
{
    // Close leaves the inflater alone so that it serves the next archive opened by this object; it
    // is freed only here, and libdeflate accepts null when no packed entry was read.
    Close();
    libdeflate_free_decompressor(mInflater);
}

int32_t zelkMASFile::Open(const char* path)
{
    // Comes before the path check, so a failed Open also leaves the previous archive closed.
    Close();
    if (path == nullptr || path[0] == '\0')
    {
        ZelkSetLastError(this, -1, "Invalid MAS file name for %s", path != nullptr ? path : "");
        return -1;
    }
    mFile = platform::OpenFileForReading(platform::ResolveDataPath(path), platform::FILE_SHARE_READ_WRITE);
    if (mFile == platform::INVALID_FILE)
    {
        ZelkSetLastError(this, -2, "fopen('%s') failed\n", path);
        return -2;
    }
    mPath = path;
    uint8_t header[ZELK_MAS_HEADER_SIZE] = {};
    // Must come before the first ReadAt, which refuses anything beyond mFileSize, and Close has
    // just set that to 0.
    platform::GetFileSize(mFile, mFileSize);
    // A short file leaves the header zeroed; it is still parsed, and whole is tested together with
    // the magic below. The comparison covers 12 bytes, the terminating zero included.
    const bool whole = ReadAt(0, header, sizeof(header));
    RecordCursor cursor(static_cast<const uint8_t*>(header), sizeof(header));
    zelkMASGet get{cursor};
    VisitMASHeader(mHeader, get);
    if (!whole || std::memcmp(mHeader.magic, ZELK_MAS_MAGIC, sizeof(mHeader.magic)) != 0)
    {
        ZelkSetLastError(this, -1, "Wrong MAS file version for %s", path);
        Close();
        return -1;
    }
    // The directory must lie inside the file before anything is allocated for it.
    const uint64_t directoryBytes = static_cast<uint64_t>(mHeader.count) * ZELK_MAS_ENTRY_SIZE;
    // A negative count would turn into a huge unsigned product, so it is refused first. Three
    // entries need 24 + 3 * 256 = 792 bytes of file.
    if (mHeader.count < 0 || ZELK_MAS_HEADER_SIZE + directoryBytes > mFileSize)
    {
        ZelkSetLastError(this, -1, "Damaged MAS file directory in %s", path);
        Close();
        return -1;
    }
    // Filled by the read, or not used.
    const auto directory = std::make_unique_for_overwrite<uint8_t[]>(directoryBytes);
    if (!ReadAt(ZELK_MAS_HEADER_SIZE, directory.get(), static_cast<uint32_t>(directoryBytes)))
    {
        ZelkSetLastError(this, -1, "Damaged MAS file directory in %s", path);
        Close();
        return -1;
    }
    mEntries.assign(static_cast<size_t>(mHeader.count), zelkMASEntry());
    mNames.reserve(mEntries.size());
    RecordCursor entries(static_cast<const uint8_t*>(directory.get()), directoryBytes);
    zelkMASGet getEntry{entries};
    for (zelkMASEntry& entry : mEntries)
    {
        VisitMASEntry(entry, getEntry);
        // A name that fills all 236 bytes has no terminator, hence the bounded length.
        mNames.emplace_back(entry.name, strnlen(entry.name, ZELK_MAS_NAME_SIZE));
        // emplace keeps an existing key, so of two entries with equal names the first is the one
        // found; the later one is reachable only by index through GetEntryName.
        mIndex.emplace(Upper(mNames.back()), static_cast<int32_t>(mNames.size() - 1));
    }
    mDataStart = ZELK_MAS_HEADER_SIZE + directoryBytes;
    return 0;
}

bool zelkMASFile::ReadAt(uint64_t offset, void* destination, uint32_t count)
{
    // The count is compared with what remains after offset, because offset + count could wrap
    // around.
    if (mFile == platform::INVALID_FILE || offset > mFileSize || count > mFileSize - offset)
        return false;
    auto* bytes = static_cast<uint8_t*>(destination);
    uint32_t done = 0;
    // One read may return fewer bytes than asked, so the rest is requested until count is reached;
    // an error or an early end of file fails the whole call.
    while (done < count)
    {
        const int64_t got = platform::ReadFileAt(mFile, offset + done, bytes + done, count - done);
        if (got <= 0)
            return false;
        done += static_cast<uint32_t>(got);
    }
    return true;
}

// On failure mLocated keeps the entry of the last successful call, so callers must test the result
// before using it.
int32_t zelkMASFile::Locate(const char* name)
{
    const auto found = mIndex.find(BareUpperName(name != nullptr ? name : ""));
    if (found != mIndex.end())
    {
        mLocated = found->second;
        return 0;
    }
    ZelkSetLastError(this, -2, "Could not locate %s in MAS file %s", name != nullptr ? name : "",
                     mPath.c_str());
    return -2;
}

zelkFileBuffer* zelkMASFile::ReadEntry(const char* name)
{
    uint64_t size = 0;
    // Accepted entries are smaller than INT32_MAX, so this limit never cuts one and the whole
    // stream is checked.
    return ReadEntryHead(name, UINT32_MAX, size);
}

zelkFileBuffer* zelkMASFile::ReadEntryHead(const char* name, uint32_t limit, uint64_t& size)
{
    // Stays 0 on every failure path; the real size is stored only once the bytes are there.
    size = 0;
    if (Locate(name) != 0)
        return nullptr;
    const zelkMASEntry& entry = mEntries[static_cast<size_t>(mLocated)];
    const char* shown = name;
    const bool compressed = (entry.flags & ZELK_MAS_COMPRESSED) != 0;
    const uint64_t start = mDataStart + entry.offset;
    // A plain entry's length in the file is its size field; its storedSize is not consulted.
    const uint64_t stored = compressed ? entry.storedSize : entry.size;
    // The size and its zero byte must fit a buffer; the stored bytes must lie inside the file.
    if (entry.size >= INT32_MAX || start > mFileSize || stored > mFileSize - start ||
        (compressed && entry.size > stored * kMaxInflateRatio + kInflateSlack))
    {
        ZelkSetLastError(this, -1,
                         compressed ? "Error reading compressed file %s from MAS file %s"
                                    : "Error reading file %s from MAS file %s",
                         shown, mPath.c_str());
        return nullptr;
    }
    // With a limit of 4096, an entry of 10000 bytes keeps 4096 and one of 100 keeps 100. A limit
    // equal to the size takes the whole-entry path, checksum included.
    const uint32_t kept = static_cast<uint32_t>(std::min<uint64_t>(entry.size, limit));
    std::unique_ptr<uint8_t[]> data(new uint8_t[size_t{kept} + 1]);
    data[kept] = 0;
    if (compressed && kept < entry.size)
    {
        if (!InflateHead(start, stored, data.get(), kept))
        {
            ZelkSetLastError(this, -1, "Error decompressing file %s from MAS file %s", shown, mPath.c_str());
            return nullptr;
        }
    }
    else if (compressed)
    {
        std::unique_ptr<uint8_t[]> packed(new uint8_t[stored]);
        if (!ReadAt(start, packed.get(), static_cast<uint32_t>(stored)))
        {
            ZelkSetLastError(this, -1, "Error reading compressed file %s from MAS file %s", shown,
                             mPath.c_str());
            return nullptr;
        }
        // An entry is one whole zlib stream inflated in one call (its Adler-32 checked), so the
        // whole-buffer inflater serves; it is made with the first packed entry read.
        if (mInflater == nullptr)
            mInflater = libdeflate_alloc_decompressor();
        // Given a place for the length, libdeflate reports success even for a stream shorter than
        // the buffer, so the length is compared as well.
        size_t length = 0;
        if (mInflater == nullptr ||
            libdeflate_zlib_decompress(mInflater, packed.get(), stored, data.get(), entry.size, &length) !=
                LIBDEFLATE_SUCCESS ||
            length != entry.size)
        {
            ZelkSetLastError(this, -1, "Error decompressing file %s from MAS file %s", shown, mPath.c_str());
            return nullptr;
        }
    }
    else if (!ReadAt(start, data.get(), kept))
    {
        ZelkSetLastError(this, -1, "Error reading file %s from MAS file %s", shown, mPath.c_str());
        return nullptr;
    }
    size = entry.size;
    auto* buffer = new zelkFileBuffer();
    // release gives up the array so that it is not freed on return; the cast fits because the size
    // was checked against INT32_MAX.
    buffer->Adopt(data.release(), static_cast<int32_t>(kept));
    return buffer;
}

bool zelkMASFile::InflateHead(uint64_t start, uint64_t stored, uint8_t* head, uint32_t count)
{
    // The stream is read a piece at a time until the head is full: the rest is never read, so
    // its checksum is not either.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_out = head;
    stream.avail_out = count;
    uint8_t piece[4096];
    uint64_t read = 0;
    int result = Z_OK;
    while (stream.avail_out > 0 && result == Z_OK)
    {
        if (stream.avail_in == 0)
        {
            // Zero once all stored bytes are used up: the loop then ends with the head unfilled,
            // and the function returns false.
            const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(sizeof piece, stored - read));
            if (take == 0 || !ReadAt(start + read, piece, take))
                break;
            read += take;
            stream.next_in = piece;
            stream.avail_in = take;
        }
        // inflate moves next_out and avail_out itself, so each piece continues where the last one
        // stopped.
        result = inflate(&stream, Z_NO_FLUSH);
    }
    inflateEnd(&stream);
    // A stream that ends before the head is full holds less than its entry's size.
    return stream.avail_out == 0 && (result == Z_OK || result == Z_BUF_ERROR);
}

// Can be called repeatedly. mPath is kept, so a lookup after closing still names the last archive
// in its error.
void zelkMASFile::Close()
{
    if (mFile != platform::INVALID_FILE)
        platform::CloseFile(mFile);
    mFile = platform::INVALID_FILE;
    mEntries.clear();
    mNames.clear();
    mIndex.clear();
    mLocated = -1;
    mFileSize = 0;
}

// The pointer lasts until Close or the next Open, which clear the names.
const char* zelkMASFile::GetEntryName(int32_t index) const
{
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    return mNames[static_cast<size_t>(index)].c_str();
}

// Fuzz target for the file layers every reader goes through: smart files (plain, gzip and
// memory), enciphered data files and scrambled smart files. The input is read as a file of
// each kind, with the line readers, block reads and seeks, staying inside its bytes; and it
// is written in each form and read back to the same bytes. Cut compressed and enciphered
// copies of it read without reading past their end.
//
// The engine tests include this file and run it over tests/fuzz/seeds/files and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/util/BlowFishFile.h"
#include "engine/util/EncryptedSmartFile.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/MemFile.h"
#include "engine/util/SmartFile.h"
#include "support/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{

using test::ReadAll;
using test::WriteAll;

constexpr ScrambleSeed kOpenSeed{0x1234};
constexpr int32_t kStreamSeed = 0x5678;

// Every byte through Read in pieces of the given size.
std::string ReadBlocks(SmartFile& file, int32_t piece)
{
    std::string bytes;
    std::string buffer(static_cast<size_t>(piece), '\0');
    for (int32_t got = 0; (got = file.Read(buffer.data(), piece)) > 0;)
    {
        if (got > piece)
            std::abort();
        bytes.append(buffer.data(), static_cast<size_t>(got));
    }
    return bytes;
}

// The line readers with a small and a large buffer, each line ending inside its buffer.
void ReadLines(SmartFile& file, size_t limit)
{
    for (const int32_t size : {2, 7, 300})
    {
        if (!file.Rewind())
            return;
        std::string buffer(static_cast<size_t>(size), '\x7f');
        size_t total = 0;
        while (const char* line = file.ReadLine(buffer.data(), size))
        {
            if (line != buffer.data() || buffer.find('\0') == std::string::npos)
                std::abort();
            if (++total > limit + 1)
                std::abort();
        }
    }
}

// A plain file, read whole, by lines and after seeks.
void CheckPlain(const std::string& bytes, const std::string& path)
{
    WriteAll(path, bytes);
    SmartFile file;
    if (!file.ReadOpen(path.c_str(), SFMODE_ASCII))
        std::abort();
    const std::string read = ReadBlocks(file, 97);
    // A gzip file reads as what it holds.
    if (bytes.compare(0, 2, "\x1f\x8b") == 0)
    {
        ReadLines(file, read.size());
        return;
    }
    const int32_t headerSize = file.GetHeader().mHeaderSize;
    if (headerSize < 0 || read.size() + static_cast<size_t>(headerSize) != bytes.size() ||
        bytes.compare(static_cast<size_t>(headerSize), std::string::npos, read) != 0)
        std::abort();
    ReadLines(file, bytes.size());
    // Seeks count from the first byte, the header included; positions from the header's end.
    const auto end = static_cast<int32_t>(bytes.size());
    for (const int32_t offset : {headerSize, end, headerSize + (end - headerSize) / 3})
    {
        if (file.Seek(offset) < 0 || file.Tell() != offset - headerSize)
            std::abort();
        char rest[64];
        const int32_t got = file.Read(rest, sizeof(rest));
        if (got < 0 || got > end - offset)
            std::abort();
    }
    std::string line;
    file.Rewind();
    size_t total = 0;
    while (file.ReadWholeLine(line, 16))
    {
        if (line.size() > 17)
            std::abort();
        total += line.size();
    }
    file.Close();
}

// The bytes written compressed, in memory and enciphered read back the same.
void CheckRoundTrips(const std::string& bytes, const std::string& folder, const std::string& memoryName)
{
    const int32_t length = static_cast<int32_t>(bytes.size());
    const std::string compressed = folder + "/packed.gz";
    for (const std::string& name : {compressed, memoryName})
    {
        SmartFile out;
        const int32_t compression = name == compressed ? SFCOMPRESS_LEVEL1 : SFCOMPRESS_MEMORY;
        if (!out.WriteOpen(name.c_str(), compression, SFMODE_BINARY, false, false) ||
            out.Write(bytes.data(), length) != length || !out.Close())
            std::abort();
        SmartFile in;
        if (!in.ReadOpen(name.c_str(), SFMODE_ASCII))
            std::abort();
        const std::string read = ReadBlocks(in, 61);
        if (!in.GetHeader().mPresent && read != bytes)
            std::abort();
        ReadLines(in, bytes.size());
        in.Close();
    }

    const std::string enciphered = folder + "/data.enc";
    {
        BlowFishFile out;
        if (!out.WriteOpen(enciphered.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, false, false) ||
            out.Write(bytes.data(), length) != length || !out.Close())
            std::abort();
        BlowFishFile in;
        if (!in.ReadOpen(enciphered.c_str(), SFMODE_ASCII) || ReadBlocks(in, 61) != bytes)
            std::abort();
        ReadLines(in, bytes.size());
        in.Close();
    }

    const std::string scrambled = folder + "/data.scr";
    {
        EncryptedSmartFile out;
        if (!out.WriteOpen(scrambled.c_str(), SFCOMPRESS_OFF, kOpenSeed, false, false))
            std::abort();
        out.SetScrambling(true);
        out.GetScrambler().Init(kStreamSeed);
        if (out.Write(bytes.data(), length) != length || !out.Close())
            std::abort();
        EncryptedSmartFile in;
        if (!in.ReadOpen(scrambled.c_str(), kOpenSeed))
            std::abort();
        in.SetScrambling(true);
        in.GetScrambler().Init(kStreamSeed);
        if (ReadBlocks(in, 61) != bytes)
            std::abort();
        ReadLines(in, bytes.size());
        in.Close();
    }

    // Cut copies of the compressed and the enciphered file end early, never past their bytes.
    for (const std::string& name : {compressed, enciphered})
    {
        const std::string whole = ReadAll(name);
        const std::string cut = folder + "/cut";
        WriteAll(cut, whole.substr(0, whole.size() / 2 + 1));
        BlowFishFile in;
        if (in.ReadOpen(cut.c_str(), SFMODE_ASCII))
        {
            if (ReadBlocks(in, 61).size() > bytes.size() + whole.size())
                std::abort();
            ReadLines(in, bytes.size() + whole.size());
            in.Close();
        }
    }
}

// The input as an enciphered data file and as a scrambled file, whatever it holds.
void CheckAsStored(const std::string& bytes, const std::string& path)
{
    WriteAll(path, bytes);
    BlowFishFile data;
    if (data.ReadOpen(path.c_str(), SFMODE_ASCII))
    {
        ReadBlocks(data, 33);
        ReadLines(data, bytes.size());
        data.Seek(static_cast<int32_t>(bytes.size() / 2));
        data.Skip(1);
        data.Close();
    }
    EncryptedSmartFile scrambled;
    if (scrambled.ReadOpen(path.c_str(), kOpenSeed))
    {
        scrambled.SetScrambling(true);
        scrambled.GetScrambler().Init(kStreamSeed);
        ReadLines(scrambled, bytes.size());
        scrambled.Rewind();
        ReadBlocks(scrambled, 33);
        scrambled.Close();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::string tag = std::to_string(std::random_device()());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("chicane-file-fuzz-" + tag);
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    BlowFishFile::CreateCipher();
    CheckPlain(bytes, (folder / "plain.bin").string());
    const std::string memoryName = std::string(SmartFile::kMemoryPrefix) + "fuzz" + tag;
    CheckRoundTrips(bytes, folder.string(), memoryName);
    char encoded[SmartFile::kEncodedNameSize];
    if (EncodeFileSafeName(memoryName.c_str(), encoded, sizeof(encoded)))
        MemFile::Destroy(encoded);
    CheckAsStored(bytes, (folder / "stored.bin").string());
    BlowFishFile::DestroyCipher();
    std::filesystem::remove_all(folder, error);
    return 0;
}

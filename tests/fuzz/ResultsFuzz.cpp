// Fuzz target for the results reader: any text, stored enciphered as the game stores it or
// as raw bytes, loads without reading past a buffer, and what the record then writes loads
// back into a record that writes the very same bytes again.
//
// The app tests include this file and run it over tests/fuzz/seeds/results and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/player/CareerResults.h"
#include "engine/util/EncryptedSmartFile.h"
#include "support/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace
{

using test::ReadAll;

bool WriteEnciphered(const std::string& path, const uint8_t* data, size_t size)
{
    EncryptedSmartFile file;
    if (!file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, EncryptedSmartFile::kPlayerDataOpenSeed, false, false))
        return false;
    file.SetScrambling(true);
    file.GetScrambler().Init(EncryptedSmartFile::kPlayerDataStreamSeed);
    const bool written =
        size == 0 || file.Write(data, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
    return file.Close() && written;
}

// Loads input, then checks that what the record writes is a fixed point of load and save.
void CheckRoundTrip(const std::string& input, const std::string& folder)
{
    qorv::CareerResults first;
    first.Load(input.c_str());
    const std::string once = folder + "/once.stc";
    const std::string twice = folder + "/twice.stc";
    if (!first.Save(once.c_str()))
        std::abort();
    qorv::CareerResults second;
    if (!second.Load(once.c_str()) || second.mChallenges.Count() != first.mChallenges.Count() ||
        second.mChampionships.Count() != first.mChampionships.Count() || !second.Save(twice.c_str()) ||
        ReadAll(once) != ReadAll(twice))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-results-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string enciphered = (folder / "enciphered.stc").string();
    const std::string raw = (folder / "raw.stc").string();
    if (std::FILE* file = std::fopen(raw.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    if (WriteEnciphered(enciphered, data, size))
        CheckRoundTrip(enciphered, folder.string());
    CheckRoundTrip(raw, folder.string());
    std::filesystem::remove_all(folder, error);
    return 0;
}

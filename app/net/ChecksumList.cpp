/*
 * Fingerprints data files under a pair of random seeds, so that they can be compared by name and
 * sum. Build draws the seeds, empties the list and collects files through AddMatching and Add,
 * which rely on Checksum for the sum; Find looks an entry up afterwards. The sums depend on the
 * seeds held in the object, so entries made under one pair cannot be compared with sums made under
 * another.
 */
#include "app/net/ChecksumList.h"

#include "app/core/Config.h"
#include "app/effects/SpecialFX.h"
#include "app/player/SceneList.h"
#include "engine/util/FileChecksum.h"
#include "engine/util/FileFinder.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <random>

namespace qorv
{

namespace
{

// The path up to its extension (the last "." after the last separator).
std::string WithoutExtension(const std::string& path)
{
    // "mods/track.gdb" gives "mods/track", while in "mods.v2/track" the last dot lies before the
    // separator and the path comes back whole.
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("\\/");
    return dot != std::string::npos && (separator == std::string::npos || dot > separator) ? path.substr(0, dot)
                                                                                          : path;
}

} // namespace

void ChecksumList::Build()
{
    std::random_device device;
    std::uniform_int_distribution<int> seed(1, 255);
    mFirstSeed = static_cast<uint8_t>(seed(device));
    mSecondSeed = static_cast<uint8_t>(seed(device));
    // Entries already in the list were summed under the previous seeds.
    Clear();
    AddMatching("*.gdb", gConfig.GetFolder(CONFIG_SEASONDIR), true);
    char effects[512];
    SpecialFX::GetFilePath(effects, sizeof effects);
    Add(effects, false);
}

void ChecksumList::AddMatching(const char* pattern, const std::string& folder, bool gameDatabase)
{
    FileFinder finder;
    finder.Scan(pattern, true, folder);
    for (bool more = finder.First(); more; more = finder.Next())
        Add(finder.GetPath(), gameDatabase);
}

bool ChecksumList::Add(const char* path, bool gameDatabase)
{
    uint32_t checksum = 0;
    if (path == nullptr || !Checksum(path, gameDatabase, checksum))
        return false;
    mEntries.push_back(Entry{PathFileName(path), checksum});
    return true;
}

bool ChecksumList::Checksum(const char* path, bool gameDatabase, uint32_t& checksum) const
{
    int32_t sum = 0;
    if (path == nullptr || !FileChecksum(path, mFirstSeed, mSecondSeed, sum))
        return false;
    checksum = static_cast<uint32_t>(sum);
    if (!gameDatabase)
        return true;
    const std::string stem = WithoutExtension(path);
    for (int32_t index = 0; index < gSceneList.NumScenes(); ++index)
    {
        const SceneEntry* scene = gSceneList.GetEntry(index);
        if (scene != nullptr && platform::EqualsNoCase(scene->mPath, stem))
        {
            // The addition is unsigned, so it wraps around instead of overflowing. The first scene
            // that matches ends the search, and a file without a scene keeps its plain sum.
            checksum += static_cast<uint32_t>(scene->mSeasonChecksum);
            break;
        }
    }
    return true;
}

bool ChecksumList::Find(const char* name, uint32_t& checksum) const
{
    checksum = 0;
    if (name == nullptr)
        return false;
    const char* part = PathFileName(name);
    // Names are stored without folders, so of two files with the same name the one added first is
    // found.
    for (const Entry& entry : mEntries)
        if (platform::EqualsNoCase(entry.name, part))
        {
            checksum = entry.checksum;
            return true;
        }
    return false;
}

} // namespace qorv

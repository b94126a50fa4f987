/*
 * Turns a file name into a disk path or an archive entry, mostly from upper-case name sets
 * recorded in advance. Folders are scanned once into records, and the search lists only point at
 * those records, so a folder must be scanned before it can be added. An unrestricted lookup tries
 * the folder in the name, the search lists, the live folders on the disk and then the archives.
 * Archives are themselves found through this lookup and stay open once loaded. All of it lives in
 * one shared state object that a reset replaces whole.
 */
#include "engine/graphics/zelkFileLocator.h"

#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkMASFile.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"
#include "platform/File.h"
#include "platform/FileSearch.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace
{

// The path is normalised and ends in a backslash, so path + name is a complete file name.
struct DirectoryRecord
{
    std::string path;
    std::set<std::string> names;
};

struct ArchiveRecord
{
    std::string path;
    std::unique_ptr<zelkMASFile> archive;
    // Upper-case and cut to kMaxEntryName characters, so a longer entry is found by its cut name.
    std::set<std::string> names;
};

// The locator's state, in the order the locator keeps it.
struct LocatorState
{
    // Owns the records that folderMap and searchLists point to; held by unique_ptr so that their
    // addresses survive the vector's growth.
    std::vector<std::unique_ptr<DirectoryRecord>> directories;
    std::map<std::string, DirectoryRecord*> folderMap;
    std::vector<DirectoryRecord*> searchLists[2];
    std::vector<std::string> liveFolders;
    std::vector<std::unique_ptr<ArchiveRecord>> archives;
    std::map<std::string, ArchiveRecord*> archiveMap;
    std::vector<ArchiveRecord*> archiveLists[2];
    std::string prefix;
    // RestrictToArchive's archive (null when it was not opened here) while restricted is set.
    bool restricted = false;
    const ArchiveRecord* sole = nullptr;
};

// Built on first use, so code that runs during static initialisation can already call it.
LocatorState& State()
{
    static LocatorState sState;
    return sState;
}

// The game's globals rebuilt (each app test) leave the locator empty, as before the entry
// routine's scan.
const qorv::GameGlobal sLocatorGlobal("file locator", [] { State() = LocatorState(); });

// List 1 is the scene's (a non-zero selector), list 2 the game's.
size_t ListIndex(int32_t list)
{
    // Slot 0 is searched first, so a scene's files take precedence over the game's.
    return list != 0 ? 0 : 1;
}

std::string Upper(std::string text)
{
    // The cast matters: toupper is undefined for negative values, which a plain char can hold.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool HasDrive(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':';
}

bool ExistsForReading(const std::string& path)
{
    const platform::FileDescriptor file =
        platform::OpenFileForReading(platform::ResolveDataPath(path), platform::FILE_SHARE_READ_WRITE);
    if (file == platform::INVALID_FILE)
        return false;
    platform::CloseFile(file);
    return true;
}

const char* const kSpecialNames[][2] = {
    {"USERDATA\\LOG\\TMP.TRK", "TMP.TRK"},
    {"USERDATA\\LOG_DEDICATED\\TMP.TRK", "TMP.TRK"},
    {"USERDATA\\LOG\\VEHGEN.SCN", "VEHGEN.SCN"},
    {"USERDATA\\LOG_DEDICATED\\VEHGEN.SCN", "VEHGEN.SCN"},
};

bool FindInArchive(const ArchiveRecord* record, const std::string& candidate, zelkLocation& out)
{
    // A null record finds nothing, which is how a restriction to an archive unknown to the locator
    // makes lookups fail.
    if (record == nullptr || record->names.count(candidate) == 0)
        return false;
    out.inArchive = true;
    out.archive = record->archive.get();
    out.entryName = candidate;
    return true;
}

bool FindCandidate(const LocatorState& s, bool useArchives, bool useSearchList2, const std::string& folder,
                   const std::string& candidate, zelkLocation& out)
{
    // A restriction overrides the rest, useArchives included: only the one archive is asked.
    if (s.restricted)
        return FindInArchive(s.sole, candidate, out);
    // The folder in the name need not be on a search list; having been scanned is enough.
    const auto named = s.folderMap.find(folder);
    if (named != s.folderMap.end() && named->second->names.count(candidate) != 0)
    {
        out.diskPath = folder + candidate;
        return true;
    }
    for (size_t list = 0; list < 2; ++list)
    {
        if (list == 1 && !useSearchList2)
            break;
        // The name's own folder plays no part here: CARS\A.DDS, missing from .\CARS\, can still be
        // found as .\SHARED\A.DDS.
        for (const DirectoryRecord* record : s.searchLists[list])
        {
            if (record->names.count(candidate) != 0)
            {
                out.diskPath = record->path + candidate;
                return true;
            }
        }
    }
    // These are checked on the disk at each lookup, so files written after the scan are found too.
    for (const std::string& live : s.liveFolders)
    {
        if (ExistsForReading(live + candidate))
        {
            out.diskPath = live + candidate;
            return true;
        }
    }
    if (!useArchives)
        return false;
    // Both archive lists are searched; useSearchList2 governs folders only.
    for (const auto& list : s.archiveLists)
    {
        for (const ArchiveRecord* record : list)
            if (FindInArchive(record, candidate, out))
                return true;
    }
    return false;
}

// Records folder (normalised) and the folders below it, depth first; diskFolder is where it
// lies on the disk, so that the folders below are listed by their own names.
void ScanFolderTree(LocatorState& s, const std::string& folder, const std::string& diskFolder)
{
    // A recorded folder is not read again, so files added to it later stay unknown until the state
    // is reset.
    if (s.folderMap.count(folder) != 0)
        return;
    auto record = std::make_unique<DirectoryRecord>();
    record->path = folder;
    // A folder that cannot be listed is still recorded, with no names.
    if (const auto listing = platform::ListFolder(diskFolder))
    {
        for (const platform::FolderListingEntry& entry : listing->entries)
        {
            // Links are not followed: neither listed nor scanned through.
            if (entry.kind == platform::FolderEntryKind::Link || entry.name.size() >= zelkFileLocator::kMaxName)
                continue;
            const std::string name = Upper(entry.name);
            // Names starting with a dot are not descended into, which also keeps "." and ".." from
            // recursing.
            if (entry.kind != platform::FolderEntryKind::Folder)
                record->names.insert(name);
            else if (name[0] != '.' && folder.size() + name.size() + 1 < zelkFileLocator::kMaxName)
                ScanFolderTree(s, folder + name + "\\", diskFolder + entry.name + '/');
        }
    }
    // The raw pointer is taken before the record is moved into the vector that owns it.
    s.folderMap[folder] = record.get();
    s.directories.push_back(std::move(record));
}

} // namespace

// Gives the one spelling used as a key everywhere: Data/Cars/../Tracks becomes .\DATA\TRACKS\. An
// empty result means the path was refused.
std::string zelkFileLocator::NormalizeDirectory(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return {};
    std::string text = Upper(path);
    if (text.size() >= kMaxName)
        return {};
    std::replace(text.begin(), text.end(), '/', '\\');
    // Searching from the start after each erase shrinks longer runs of backslashes to one as well.
    for (size_t pair = text.find("\\\\"); pair != std::string::npos; pair = text.find("\\\\"))
        text.erase(pair, 1);
    if (text.back() != '\\')
        text += '\\';
    if (text.rfind(".\\", 0) != 0 && !HasDrive(text))
        text.insert(0, ".\\");
    for (size_t up = text.find("\\..\\"); up != std::string::npos; up = text.find("\\..\\"))
    {
        // The folder before "\..\" goes with it; a path that climbs above its start is refused.
        const size_t previous = up == 0 ? std::string::npos : text.rfind('\\', up - 1);
        if (previous == std::string::npos)
            return {};
        text.erase(previous, up + 3 - previous);
    }
    return text;
}

void zelkFileLocator::ScanDirectory(const char* path)
{
    const std::string folder = NormalizeDirectory(path);
    if (!folder.empty())
        ScanFolderTree(State(), folder, platform::ResolveDataPath(folder));
}

void zelkFileLocator::AddCurrentDirectory()
{
    ScanDirectory(".\\");
}

int32_t zelkFileLocator::AddSearchPath(const char* path, int32_t list)
{
    LocatorState& s = State();
    const auto found = s.folderMap.find(NormalizeDirectory(path));
    // An unscanned folder is passed over, yet the result is still 0. Earlier additions are
    // searched first, and a folder added twice is listed twice.
    if (found != s.folderMap.end())
        s.searchLists[ListIndex(list)].push_back(found->second);
    return 0;
}

int32_t zelkFileLocator::RemoveSearchPath(const char* path, int32_t list)
{
    const std::string folder = NormalizeDirectory(path);
    auto& records = State().searchLists[ListIndex(list)];
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const DirectoryRecord* r) { return r->path == folder; });
    // Takes off one listing only; the folder's record stays, so it can be added again without a
    // scan.
    if (found != records.end())
        records.erase(found);
    return 0;
}

void zelkFileLocator::AddLiveDirectory(const char* path)
{
    const std::string folder = NormalizeDirectory(path);
    if (!folder.empty())
        State().liveFolders.push_back(folder);
}

void zelkFileLocator::RemoveLiveDirectory(const char* path)
{
    // Normalised as on adding, so another spelling of the same folder still matches.
    const std::string folder = NormalizeDirectory(path);
    auto& live = State().liveFolders;
    const auto found = std::find(live.begin(), live.end(), folder);
    if (!folder.empty() && found != live.end())
        live.erase(found);
}

void zelkFileLocator::SetNamePrefix(const char* prefix)
{
    // Stored as given, while scanned names are upper-case, so the prefix must be upper-case to
    // match them.
    State().prefix = prefix != nullptr ? prefix : "";
}

const std::string& zelkFileLocator::GetNamePrefix()
{
    return State().prefix;
}

// Only the scene's lists are emptied. The folder records and open archives remain, so the next
// scene can list them again without rereading.
void zelkFileLocator::ClearSceneLists()
{
    State().searchLists[0].clear();
    State().archiveLists[0].clear();
}

bool zelkFileLocator::Locate(bool useArchives, bool useSearchList2, const char* name, zelkLocation& out)
{
    // Cleared first, so that a failed lookup leaves no earlier result behind.
    out = zelkLocation();
    if (name == nullptr)
        return false;
    std::string text = Upper(name);
    if (text.size() >= kMaxName)
        return false;
    const LocatorState& s = State();
    if (HasDrive(text) || text.rfind('/', 0) == 0)
    {
        // An absolute name (a drive, or a path from the root): used as it is, unchecked; never
        // while restricted to one archive. A path from the root keeps its letters' case, so
        // that it opens without a search of each folder on the way for its case.
        if (s.restricted)
            return false;
        out.diskPath = HasDrive(text) ? text : name;
        return true;
    }
    for (const auto& special : kSpecialNames)
    {
        // Written during the run, so never in the scan.
        if (text == special[0] && !s.restricted)
        {
            out.diskPath = text;
            out.fileName = special[1];
            return true;
        }
    }
    if (text.rfind(".\\", 0) != 0)
        text.insert(0, ".\\");
    std::replace(text.begin(), text.end(), '/', '\\');
    // The prefix added above ensures there is a backslash. In .\CARS\A.DDS the last one is at 6,
    // so the folder is the first 7 characters and the bare name is A.DDS.
    const size_t split = text.find_last_of('\\') + 1;
    const std::string folder = text.substr(0, split);
    const std::string bare = text.substr(split);
    if (bare.empty())
        return false;
    std::vector<std::string> candidates;
    if (!s.prefix.empty())
        candidates.push_back(s.prefix + bare);
    candidates.push_back(bare);
    // The prefixed name is tried in every place before the plain one, so a prefixed file in an
    // archive beats a plain file in the named folder.
    for (const std::string& candidate : candidates)
    {
        if (FindCandidate(s, useArchives, useSearchList2, folder, candidate, out))
        {
            out.fileName = candidate;
            return true;
        }
    }
    return false;
}

// Null lifts the restriction. An archive that was not opened through the locator still restricts,
// and lookups then fail.
void zelkFileLocator::RestrictToArchive(const zelkMASFile* archive)
{
    LocatorState& s = State();
    s.restricted = archive != nullptr;
    s.sole = nullptr;
    for (const auto& record : s.archives)
        if (archive != nullptr && record->archive.get() == archive)
            s.sole = record.get();
}

bool zelkFileLocator::IsRestricted()
{
    return State().restricted;
}

bool zelkFileLocator::OpenArchive(zelkMASFile** archive, const char* path, int32_t list, bool useSearchList2)
{
    zelkLocation location;
    if (!Locate(false, useSearchList2, path, location))
        return false;
    LocatorState& s = State();
    ArchiveRecord* record = nullptr;
    const auto known = s.archiveMap.find(location.diskPath);
    // An archive already open under this path is reused, not loaded again.
    if (known != s.archiveMap.end())
    {
        record = known->second;
    }
    else
    {
        auto opened = std::make_unique<zelkMASFile>();
        // Nothing is recorded until the open succeeds, so a failure leaves the state as it was.
        if (opened->Open(location.diskPath.c_str()) != 0)
            return false;
        auto created = std::make_unique<ArchiveRecord>();
        created->path = location.diskPath;
        for (int32_t i = 0; i < opened->GetEntryCount(); ++i)
            created->names.insert(Upper(std::string(opened->GetEntryName(i)).substr(0, kMaxEntryName)));
        created->archive = std::move(opened);
        record = created.get();
        s.archiveMap[record->path] = record;
        s.archives.push_back(std::move(created));
    }
    if (archive != nullptr)
        *archive = record->archive.get();
    // Opening an archive twice on one list lists it twice, and each close takes off one listing.
    s.archiveLists[ListIndex(list)].push_back(record);
    return true;
}

// Only the listing goes. The archive object lives until the state is reset, so pointers from
// earlier lookups stay valid.
void zelkFileLocator::CloseArchive(zelkMASFile* archive, int32_t list)
{
    auto& records = State().archiveLists[ListIndex(list)];
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const ArchiveRecord* r) { return r->archive.get() == archive; });
    if (archive != nullptr && found != records.end())
        records.erase(found);
}

// The extension comes without its dot and in upper case, since the comparison is exact: SCN
// matches names ending in .SCN. Archives are not listed, and a folder on both lists gives its
// files twice.
void zelkFileLocator::ListFiles(const char* extension, std::vector<std::string>& result)
{
    const std::string suffix = std::string(".") + (extension != nullptr ? extension : "");
    const LocatorState& s = State();
    for (const auto& list : s.searchLists)
    {
        for (const DirectoryRecord* record : list)
        {
            for (const std::string& name : record->names)
            {
                if (name.size() >= suffix.size() &&
                    name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                    result.push_back(record->path + name);
            }
        }
    }
    for (const std::string& live : s.liveFolders)
    {
        platform::FileSearch search;
        platform::FindData data;
        // Read from the disk now, then put in upper case to agree with the scanned names.
        for (bool more = search.First(live + "*" + suffix, data); more; more = search.Next(data))
        {
            if ((data.attributes & (platform::FILE_ATTR_DIRECTORY | platform::FILE_ATTR_LINK)) == 0)
                result.push_back(live + Upper(data.name));
        }
    }
}

void zelkFileLocator::Reset()
{
    // Frees the archives and folder records as well, so archive pointers handed out earlier become
    // invalid.
    State() = LocatorState();
}

int32_t ZelkOpenMASFile(const void* caller, zelkMASFile** archive, const char* path, int32_t list)
{
    if (!zelkFileLocator::OpenArchive(archive, path, list, gZELK->mArchiveSecondarySearch != 0))
    {
        ZelkSetLastError(caller, -1, "Error opening MAS file %s", path != nullptr ? path : "");
        return -1;
    }
    return 0;
}

int32_t ZelkCloseMASFile(const void* caller, zelkMASFile* archive, int32_t list)
{
    if (archive == nullptr)
    {
        ZelkSetLastError(caller, -1, "Invalid MAS file pointer");
        return -1;
    }
    // An archive that is not on the list is passed over, and the result is still 0.
    zelkFileLocator::CloseArchive(archive, list);
    return 0;
}

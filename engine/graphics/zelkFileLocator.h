// The file locator: finds every file the engine reads by a short name, in the folder tree
// under the current folder (scanned once at start-up), in ordered search lists of folders,
// in live folders looked at on disk at every query, and in opened MAS archives. All names it
// keeps are upper case with '\' as separator; a normalised folder starts with ".\" or a drive
// ("C:") and ends with '\'. Disk paths it hands out are opened through
// platform::ResolveDataPath, which matches each component without regard to case; a path from
// the root is handed out with its letters as given, so that it opens without that search.
//
// Two owners fill the lists: list 1 is a scene's (its SEARCHPATH and MASFILE lines, emptied
// after each successful scene load), list 2 the game's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class zelkMASFile;

// Where a name was found: on disk (diskPath) or in an archive (archive and entryName).
struct zelkLocation
{
    bool inArchive = false;
    std::string diskPath;
    // The bare name found (the candidate with or without the prefix); empty for absolute names.
    std::string fileName;
    zelkMASFile* archive = nullptr;
    std::string entryName;
};

class zelkFileLocator
{
public:
    // Names of this many characters or more are not found; folders not added.
    static constexpr size_t kMaxName = 767;
    static constexpr size_t kMaxEntryName = 236;

    // Scans the folder tree under the current folder (once; later calls do nothing).
    static void AddCurrentDirectory();
    // Scans path and the folders below it, depth first; never through a symbolic link.
    static void ScanDirectory(const char* path);

    // Appends a scanned folder to search list 1 (list non-zero) or 2; other folders are ignored.
    static int32_t AddSearchPath(const char* path, int32_t list);
    // Removes the first entry of that folder from the list.
    static int32_t RemoveSearchPath(const char* path, int32_t list);
    static void AddLiveDirectory(const char* path);
    static void RemoveLiveDirectory(const char* path);
    // The prefix tried before each bare name (as given; null clears it).
    static void SetNamePrefix(const char* prefix);
    static const std::string& GetNamePrefix();
    // Empties search list 1 and archive list 1.
    static void ClearSceneLists();

    static bool Locate(bool useArchives, bool useSearchList2, const char* name, zelkLocation& out);
    // While an archive is set, Locate finds names among its entries alone: no folder, no other
    // archive, no absolute or special name, so what loads is read from that archive only. An
    // archive the locator did not open finds nothing; null lifts the restriction.
    static void RestrictToArchive(const zelkMASFile* archive);
    static bool IsRestricted();
    // Opens an archive once per disk path and adds one activation of it to archive list 1
    // (list non-zero) or 2; false when it is not found or does not open.
    static bool OpenArchive(zelkMASFile** archive, const char* path, int32_t list, bool useSearchList2);
    // Removes the first activation of archive from the list; the archive stays open.
    static void CloseArchive(zelkMASFile* archive, int32_t list);
    // Full paths of the files with that extension: search list 1, search list 2, then the
    // live folders on disk.
    static void ListFiles(const char* extension, std::vector<std::string>& result);

    // Upper case, '\' separators, ".\" in front unless it has a drive, '\' at the end, each
    // "\..\" folded with the folder before it; empty when the path is empty, too long or
    // climbs above its start.
    static std::string NormalizeDirectory(const char* path);

    // Forgets every folder, list, archive (closed) and the prefix: the state before start-up.
    static void Reset();
};

// Opens and activates an archive: 0, or -1 with "Error opening MAS file %s".
int32_t ZelkOpenMASFile(const void* caller, zelkMASFile** archive, const char* path, int32_t list);
// Removes one activation: 0; -1 with "Invalid MAS file pointer" for null.
int32_t ZelkCloseMASFile(const void* caller, zelkMASFile* archive, int32_t list);

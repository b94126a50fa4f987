// The driver-duel records database: one entry per track's challenge (the lap time to beat,
// who set it, in which car, on what occasion), read from "Records.gdb" in the driver-duel
// folder, plain or enciphered. An entry begins after the line whose first word is its name
// and runs to a line ending in "}" or to the end of the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qorv
{

struct RecordsEntry
{
    std::string mName;
    std::string mTrack;
    float mTrackLength = 0.0f;
    std::string mDriver;
    // The challenge lap time, s; 0 when the file gives none.
    float mTime = 0.0f;
    std::string mCar;
    std::string mOccasion;
};

class RecordsDatabase
{
public:
    static constexpr const char* kFileName = "Records.gdb";

    // The entry of name read from the file (made empty first when it was not loaded yet, and
    // kept in the list). Null when the file does not open; the entry then stays, empty.
    RecordsEntry* Load(const char* name);
    // Among the entries loaded so far, the one named by name cut before its last "." (a dot
    // that begins the name is kept); null when none.
    RecordsEntry* Find(const char* name);
    // The entry of name among those loaded (Find), else read from the file (Load): the file
    // is read on the first look-up of a track only.
    RecordsEntry* FindOrLoad(const char* name);
    void Clear() { mRecords.clear(); }
    // The file read: "Records.gdb" in the configuration's driver-duel folder.
    static std::string FilePath();

private:
    RecordsEntry* FindExact(const std::string& name);

    std::vector<std::unique_ptr<RecordsEntry>> mRecords;
};

} // namespace qorv

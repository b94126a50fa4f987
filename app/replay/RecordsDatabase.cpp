/*
 * Looks up challenge records by name in a list held in memory, and scans the records file for one
 * entry when the list lacks it. The list owns each entry through its own pointer, so a returned
 * entry keeps its address while the list grows and is gone after Clear.
 */
#include "app/replay/RecordsDatabase.h"

#include "app/core/Config.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"

#include <cstring>
#include <string_view>

namespace qorv
{
namespace
{

// The line's first word: what follows leading blanks, up to a blank, a "{" or the line's end.
std::string_view FirstWord(const char* line)
{
    std::string_view text(line);
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    const size_t end = text.find_first_of(" \t\r\n{", begin);
    // "  Abc{" gives "Abc"; a line that starts with "{" gives an empty word.
    return text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

// A line whose last character (line ends aside) is "}".
bool ClosesEntry(const char* line)
{
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        --length;
    // A blank after the brace counts as the last character, so such a line does not close the
    // entry.
    return length > 0 && line[length - 1] == '}';
}

void ReadKeywords(FileLine& line, RecordsEntry& entry)
{
    line.ReadString("DRIVER", entry.mDriver);
    line.ReadString("TRACK", entry.mTrack);
    line.ReadFloats("TRACKLENGTH", &entry.mTrackLength);
    line.ReadFloats("TIME", &entry.mTime);
    line.ReadString("OCCATION", entry.mOccasion);
    line.ReadString("CAR", entry.mCar);
}

} // namespace

std::string RecordsDatabase::FilePath()
{
    return std::string(gConfig.GetFolder(CONFIG_DRIVERDUELDIR)) + kFileName;
}

RecordsEntry* RecordsDatabase::FindExact(const std::string& name)
{
    for (const auto& entry : mRecords)
    {
        if (entry->mName == name)
            return entry.get();
    }
    return nullptr;
}

RecordsEntry* RecordsDatabase::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::string key(name);
    const size_t dot = key.rfind('.');
    // "a.b.c" is looked up as "a.b", while ".abc" stays whole.
    if (dot != std::string::npos && dot > 0)
        key.resize(dot);
    return FindExact(key);
}

RecordsEntry* RecordsDatabase::FindOrLoad(const char* name)
{
    RecordsEntry* entry = Find(name);
    return entry != nullptr ? entry : Load(name);
}

RecordsEntry* RecordsDatabase::Load(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Loading a name again refills the entry already handed out, so no duplicate arises and
    // earlier pointers stay good.
    RecordsEntry* entry = FindExact(name);
    if (entry == nullptr)
    {
        mRecords.push_back(std::make_unique<RecordsEntry>());
        entry = mRecords.back().get();
        entry->mName = name;
    }
    BlowFishFile file;
    if (!file.ReadOpen(FilePath().c_str(), SFMODE_ASCII))
        return nullptr;
    FileLine line;
    line.mStrict = false;
    bool inside = false;
    while (line.ReadFrom(file))
    {
        // The naming line is used up by the match: keywords or a "}" on it are not looked at.
        if (!inside)
        {
            // The whole first word names the entry: a name inside another's does not.
            inside = FirstWord(line.mLine) == entry->mName;
            continue;
        }
        // Tested before the keywords, so a line ending in "}" adds no data even with a keyword in
        // front.
        if (ClosesEntry(line.mLine))
            break;
        if (line.ProcessStr() == FILELINE_DATA)
            ReadKeywords(line, *entry);
    }
    file.Close();
    // Not null even when no line named the entry; a new one then still has its defaults, such as a
    // time of 0.
    return entry;
}

} // namespace qorv

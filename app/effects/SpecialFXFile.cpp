// Reading the special-effects file into the terrain table. The file is read in two passes:
// the first counts the materials included for the track and collects the track variables,
// the second fills the materials. Reactions, lens flares and the windscreen and stone-chip
// settings of the file come with the effects that use them; their lines are passed over.
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/TrackVariable.h"
#include "app/player/SceneList.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DialogAssert.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{

namespace
{

enum FileSection
{
    SECTION_NONE,
    SECTION_TRACKVARS,
    SECTION_FEEDBACK,
    SECTION_LOOSE,
    SECTION_LENSFLARE,
    SECTION_RAINSCREEN,
    SECTION_DIRTSCREEN,
    SECTION_STONECHIPS,
};

// The tags, in the order they are tried on a line.
constexpr struct
{
    const char* tag;
    FileSection section;
} kSectionTags[] = {
    {"[TRACKVARS]", SECTION_TRACKVARS},   {"[FEEDBACK]", SECTION_FEEDBACK},
    {"[LOOSE]", SECTION_LOOSE},           {"[LENSFLARE]", SECTION_LENSFLARE},
    {"[RAINSCREEN]", SECTION_RAINSCREEN}, {"[DIRTSCREEN]", SECTION_DIRTSCREEN},
    {"[STONECHIPS]", SECTION_STONECHIPS},
};

FileSection SectionOf(const char* line)
{
    for (const auto& entry : kSectionTags)
        if (std::strstr(line, entry.tag) != nullptr)
            return entry.section;
    return SECTION_NONE;
}

// Calls visit(section, firstLineOfSection, line) for every content line inside a section. A
// section starts at a line holding its tag and runs to the first empty line or the end.
template <typename Visit> void ForEachSectionLine(BlowFishFile& file, Visit&& visit)
{
    FileLine line;
    line.mStrict = false;
    FileSection section = SECTION_NONE;
    bool first = false;
    while (file.ReadLine(line.mLine, static_cast<int32_t>(FileLine::kLineSize)) != nullptr)
    {
        const int32_t kind = line.ProcessStr();
        if (section == SECTION_NONE)
        {
            if (kind == FILELINE_DATA)
            {
                section = SectionOf(line.mLine);
                first = true;
            }
            continue;
        }
        if (kind == FILELINE_EMPTY)
        {
            section = SECTION_NONE;
            continue;
        }
        if (kind != FILELINE_DATA)
            continue;
        visit(section, first, line);
        first = false;
    }
}

// Whether the upper-case name value of keyword on the line contains the description.
bool ValueContains(FileLine& line, const char* keyword, const std::string& description)
{
    char value[FileLine::kLineSize];
    return line.ReadNamePair(keyword, value) && std::strstr(value, description.c_str()) != nullptr;
}

bool HasKeyword(FileLine& line, const char* keyword)
{
    return line.FindKeyword(keyword);
}

} // namespace

bool SpecialFX::LoadTerrains(const char* path, const char* description)
{
    mTerrain.clear();
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return false;
    std::string track = description != nullptr ? description : "";
    for (char& c : track)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // First pass: the track variables and which material blocks the track includes.
    TrackVariables variables;
    std::vector<bool> included;
    ForEachSectionLine(
        file,
        [&](FileSection section, bool first, FileLine& line)
        {
            if (section == SECTION_TRACKVARS)
            {
                const char* equals = std::strchr(line.mLine, '=');
                if (equals == nullptr || std::strlen(line.mLine) > TrackVariables::kMaxLine)
                    return;
                std::string name(line.mLine, static_cast<size_t>(equals - line.mLine));
                float value = static_cast<float>(std::atof(equals + 1));
                char override[33];
                if (gSceneList.GetSeasonRaceValue(override, sizeof(override), name.c_str(), description) == 0)
                    value = static_cast<float>(std::atof(override));
                variables.Add(std::move(name), value);
            }
            else if (section == SECTION_FEEDBACK)
            {
                if (first)
                    included.push_back(true);
                if ((HasKeyword(line, "INCLUDETRACKS") && !ValueContains(line, "INCLUDETRACKS", track)) ||
                    ValueContains(line, "EXCLUDETRACKS", track))
                    included.back() = false;
            }
        });
    int32_t count = 0;
    for (bool in : included)
        count += in ? 1 : 0;
    mTerrain.resize(static_cast<size_t>(count));

    // Second pass: the included blocks fill the materials in file order.
    file.Rewind();
    size_t block = 0;
    int32_t filled = 0;
    TerrainMaterial* material = nullptr;
    ForEachSectionLine(file,
                       [&](FileSection section, bool first, FileLine& line)
                       {
                           if (section != SECTION_FEEDBACK)
                               return;
                           if (first)
                           {
                               const bool in = block < included.size() && included[block];
                               ++block;
                               material =
                                   in && filled < count ? &mTerrain[static_cast<size_t>(filled++)] : nullptr;
                           }
                           // The block's REACTION lines make its reaction set with the reactions.
                           if (material != nullptr)
                               material->ParseLine(line, variables);
                       });
    file.Close();
    // clang-format off
    DIALOG_ASSERT((filled == count) && "Number of terrains didn't match on second pass");
    // clang-format on
    return true;
}

} // namespace qorv

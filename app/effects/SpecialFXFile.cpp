// Reading the special-effects file. The first pass collects the track variables, hands the
// lens-flare lines on, reads the settings sections and counts the materials the track
// includes and their reactions; the second, over the same open file, fills the materials
// and the reactions within those counts.
#include "app/core/Trace.h"
#include "app/core/Config.h"
#include "app/effects/LensFlare.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/ReactionType.h"
#include "app/effects/TrackVariable.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"

#include <cctype>
#include <cstdint>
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

// The tag may stand anywhere on the line. A line without a known tag gives SECTION_NONE, so the
// lines of an unknown section are each tried as a possible start and otherwise ignored.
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
    // Both passes walk the file through here, so they meet the same blocks in the same order. The
    // tag line itself is not visited, and a tag with no content line after it yields no first
    // line, so neither pass counts that block.
    FileLine line;
    line.mStrict = false;
    FileSection section = SECTION_NONE;
    bool first = false;
    while (line.ReadFrom(file))
    {
        const int32_t kind = line.ProcessStr();
        if (section == SECTION_NONE)
        {
            if (kind == FILELINE_DATA)
            {
                // Tags are looked for only outside a section. Without an empty line between them,
                // a second tag is passed to the visitor as content of the first section.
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
    // A plain substring test: a description ABC is also found in a value that only holds ABCD. A
    // line without the keyword gives false.
    return line.ReadNamePair(keyword, value) && std::strstr(value, description.c_str()) != nullptr;
}

bool HasKeyword(FileLine& line, const char* keyword)
{
    return line.FindKeyword(keyword);
}

// The one test both passes use for a reaction line, so the second never meets more than the
// first counted.
bool IsReactionLine(FileLine& line)
{
    return line.FindKeyword("REACTION");
}

// One [FEEDBACK] block as the first pass found it.
struct FeedbackBlock
{
    // A block that names no tracks belongs to every track. Once cleared, the flag stays cleared
    // for the rest of the block.
    bool included = true;
    // Counted even while the block is excluded, because the line that excludes it may come after
    // its reactions; the totals later take the included blocks only.
    size_t reactions = 0;
};

} // namespace

// Replaces everything loaded before, and does so before the file is opened: after a false return
// there are no materials or reactions left. Settings the first pass has already handed on stay as
// read. The reaction slots are empty after a load, so CreateReactionSystems and FillReactionSlots
// have to run afterwards.
bool SpecialFX::LoadFile(const char* path, const char* description)
{
    // Materials go first, as their reaction sets hold pointers into the array that
    // ReleaseReactions frees.
    mTerrain.clear();
    ReleaseReactions();
    BlowFishFile file;
    if (path == nullptr || !file.ReadOpen(path, SFMODE_ASCII))
        return false;
    // Whatever the file's values make fail is its fault, said as such.
    const DataFileScope reading(path);
    std::string track = description != nullptr ? description : "";
    for (char& c : track)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // First pass.
    TrackVariables variables;
    std::vector<FeedbackBlock> blocks;
    size_t looseReactions = 0;
    ForEachSectionLine(
        file,
        [&](FileSection section, bool first, FileLine& line)
        {
            switch (section)
            {
            case SECTION_TRACKVARS:
            {
                const char* equals = std::strchr(line.mLine, '=');
                // A line without an equals sign, or one that is too long, is passed over silently.
                if (equals == nullptr || std::strlen(line.mLine) > TrackVariables::kMaxLine)
                    return;
                std::string name(line.mLine, static_cast<size_t>(equals - line.mLine));
                float value = static_cast<float>(std::atof(equals + 1));
                char override[33];
                // A result of 0 means the season has its own value for this race, which then
                // replaces the one in the file.
                if (gSceneList.GetSeasonRaceValue(override, sizeof(override), name.c_str(), description) == 0)
                    value = static_cast<float>(std::atof(override));
                // All variables are known before the second pass parses a material, so a material
                // may come ahead of a variable in the file.
                variables.Add(std::move(name), value);
                break;
            }
            case SECTION_FEEDBACK:
                if (first)
                    blocks.emplace_back();
                // Each INCLUDETRACKS line has to contain the track, so with two of them one miss
                // is enough to drop the block. A single matching EXCLUDETRACKS line drops it too,
                // whatever the others say.
                if ((HasKeyword(line, "INCLUDETRACKS") && !ValueContains(line, "INCLUDETRACKS", track)) ||
                    ValueContains(line, "EXCLUDETRACKS", track))
                    blocks.back().included = false;
                if (IsReactionLine(line))
                    ++blocks.back().reactions;
                break;
            case SECTION_LOOSE:
                if (IsReactionLine(line))
                    ++looseReactions;
                break;
            case SECTION_LENSFLARE:
                gLensFlare.ReadElement(line);
                break;
            case SECTION_RAINSCREEN:
                gRainScreenSettings.Read(line);
                break;
            case SECTION_DIRTSCREEN:
                gDirtScreenSettings.Read(line);
                break;
            case SECTION_STONECHIPS:
                mStoneChips.Read(line);
                gWindowCrackSettings.Read(line);
                break;
            case SECTION_NONE:
                break;
            }
        });
    // The limit is on all blocks in the file, including those that are not for this track.
    if (blocks.size() > static_cast<size_t>(kMaxFeedbackBlocks))
    {
        TRACE_LINE(TRACE_ERROR, "\"%s\" holds %d [FEEDBACK] blocks: at most %d are read", path,
                   static_cast<int32_t>(blocks.size()), kMaxFeedbackBlocks);
        file.Close();
        return false;
    }
    int32_t count = 0;
    // An upper bound: ReadReaction merges equal reactions and drops those that fail to parse, so
    // part of the array may stay unused.
    size_t countReactions = looseReactions;
    for (const FeedbackBlock& block : blocks)
        if (block.included)
        {
            ++count;
            countReactions += block.reactions;
        }
    if (countReactions > static_cast<size_t>(INT32_MAX))
    {
        TRACE_LINE(TRACE_ERROR, "\"%s\" holds more reactions than can be kept", path);
        file.Close();
        return false;
    }
    // Both arrays get their final size here. The second pass keeps pointers to materials and
    // reactions, and growing either array later would leave those pointers dangling.
    mTerrain.resize(static_cast<size_t>(count));
    mReactions = std::make_unique<Reaction[]>(countReactions);
    mReactionCapacity = static_cast<int32_t>(countReactions);
    mParticleSearchPath =
        std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gConfig.GetFolder(CONFIG_VEHICLESDIR);

    // Second pass: the included blocks fill the materials in file order.
    file.Rewind();
    // Counts every block, excluded ones too, to stay in step with the first pass's list, while
    // filled counts only the materials handed out. With the second of three blocks excluded, the
    // third has index 2 but fills material 1.
    size_t block = 0;
    int32_t filled = 0;
    TerrainMaterial* material = nullptr;
    ForEachSectionLine(file,
                       [&](FileSection section, bool first, FileLine& line)
                       {
                           if (section == SECTION_LOOSE)
                           {
                               char searchPath[FileLine::kLineSize];
                               // The result is not needed: a loose reaction belongs to no material
                               // and is found by its type or index instead.
                               if (IsReactionLine(line))
                                   ReadReaction(line);
                               else if (line.ReadNamePair("SEARCHPATH", searchPath))
                                   mParticleSearchPath = searchPath;
                               return;
                           }
                           if (section != SECTION_FEEDBACK)
                               return;
                           if (first)
                           {
                               const bool in = block < blocks.size() && blocks[block].included;
                               ++block;
                               material =
                                   in && filled < count ? &mTerrain[static_cast<size_t>(filled++)] : nullptr;
                           }
                           // Skips all lines of an excluded block, reactions included, since the
                           // capacity does not allow for them.
                           if (material == nullptr)
                               return;
                           if (IsReactionLine(line))
                               if (Reaction* reaction = ReadReaction(line))
                                   if (!material->mReactionSet.AddReaction(reaction))
                                       line.SayFault("a terrain material has more than " +
                                                     std::to_string(ReactionSet::kMaxReactions) +
                                                     " reactions; this one is left out (\"mNumReactions < (8)\")");
                           material->ParseLine(line, variables);
                       });
    file.Close();
    // clang-format off
    DIALOG_ASSERT((filled == count) && "Number of terrains didn't match on second pass");
    // clang-format on
    for (int32_t i = 0; i < mNumReactions; ++i)
        mReactions[static_cast<size_t>(i)].mIndex = i;
    return true;
}

// Parses into the first unused element and claims it only if no earlier reaction is the same. Of
// three lines where the third repeats the first, two elements are taken and both users share the
// first. An element not claimed is parsed over by the next line. Returns null when the line does
// not parse or the array is full.
Reaction* SpecialFX::ReadReaction(FileLine& line)
{
    const int32_t countReactions = mReactionCapacity;
    DIALOG_ASSERT(mNumReactions < countReactions);
    // Repeats the asserted condition so that nothing is written past the array where the assertion
    // does not stop the run.
    if (mNumReactions >= countReactions)
        return nullptr;
    Reaction& fresh = mReactions[static_cast<size_t>(mNumReactions)];
    if (!fresh.Parse(line))
        return nullptr;
    for (int32_t i = 0; i < mNumReactions; ++i)
        if (mReactions[static_cast<size_t>(i)].IsSame(fresh))
            return &mReactions[static_cast<size_t>(i)];
    return &mReactions[static_cast<size_t>(mNumReactions++)];
}

// The particle systems are destroyed through the track scene, which has to happen while the array
// still holds their pointers. Without a scene the pointers are just dropped.
void SpecialFX::ReleaseReactions()
{
    zelkScene* scene = gVidMan.GetTrackScene();
    for (int32_t i = 0; i < mNumReactions; ++i)
    {
        Reaction& reaction = mReactions[static_cast<size_t>(i)];
        if (reaction.mParticleSystem != nullptr && scene != nullptr)
            scene->DestroyParticleSystem(reaction.mParticleSystem);
        reaction.mParticleSystem = nullptr;
    }
    // The slots point into the array freed below, so they are cleared with it.
    for (Reaction*& slot : mReactionSlot)
        slot = nullptr;
    mHasSparkReaction = false;
    mHasWallSkidTemplate = false;
    mReactions.reset();
    mReactionCapacity = 0;
    mNumReactions = 0;
}

// Takes the index that LoadFile stored in mIndex; an index out of range gives null. The pointer is
// good until the next ReleaseReactions.
Reaction* SpecialFX::GetReaction(int32_t index)
{
    return index >= 0 && index < mNumReactions ? &mReactions[static_cast<size_t>(index)] : nullptr;
}

// Creates the systems in the order of their types' passes and, within a pass, in file order:
// reactions with passes 3, 1 and 2 are created as second, third, first. A type with any other pass
// number gets no system here.
void SpecialFX::CreateReactionSystems()
{
    for (int32_t pass = 1; pass <= 3; ++pass)
        for (int32_t i = 0; i < mNumReactions; ++i)
        {
            Reaction& reaction = mReactions[static_cast<size_t>(i)];
            const ReactionTypeInfo& info = kReactionTypes[reaction.mType];
            if (info.pass == pass)
                reaction.CreateParticleSystem(info.scaled, info.secondList);
        }
}

void SpecialFX::FillReactionSlots()
{
    for (Reaction*& slot : mReactionSlot)
        slot = nullptr;
    // The loop does not stop at a match, so of several reactions with the same type the last one
    // gets the slot, whereas FindReaction returns the first.
    for (int32_t i = 0; i < mNumReactions; ++i)
        for (int32_t slot = 0; slot < RS_MAXIMUM; ++slot)
            if (mReactions[static_cast<size_t>(i)].mType == kReactionSlotTypes[slot])
                mReactionSlot[slot] = &mReactions[static_cast<size_t>(i)];
    mHasSparkReaction = mReactionSlot[RS_SPARK] != nullptr;
    const Reaction* wall = mReactionSlot[RS_WALLSKID];
    mHasWallSkidTemplate = wall != nullptr;
    // Copied out of the reaction, with zeros when there is none, so the size can be read without
    // following the slot.
    mWallSkidSize[0] = wall != nullptr ? wall->mScale.x : 0.0f;
    mWallSkidSize[1] = wall != nullptr ? wall->mScale.y : 0.0f;
    mWallSkidSize[2] = wall != nullptr ? wall->mScale.z : 0.0f;
}

} // namespace qorv

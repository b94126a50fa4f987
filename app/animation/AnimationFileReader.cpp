/*
 * Turns the text of a scene's objects file into objects held by gAnimMan. ReadFile finds and loads
 * the bytes, and ReadText walks their lines, handing one shared parser to ReadMotionSet or
 * ReadObject at the line that opens a block. Motion sets gather in mSets, and ReadObject looks its
 * set up there once its own block has been read, so a set has to stand above the objects that use
 * it. An object's block is collected first and built afterwards: instance, position, object, then
 * heading and facing.
 */
#include "app/animation/AnimationFileReader.h"

#include "app/animation/AnimationLoader.h"
#include "app/animation/AnimationObject.h"
#include "app/animation/AnimationTrace.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkTextParser.h"
#include "platform/DataPath.h"

#include <cmath>
#include <cstdlib>

namespace qorv
{
namespace
{

constexpr const char* kObjectsFolder = "GameData/Animations/Objects";
// The pit marshal's file, read even with character animations off.
constexpr const char* kPitMarshalFile = "PitMarshall.ani";
constexpr size_t kValueSize = 256;
// A FILES value packs a whole list of names into one item, so it gets more room than the other
// values.
constexpr size_t kFilesSize = 1024;

// The keyword's first item, or "" when the line lacks it.
std::string KeywordValue(zelkTextParser& parser, const char* keyword, size_t size = kValueSize)
{
    std::vector<char> value(size, '\0');
    // A keyword that is there with an empty item also comes back as "", so callers cannot tell it
    // from a missing one.
    if (parser.GetKeyword(keyword, size, value.data()) == 0)
        return {};
    return value.data();
}

// The value's first count items as finite numbers; false when the line lacks the keyword,
// holds fewer items or an item that is no finite number.
bool KeywordNumbers(zelkTextParser& parser, const char* keyword, int32_t count, float* out)
{
    // There are three slots, so count must not exceed 3. Items are written to out before they are
    // checked: after false, out may be partly overwritten.
    char items[3][kValueSize] = {};
    if (parser.GetKeyword(keyword, kValueSize, items[0], items[1], items[2]) < count)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        char* end = nullptr;
        out[i] = std::strtof(items[i], &end);
        // Trailing blanks are allowed, other leftovers are not: "12.5 " gives 12.5, while "12.5m"
        // stops at the m and fails. "nan" and "inf" get through strtof and are caught by isfinite.
        while (end != nullptr && *end == ' ')
            ++end;
        if (end == items[i] || end == nullptr || *end != '\0' || !std::isfinite(out[i]))
            return false;
    }
    return true;
}

bool IsDedicatedServer()
{
    return gNetComm.IsActive() && gNetComm.IsDedicated() && gNetComm.IsServer();
}

} // namespace

// The destructor removes the folder with the same two arguments; change both together.
AnimationFileReader::AnimationFileReader()
{
    zelkFileLocator::AddSearchPath(kObjectsFolder, 1);
}

AnimationFileReader::~AnimationFileReader()
{
    zelkFileLocator::RemoveSearchPath(kObjectsFolder, 1);
}

// True means that the text was loaded and walked; an object that was refused or failed on the way
// is not reported.
bool AnimationFileReader::ReadFile(const char* path)
{
    if (path == nullptr)
        return false;
    if (gPlrFile.GRAPHIC_disable_all_character_anims.Get() != 0 &&
        !platform::EqualsNoCase(path, kPitMarshalFile))
    {
        ANIMATION_TRACE(TRACE_PROGRESS, "Animations disabled");
        return false;
    }
    zelkFileBuffer* buffer = ZelkLoadFile(this, path);
    if (buffer == nullptr)
    {
        ANIMATION_TRACE(TRACE_PROGRESS, "Could not open %s", path);
        return false;
    }
    zelkFileLocator::AddSearchPath(kObjectsFolder, 1);
    ReadText(reinterpret_cast<const char*>(buffer->data), buffer->size);
    zelkFileLocator::RemoveSearchPath(kObjectsFolder, 1);
    // What ReadText keeps is strings of its own and its parser is gone, so the buffer can be given
    // back, with the same owner it was loaded for.
    ZelkFreeFile(this, buffer);
    return true;
}

void AnimationFileReader::ReadText(const char* bytes, int32_t size)
{
    mSets.clear();
    zelkTextParser parser;
    parser.SetData(bytes, size);
    while (parser.ReadLine() != ZELK_LINE_END)
    {
        if (parser.GetState() == ZELK_LINE_EMPTY)
            continue;
        // At this level MOTIONS opens a set; inside an object's block the same keyword names the
        // set to use.
        if (const std::string set = KeywordValue(parser, "MOTIONS"); !set.empty())
            ReadMotionSet(parser, set.c_str());
        else if (const std::string type = KeywordValue(parser, "OBJECT"); !type.empty())
            ReadObject(parser, type.c_str());
    }
}

// Empty names are dropped: "a.fxm||b.fxm|" gives "a.fxm" and "b.fxm", and "" gives an empty list.
// The text must not be null.
std::vector<std::string> AnimationFileReader::SplitFiles(const char* text)
{
    std::vector<std::string> names;
    std::string name;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c != '|')
        {
            name += *c;
            continue;
        }
        if (!name.empty())
            names.push_back(name);
        name.clear();
    }
    if (!name.empty())
        names.push_back(name);
    return names;
}

void AnimationFileReader::ReadMotionSet(zelkTextParser& parser, const char* name)
{
    while (parser.ReadLine() != ZELK_LINE_END && parser.GetState() != ZELK_LINE_BLOCK_END)
    {
        const std::string files = KeywordValue(parser, "FILES", kFilesSize);
        // Each FILES line adds an entry of its own under the same name and a lookup stops at the
        // first, so a set's files belong on one line.
        if (!files.empty())
            mSets.push_back({name, SplitFiles(files.c_str())});
    }
}

bool AnimationFileReader::ReadObject(zelkTextParser& parser, const char* type)
{
    if (platform::EqualsNoCase(type, "SPECTATOR") &&
        (gPlrFile.GRAPHIC_track_animations.Get() == 0 || gPlrFile.GRAPHIC_track_detail.Get() == 0 ||
         IsDedicatedServer()))
        return false;
    std::string actorFile;
    std::string meshFile;
    std::string motions;
    std::string autoRotate;
    float position[3] = {};
    float heading = 0.0f;
    bool hasPosition = false;
    bool hasHeading = false;
    bool onGround = false;
    while (parser.ReadLine() != ZELK_LINE_END && parser.GetState() != ZELK_LINE_BLOCK_END)
    {
        if (parser.GetState() == ZELK_LINE_EMPTY)
            continue;
        // These are separate tests, not an else chain, so one line may carry several keywords;
        // when a keyword comes again, the later value wins.
        if (std::string value = KeywordValue(parser, "ACTORFILE"); !value.empty())
            actorFile = value;
        if (std::string value = KeywordValue(parser, "MESHFILE"); !value.empty())
            meshFile = value;
        if (std::string value = KeywordValue(parser, "MOTIONS"); !value.empty())
            motions = value;
        if (!KeywordValue(parser, "POS").empty())
        {
            // A position of fewer than three numbers, or of one that is no number, is left out.
            float read[3];
            // Read into a scratch array, so a bad POS line cannot spoil a position taken from an
            // earlier one.
            if (KeywordNumbers(parser, "POS", 3, read))
            {
                position[0] = read[0];
                position[1] = read[1];
                position[2] = read[2];
                hasPosition = true;
            }
            else
            {
                ANIMATION_TRACE(TRACE_PROGRESS, "animation: %s: POS needs three numbers", type);
            }
        }
        if (!KeywordValue(parser, "ROT").empty())
        {
            if (KeywordNumbers(parser, "ROT", 1, &heading))
                hasHeading = true;
            else
                ANIMATION_TRACE(TRACE_PROGRESS, "animation: %s: ROT needs a number", type);
        }
        if (std::string value = KeywordValue(parser, "ONGROUND"); !value.empty())
            onGround = value == "TRUE";
        if (std::string value = KeywordValue(parser, "AUTOROTATE"); !value.empty())
            autoRotate = value;
    }
    // A block without both files makes nothing, yet does not count as a failure.
    if (actorFile.empty() || meshFile.empty())
        return true;
    // Stays null when the block names no set or an unknown one; the match is case-sensitive. It
    // points into mSets, so it holds only until the next ReadText or the reader's end.
    const std::vector<std::string>* names = nullptr;
    for (const MotionSet& set : mSets)
    {
        if (set.mName == motions)
        {
            names = &set.mFiles;
            break;
        }
    }
    zelkInstance* instance = gAnimMan.CreateObjectInstance(type, meshFile.c_str());
    if (instance == nullptr)
        return false;
    // Placed before CreateObject, so the object's Load is handed an instance that already stands
    // where the block puts it.
    if (hasPosition)
    {
        // The object's own orientation is kept.
        float at[3];
        float angles[3];
        instance->GetPositionAndOrientation(&at[0], &at[1], &at[2], &angles[0], &angles[1], &angles[2]);
        instance->SetPositionAndOrientation(position[0], position[1], position[2], angles[0], angles[1],
                                            angles[2]);
    }
    AnimationObject* object = gAnimMan.CreateObject(actorFile.c_str(), instance, type, names);
    if (object == nullptr)
    {
        // An object that does not load leaves no figure without an actor in the scene.
        gAnimMan.DestroyObjectInstance(instance);
        return false;
    }
    // Whichever of POS and ROT is missing is filled in from the object: ROT 90 alone turns it to
    // 90 where it stands. With neither, ONGROUND has no effect.
    if (hasPosition || hasHeading)
    {
        const Vector3 at =
            hasPosition ? Vector3{position[0], position[1], position[2]} : object->GetPosition();
        const float turn = hasHeading ? heading : object->GetHeading();
        if (onGround)
            object->PlaceOnGround(at, turn);
        else
            object->SetPosition(at, turn);
    }
    if (autoRotate == "ALONG")
        object->FaceAlongTrack();
    else if (autoRotate == "TOWARDS")
        object->FaceTowardsTrack();
    return true;
}

} // namespace qorv

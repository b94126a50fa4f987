#include "app/animation/AnimationFileReader.h"

#include "app/animation/AnimationLoader.h"
#include "app/animation/CharacterObject.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkLoadFile.h"
#include "engine/graphics/zelkTextParser.h"
#include "platform/DataPath.h"

namespace qorv
{
namespace
{

constexpr const char* kObjectsFolder = "GameData/Animations/Objects";
// The pit marshal's file, read even with character animations off.
constexpr const char* kPitMarshalFile = "PitMarshall.ani";
constexpr size_t kValueSize = 256;
constexpr size_t kFilesSize = 1024;

// The keyword's first item, or "" when the line lacks it.
std::string KeywordValue(zelkTextParser& parser, const char* keyword, size_t size = kValueSize)
{
    std::vector<char> value(size, '\0');
    if (parser.GetKeyword(keyword, size, value.data()) == 0)
        return {};
    return value.data();
}

} // namespace

bool AnimationFileReader::ReadFile(const char* path)
{
    if (path == nullptr)
        return false;
    if (gPlrFile.GRAPHIC_disable_all_character_anims.Get() != 0 && !platform::EqualsNoCase(path, kPitMarshalFile))
    {
        TRACE_LINE(TRACE_ERROR, "Animations disabled");
        return false;
    }
    zelkFileBuffer* buffer = ZelkLoadFile(this, path);
    if (buffer == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "Could not open %s", path);
        return false;
    }
    zelkFileLocator::AddSearchPath(kObjectsFolder, 1);
    ReadText(reinterpret_cast<const char*>(buffer->data), buffer->size);
    zelkFileLocator::RemoveSearchPath(kObjectsFolder, 1);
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
        const std::string set = KeywordValue(parser, "MOTIONS");
        if (!set.empty())
            ReadMotionSet(parser, set.c_str());
        else if (const std::string type = KeywordValue(parser, "OBJECT"); !type.empty())
            ReadObject(parser, type.c_str());
    }
}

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
        if (!files.empty())
            mSets.push_back({name, SplitFiles(files.c_str())});
    }
}

bool AnimationFileReader::ReadObject(zelkTextParser& parser, const char* type)
{
    if (platform::EqualsNoCase(type, "SPECTATOR") &&
        (gPlrFile.GRAPHIC_track_animations.Get() == 0 || gPlrFile.GRAPHIC_track_detail.Get() == 0 ||
         (gNetComm.IsActive() && gNetComm.IsDedicated() && gNetComm.IsServer())))
        return false;
    ObjectDescription description;
    description.mType = type;
    std::string motions;
    float position[3] = {};
    float heading = 0.0f;
    bool hasPosition = false;
    bool hasHeading = false;
    bool onGround = false;
    while (parser.ReadLine() != ZELK_LINE_END && parser.GetState() != ZELK_LINE_BLOCK_END)
    {
        if (parser.GetState() == ZELK_LINE_EMPTY)
            continue;
        if (std::string value = KeywordValue(parser, "ACTORFILE"); !value.empty())
            description.mSkeleton = value;
        if (std::string value = KeywordValue(parser, "MESHFILE"); !value.empty())
            description.mMesh = value;
        if (std::string value = KeywordValue(parser, "MOTIONS"); !value.empty())
            motions = value;
        if (parser.GetFloats("POS", &position[0], &position[1], &position[2]) != 0)
            hasPosition = true;
        if (parser.GetFloats("ROT", &heading) != 0)
            hasHeading = true;
        if (std::string value = KeywordValue(parser, "ONGROUND"); !value.empty())
            onGround = value == "TRUE";
    }
    if (description.mSkeleton.empty() || description.mMesh.empty())
        return true;
    for (const MotionSet& set : mSets)
        if (set.mName == motions)
        {
            description.mMotions = set.mFiles;
            break;
        }
    CharacterObject* object = gAnimationLoader.CreateObject(description);
    if (object == nullptr)
        return false;
    if (hasPosition || hasHeading)
    {
        const Vector3 at = hasPosition ? Vector3{position[0], position[1], position[2]} : object->mPosition;
        object->SetPosition(at, hasHeading ? heading : object->mHeading);
        if (onGround)
            object->StickToGround();
    }
    // "AUTOROTATE" (turning along or towards the track by the AI path's nearest point) is not
    // read yet: the objects stand as placed.
    return true;
}

} // namespace qorv

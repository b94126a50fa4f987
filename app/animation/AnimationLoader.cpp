#include "app/animation/AnimationLoader.h"

#include "app/animation/AnimationBuilder.h"
#include "app/animation/AnimationFileReader.h"
#include "app/animation/CharacterObject.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/effects/Spectator.h"
#include "app/race/PitMarshal.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/FileUtil.h"
#include "framework/GameGlobal.h"

#include <cctype>
#include <cstdint>

namespace qorv
{

AnimationLoader gAnimationLoader;
GAME_GLOBAL(gAnimationLoader);

namespace
{

// One loaded object with its mesh instance: in the track scene, or its own without one.
struct AnimationObjectEntry
{
    std::string key;
    std::unique_ptr<CharacterObject> object;
    zelkInstance* instance = nullptr;
    std::unique_ptr<zelkInstance> detached;
};

struct AnimationRegistry
{
    std::map<std::string, AnimationLoader::SkeletonMaker> skeletons;
    std::map<std::string, SkeletalMotion> motions;
    std::map<std::string, ObjectDescription> descriptions;
    std::vector<AnimationObjectEntry> objects;
};

AnimationRegistry gAnimationRegistry;
GAME_GLOBAL(gAnimationRegistry);

AnimationRegistry& Registry()
{
    return gAnimationRegistry;
}

std::string AnimationFileKey(const char* name)
{
    std::string key = name != nullptr ? name : "";
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// The object of a description's kind on its instance; null for an unknown kind or a failed
// load.
std::unique_ptr<CharacterObject> MakeAnimationObject(const ObjectDescription& description, zelkInstance* instance)
{
    const std::string type = AnimationFileKey(description.mType.c_str());
    if (type == "SPECTATOR")
    {
        auto spectator = std::make_unique<Spectator>();
        if (spectator->Load(description.mSkeleton.c_str(), instance, description.mMotions))
            return spectator;
    }
    if (type == "PITMARSHAL")
    {
        const char* motions[3] = {"", "", ""};
        for (size_t i = 0; i < 3 && i < description.mMotions.size(); ++i)
            motions[i] = description.mMotions[i].c_str();
        auto marshal = std::make_unique<PitMarshal>();
        if (marshal->Load(description.mSkeleton.c_str(), instance, motions))
            return marshal;
    }
    return nullptr;
}

// The folders an actor or motion file is looked for in, in order.
constexpr const char* kAnimationFolders[] = {"", "GameData/Animations/", "GameData/Animations/Objects/",
                                             "GameData/Animations/Driver/", "GameData/Animations/Pit/"};

// The bytes of the first file of that name in the animation folders; false when none opens.
bool ReadAnimationFile(const char* fileName, std::vector<uint8_t>& bytes)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return false;
    for (const char* folder : kAnimationFolders)
    {
        // Regular files only: a name that is a folder ("." or "Pit") is not an animation.
        if (ReadWholeFile((std::string(folder) + fileName).c_str(), bytes))
            return true;
    }
    return false;
}

} // namespace

void AnimationLoader::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Init()");
}

void AnimationLoader::Restart()
{
    // The flow also restarts the animations while a session runs, when nothing may trace.
    if (gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Restart()");
    for (AnimationObjectEntry& entry : Registry().objects)
        entry.object->Restart();
}

void AnimationLoader::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Post()");
    std::vector<AnimationObjectEntry>& objects = Registry().objects;
    while (!objects.empty())
    {
        AnimationObjectEntry& entry = objects.back();
        entry.object.reset();
        // An instance in the track scene goes with its entry there.
        if (entry.instance != nullptr && entry.detached == nullptr)
            ZelkDestroyInstance(entry.instance);
        objects.pop_back();
    }
}

void AnimationLoader::Update(float frameTime, bool)
{
    for (AnimationObjectEntry& entry : Registry().objects)
        entry.object->Update(frameTime);
}

void AnimationLoader::RegisterObject(const char* fileName, const ObjectDescription& description)
{
    Registry().descriptions[AnimationFileKey(fileName)] = description;
}

CharacterObject* AnimationLoader::LoadObject(const char* fileName)
{
    const std::string key = AnimationFileKey(fileName);
    for (const AnimationObjectEntry& entry : Registry().objects)
    {
        if (entry.key == key)
            return entry.object.get();
    }
    const auto found = Registry().descriptions.find(key);
    if (found == Registry().descriptions.end())
    {
        TRACE_LINE(TRACE_ERROR, "animation: Failed to load %s", fileName != nullptr ? fileName : "");
        return nullptr;
    }
    CharacterObject* object = CreateObject(found->second);
    if (object != nullptr)
        Registry().objects.back().key = key;
    return object;
}

CharacterObject* AnimationLoader::CreateObject(const ObjectDescription& description)
{
    AnimationObjectEntry entry;
    if (zelkScene* scene = gVidMan.GetTrackScene(); scene != nullptr)
    {
        scene->CreateInstance(&entry.instance, description.mType.c_str(), 0x10);
        if (entry.instance->LoadMesh(description.mMesh.c_str()) != 0)
        {
            ZelkDestroyInstance(entry.instance);
            entry.instance = nullptr;
        }
        else
        {
            scene->UploadInstanceMeshes(entry.instance);
        }
    }
    else
    {
        entry.detached = std::make_unique<zelkInstance>();
        if (entry.detached->SetNameAndLoadMesh(description.mType.c_str(), description.mMesh.c_str(), 0x10) == 0)
            entry.instance = entry.detached.get();
    }
    if (entry.instance != nullptr)
        entry.object = MakeAnimationObject(description, entry.instance);
    if (entry.object == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "animation: Failed to load %s", description.mSkeleton.c_str());
        if (entry.instance != nullptr && entry.detached == nullptr)
            ZelkDestroyInstance(entry.instance);
        return nullptr;
    }
    Registry().objects.push_back(std::move(entry));
    return Registry().objects.back().object.get();
}

void AnimationLoader::LoadSceneObjects()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == 7 || mode == 8 || mode == 9)
        return;
    if (const SceneEntry* scene = gSceneList.GetCurrentEntry(); scene != nullptr)
    {
        std::string folder = scene->mPath;
        const size_t cut = folder.find_last_of("\\/");
        folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
        const std::string file = std::string(scene->mDescription) + ".ani";
        const bool added = !folder.empty() && zelkFileLocator::AddSearchPath(folder.c_str(), 1) == 0;
        AnimationFileReader().ReadFile(file.c_str());
        if (added)
            zelkFileLocator::RemoveSearchPath(folder.c_str(), 1);
    }
    Update(0.0f, false);
}

int32_t AnimationLoader::NumObjects()
{
    return static_cast<int32_t>(Registry().objects.size());
}

CharacterObject* AnimationLoader::GetObject(int32_t index)
{
    std::vector<AnimationObjectEntry>& objects = Registry().objects;
    return index >= 0 && index < static_cast<int32_t>(objects.size()) ? objects[static_cast<size_t>(index)].object.get()
                                                                        : nullptr;
}

void AnimationLoader::RegisterSkeleton(const char* fileName, SkeletonMaker maker)
{
    Registry().skeletons[AnimationFileKey(fileName)] = std::move(maker);
}

void AnimationLoader::RegisterMotion(const char* fileName, const SkeletalMotion& motion)
{
    Registry().motions[AnimationFileKey(fileName)] = motion;
}

AnimationActor* AnimationLoader::LoadActor(const char* fileName, int32_t)
{
    const auto found = Registry().skeletons.find(AnimationFileKey(fileName));
    if (found != Registry().skeletons.end())
        return found->second().release();
    std::vector<uint8_t> bytes;
    if (!ReadAnimationFile(fileName, bytes))
        return nullptr;
    return ReadAnimationActor(bytes.data(), bytes.size(), fileName).release();
}

SkeletalMotion* AnimationLoader::LoadMotion(const char* fileName)
{
    const auto found = Registry().motions.find(AnimationFileKey(fileName));
    if (found != Registry().motions.end())
        return new SkeletalMotion(found->second);
    std::vector<uint8_t> bytes;
    if (!ReadAnimationFile(fileName, bytes))
        return nullptr;
    return ReadAnimationMotion(bytes.data(), bytes.size(), fileName).release();
}

} // namespace qorv

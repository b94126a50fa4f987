/*
 * Holds the run's animation data in layers: parsed files shared through mActorFiles and
 * mMotionFiles, the actors and motions made from them for each caller, and the objects with the
 * mesh instances they stand on. A load asks the code-made registry first, then the shared files,
 * then the folders. LoadObject and LoadSceneObjects may run an AnimationFileReader, which calls
 * back into CreateObjectInstance and CreateObject, so mObjects grows while they wait. Callers get
 * plain pointers that the manager owns; they end with the matching unload or destroy call, or with
 * Clear. Teardown runs from objects to instances to actors and motions, because objects use the
 * rest.
 */
#include "app/animation/AnimationLoader.h"

#include "app/animation/AnimationBuilder.h"
#include "app/animation/AnimationFileReader.h"
#include "app/animation/AnimationObject.h"
#include "app/animation/AnimationTrace.h"
#include "app/animation/FlagMarshal.h"
#include "app/effects/Spectator.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/race/PitMarshal.h"
#include "app/render/VidMan.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/FileUtil.h"
#include "framework/DataReport.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cctype>

namespace qorv
{

AnimationLoader gAnimMan;
GAME_GLOBAL(gAnimMan);

namespace
{

// The folders an actor or motion file is looked for in, in order.
constexpr const char* kAnimationFolders[] = {"", "GameData/Animations/", "GameData/Animations/Objects/",
                                             "GameData/Animations/Driver/", "GameData/Animations/Pit/"};

// Gives the form of a name used as key in the maps: "Crew_a.lma" becomes "CREW_A.LMA", and null
// becomes "". Slashes are left as they are, so two spellings of a path are two keys. The cast to
// unsigned char is needed because toupper is undefined for negative values.
std::string AnimationFileKey(const char* name)
{
    std::string key = name != nullptr ? name : "";
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// The object of a type text; null for a type no class is made for.
std::unique_ptr<AnimationObject> CreateAnimationObject(const char* type)
{
    if (type == nullptr || type[0] == '\0')
        return std::make_unique<AnimationObject>();
    if (platform::EqualsNoCase(type, "SPECTATOR"))
        return std::make_unique<Spectator>();
    if (platform::EqualsNoCase(type, "FLAGMARSHAL"))
        return std::make_unique<FlagMarshal>();
    if (platform::EqualsNoCase(type, "PITMARSHAL"))
        return std::make_unique<PitMarshal>();
    return nullptr;
}

// What the session has read of the name already, else what read makes of the first file of
// that name in the animation folders that it accepts (kept for the session); null for none.
template <class Data, class Read>
std::shared_ptr<const Data> SessionFile(std::map<std::string, std::shared_ptr<const Data>>& files,
                                        const char* fileName, Read read)
{
    const std::string key = AnimationFileKey(fileName);
    if (const auto found = files.find(key); found != files.end())
        return found->second;
    if (fileName == nullptr || fileName[0] == '\0')
        return nullptr;
    std::vector<uint8_t> bytes;
    for (const char* folder : kAnimationFolders)
    {
        // Regular files only: a name that is a folder ("." or "Pit") is not an animation.
        const std::string path = std::string(folder) + fileName;
        // The name is tried as given, not as its key: "crew.lma" is looked for first by itself,
        // then as "GameData/Animations/crew.lma", and so on. A file that read refuses is reported,
        // and the search goes on in the next folder.
        if (!ReadWholeFile(path.c_str(), bytes))
            continue;
        if (std::shared_ptr<const Data> data = read(bytes))
        {
            files[key] = data;
            return data;
        }
        SayDataErrorOnce("The animation file \"" + platform::ResolveDataPath(path) +
                         "\" cannot be read: what it animates is left out");
    }
    // A miss is not remembered, so the next load of the name searches the folders again.
    return nullptr;
}

} // namespace

AnimationLoader::~AnimationLoader()
{
    // At the end of the run the scene may have gone before the manager: its instances are its own.
    mSceneInstances.clear();
    // With mSceneInstances emptied, Release hands nothing to ZelkDestroyInstance, while the
    // objects, the manager's own instances, the actors and the motions still go in the usual
    // order.
    Release();
}

void AnimationLoader::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Init()");
}

void AnimationLoader::Restart()
{
    // The flow also restarts the animations while a session runs, when nothing may trace.
    ANIMATION_TRACE(TRACE_PROGRESS, "Entered AnimationLoader::Restart()");
    for (const ObjectEntry& entry : mObjects)
        entry.object->Reset();
    Update(0.0, false);
}

void AnimationLoader::Clear()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered AnimationLoader::Clear()");
    Release();
}

// The registered skeletons, motions and descriptions stay, so the names can be loaded again
// afterwards. Pointers handed out earlier are dead after this.
void AnimationLoader::Release()
{
    // An object's destructor may release its own actor and motions through the manager.
    while (!mObjects.empty())
    {
        // Taken off the list before it is destroyed, so a call back into the manager from its
        // destructor does not meet a half-destroyed entry.
        std::unique_ptr<AnimationObject> object = std::move(mObjects.back().object);
        mObjects.pop_back();
        object.reset();
    }
    // The instances wait until no object stands on them. The scene's are raw pointers and need an
    // explicit destroy; the manager's own go with their unique_ptr.
    for (zelkInstance* instance : mSceneInstances)
        ZelkDestroyInstance(instance);
    mSceneInstances.clear();
    mOwnInstances.clear();
    mActors.clear();
    mMotions.clear();
    mActorFiles.clear();
    mMotionFiles.clear();
}

void AnimationLoader::Update(double frameTime, bool force)
{
    if (gNetComm.IsDedicated())
        return;
    // Objects go first, so a change an object makes to an actor is seen by that actor's update in
    // the same call. An object's Update must not add or remove objects, nor an actor's Update load
    // or unload actors, since that would invalidate the loop running over the list.
    for (const ObjectEntry& entry : mObjects)
        entry.object->Update(static_cast<float>(frameTime));
    for (const std::unique_ptr<AnimationActor>& actor : mActors)
        actor->Update(frameTime, force);
}

// What is shared is the parsed, constant data; LoadActor builds a separate actor from it on each
// call.
std::shared_ptr<const ActorFileData> AnimationLoader::ActorFile(const char* fileName)
{
    return SessionFile(mActorFiles, fileName,
                       [fileName](const std::vector<uint8_t>& bytes)
                       { return ReadActorFile(bytes.data(), bytes.size(), fileName); });
}

std::shared_ptr<const SkeletalMotion> AnimationLoader::MotionFile(const char* fileName)
{
    return SessionFile(mMotionFiles, fileName,
                       [fileName](const std::vector<uint8_t>& bytes) -> std::shared_ptr<const SkeletalMotion>
                       { return ReadAnimationMotion(bytes.data(), bytes.size(), fileName); });
}

AnimationActor* AnimationLoader::LoadActor(const char* fileName, bool recentre)
{
    std::unique_ptr<AnimationActor> actor;
    // A registered maker settles the matter: if it returns null, the load fails without trying a
    // file.
    if (const auto made = mSkeletonMakers.find(AnimationFileKey(fileName)); made != mSkeletonMakers.end())
        actor = made->second();
    else if (const std::shared_ptr<const ActorFileData> data = ActorFile(fileName))
        actor = BuildAnimationActor(*data);
    if (actor == nullptr)
        return nullptr;
    if (recentre)
        actor->SetRecentre(true);
    // The list may reallocate as it grows, but the actor itself stays put on the heap, so the
    // returned pointer holds until UnloadActor or Clear.
    mActors.push_back(std::move(actor));
    return mActors.back().get();
}

SkeletalMotion* AnimationLoader::LoadMotion(const char* fileName)
{
    std::unique_ptr<SkeletalMotion> motion;
    // Registered or read from a file, the motion is copied, so a caller that changes its keys
    // leaves the source and other callers' motions as they were.
    if (const auto registered = mRegisteredMotions.find(AnimationFileKey(fileName));
        registered != mRegisteredMotions.end())
        motion = std::make_unique<SkeletalMotion>(registered->second);
    else if (const std::shared_ptr<const SkeletalMotion> read = MotionFile(fileName))
        motion = std::make_unique<SkeletalMotion>(*read);
    if (motion == nullptr)
        return nullptr;
    mMotions.push_back(std::move(motion));
    return mMotions.back().get();
}

void AnimationLoader::UnloadActor(AnimationActor*& actor)
{
    // Only what the manager holds is deleted: a pointer it no longer holds is left alone.
    std::erase_if(mActors, [actor](const auto& held) { return held.get() == actor; });
    actor = nullptr;
}

void AnimationLoader::UnloadMotion(SkeletalMotion*& motion)
{
    std::erase_if(mMotions, [motion](const auto& held) { return held.get() == motion; });
    motion = nullptr;
}

AnimationObject* AnimationLoader::CreateObject(const char* actorFile, zelkInstance* instance,
                                               const char* type, const std::vector<std::string>* motions)
{
    std::unique_ptr<AnimationObject> object = CreateAnimationObject(type);
    // Loading comes before listing, so a failure leaves mObjects unchanged. The instance is then
    // still the caller's to take out, as ReadObject and LoadObject do with DestroyObjectInstance.
    if (object == nullptr || !object->Load(actorFile, instance, motions))
        return nullptr;
    mObjects.push_back({std::move(object), ""});
    return mObjects.back().object.get();
}

zelkInstance* AnimationLoader::CreateObjectInstance(const char* type, const char* meshFile)
{
    zelkInstance* instance = nullptr;
    // The scene decides who holds the instance, and a mesh that fails in the scene is not tried
    // again as one of the manager's own. Both paths report success as 0 and meet at the error
    // trace below.
    if (zelkScene* scene = gVidMan.GetTrackScene(); scene != nullptr)
    {
        if (scene->CreateInstanceFromMesh(&instance, type, meshFile, 0x10) == 0 && instance != nullptr)
        {
            // The new instance's vertex and index data for the device.
            scene->UploadInstanceMeshes(instance);
            mSceneInstances.push_back(instance);
            return instance;
        }
    }
    else
    {
        auto own = std::make_unique<zelkInstance>();
        if (own->SetNameAndLoadMesh(type, meshFile, 0x10) == 0)
        {
            mOwnInstances.push_back(std::move(own));
            return mOwnInstances.back().get();
        }
    }
    char text[1100] = {};
    ZelkGetLastError(nullptr, nullptr, text);
    ANIMATION_TRACE(TRACE_PROGRESS, "%s", text);
    return nullptr;
}

// The object standing on the instance must be gone first. An instance in neither list is ignored.
void AnimationLoader::DestroyObjectInstance(zelkInstance* instance)
{
    if (const auto made = std::find(mSceneInstances.begin(), mSceneInstances.end(), instance);
        made != mSceneInstances.end())
    {
        // Off the list before it is destroyed, or Release would destroy it a second time.
        mSceneInstances.erase(made);
        ZelkDestroyInstance(instance);
        return;
    }
    std::erase_if(mOwnInstances, [instance](const auto& own) { return own.get() == instance; });
}

AnimationObject* AnimationLoader::LoadObject(const char* fileName)
{
    const std::string key = AnimationFileKey(fileName);
    for (const ObjectEntry& entry : mObjects)
    {
        if (entry.key == key)
            return entry.object.get();
    }
    // New objects are appended, so this is the index of the first one made below. With 4 objects
    // before and a file that makes 3, object 4 gets the key and is returned, while 5 and 6 stay
    // listed with an empty key.
    const size_t before = mObjects.size();
    // A registered description that fails to load does not fall back to a file of that name.
    if (const auto found = mDescriptions.find(key); found != mDescriptions.end())
    {
        const ObjectDescription& description = found->second;
        zelkInstance* instance = CreateObjectInstance(description.mType.c_str(), description.mMesh.c_str());
        if (instance != nullptr && CreateObject(description.mSkeleton.c_str(), instance,
                                                description.mType.c_str(), &description.mMotions) == nullptr)
        {
            ANIMATION_TRACE(TRACE_ERROR, "animation: Failed to load %s", description.mSkeleton.c_str());
            DestroyObjectInstance(instance);
        }
    }
    else
    {
        AnimationFileReader().ReadFile(fileName);
    }
    if (mObjects.size() == before)
        return nullptr;
    mObjects[before].key = key;
    return mObjects[before].object.get();
}

void AnimationLoader::LoadSceneObjects()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == 7 || mode == 8 || mode == 9)
        return;
    if (const SceneEntry* scene = gSceneList.GetCurrentEntry(); scene != nullptr)
    {
        std::string folder = scene->mPath;
        // Either slash ends the folder: "GameData\Oval\oval.trk" gives "GameData\Oval". A path
        // without one gives "", and no folder is added to the search.
        const size_t cut = folder.find_last_of("\\/");
        folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
        const std::string file = std::string(scene->mDescription) + ".ani";
        AnimationFileReader reader;
        // Remembered so that the folder is taken off the search list only if this call put it
        // there.
        const bool added = !folder.empty() && zelkFileLocator::AddSearchPath(folder.c_str(), 1) == 0;
        reader.ReadFile(file.c_str());
        if (added)
            zelkFileLocator::RemoveSearchPath(folder.c_str(), 1);
    }
    // Runs even when no file was found, so actors loaded earlier are updated too.
    Update(0.0, false);
}

AnimationObject* AnimationLoader::GetObject(int32_t index) const
{
    return index >= 0 && index < NumObjects() ? mObjects[static_cast<size_t>(index)].object.get() : nullptr;
}

// Registering a name again replaces its maker; actors already made are not touched.
void AnimationLoader::RegisterSkeleton(const char* fileName, SkeletonMaker maker)
{
    gAnimMan.mSkeletonMakers[AnimationFileKey(fileName)] = std::move(maker);
}

void AnimationLoader::RegisterMotion(const char* fileName, const SkeletalMotion& motion)
{
    gAnimMan.mRegisteredMotions[AnimationFileKey(fileName)] = motion;
}

// LoadObject looks through the live objects first, so a description registered after its name was
// loaded takes effect only once that object has been cleared.
void AnimationLoader::RegisterObject(const char* fileName, const ObjectDescription& description)
{
    gAnimMan.mDescriptions[AnimationFileKey(fileName)] = description;
}

} // namespace qorv

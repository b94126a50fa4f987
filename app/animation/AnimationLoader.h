// The game's animation manager, one global for the whole run: it loads actors and motions
// from the animation folders and owns them, makes and owns the animated objects a scene's
// objects file (".ani") places, and each frame updates every object, then every actor. A file
// is read once a session: later loads of its name share what was read (each actor still has
// a pose of its own, each motion its own keys). Names registered in code (the tests') are
// taken before any file, compared without regard to case.
#pragma once

#include "app/animation/AnimationActor.h"
#include "app/animation/SkeletalMotion.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class zelkInstance;

namespace qorv
{

class AnimationObject;
struct ActorFileData;

// An animated object's description, registered in code: its kind ("PITMARSHAL"), actor,
// mesh and motions.
struct ObjectDescription
{
    std::string mType;
    std::string mSkeleton;
    std::string mMesh;
    std::vector<std::string> mMotions;
};

class AnimationLoader
{
public:
    AnimationLoader() = default;
    ~AnimationLoader();
    AnimationLoader(const AnimationLoader&) = delete;
    AnimationLoader& operator=(const AnimationLoader&) = delete;

    void Init();
    // Each object back to its first state, then one update of no time.
    void Restart();
    // Deletes every object (then the instances the manager made for them), every actor and
    // every motion, and forgets the files read.
    void Clear();
    // Nothing on a dedicated server; else each object's update, then each actor's.
    void Update(double frameTime, bool force);

    // A new actor of the first animation folder that holds the file (the bare name first);
    // null when none does. With recentre on, it recentres on its root.
    AnimationActor* LoadActor(const char* fileName, bool recentre);
    // A new motion found the same way; null when none.
    SkeletalMotion* LoadMotion(const char* fileName);
    // Delete what the manager holds and set the holder's pointer to null.
    void UnloadActor(AnimationActor*& actor);
    void UnloadMotion(SkeletalMotion*& motion);
    int32_t NumActors() const { return static_cast<int32_t>(mActors.size()); }
    int32_t NumMotions() const { return static_cast<int32_t>(mMotions.size()); }

    // Makes the object of the type ("" a plain object, "SPECTATOR", "FLAGMARSHAL",
    // "PITMARSHAL", any case) on the instance and keeps it; null for another type or a failed
    // load.
    AnimationObject* CreateObject(const char* actorFile, zelkInstance* instance, const char* type,
                                  const std::vector<std::string>* motions);
    // A moveable instance of the mesh file named type, in the track scene (one of the
    // manager's own without a scene), removed again by Clear; null, with the engine's error
    // traced, when the mesh does not load.
    zelkInstance* CreateObjectInstance(const char* type, const char* meshFile);
    // Takes out an instance CreateObjectInstance made.
    void DestroyObjectInstance(zelkInstance* instance);
    // The object of a description registered under the name, else the first object of the
    // objects file of that name; once a session (a later call gives the same object). Null
    // when neither makes one.
    AnimationObject* LoadObject(const char* fileName);
    // The session's track-side objects from the current scene's objects file ("<scene>.ani"
    // beside its scene file), then one update of no time; nothing at all in time trial, driver
    // duel and the driving school.
    void LoadSceneObjects();
    int32_t NumObjects() const { return static_cast<int32_t>(mObjects.size()); }
    // Null outside the list.
    AnimationObject* GetObject(int32_t index) const;

    // The code-made registry: a skeleton maker, a motion and an object description under a
    // file name, found by the loads above before any file.
    using SkeletonMaker = std::function<std::unique_ptr<AnimationActor>()>;
    static void RegisterSkeleton(const char* fileName, SkeletonMaker maker);
    static void RegisterMotion(const char* fileName, const SkeletalMotion& motion);
    static void RegisterObject(const char* fileName, const ObjectDescription& description);

private:
    struct ObjectEntry
    {
        std::unique_ptr<AnimationObject> object;
        // The LoadObject name it was made for; "" for others.
        std::string key;
    };

    // The file's data read once a session; null when no folder holds an actor (a motion) of
    // that name.
    std::shared_ptr<const ActorFileData> ActorFile(const char* fileName);
    // What Clear deletes, without its trace line.
    void Release();
    std::shared_ptr<const SkeletalMotion> MotionFile(const char* fileName);

    std::vector<ObjectEntry> mObjects;
    std::vector<std::unique_ptr<AnimationActor>> mActors;
    std::vector<std::unique_ptr<SkeletalMotion>> mMotions;
    std::vector<zelkInstance*> mSceneInstances;
    std::vector<std::unique_ptr<zelkInstance>> mOwnInstances;
    std::map<std::string, std::shared_ptr<const ActorFileData>> mActorFiles;
    std::map<std::string, std::shared_ptr<const SkeletalMotion>> mMotionFiles;
    std::map<std::string, SkeletonMaker> mSkeletonMakers;
    std::map<std::string, SkeletalMotion> mRegisteredMotions;
    std::map<std::string, ObjectDescription> mDescriptions;
};

extern AnimationLoader gAnimMan;

} // namespace qorv

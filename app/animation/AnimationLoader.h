// The game's animation manager: drivers, marshals, pit crews and spectators. Its loads of
// skeletons and motions hand out copies of the ones registered by name (tests make them in
// code), else read the animation files found in the animation folders; registered names
// compare without regard to case. A session's track-side objects come from its scene's
// objects file.
#pragma once

#include "app/animation/AnimationActor.h"
#include "app/animation/SkeletalMotion.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

class CharacterObject;

// An animated object's description: its kind ("PITMARSHAL"), skeleton, mesh and motions.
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
    void Init();
    void Restart();
    void Post();
    void Update(float frameTime, bool flag);

    // A skeleton maker and a motion under a file name; the loads below find them.
    using SkeletonMaker = std::function<std::unique_ptr<AnimationActor>()>;
    static void RegisterSkeleton(const char* fileName, SkeletonMaker maker);
    static void RegisterMotion(const char* fileName, const SkeletalMotion& motion);

    // A new skeleton from the file, or null when there is none of that name.
    AnimationActor* LoadActor(const char* fileName, int32_t flag);
    void UnloadActor(AnimationActor* actor) { delete actor; }
    // A new motion from the file, or null when there is none of that name.
    SkeletalMotion* LoadMotion(const char* fileName);
    void UnloadMotion(SkeletalMotion* motion) { delete motion; }

    // An object description under a file name; LoadObject finds it.
    static void RegisterObject(const char* fileName, const ObjectDescription& description);
    // Builds the described object ("PITMARSHAL": the pit marshal; "SPECTATOR": a spectator) with its mesh instance in
    // the track scene (detached without one). The object stays with the animation layer,
    // which updates and restarts it every frame and session, until Post frees it; a
    // description loaded already gives its object again. Null when the description, its
    // kind, mesh or skeleton is missing.
    CharacterObject* LoadObject(const char* fileName);
    // Builds an object of the description with its mesh instance, as LoadObject does, and
    // keeps it with the others; null when its kind, mesh or skeleton is missing or its load
    // fails.
    CharacterObject* CreateObject(const ObjectDescription& description);
    // The session's track-side objects from the current scene's objects file ("<scene>.ani"
    // beside its scene file), then one update of no time; nothing at all in time trial, driver
    // duel and the driving school.
    void LoadSceneObjects();
    // The objects loaded since the last Post.
    static int32_t NumObjects();
    static CharacterObject* GetObject(int32_t index);
};

extern AnimationLoader gAnimationLoader;

} // namespace qorv

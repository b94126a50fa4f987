// The game's animation manager: drivers, marshals and pit crews. Its own work comes with its subsystem;
// until then each step only writes its trace line. Its loads of skeletons and motions hand out
// copies of the ones registered by name (made in code until the runtime's file importer
// exists); names compare without regard to case.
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
    // The objects loaded since the last Post.
    static int32_t NumObjects();
    static CharacterObject* GetObject(int32_t index);
};

extern AnimationLoader gAnimationLoader;

} // namespace qorv

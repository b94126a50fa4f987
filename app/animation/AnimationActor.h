// An animated skeleton of the character-animation runtime as the game's figures use it: a
// tree of named nodes with local and skeleton-space matrices, a root position and rotation,
// a motion system and controllers that run after the motions. Skeletons are built in code
// until the runtime's importer exists.
#pragma once

#include "app/animation/SkeletalMotion.h"
#include "engine/animation/ActorData.h"
#include "engine/graphics/zelkMath.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zelkInstance;

namespace qorv
{

class AnimationActor;

class ActorNode
{
public:
    // Sets the skeleton-space matrix and derives the local one from the parent's.
    void SetWorldMatrix(const zelkMatrix& matrix);
    Vector3 GetWorldPosition() const { return {mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2]}; }

    std::string mName;
    ActorNode* mParent = nullptr;
    zelkMatrix mLocal = zelkMatrix::Identity();
    zelkMatrix mWorld = zelkMatrix::Identity();
    Vector3 mScale{1.0f, 1.0f, 1.0f};
};

// What runs on a skeleton after its motions.
class Controller
{
public:
    explicit Controller(AnimationActor* owner) : mOwner(owner) {}
    virtual ~Controller() = default;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual void Update() = 0;
    virtual std::unique_ptr<Controller> Clone(AnimationActor* owner) const = 0;
    virtual uint32_t GetTypeID() const = 0;
    virtual const char* GetTypeName() const = 0;
    virtual void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    AnimationActor* GetOwner() const { return mOwner; }

protected:
    AnimationActor* mOwner;
    bool mEnabled = true;
};

class AnimationActor
{
public:
    explicit AnimationActor(std::string name = "") : mName(std::move(name)) {}
    AnimationActor(const AnimationActor&) = delete;
    AnimationActor& operator=(const AnimationActor&) = delete;

    // Adds a node below parent (null: at the top) with its local translation; nodes keep
    // their addresses.
    ActorNode* AddNode(const char* name, ActorNode* parent, const Vector3& translation);
    // By exact name; null when none.
    ActorNode* FindNode(const char* name) const;
    int32_t GetNumNodes() const { return static_cast<int32_t>(mNodes.size()); }
    // Nodes in the order they were added: every parent before its children.
    ActorNode* GetNode(int32_t index) const { return mNodes[static_cast<size_t>(index)].get(); }
    // Recomputes every node's skeleton-space matrix from the local ones.
    void UpdateWorldMatrices();

    // Binds the skeleton to the mesh instance; false for null.
    bool ConnectInstance(zelkInstance* instance);
    MotionInstance* PlayMotion(SkeletalMotion* motion, const PlaybackInfo& info);
    // Takes the instance out of the motion system (the blend-out is not modelled).
    void StopMotion(MotionInstance* instance, float blendOut);
    MotionSystem& GetMotionSystem() { return mMotions; }
    const MotionSystem& GetMotionSystem() const { return mMotions; }
    void SetAlwaysUpdate(bool on) { mAlwaysUpdate = on; }
    bool GetAlwaysUpdate() const { return mAlwaysUpdate; }
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }
    void SetRootRotation(const Quat& rotation) { mRootRotation = rotation; }
    // Moves the motion's root ("Bip01") keys so that its first key lies at the origin across.
    void RecentreOnRoot(SkeletalMotion* motion) const;
    // The horizontal travel of the root ("Bip01") over the whole motion.
    static Vector3 GetRootDisplacement(const SkeletalMotion* motion);

    // The instance follows the node (its position; turns are not modelled yet); false when the
    // node or the instance is missing.
    bool AttachNode(zelkInstance* instance, const char* nodeName);
    // Poses the motion's nodes at time (their translations from its tracks) and moves the
    // attached instances with them.
    void ApplyPose(const SkeletalMotion* motion, float time);

    // Removes every controller (deleting them).
    void RemoveControllers() { mControllers.clear(); }
    // Appends the controller (owned from then on).
    Controller* AddController(std::unique_ptr<Controller> controller);
    int32_t GetNumControllers() const { return static_cast<int32_t>(mControllers.size()); }
    Controller* GetController(int32_t index) const { return mControllers[static_cast<size_t>(index)].get(); }

    // Advances the current motion by dt (the root follows the motion's root track, turned by
    // the root's heading), then runs every enabled controller.
    void Update(float dt);

    std::string mName;
    zelkInstance* mInstance = nullptr;
    // A disabled actor holds its pose.
    bool mEnabled = true;
    // Metres from the camera within which the actor is posed.
    float mUpdateDistance = 0.0f;
    Vector3 mRootPosition;
    Quat mRootRotation;

private:
    std::vector<std::unique_ptr<ActorNode>> mNodes;
    MotionSystem mMotions;
    std::vector<std::unique_ptr<Controller>> mControllers;
    struct Attachment
    {
        zelkInstance* instance;
        ActorNode* node;
    };
    std::vector<Attachment> mAttachments;
    bool mAlwaysUpdate = true;
    int32_t mMode = 0;
};

} // namespace qorv

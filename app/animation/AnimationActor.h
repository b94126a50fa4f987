// An actor of the animation runtime bound to the graphics engine: a skeleton of named nodes
// (local and world matrices, bind pose, levels of detail, meshes with their deformers), its
// placement (the root position and rotation, moved by the repositioning node's travel), a
// motion system and the controllers that run after the motions; and, for the game, the engine
// instances it drives: the LOD meshes of an instance whose vertices it rewrites from its
// skinned mesh, and instances that follow nodes. Actors nobody can see are not updated.
//
// Node matrices are in the actor's own space; its placement is applied by the instance that
// follows the actor itself when recentring is on, and stays the identity otherwise.
#pragma once

#include "app/animation/ActorNode.h"
#include "app/animation/Controller.h"
#include "app/animation/MeshConnection.h"
#include "app/animation/MotionSystem.h"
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
class zelkMesh;
class zelkView;

namespace qorv
{

// The repositioning mask's bit for the root's travel.
inline constexpr uint32_t kRepositionPosition = 0x1;

// An expression part of the actor: the range its weight spans and the nodes it moves.
struct ExpressionPart
{
    std::string mName;
    // The weight is mRangeMinimum + (mRangeMaximum - mRangeMinimum) x the control value.
    float mRangeMinimum = 0.0f;
    float mRangeMaximum = 1.0f;
    struct NodeChange
    {
        int32_t mNode = 0;
        Vector3 mPositionOffset;
        Vector3 mScaleOffset;
        Quat mRotation;
    };
    std::vector<NodeChange> mNodeChanges;
};

class AnimationActor
{
public:
    explicit AnimationActor(std::string name = "");
    ~AnimationActor();
    AnimationActor(const AnimationActor&) = delete;
    AnimationActor& operator=(const AnimationActor&) = delete;

    // The skeleton. AddNode puts a node below parent (null: at the top) at its translation,
    // which becomes its bind pose with its world matrix; nodes keep their addresses.
    ActorNode* AddNode(const char* name, ActorNode* parent, const Vector3& translation);
    // Makes the nodes' current local transforms their bind pose (after a builder has set them).
    void TakeBindPose();
    ActorNode* FindNodeByName(const char* name) const;
    ActorNode* FindNodeByNameNoCase(const char* name) const;
    int32_t GetNumNodes() const { return static_cast<int32_t>(mNodes.size()); }
    // Every parent before its children; null outside the array.
    ActorNode* GetNode(int32_t index) const;
    // Every node's world matrix from the local ones.
    void UpdateWorldMatrices();
    void SetMultiplicationOrder(int32_t order) { mMultiplicationOrder = order; }
    int32_t GetNumLODs() const { return mNumLODs; }
    void SetNumLODs(int32_t count) { mNumLODs = count < 1 ? 1 : count; }
    int32_t GetCurrentLOD() const { return mCurrentLOD; }
    // Clamped to 0 .. GetNumLODs() - 1.
    void SetCurrentLOD(int32_t lod);
    ActorNode* GetRepositioningNode() const { return mRepositioningNode; }
    void SetRepositioningNode(ActorNode* node) { mRepositioningNode = node; }
    uint32_t GetRepositioningMask() const { return mRepositioningMask; }
    void SetRepositioningMask(uint32_t mask) { mRepositioningMask = mask; }
    // Mode 2 keeps the local matrices of the nodes no motion moves as their owners set them;
    // otherwise those nodes go back to the bind pose at every update.
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }
    int32_t AddExpressionPart(ExpressionPart part);
    int32_t GetNumExpressionParts() const { return static_cast<int32_t>(mExpressions.size()); }
    // The applied weight of an expression part in this update; 0 outside the list.
    float GetExpressionWeight(int32_t part) const;

    // The motions. PlayMotion's instance becomes the current motion; null for no motion.
    MotionInstance* PlayMotion(SkeletalMotion* motion, const PlaybackInfo& info = PlaybackInfo{});
    // Fades the instance out over blendOut seconds (at once for 0).
    void StopMotion(MotionInstance* instance, float blendOut);
    // Stops the current motion while the motion system still holds it, and forgets it; a
    // current motion the system has dropped stays recorded.
    void StopMotion(float blendOut);
    MotionInstance* GetCurrentMotion() const { return mCurrentMotion; }
    MotionSystem& GetMotionSystem() { return mMotions; }
    const MotionSystem& GetMotionSystem() const { return mMotions; }
    void SetRootRotation(const Quat& rotation) { mRootRotation = rotation; }
    // The placement of the actor: its root rotation, then its root position.
    zelkMatrix GetPlacement() const;

    // Removes every controller (deleting them).
    void RemoveControllers() { mControllers.clear(); }
    // Appends the controller (owned from then on).
    Controller* AddController(std::unique_ptr<Controller> controller);
    int32_t GetNumControllers() const { return static_cast<int32_t>(mControllers.size()); }
    Controller* GetController(int32_t index) const { return mControllers[static_cast<size_t>(index)].get(); }

    // The runtime's own update: the motions advance by dt and pose the nodes (the root's
    // travel moving the placement while repositioning is on), the world matrices follow,
    // the enabled controllers run, and the meshes of the current level of detail deform.
    void UpdateSkeleton(float dt);

    // Recentring on: the root node "Bip01" is the repositioning node for the root's travel,
    // and the instances connected from now on follow the actor's placement.
    void SetRecentre(bool on);
    bool GetRecentre() const { return mRecentre; }
    // Always-update on also updates the actor unseen, and admits the mirror's view to the
    // visibility test; switching it on updates the actor at once.
    void SetAlwaysUpdate(bool on);
    bool GetAlwaysUpdate() const { return mAlwaysUpdate; }
    // The instance follows the node (case-insensitive name) from the next update; false, with
    // a trace line, when there is no such node.
    bool AttachNode(zelkInstance* instance, const char* nodeName);
    // Drives the instance's LOD meshes from the actor's skinned mesh, nearest mesh first; true
    // when the actor has a connection afterwards.
    bool ConnectInstance(zelkInstance* instance);
    // Drives one mesh; false, with a trace line, when the actor has no single skinned mesh or
    // the two meshes differ in size.
    bool ConnectMesh(zelkInstance* instance, zelkMesh* mesh, int32_t lod);
    int32_t GetNumConnections() const { return static_cast<int32_t>(mConnections.size()); }
    const MeshConnection& GetConnection(int32_t index) const
    {
        return *mConnections[static_cast<size_t>(index)];
    }
    // Moves the keys of the motion's root part ("Bip01", any case) so that it starts at the
    // origin across (x and z); nothing without such a part.
    void RecentreOnRoot(SkeletalMotion* motion) const;
    // The root's travel over the whole motion: its position at the motion's length less its
    // position at 0; zero without a root part with position keys.
    static Vector3 GetRootDisplacement(const SkeletalMotion* motion);
    // Once a frame: unless forced, only a visible actor (or one always updated) is updated by
    // the time; the instances that follow nodes take their matrices, and the engine vertices
    // of the connected meshes in sight (all when forced) are rewritten.
    void Update(double time, bool force);
    // An attached instance in sight, or a connected mesh in sight (its level of detail made
    // current). Without a camera nothing is in sight.
    bool IsVisible();
    bool IsInstanceVisible(const zelkInstance& instance) const;
    bool IsMeshVisible(const MeshConnection& connection) const;

    std::string mName;
    // Off, the actor counts as not visible.
    bool mActive = true;
    // Instances farther than this (squared) from the camera are not in sight.
    float mMaxDistanceSquared = 6400.0f;
    Vector3 mRootPosition;
    Quat mRootRotation;

private:
    // Where an engine instance is in sight: within reach of the camera and in the view, or
    // in the mirror's view when always-update is on.
    bool InSight(const zelkInstance& instance) const;
    // The motions that shape the pose: the fading ones, then the current one and those mixed
    // with it, in that order (mPlaying).
    void CollectPlaying();
    // The expression parts' weights from the playing motions' weight tracks, in their order.
    void UpdateExpressions();
    // The playing motions, by priority, and the expressions blended into the nodes.
    void PoseNodes();
    void SkinConnection(const MeshConnection& connection) const;

    std::vector<std::unique_ptr<ActorNode>> mNodes;
    int32_t mMultiplicationOrder = NODE_ORDER_ROTATION_SCALE_TRANSLATION;
    int32_t mNumLODs = 1;
    int32_t mCurrentLOD = 0;
    ActorNode* mRepositioningNode = nullptr;
    uint32_t mRepositioningMask = 0;
    int32_t mMode = 0;
    MotionSystem mMotions;
    MotionInstance* mCurrentMotion = nullptr;
    std::vector<std::unique_ptr<Controller>> mControllers;
    std::vector<ExpressionPart> mExpressions;
    std::vector<float> mExpressionWeights;
    bool mAlwaysUpdate = false;
    bool mRecentre = false;
    std::vector<std::unique_ptr<MeshConnection>> mConnections;
    // Pairs by position: null follows the actor's placement itself.
    std::vector<ActorNode*> mAttachedNodes;
    std::vector<zelkInstance*> mAttachedInstances;
    // The pose each update blends, node by node, and the instances it blends.
    struct NodePose
    {
        Vector3 position;
        Quat rotation;
        Vector3 scale;
        bool moved;
    };
    std::vector<NodePose> mPose;
    std::vector<const MotionInstance*> mPlaying;
    // The expression parts' control values, blended motion by motion.
    std::vector<float> mExpressionControl;
};

} // namespace qorv

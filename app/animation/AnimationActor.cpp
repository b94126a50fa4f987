/*
 * Poses an actor's skeleton from its playing motions and expression parts, then deforms its
 * meshes. AddNode builds the tree and TakeBindPose fixes the rest pose; PlayMotion links motion
 * parts to nodes by name. UpdateSkeleton drives the frame: the motions advance, the root's travel
 * moves the placement, CollectPlaying fills mPlaying for UpdateExpressions and PoseNodes, and the
 * world matrices, controllers and deformers follow in that order. The working arrays are members,
 * so their storage is reused from one update to the next.
 */
#include "app/animation/AnimationActor.h"

#include "app/animation/NodeTransform.h"
#include "engine/util/Rotation.h"
#include "platform/DataPath.h"

#include <algorithm>

namespace qorv
{

AnimationActor::AnimationActor(std::string name) : mName(std::move(name))
{
}

AnimationActor::~AnimationActor() = default;

// Appends, so mID equals the index in mNodes and a parent taken from this actor sits before its
// children, as UpdateWorldMatrices needs. The node's world matrix builds on the parent's as it
// stands now.
ActorNode* AnimationActor::AddNode(const char* name, ActorNode* parent, const Vector3& translation)
{
    auto node = std::make_unique<ActorNode>();
    node->mName = name != nullptr ? name : "";
    node->mID = static_cast<int32_t>(mNodes.size());
    node->mParent = parent;
    node->mPosition = node->mBindPosition = translation;
    node->mLocal = LocalRowMatrix(translation, node->mRotation, node->mScale, mMultiplicationOrder);
    if (parent != nullptr)
    {
        parent->mChildren.push_back(node.get());
        zelkMath::Multiply(node->mLocal, parent->mWorld, node->mWorld);
    }
    else
    {
        node->mWorld = node->mLocal;
    }
    node->mBindWorld = node->mWorld;
    node->mInverseBind = AffineInverse(node->mWorld);
    // mNodes holds pointers, so the addresses kept in mParent and mChildren survive the vector's
    // growth.
    mNodes.push_back(std::move(node));
    return mNodes.back().get();
}

void AnimationActor::TakeBindPose()
{
    for (const std::unique_ptr<ActorNode>& node : mNodes)
    {
        node->mBindPosition = node->mPosition;
        node->mBindRotation = node->mRotation;
        node->mBindScale = node->mScale;
        node->mLocal = LocalRowMatrix(node->mPosition, node->mRotation, node->mScale, mMultiplicationOrder);
    }
    // The bind matrices come from the world matrices, which must first be rebuilt from the new
    // local ones; hence two passes over the nodes.
    UpdateWorldMatrices();
    for (const std::unique_ptr<ActorNode>& node : mNodes)
    {
        node->mBindWorld = node->mWorld;
        node->mInverseBind = AffineInverse(node->mWorld);
    }
}

ActorNode* AnimationActor::FindNodeByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const std::unique_ptr<ActorNode>& node : mNodes)
    {
        if (node->mName == name)
            return node.get();
    }
    return nullptr;
}

ActorNode* AnimationActor::FindNodeByNameNoCase(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const std::unique_ptr<ActorNode>& node : mNodes)
    {
        if (platform::EqualsNoCase(node->mName.c_str(), name))
            return node.get();
    }
    return nullptr;
}

ActorNode* AnimationActor::GetNode(int32_t index) const
{
    return index >= 0 && index < GetNumNodes() ? mNodes[static_cast<size_t>(index)].get() : nullptr;
}

void AnimationActor::UpdateWorldMatrices()
{
    // Parents always come before their children.
    for (const std::unique_ptr<ActorNode>& node : mNodes)
    {
        if (node->mParent == nullptr)
            node->mWorld = node->mLocal;
        else
            zelkMath::Multiply(node->mLocal, node->mParent->mWorld, node->mWorld);
    }
}

void AnimationActor::SetCurrentLOD(int32_t lod)
{
    // SetNumLODs keeps the count at 1 or more, so the range is never empty: with 3 levels, 5
    // becomes 2 and -1 becomes 0.
    mCurrentLOD = std::clamp(lod, 0, mNumLODs - 1);
}

int32_t AnimationActor::AddExpressionPart(ExpressionPart part)
{
    mExpressions.push_back(std::move(part));
    // The weight for a control value of 0, so the part starts as UpdateExpressions would leave it
    // with no motion driving it.
    mExpressionWeights.push_back(mExpressions.back().mRangeMinimum);
    return static_cast<int32_t>(mExpressions.size()) - 1;
}

float AnimationActor::GetExpressionWeight(int32_t part) const
{
    return part >= 0 && part < static_cast<int32_t>(mExpressionWeights.size())
               ? mExpressionWeights[static_cast<size_t>(part)]
               : 0.0f;
}

MotionInstance* AnimationActor::PlayMotion(SkeletalMotion* motion, const PlaybackInfo& info)
{
    MotionInstance* instance = mMotions.Play(motion, info);
    if (instance != nullptr)
    {
        // Pairs each motion part with the node of the same name, case included; a part without one
        // gets no link and poses nothing.
        for (size_t p = 0; p < motion->mParts.size(); ++p)
        {
            if (const ActorNode* node = FindNodeByName(motion->mParts[p].mNodeName.c_str()))
                instance->mLinks.emplace_back(node->mID, static_cast<int32_t>(p));
        }
    }
    mCurrentMotion = instance;
    return instance;
}

void AnimationActor::StopMotion(MotionInstance* instance, float blendOut)
{
    mMotions.Stop(instance, blendOut);
}

void AnimationActor::StopMotion(float blendOut)
{
    // mCurrentMotion may outlast the instance's place in the motion system, so the system is asked
    // before it is told to stop it.
    if (mCurrentMotion == nullptr || !mMotions.IsPlaying(mCurrentMotion))
        return;
    mMotions.Stop(mCurrentMotion, blendOut);
    mCurrentMotion = nullptr;
}

zelkMatrix AnimationActor::GetPlacement() const
{
    return LocalRowMatrix(mRootPosition, mRootRotation, {1.0f, 1.0f, 1.0f},
                          NODE_ORDER_ROTATION_SCALE_TRANSLATION);
}

Controller* AnimationActor::AddController(std::unique_ptr<Controller> controller)
{
    if (controller == nullptr)
        return nullptr;
    mControllers.push_back(std::move(controller));
    return mControllers.back().get();
}

void AnimationActor::CollectPlaying()
{
    mPlaying.clear();
    for (int32_t i = 0; i < mMotions.GetNumFading(); ++i)
        mPlaying.push_back(mMotions.GetFading(i));
    for (int32_t i = 0; i < mMotions.GetNumEntries(); ++i)
    {
        const MotionInstance* instance = mMotions.GetEntry(i);
        // The first entry counts in any case, the ones after it only with mMix set.
        if (i == 0 || instance->mInfo.mMix)
            mPlaying.push_back(instance);
    }
}

void AnimationActor::UpdateExpressions()
{
    if (mExpressions.empty())
        return;
    std::vector<float>& control = mExpressionControl;
    control.assign(mExpressions.size(), 0.0f);
    for (const MotionInstance* instance : mPlaying)
    {
        if (instance->mMotion == nullptr || instance->mWeight <= 0.0f)
            continue;
        for (const WeightTrack& track : instance->mMotion->mExpressions)
        {
            for (size_t e = 0; e < mExpressions.size(); ++e)
            {
                if (mExpressions[e].mName != track.mName)
                    continue;
                const float value = track.SampleAt(static_cast<float>(instance->mCurrentTime));
                // Each motion pulls the value toward its own by its weight: 0.8 at weight 1, then
                // 0.2 at weight 0.5, gives 0.5. With a range of -1 to 1 that makes an expression
                // weight of 0.
                control[e] += (value - control[e]) * instance->mWeight;
            }
        }
    }
    for (size_t e = 0; e < mExpressions.size(); ++e)
        mExpressionWeights[e] = mExpressions[e].mRangeMinimum +
                                (mExpressions[e].mRangeMaximum - mExpressions[e].mRangeMinimum) * control[e];
}

void AnimationActor::PoseNodes()
{
    std::vector<NodePose>& pose = mPose;
    pose.resize(mNodes.size());
    for (size_t n = 0; n < mNodes.size(); ++n)
    {
        const ActorNode& node = *mNodes[n];
        // The base the motions blend over: in mode 2 the nodes' present transforms, otherwise the
        // bind pose.
        pose[n] = mMode == 2 ? NodePose{node.mPosition, node.mRotation, node.mScale, false}
                             : NodePose{node.mBindPosition, node.mBindRotation, node.mBindScale, false};
    }
    // Lower priorities first, each blended over what lies below it by its weight; fading
    // motions under the playing ones.
    std::vector<const MotionInstance*>& playing = mPlaying;
    // Stable, so motions of equal priority keep CollectPlaying's order.
    std::stable_sort(playing.begin(), playing.end(),
                     [](const MotionInstance* a, const MotionInstance* b)
                     { return a->mInfo.mPriority < b->mInfo.mPriority; });
    const bool travels = (mRepositioningMask & kRepositionPosition) != 0 && mRepositioningNode != nullptr;
    for (const MotionInstance* instance : playing)
    {
        const float w = instance->mWeight;
        if (!(w > 0.0f) || instance->mMotion == nullptr)
            continue;
        const float t = static_cast<float>(instance->mCurrentTime);
        for (const auto& [nodeIndex, partIndex] : instance->mLinks)
        {
            if (static_cast<size_t>(partIndex) >= instance->mMotion->mParts.size())
                continue;
            const MotionPart& part = instance->mMotion->mParts[static_cast<size_t>(partIndex)];
            NodePose& at = pose[static_cast<size_t>(nodeIndex)];
            Vector3 position = part.PositionAt(t);
            // The root's travel across moves the placement, not the root.
            if (travels && nodeIndex == mRepositioningNode->mID)
            {
                // Only x and z are held at their time 0 values; the height still plays on the
                // node.
                const Vector3 start = part.PositionAt(0.0f);
                position.x = start.x;
                position.z = start.z;
            }
            // From x 0, a motion at x 10 with weight 1 gives 10; a second at x 20 with weight 0.25
            // then gives 12.5.
            at.position = at.position + (position - at.position) * w;
            Quat turned;
            QuaternionSlerp(turned, at.rotation, part.RotationAt(t), w);
            at.rotation = turned;
            at.scale = at.scale + (part.ScaleAt(t) - at.scale) * w;
            at.moved = true;
        }
    }
    for (size_t e = 0; e < mExpressions.size(); ++e)
    {
        const float w = mExpressionWeights[e];
        if (w == 0.0f)
            continue;
        for (const ExpressionPart::NodeChange& change : mExpressions[e].mNodeChanges)
        {
            if (change.mNode < 0 || static_cast<size_t>(change.mNode) >= pose.size())
                continue;
            NodePose& at = pose[static_cast<size_t>(change.mNode)];
            // Offsets add in proportion to the weight, while the rotation turns from the motions'
            // result toward mRotation.
            at.position = at.position + change.mPositionOffset * w;
            at.scale = at.scale + change.mScaleOffset * w;
            Quat turned;
            QuaternionSlerp(turned, at.rotation, change.mRotation, w);
            at.rotation = turned;
            at.moved = true;
        }
    }
    for (size_t n = 0; n < mNodes.size(); ++n)
    {
        ActorNode& node = *mNodes[n];
        // Leaves mLocal alone, so a matrix its owner set directly survives the update.
        if (mMode == 2 && !pose[n].moved)
            continue;
        node.mPosition = pose[n].position;
        node.mRotation = pose[n].rotation;
        node.mScale = pose[n].scale;
        node.mLocal = LocalRowMatrix(node.mPosition, node.mRotation, node.mScale, mMultiplicationOrder);
    }
}

void AnimationActor::UpdateSkeleton(float dt)
{
    MotionInstance* front = mMotions.GetCurrent();
    // Advancing changes the instance's time and loop count, so both are noted first.
    const double before = front != nullptr ? front->mCurrentTime : 0.0;
    const int32_t loopsBefore = front != nullptr ? front->mCurLoops : 0;
    mMotions.Advance(dt);
    if (front != nullptr && (mRepositioningMask & kRepositionPosition) != 0 &&
        mRepositioningNode != nullptr && front->mMotion != nullptr)
    {
        if (const MotionPart* root = front->mMotion->FindPart(mRepositioningNode->mName.c_str());
            root != nullptr && root->mPosition.GetNumKeys() > 0)
        {
            // This frame's travel; a loop that wrapped starts over from the first key.
            const Vector3 from = loopsBefore == front->mCurLoops
                                     ? root->PositionAt(static_cast<float>(before))
                                     : root->PositionAt(0.0f);
            const Vector3 d = root->PositionAt(static_cast<float>(front->mCurrentTime)) - from;
            // The travel is in the actor's own space, so the root rotation turns it first: an x
            // step of 0.5 with no rotation adds 0.5 to mRootPosition.x. Height is left out because
            // PoseNodes keeps it on the node.
            mRootPosition =
                mRootPosition + Matrix3Transform(QuaternionToMatrix(mRootRotation), {d.x, 0.0f, d.z});
        }
    }
    mMotions.Settle();
    CollectPlaying();
    // Runs before PoseNodes, which reads the weights and sorts mPlaying by priority.
    UpdateExpressions();
    PoseNodes();
    UpdateWorldMatrices();
    // No world matrix pass follows, so a controller that moves a node must bring its children's
    // world matrices along itself, as SetWorldMatrix does.
    for (const std::unique_ptr<Controller>& controller : mControllers)
    {
        if (controller->IsEnabled())
            controller->Update();
    }
    // Deformers run last so that they work from the nodes as the controllers left them; only the
    // current level's mesh is touched.
    for (const std::unique_ptr<ActorNode>& node : mNodes)
    {
        ActorMesh* mesh = node->GetMesh(mCurrentLOD);
        const MeshDeformerStack* stack = node->GetStack(mCurrentLOD);
        if (mesh != nullptr && stack != nullptr)
            stack->Update(*this, *node, *mesh);
    }
}

void AnimationActor::RecentreOnRoot(SkeletalMotion* motion) const
{
    MotionPart* part = motion != nullptr ? motion->FindPartNoCase(kRootNodeName) : nullptr;
    if (part == nullptr)
        return;
    // A copy, because the loop changes the keys it was sampled from. A start x of 2 turns keys of
    // 2, 3 and 5 into 0, 1 and 3; y is kept. The motion itself is edited, not a copy of it.
    const Vector3 start = part->PositionAt(0.0f);
    for (int32_t k = 0; k < part->mPosition.GetNumKeys(); ++k)
    {
        Vector3& value = part->mPosition.GetKey(k).mValue;
        value.x -= start.x;
        value.z -= start.z;
    }
}

Vector3 AnimationActor::GetRootDisplacement(const SkeletalMotion* motion)
{
    const MotionPart* part = motion != nullptr ? motion->FindPartNoCase(kRootNodeName) : nullptr;
    if (part == nullptr || part->mPosition.GetNumKeys() == 0)
        return {};
    // Includes the height, unlike the travel UpdateSkeleton applies.
    return part->mPosition.SampleAt(motion->mLength) - part->mPosition.SampleAt(0.0f);
}

} // namespace qorv

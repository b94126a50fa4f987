#include "app/animation/AnimationActor.h"

#include "engine/graphics/zelkInstance.h"
#include "engine/util/Rotation.h"

#include <cmath>

namespace qorv
{
namespace
{

// The inverse of an affine row-vector matrix (upper 3 x 3 and translation row).
zelkMatrix InverseOfAffine(const zelkMatrix& a)
{
    const float (&m)[4][4] = a.m;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    zelkMatrix out = zelkMatrix::Identity();
    if (det == 0.0f)
        return out;
    const float inv = 1.0f / det;
    out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    for (int c = 0; c < 3; ++c)
        out.m[3][c] = -(m[3][0] * out.m[0][c] + m[3][1] * out.m[1][c] + m[3][2] * out.m[2][c]);
    return out;
}

} // namespace

void ActorNode::SetWorldMatrix(const zelkMatrix& matrix)
{
    mWorld = matrix;
    if (mParent == nullptr)
        mLocal = matrix;
    else
        zelkMath::Multiply(matrix, InverseOfAffine(mParent->mWorld), mLocal);
}

ActorNode* AnimationActor::AddNode(const char* name, ActorNode* parent, const Vector3& translation)
{
    auto node = std::make_unique<ActorNode>();
    node->mName = name;
    node->mParent = parent;
    node->mLocal.m[3][0] = translation.x;
    node->mLocal.m[3][1] = translation.y;
    node->mLocal.m[3][2] = translation.z;
    mNodes.push_back(std::move(node));
    UpdateWorldMatrices();
    return mNodes.back().get();
}

ActorNode* AnimationActor::FindNode(const char* name) const
{
    for (const auto& node : mNodes)
    {
        if (node->mName == name)
            return node.get();
    }
    return nullptr;
}

void AnimationActor::UpdateWorldMatrices()
{
    // Parents are always added before their children.
    for (const auto& node : mNodes)
    {
        if (node->mParent == nullptr)
            node->mWorld = node->mLocal;
        else
            zelkMath::Multiply(node->mLocal, node->mParent->mWorld, node->mWorld);
    }
}

bool AnimationActor::ConnectInstance(zelkInstance* instance)
{
    mInstance = instance;
    return instance != nullptr;
}

bool AnimationActor::AttachNode(zelkInstance* instance, const char* nodeName)
{
    ActorNode* node = FindNode(nodeName);
    if (instance == nullptr || node == nullptr)
        return false;
    mAttachments.push_back({instance, node});
    return true;
}

void AnimationActor::ApplyPose(const SkeletalMotion* motion, float time)
{
    if (motion == nullptr)
        return;
    for (const MotionPart& part : motion->mParts)
    {
        ActorNode* node = FindNode(part.mNodeName.c_str());
        if (node == nullptr || part.mPosition.GetNumKeys() == 0)
            continue;
        const Vector3 at = part.mPosition.SampleAt(time);
        node->mLocal.m[3][0] = at.x;
        node->mLocal.m[3][1] = at.y;
        node->mLocal.m[3][2] = at.z;
    }
    UpdateWorldMatrices();
    for (const Attachment& attachment : mAttachments)
    {
        const Vector3 at = attachment.node->GetWorldPosition();
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        attachment.instance->GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
        attachment.instance->SetPositionAndOrientation(at.x, at.y, at.z, a, b, c);
    }
}

MotionInstance* AnimationActor::PlayMotion(SkeletalMotion* motion, const PlaybackInfo& info)
{
    return mMotions.Play(motion, info);
}

void AnimationActor::StopMotion(MotionInstance* instance, float)
{
    mMotions.Remove(instance);
}

void AnimationActor::RecentreOnRoot(SkeletalMotion* motion) const
{
    MotionPart* part = motion != nullptr ? motion->FindPart(kRootNodeName) : nullptr;
    if (part == nullptr || part->mPosition.GetNumKeys() == 0)
        return;
    const Vector3 first = part->mPosition.GetKey(0).mValue;
    for (int32_t k = 0; k < part->mPosition.GetNumKeys(); ++k)
    {
        Vector3& value = part->mPosition.GetKey(k).mValue;
        value.x -= first.x;
        value.z -= first.z;
    }
}

Vector3 AnimationActor::GetRootDisplacement(const SkeletalMotion* motion)
{
    if (motion == nullptr)
        return {};
    for (const MotionPart& part : motion->mParts)
    {
        if (part.mNodeName != kRootNodeName || part.mPosition.GetNumKeys() == 0)
            continue;
        const Vector3 d = part.mPosition.SampleAt(motion->mLength) - part.mPosition.SampleAt(0.0f);
        return {d.x, 0.0f, d.z};
    }
    return {};
}

Controller* AnimationActor::AddController(std::unique_ptr<Controller> controller)
{
    mControllers.push_back(std::move(controller));
    return mControllers.back().get();
}

void AnimationActor::Update(float dt)
{
    if (!mEnabled)
        return;
    MotionInstance* current = mMotions.GetCurrent();
    if (current != nullptr)
    {
        const double before = current->mCurrentTime;
        const int32_t loopsBefore = current->mCurLoops;
        current->Update(dt);
        if (MotionPart* root = current->mMotion->FindPart(kRootNodeName))
        {
            // Travel within this frame; a loop that wrapped starts over from the first key.
            const Vector3 from = loopsBefore == current->mCurLoops
                                     ? root->mPosition.SampleAt(static_cast<float>(before))
                                     : root->mPosition.SampleAt(0.0f);
            const Vector3 d = root->mPosition.SampleAt(static_cast<float>(current->mCurrentTime)) - from;
            const Matrix3 turn = QuaternionToMatrix(mRootRotation);
            mRootPosition = mRootPosition + Matrix3Transform(turn, Vector3{d.x, 0.0f, d.z});
        }
        if (!mAttachments.empty())
            ApplyPose(current->mMotion, static_cast<float>(current->mCurrentTime));
        if (current->HasEnded())
            mMotions.Remove(current);
    }
    for (const auto& controller : mControllers)
    {
        if (controller->IsEnabled())
            controller->Update();
    }
}

} // namespace qorv

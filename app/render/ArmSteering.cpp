#include "app/render/ArmSteering.h"

#include "app/animation/AnimationLoader.h"
#include "app/animation/SkeletalMotion.h"
#include "engine/graphics/zelkMesh.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qorv
{

namespace
{

constexpr const char* kArmSteeringName = "CATSTEER";
// One key a frame at 40 Hz, the step the per-frame update's time offset is counted in.
constexpr float kArmKeyStep = 0.025f;
constexpr int32_t kMaxArmKeys = 4096;

} // namespace

std::unique_ptr<zelkKeyframeData> LoadArmSteering(const char* folder)
{
    const std::string name = std::string(folder != nullptr ? folder : "") + kArmSteeringName + ".FXM";
    SkeletalMotion* motion = gAnimMan.LoadMotion(name.c_str());
    if (motion == nullptr || motion->mParts.empty() || !(motion->mLength > 0.0f) || !std::isfinite(motion->mLength))
    {
        gAnimMan.UnloadMotion(motion);
        return nullptr;
    }
    auto data = std::make_unique<zelkKeyframeData>();
    data->name = kArmSteeringName;
    // Key i stands at i steps; the last at the motion's end holds to the duration.
    const float steps = std::min(std::round(motion->mLength / kArmKeyStep), static_cast<float>(kMaxArmKeys - 1));
    data->keyCount = static_cast<int32_t>(steps) + 1;
    data->duration = static_cast<float>(data->keyCount) * kArmKeyStep;
    for (const MotionPart& part : motion->mParts)
    {
        zelkKeyframeTrack& track = data->tracks.emplace_back();
        track.keys.resize(static_cast<size_t>(data->keyCount));
        for (int32_t k = 0; k < data->keyCount; ++k)
        {
            zelkKey& key = track.keys[static_cast<size_t>(k)];
            key.time = static_cast<float>(k) * kArmKeyStep;
            key.position = part.mPosition.SampleAt(key.time);
        }
    }
    // The keys are the mesh's own from here on.
    gAnimMan.UnloadMotion(motion);
    return data;
}

zelkKeyframeAnimation* BindArmSteering(zelkMesh& mesh, const zelkKeyframeData* data)
{
    if (zelkKeyframeAnimation* own = mesh.FindAnimation(kArmSteeringName))
        return own;
    if (data == nullptr)
        return nullptr;
    auto* animation = new zelkKeyframeAnimation;
    animation->mData = data;
    mesh.AddAnimation(animation);
    return animation;
}

} // namespace qorv

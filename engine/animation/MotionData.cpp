#include "engine/animation/MotionData.h"

#include <cmath>

int16_t QuantiseRotation(float component)
{
    // In float, as the keys were written: a component written as q / 32767 comes back as q.
    float scaled = component * 32767.0f;
    if (std::isnan(scaled))
        return 0;
    if (scaled > 32767.0f)
        scaled = 32767.0f;
    if (scaled < -32767.0f)
        scaled = -32767.0f;
    return static_cast<int16_t>(scaled);
}

RotationKey MakeRotationKey(float time, const Quat& rotation)
{
    return {time, QuantiseRotation(rotation.x), QuantiseRotation(rotation.y), QuantiseRotation(rotation.z),
            QuantiseRotation(rotation.w)};
}

Quat RotationOfKey(const RotationKey& key)
{
    // Divided, not multiplied by the reciprocal: the quotient is what quantises back to the key.
    return {static_cast<float>(key.w) / 32767.0f, static_cast<float>(key.x) / 32767.0f,
            static_cast<float>(key.y) / 32767.0f, static_cast<float>(key.z) / 32767.0f};
}

const MotionPartData* MotionData::FindPart(std::string_view node) const
{
    for (const MotionPartData& part : parts)
    {
        if (part.name == node)
            return &part;
    }
    return nullptr;
}

MotionPartData& MotionData::AddPart(std::string node)
{
    MotionPartData& part = parts.emplace_back();
    part.name = std::move(node);
    return part;
}

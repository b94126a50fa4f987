/*
 * Keeps a light's settings in local space and derives its world position and direction from them.
 * The setters store the local value, mark it as set and refresh the world copy at once;
 * UpdateWorld does the same when the surroundings have moved. Attach recomputes nothing, so the
 * world values stay as they were until the next such call. The active state is also mirrored in
 * the scene's count for the light's type.
 */
#include "engine/graphics/zelkLight.h"

#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"

#include <cmath>

namespace
{
// 1 / 255, so a byte of 255 becomes 1.0.
constexpr float kLightByteToFraction = 0.003921569f;
}

int32_t zelkLight::SetNameAndType(const char* name, int32_t type)
{
    ZelkCopyName(mName, name != nullptr ? name : "", ZELK_LIGHT_NAME_SIZE - 1);
    mType = type;
    return 0;
}

void zelkLight::SetActive(int32_t on)
{
    const bool active = (mFlags & ZELK_LIGHT_ACTIVE) != 0;
    if (active == (on != 0))
        return;
    // Flipping the bit is right only because the test above has shown that the state differs.
    mFlags ^= ZELK_LIGHT_ACTIVE;
    if (mScene != nullptr)
        mScene->CountActiveLight(mType, on != 0 ? 1 : -1);
}

void zelkLight::SetShadow(int32_t on)
{
    mFlags = on != 0 ? mFlags | ZELK_LIGHT_SHADOW : mFlags & ~uint32_t{ZELK_LIGHT_SHADOW};
}

void zelkLight::SetColor(int32_t set, int32_t r, int32_t g, int32_t b)
{
    // Values are not clamped: 255, 128, 0 is stored as about 1.0, 0.502, 0, and 510 would give
    // 2.0.
    if (set >= 1 && set <= ZELK_LIGHT_COLOUR_SETS)
        mColour[set - 1] = Vector3{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)} *
                           kLightByteToFraction;
    mFlags |= ZELK_LIGHT_COLOUR_CHANGED;
}

void zelkLight::SetColorPacked(int32_t set, uint32_t colour)
{
    // 0xFF8000 splits into 255, 128, 0; the top byte is ignored.
    SetColor(set, static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
             static_cast<int32_t>(colour & 0xFF));
}

void zelkLight::SetIntensity(int32_t set, float value)
{
    if (set >= 1 && set <= ZELK_LIGHT_COLOUR_SETS)
        mIntensity[set - 1] = value;
    mFlags |= ZELK_LIGHT_COLOUR_CHANGED;
}

const zelkMatrix* zelkLight::InstanceMatrix() const
{
    return mInstance != nullptr ? &mInstance->GetWorld().matrix : nullptr;
}

void zelkLight::FollowPosition(const zelkMatrix* matrix)
{
    // The local position is only read, so repeated calls with the same matrix give the same result
    // instead of adding up.
    if (matrix != nullptr)
        zelkMath::TransformPoint(mPosition, mWorldPosition, *matrix);
    else
        mWorldPosition = mPosition;
}

void zelkLight::FollowDirection(const zelkMatrix* matrix)
{
    if (matrix != nullptr)
        zelkMath::RotateVector(mDirection, mWorldDirection, *matrix);
    else
        mWorldDirection = mDirection;
}

void zelkLight::SetPosition(float x, float y, float z)
{
    mPosition = {x, y, z};
    mFlags |= ZELK_LIGHT_POSITION_SET;
    FollowPosition(InstanceMatrix());
    // The direction is refreshed as well, so both world values come from the same instance matrix.
    if ((mFlags & ZELK_LIGHT_DIRECTION_SET) != 0)
        FollowDirection(InstanceMatrix());
}

void zelkLight::SetDirection(float x, float y, float z)
{
    mDirection = {x, y, z};
    // Must come before FollowDirection, which works from the stored vector.
    zelkMath::Normalize(mDirection);
    mFlags |= ZELK_LIGHT_DIRECTION_SET;
    if ((mFlags & ZELK_LIGHT_POSITION_SET) != 0)
        FollowPosition(InstanceMatrix());
    FollowDirection(InstanceMatrix());
}

void zelkLight::SetPlane(int32_t index, float a, float b, float c, float d)
{
    // GetPlane returns the stored form, so a d of 5 reads back as -5.
    if (index >= 0 && index < 6)
        mPlanes[index] = {a, b, c, -d};
}

const Vector3& zelkLight::GetColorSet(int32_t set) const
{
    return set >= 1 && set <= ZELK_LIGHT_COLOUR_SETS ? mColour[set - 1] : mColour[0];
}

void zelkLight::GetColor(int32_t set, float* r, float* g, float* b) const
{
    // The outputs are left untouched for a bad set, so the caller must have given them values
    // beforehand.
    if (set < 1 || set > ZELK_LIGHT_COLOUR_SETS)
        return;
    const Vector3 c = mColour[set - 1] * mIntensity[set - 1];
    if (r != nullptr)
        *r = c.x;
    if (g != nullptr)
        *g = c.y;
    if (b != nullptr)
        *b = c.z;
}

float zelkLight::GetIntensity(int32_t set) const
{
    return set >= 1 && set <= ZELK_LIGHT_COLOUR_SETS ? mIntensity[set - 1] : 0.0f;
}

void zelkLight::GetWorldPosition(float* x, float* y, float* z) const
{
    if (x != nullptr)
        *x = mWorldPosition.x;
    if (y != nullptr)
        *y = mWorldPosition.y;
    if (z != nullptr)
        *z = mWorldPosition.z;
}

// Gives the world direction, which differs from what SetDirection was given once a matrix turns
// it.
void zelkLight::GetDirection(float* x, float* y, float* z) const
{
    if (x != nullptr)
        *x = mWorldDirection.x;
    if (y != nullptr)
        *y = mWorldDirection.y;
    if (z != nullptr)
        *z = mWorldDirection.z;
}

void zelkLight::UpdateWorld(const zelkMatrixRecord* record, int32_t force)
{
    // The instance wins over the record; with neither, the local values are copied as they are.
    const zelkMatrix* matrix = InstanceMatrix();
    if (matrix == nullptr && record != nullptr)
        matrix = &record->matrix;
    // Without force, a position never set leaves the world position alone, so the default (0, 1,
    // 0) does not reach it.
    if ((mFlags & ZELK_LIGHT_POSITION_SET) != 0 || force != 0)
        FollowPosition(matrix);
    if ((mFlags & ZELK_LIGHT_DIRECTION_SET) != 0 || force != 0)
        FollowDirection(matrix);
}

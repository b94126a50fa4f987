/*
 * Reads, writes and copies the values that all camera definitions share, and derives the clip
 * planes a view is given. A block is read line by line into a local CameraLook, with each data
 * line offered to the shared key table and then to the derived camera's ReadOwnKeys. The shared
 * values are corrected and stored only once the block has read to its end. Writing goes through
 * the same table, and mFov, the field of view in use, starts as a copy of the defined one in
 * mLook.
 */
#include "app/camera/CameraDef.h"

#include "app/camera/CameraKeys.h"
#include "app/player/PlayerFile.h"
#include "engine/util/ClampFloat.h"
#include "engine/util/FileLine.h"
#include "engine/util/SmartFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// The common keys in the order they are written, "Clear" (a word) written after "Fov".
const CameraKey kCameraLookKeys[] = {
    {"Fov", 2, false, offsetof(CameraLook, fov)},
    {"Color", 3, true, offsetof(CameraLook, color)},
    {"ClipPlanes", 2, false, offsetof(CameraLook, clipPlanes)},
    {"LODMultiplier", 1, false, offsetof(CameraLook, lodMultiplier)},
    {"Size", 2, false, offsetof(CameraLook, size)},
    {"Center", 2, false, offsetof(CameraLook, center)},
    {"MipmapLODBias", 1, false, offsetof(CameraLook, mipmapLodBias)},
    {"Flags1", 1, true, offsetof(CameraLook, flags1)},
    {"Flags2", 1, true, offsetof(CameraLook, flags2)},
};

// A field of view stays strictly between 0 and 180 degrees, and the far plane beyond the near
// one, so that no view gets a degenerate projection from a file.
constexpr float kCameraFovMin = 0.01f;
constexpr float kCameraFovMax = 179.99f;
constexpr float kCameraClipGap = 0.01f;
// Below 131,072 m a float's step is finer than the gap, so a near plane held here always has a
// far plane beyond it (a near plane of 1e15 once took the gap as nothing and met the far one).
constexpr float kCameraNearMax = 1.0e5f;

void KeepCameraLookSound(CameraLook& look)
{
    for (float& angle : look.fov)
        ClampFloat(angle, kCameraFovMin, kCameraFovMax);
    look.clipPlanes[0] = std::min(look.clipPlanes[0], kCameraNearMax);
    // Written as a negated test so that a far plane that is not a number fails it too and is
    // replaced. Planes of 10 and 5 become 10 and 10.01.
    if (!(look.clipPlanes[1] >= look.clipPlanes[0] + kCameraClipGap))
        look.clipPlanes[1] = look.clipPlanes[0] + kCameraClipGap;
}

} // namespace

CameraLook CameraBlockDefaults()
{
    // These differ from a fresh CameraLook: a block without Size or Center gets 0 rather than 1 or
    // 0.5, and one without Clear gets true.
    CameraLook look;
    look.size[0] = look.size[1] = 0.0f;
    look.center[0] = look.center[1] = 0.0f;
    look.clear = true;
    return look;
}

float DrawDistanceAdjustment()
{
    switch (gPlrFile.GRAPHIC_track_draw_distance.Get())
    {
    case 0:
        return -250.0f;
    case 2:
        return 250.0f;
    case 3:
        return 500.0f;
    default:
        return 0.0f;
    }
}

float NudgeAngle(float angle, bool positive, float factor, float amount)
{
    const float step = positive ? amount * factor : -(amount * factor);
    // fmod keeps the sign of its input: 6.2 stepped by 0.2 gives about 0.117, and -6.2 stepped by
    // -0.2 about -0.117.
    return std::fmod(angle + step, 6.2831855f);
}

CameraDef::CameraDef() = default;

void CameraDef::GetFov(float* first, float* second) const
{
    if (first != nullptr)
        *first = mFov[0];
    if (second != nullptr)
        *second = mFov[1];
}

void CameraDef::GetClipPlanes(float* nearClip, float* farClip) const
{
    if (nearClip != nullptr)
        *nearClip = mLook.clipPlanes[0];
    if (farClip != nullptr)
        *farClip = mLook.clipPlanes[1];
}

void CameraDef::GetViewClipPlanes(float* nearClip, float* farClip) const
{
    const float nearPlane = mLook.clipPlanes[0];
    float farPlane = mLook.clipPlanes[1] + DrawDistanceAdjustment();
    // The shortest setting can pull the far plane past the near one: planes of 0.5 and 200 give
    // -50, which becomes 0.51.
    if (!(farPlane >= nearPlane + kCameraClipGap))
        farPlane = nearPlane + kCameraClipGap;
    if (nearClip != nullptr)
        *nearClip = nearPlane;
    if (farClip != nullptr)
        *farClip = farPlane;
}

void CameraDef::SetVelocity(const Vector3* velocity)
{
    // Null keeps the velocity from the last call rather than zeroing it.
    if (velocity != nullptr)
        mVelocity = *velocity;
}

int32_t CameraDef::ReadBlock(SmartFile& file, const char* name)
{
    // Set before any line is read, so a failed read still renames the record while mLook and mFov
    // keep their old values.
    SetName(name);
    CameraLook look = CameraBlockDefaults();
    FileLine line;
    line.mStrict = true;
    while (line.ReadFrom(file))
    {
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_NOWORD)
            return 1;
        if (kind != FILELINE_DATA && kind != FILELINE_BRACE)
            continue;
        if (std::strcmp(line.mLine, "MOVEMENTPATH") == 0)
        {
            // An override must also consume the sub-block's closing line, or the brace test below
            // would end this block early.
            ReadSubBlock(file);
            continue;
        }
        ReadCameraKeys(line, &look, kCameraLookKeys, std::size(kCameraLookKeys));
        char clear[64] = {};
        if (line.ReadNamePair("CLEAR", clear))
            look.clear = std::strcmp(clear, "FALSE") != 0;
        ReadOwnKeys(line);
        // The brace is looked for only after the keys are read, so values on the closing line
        // still count.
        const size_t length = std::strlen(line.mLine);
        if (length > 0 && line.mLine[length - 1] == '}')
            break;
    }
    KeepCameraLookSound(look);
    mLook = look;
    mFov[0] = look.fov[0];
    mFov[1] = look.fov[1];
    return 0;
}

void CameraDef::WriteLook(SmartFile& file, const char* indent, const float fov[2]) const
{
    WriteCameraFloats(file, indent, "Fov", fov, 2);
    file.FPrintf("%s  Clear=%s\n", indent, mLook.clear ? "TRUE" : "FALSE");
    // Starts at the second entry because Fov was written above from the caller's values, which may
    // differ from mLook.fov. Fov must therefore stay first in the table.
    WriteCameraKeys(file, indent, &mLook, kCameraLookKeys + 1, std::size(kCameraLookKeys) - 1);
}

void CameraDef::CopyBaseFrom(const CameraDef& other)
{
    // The velocity and mShowAllCars are not copied; the target keeps its own.
    mName = other.mName;
    mPosition = other.mPosition;
    mOrientation = other.mOrientation;
    mFov[0] = other.mFov[0];
    mFov[1] = other.mFov[1];
    mLook = other.mLook;
}

} // namespace qorv

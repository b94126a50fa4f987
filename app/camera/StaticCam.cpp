/*
 * Reads, writes, copies and edits the record of a fixed camera. A block is parsed into a staging
 * copy, mReading, and moved to mKeys afterwards, so a failed block cannot leave a half-read
 * position. mKeys holds the definition, while mPosition and mOrientation are the values in use and
 * mActivationRadiusSq is derived from the radius. Tracking cameras reuse the reading through
 * StartStaticKeys and ReadOwnKeys, and the split writing helpers let them add their own keys
 * before the closing brace.
 */
#include "app/camera/StaticCam.h"

#include "app/camera/CameraKeys.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

#include <cstddef>
#include <string>

namespace qorv
{

namespace
{

// "Position" and "Orientation" open the block, the activation keys close it.
const CameraKey kStaticHeadKeys[] = {
    {"Position", 3, false, offsetof(StaticCamKeys, position)},
    {"Orientation", 3, false, offsetof(StaticCamKeys, orientation)},
};
const CameraKey kStaticActivationKeys[] = {
    {"ActivationLocation", 3, false, offsetof(StaticCamKeys, activationLocation)},
    {"ActivationRadius", 1, false, offsetof(StaticCamKeys, activationRadius)},
};

} // namespace

void StaticCam::StartStaticKeys(StaticCamKeys& keys) const
{
    for (int i = 0; i < 3; ++i)
        keys.position[i] = keys.orientation[i] = 0.0f;
}

int32_t StaticCam::Read(SmartFile& file, const char* name)
{
    // Starting from the record means a key absent from the block keeps its earlier value unless
    // StartStaticKeys clears it: a fresh static camera stays at 25 m.
    mReading = mKeys;
    StartStaticKeys(mReading);
    const int32_t result = ReadBlock(file, name);
    // The activation keys keep what was read even when the block fails; the position and
    // orientation start afresh with each block and are stored only from a whole one.
    for (int i = 0; i < 3; ++i)
        mKeys.activationLocation[i] = mReading.activationLocation[i];
    mKeys.activationRadius = mReading.activationRadius;
    mActivationRadiusSq = mKeys.activationRadius * mKeys.activationRadius;
    if (result == 0)
    {
        mKeys = mReading;
        mPosition = ToVector(mKeys.position);
        mOrientation = ToVector(mKeys.orientation);
    }
    return result;
}

void StaticCam::ReadOwnKeys(FileLine& line)
{
    ReadCameraKeys(line, &mReading, kStaticHeadKeys, std::size(kStaticHeadKeys));
    ReadCameraKeys(line, &mReading, kStaticActivationKeys, std::size(kStaticActivationKeys));
}

void StaticCam::WriteStaticHead(SmartFile& file, const char* indent, const char* kind, const float fov[2]) const
{
    file.FPrintf("%s%s=%s\n", indent, kind, mName.c_str());
    file.FPrintf("%s{\n", indent);
    WriteCameraKeys(file, indent, &mKeys, kStaticHeadKeys, std::size(kStaticHeadKeys));
    WriteLook(file, indent, fov);
}

void StaticCam::WriteActivation(SmartFile& file, const char* indent) const
{
    WriteCameraKeys(file, indent, &mKeys, kStaticActivationKeys, std::size(kStaticActivationKeys));
}

int32_t StaticCam::Write(SmartFile& file, int32_t indent) const
{
    // A negative indent counts as 0, since casting it to size_t would ask for a huge string.
    const std::string pad(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
    WriteStaticHead(file, pad.c_str(), "StaticCam", mFov);
    WriteActivation(file, pad.c_str());
    file.FPrintf("%s}\n", pad.c_str());
    return 0;
}

void StaticCam::SetActivationLocation(const Vector3* location)
{
    DIALOG_ASSERT(location != nullptr && "l");
    if (location == nullptr)
        return;
    mKeys.activationLocation[0] = location->x;
    mKeys.activationLocation[1] = location->y;
    mKeys.activationLocation[2] = location->z;
}

// Changes only the definition; mOrientation takes it up when it is next copied over, as
// TrackingCam::Reset does.
void StaticCam::SetBaseOrientation(const Vector3* orientation)
{
    DIALOG_ASSERT(orientation != nullptr && "o");
    if (orientation == nullptr)
        return;
    mKeys.orientation[0] = orientation->x;
    mKeys.orientation[1] = orientation->y;
    mKeys.orientation[2] = orientation->z;
}

// The stored centre is the negated world position, so adding p gives the offset between them. A
// centre stored as (-100, 0, 0) and p at (90, 0, 0) give 100, in the same squared metres as
// mActivationRadiusSq.
float StaticCam::ActivationDistanceSq(const Vector3& p) const
{
    return (ToVector(mKeys.activationLocation) + p).LengthSquared();
}

void StaticCam::CopyFrom(const StaticCam& other)
{
    CopyBaseFrom(other);
    mKeys = other.mKeys;
    mActivationRadiusSq = mKeys.activationRadius * mKeys.activationRadius;
    mOrientation = ToVector(other.mKeys.orientation);
}

} // namespace qorv

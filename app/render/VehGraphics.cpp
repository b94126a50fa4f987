#include "app/render/VehGraphics.h"

#include <cstring>

namespace qorv
{

bool GenerateVehicleSceneFile(const std::string&, int32_t, int32_t)
{
    return true;
}

void VehGraphics::Init(const std::string&, int32_t, int32_t, bool)
{
    mLoaded = true;
    mDriverPresent = 1;
    for (uint8_t& attached : mWheelAttached)
        attached = 1;
}

void VehGraphics::Restart(bool, bool)
{
    for (uint8_t& attached : mWheelAttached)
        attached = 1;
}

void VehGraphics::SetTerrainState(const uint8_t* state)
{
    std::memcpy(mTerrainState, state, sizeof mTerrainState);
}

void VehGraphics::Release()
{
    mLoaded = false;
}

void VehGraphics::SetViewMode(int32_t mode, bool)
{
    mViewMode = mode;
}

void VehGraphics::SetTransform(const Vector3& position, const Vector3& angles, const Matrix3& orientation)
{
    mPosition = position;
    mAngles = angles;
    mOrientation = orientation;
}

} // namespace qorv

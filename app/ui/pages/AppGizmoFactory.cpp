#include "app/ui/pages/AppGizmoFactory.h"

#include "app/ui/APP_GraphicsSpinBox.h"
#include "app/ui/APP_PictureRaceResults.h"
#include "app/ui/APP_Slider_GarageBasic.h"
#include "app/ui/APP_VehiclePicture.h"
#include "app/ui/Options_BinkCurrentTrack.h"
#include "app/ui/Options_BinkPreDriverDuel.h"
#include "app/ui/Options_Button.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "platform/DataPath.h"

#include <new>

namespace qorv
{

namespace
{

// The dispatch covers the rows up to the one before the last: the last row's name is known
// and makes nothing.
constexpr int32_t kLastDispatchedIndex = kAppGizmoTypeCount - 2;

Options_Gizmo* MakeButton(int32_t)
{
    return new (std::nothrow) Options_Button(0);
}

Options_Gizmo* MakeGraphicsSpinBox(int32_t index)
{
    return CreateGraphicsSpinBox(kAppGizmoTypes[index].name);
}

Options_Gizmo* MakeGarageSlider(int32_t index)
{
    return CreateGarageSlider(kAppGizmoTypes[index].name);
}

Options_Gizmo* MakeRaceResultsPicture(int32_t)
{
    return new (std::nothrow) APP_PictureRaceResults();
}

Options_Gizmo* MakeMakePicture(int32_t)
{
    return new (std::nothrow) APP_VehiclePicture(VEHICLE_PICTURE_MAKE);
}

Options_Gizmo* MakeModelPicture(int32_t)
{
    return new (std::nothrow) APP_VehiclePicture(VEHICLE_PICTURE_MODEL);
}

Options_Gizmo* MakeDriverPicture(int32_t)
{
    return new (std::nothrow) APP_VehiclePicture(VEHICLE_PICTURE_DRIVER);
}

Options_Gizmo* MakeCurrentTrackMovie(int32_t)
{
    return new (std::nothrow) Options_BinkCurrentTrack();
}

Options_Gizmo* MakePreDriverDuelMovie(int32_t)
{
    return new (std::nothrow) Options_BinkPreDriverDuel();
}

} // namespace

// Rows whose maker is null name classes that are not built yet; they are filled as the classes
// land, at the same index.
const AppGizmoType kAppGizmoTypes[kAppGizmoTypeCount] = {
#define APP_GIZMO(kind, name, make) {kind, name, make},
#include "app/ui/pages/AppGizmoTable.inc"
#undef APP_GIZMO
};

int32_t FindAppGizmoType(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    // A linear search: menu files are read at start-up only.
    for (int32_t index = 0; index < kAppGizmoTypeCount; ++index)
    {
        if (platform::EqualsNoCase(kAppGizmoTypes[index].name, name))
            return index;
    }
    return -1;
}

Options_Gizmo* CreateAppGizmo(AppOptionsScreens& manager, const char* name)
{
    const int32_t index = FindAppGizmoType(name);
    if (index < 0 || index > kLastDispatchedIndex)
        return nullptr;
    const AppGizmoType& type = kAppGizmoTypes[index];
    Options_Gizmo* gizmo = nullptr;
    switch (type.kind)
    {
    case APP_GIZMO_NEW:
        gizmo = type.make != nullptr ? type.make(index) : nullptr;
        break;
    case APP_GIZMO_UNIQUE:
        if (manager.CreateUniqueGizmo(index) != nullptr)
            gizmo = manager.GetUniqueGizmo(index);
        break;
    case APP_GIZMO_NOTHING:
    case APP_GIZMO_RESERVED:
        break;
    }
    if (gizmo != nullptr)
        gizmo->mTypeIndex = index;
    return gizmo;
}

} // namespace qorv

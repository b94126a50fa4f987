// The current vehicle's make, model or first-driver picture (the application's
// "APP_PictureMakeDisplay", "APP_PICTURE_MODEL_DISPLAY" and "APP_PICTURE_DRIVER_DISPLAY"): the
// frame holds one surface picture per text, named after it, and the gizmo shows the first whose
// name is the current vehicle's text in any case, as a static picture. A text no picture is
// named after keeps the picture shown before; the picture follows the vehicle within a frame.
#pragma once

#include "app/ui/Options_StaticPicture.h"

#include <cstdint>

namespace qorv
{

struct VehData;

enum VehiclePictureText : int32_t
{
    VEHICLE_PICTURE_MAKE = 0,
    VEHICLE_PICTURE_MODEL = 1,
    VEHICLE_PICTURE_DRIVER = 2,
};

class APP_VehiclePicture : public Options_StaticPicture
{
public:
    explicit APP_VehiclePicture(VehiclePictureText text) : mText(text) {}

    void OnPageEnter() override { UpdateLayout(); }
    // Selects the picture of the current vehicle's text.
    void UpdateLayout() override;
    // The frame's surface picture of the selected number; null while none is selected.
    Options_PictureFrames* GetPicture() override;
    // Selects again when the shown picture is not the current vehicle's; without a current
    // vehicle that is said once in the trace and the picture stays. 0.
    int32_t UpdatePicture() override;

    // The text of the vehicle the pictures are named after.
    const char* VehicleText(const VehData& vehicle) const;

    int32_t mPictureNumber = -1;
    VehiclePictureText mText;

private:
    bool mReportedNoVehicle = false;
};

} // namespace qorv

/*
 * Picks, among the frame's pictures, the one named after the current vehicle's make, model or
 * first driver. UpdateLayout searches and stores the picture's number, which GetPicture turns back
 * into the picture. UpdatePicture compares the shown name with the vehicle's text and searches
 * again only on a mismatch, so a change of vehicle needs no notice.
 */
#include "app/ui/APP_VehiclePicture.h"

#include "app/core/Trace.h"
#include "app/player/VehMan.h"
#include "app/ui/Options_Frame.h"
#include "platform/DataPath.h"

namespace qorv
{

const char* APP_VehiclePicture::VehicleText(const VehData& vehicle) const
{
    switch (mText)
    {
    case VEHICLE_PICTURE_MODEL:
        return vehicle.mModel;
    case VEHICLE_PICTURE_DRIVER:
        return vehicle.mDrivers[0];
    case VEHICLE_PICTURE_MAKE:
    default:
        return vehicle.mMake;
    }
}

void APP_VehiclePicture::UpdateLayout()
{
    const VehData* vehicle = gVehMan.GetCurrentVehicle();
    const Options_Frame* frame = GetFrame();
    if (vehicle == nullptr || frame == nullptr)
        return;
    const char* text = VehicleText(*vehicle);
    // The first match wins. Without a match the old number stays, and UpdatePicture repeats the
    // search at its next call.
    for (int32_t n = 0; n < frame->GetElementCount(); ++n)
    {
        const Options_PictureFrames* picture = frame->GetElement(n);
        if (picture != nullptr && platform::EqualsNoCase(picture->mName.c_str(), text))
        {
            mPictureNumber = n;
            return;
        }
    }
}

Options_PictureFrames* APP_VehiclePicture::GetPicture()
{
    const Options_Frame* frame = GetFrame();
    return frame != nullptr ? frame->GetElement(mPictureNumber) : nullptr;
}

int32_t APP_VehiclePicture::UpdatePicture()
{
    const VehData* vehicle = gVehMan.GetCurrentVehicle();
    if (vehicle == nullptr)
    {
        // The flag limits the trace to one line for each spell without a vehicle; it is cleared
        // once a vehicle is back.
        if (!mReportedNoVehicle)
            TRACE_LINE(TRACE_ERROR, "A vehicle picture has no current vehicle to show");
        mReportedNoVehicle = true;
        return 0;
    }
    mReportedNoVehicle = false;
    const Options_PictureFrames* shown = GetPicture();
    if (shown == nullptr || !platform::EqualsNoCase(shown->mName.c_str(), VehicleText(*vehicle)))
        UpdateLayout();
    return 0;
}

} // namespace qorv

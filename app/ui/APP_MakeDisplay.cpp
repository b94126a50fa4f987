/*
 * Shows a button for each selectable model of the current car's make and passes drawing and input
 * on to its children. Update compares the current make with mMake, rebuilds the buttons when they
 * differ, and then sets the hover focus from the mouse position. The buttons are held twice, as
 * children of this gizmo and in mModelButtons, so both must change together.
 */
#include "app/ui/APP_MakeDisplay.h"

#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/pages/APP_Button_Select_Car.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

namespace qorv
{

APP_MakeDisplay::~APP_MakeDisplay()
{
    DeleteModelButtons();
}

void APP_MakeDisplay::DeleteModelButtons()
{
    // Each button is detached before it is deleted and the list is emptied afterwards, so neither
    // place keeps a pointer to a freed button.
    for (Options_Gizmo* button : mModelButtons)
        delete RemoveChild(button);
    mModelButtons.clear();
}

int32_t APP_MakeDisplay::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    ForEachChild([](Options_Gizmo& child) { child.Draw(); });
    return 0;
}

int32_t APP_MakeDisplay::OnLostFocus()
{
    ForEachChild([](Options_Gizmo& child) { child.OnLostFocus(); });
    return 0;
}

int32_t APP_MakeDisplay::OnClick()
{
    if (mParentOptionsScreens == nullptr)
        return 0;
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    // The first child under the mouse takes the click and its result is returned. Release and hold
    // are passed on without a hit test.
    for (Options_Gizmo* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (child->HitTest(x, y))
            return child->OnClick();
    }
    return 0;
}

int32_t APP_MakeDisplay::OnRelease()
{
    ForEachChild([](Options_Gizmo& child) { child.OnRelease(); });
    return 0;
}

int32_t APP_MakeDisplay::OnHold()
{
    ForEachChild([](Options_Gizmo& child) { child.OnHold(); });
    return 0;
}

void APP_MakeDisplay::UpdateLayout()
{
    ForEachChild([](Options_Gizmo& child) { child.UpdateLayout(); });
}

void APP_MakeDisplay::Update()
{
    // Comes before the children's own updates, so buttons rebuilt in this frame are updated in it
    // as well, and the loop below starts on the finished child list.
    CheckMakeAndHover();
    ForEachChild([](Options_Gizmo& child) { child.Update(); });
}

void APP_MakeDisplay::RebuildModelButtons()
{
    // The old buttons go before the car is looked up, so a failed lookup leaves the display
    // without model buttons.
    DeleteModelButtons();
    const VehData* currVd = gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    if (currVd == nullptr || currVd->mMake[0] == '\0')
    {
        // The next frame tries again while the current car's make differs: said once.
        if (!mReportedNoVehicle)
            ReportFailure("Assert", "currVd && strlen(currVd->make) != 0");
        mReportedNoVehicle = true;
        return;
    }
    mReportedNoVehicle = false;
    // CheckMakeAndHover compares with this value, so the next rebuild is due when the current
    // car's make differs from it. It is left unchanged when the lookup fails.
    mMake = currVd->mMake;
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        const VehData* vd = gVehMan.GetVehicle(i);
        if (vd == nullptr)
        {
            DIALOG_ASSERT(vd);
            continue;
        }
        if (platform::EqualsNoCase(vd->mMake, mMake.c_str()))
            AddModelButton(vd);
    }
    LayOutModelButtons();
}

void APP_MakeDisplay::AddModelButton(const VehData* vd)
{
    if (vd == nullptr)
    {
        DIALOG_ASSERT(vd);
        return;
    }
    // A car the player may not drive (the safety car) would make a button that chooses nothing.
    if (!vd->mPlayerSelectable)
        return;
    // Caption 3 holds the model name, as set below, so several cars of one model share the button
    // made for the first of them; letter case makes no difference.
    for (const Options_Gizmo* button : mModelButtons)
    {
        if (platform::EqualsNoCase(button->GetCaption(3).c_str(), vd->mModel))
            return;
    }
    Options_Gizmo* button = APP_Button_Select_Car::Create();
    button->SetCaption1(vd->mModel);
    button->SetCaption3(vd->mModel);
    AddChild(button, false);
    mModelButtons.push_back(button);
}

void APP_MakeDisplay::LayOutModelButtons()
{
    const char* frameName = mCaption2.c_str();
    if (frameName[0] == '\0')
        ReportFailure("Assert", "strlen(mCaption2.GetString()) != 0");
    // No frame has an empty name: without caption 2 the buttons keep their own size.
    Options_Frame* frame = frameName[0] != '\0' && mParentOptionsScreens != nullptr
                               ? mParentOptionsScreens->GetFrames().Find(frameName)
                               : nullptr;
    int32_t index = 0;
    for (Options_Gizmo* button : mModelButtons)
    {
        if (frame != nullptr)
        {
            button->AttachFrame(frame);
            button->BuildPolygonsFromFrame();
            int32_t width = 0;
            int32_t height = 0;
            frame->GetSize(&width, &height);
            // A frame without a usable size leaves the button's own size in force, and the step
            // below is taken from that.
            if (width > 0 && height > 0)
                button->SetSize(width, height);
        }
        // Top and bottom both count as part of the button: 10 to 39 is 30 high, so button 2 goes
        // to mTop + 2 * (30 + kButtonGap). An inverted box counts as height 0, which keeps it from
        // pulling the later buttons upwards.
        const int32_t inclusive = button->mBottom - button->mTop + 1;
        const int32_t step = inclusive > 0 ? inclusive : 0;
        button->MoveTo(mLeft, mTop + index * (step + kButtonGap));
        ++index;
    }
}

void APP_MakeDisplay::CheckMakeAndHover()
{
    // Without a current car the existing buttons stay as they are.
    const VehData* current = gVehMan.GetCurrentVehicle();
    if (current != nullptr && !platform::EqualsNoCase(current->mMake, mMake.c_str()))
        RebuildModelButtons();
    if (mParentOptionsScreens == nullptr)
    {
        DIALOG_ASSERT(mParentOptionsScreens != 0);
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    mParentOptionsScreens->GetMousePos(&x, &y);
    // Hover is worked out afresh on each call and after a possible rebuild, so a new button that
    // appears under a resting mouse gets the focus at once.
    for (Options_Gizmo* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (child->HitTest(x, y))
            child->OnFocus();
        else
            child->OnLostFocus();
    }
}

} // namespace qorv

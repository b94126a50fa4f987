// The UI manager's drawing: every layer of the draw stack, bottom first, each its current
// page and then its own gizmos, and the overlays above them; without a stack, a filled screen
// that says so.
#include "app/ui/OptionsScreens.h"

#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/StartMenus.h"

namespace qorv
{

int32_t OptionsScreens::Draw()
{
    if (mStackTop == nullptr)
    {
        int32_t width = 0;
        int32_t height = 0;
        gOptionsCanvas.GetScreenSize(&width, &height);
        gOptionsCanvas.FillRect(gOptionsCanvas.GetScreenSurface(), 0, 0, width, height, kNoDrawStackColour);
        DrawText(GetCurrentFontName(), kNoDrawStackText, 0, 0, 0);
        return -1;
    }
    if (gMenuFlowState < MENU_STAY || (gMenuFlowState > MENU_LEAVE_SESSION && gMenuFlowState != MENU_STARTING_UP))
        return -1;
    if (mSkipDrawOnce == 0)
    {
        mStackTop->EnterIfMarked();
        for (Options_Layer* layer = mStackBottom; layer != nullptr; layer = layer->mNext)
            layer->Draw();
        DrawMessages();
        DrawDragIcon();
        DrawToolTip();
        // The input step counts the frames; the number is drawn with the other overlays, inside
        // the frame's scene.
        DrawFrameRate();
    }
    if (mStatusTime > 0.0f)
    {
        ShowStatusText(mStatusText.c_str(), 1);
        mStatusTime -= mFrameTime;
    }
    mSkipDrawOnce = 0;
    return 0;
}

int32_t OptionsScreens::UpdatePagesAndDraw()
{
    // The pages run once a frame: the input step ran them already while the menus started.
    if (!mPagesUpdatedByInput)
        UpdatePages();
    mPagesUpdatedByInput = false;
    return Draw();
}

} // namespace qorv

#include "app/ui/Options_BinkPreDriverDuel.h"

#include "app/player/SceneList.h"
#include "app/ui/OptionsScreens.h"
#include "engine/graphics/zelkVideo.h"

namespace qorv
{

void Options_BinkPreDriverDuel::UpdateLayout()
{
    if (gSceneList.GetCurrentEntry() == nullptr)
        return;
    // Naming the movie after the scene's driver-duel record waits for the records database.
    Options_BinkAnimation::UpdateLayout();
}

void Options_BinkPreDriverDuel::OnPageEnter()
{
    UpdateLayout();
    Options_BinkAnimation::OnPageEnter();
}

int32_t Options_BinkPreDriverDuel::CheckSource()
{
    const bool ended = mVideo == nullptr ||
                       (mVideoState == VIDEO_STATE_OPENED &&
                        (mVideo->mFrame + 1 == mVideo->GetFrameCount() || mVideo->GetFrameCount() == 0));
    if (!ended)
        return 0;
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->ClickGizmo(mCaption3.c_str());
    return -1;
}

} // namespace qorv

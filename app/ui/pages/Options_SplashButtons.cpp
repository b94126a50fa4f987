/*
 * Two buttons built on the shared button classes. The splash button claims key focus on page entry
 * and turns key input into its release actions; the movie button plays its film from PreRelease.
 */
#include "app/ui/pages/Options_SplashButtons.h"

#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"

namespace qorv
{

void Options_SplashButton::OnPageEnter()
{
    Options_Button::OnPageEnter();
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->SetFocusGizmo(this);
}

bool Options_SplashButton::OnKeys(const uint16_t*, int32_t count)
{
    if (count <= 0)
        return false;
    // Focus is given up before the actions run, and only if this button still holds it.
    if (mParentOptionsScreens != nullptr && mParentOptionsScreens->GetKeyFocusGizmo() == this)
        mParentOptionsScreens->ClearFocusGizmo();
    RunReleaseActions(0);
    return true;
}

int32_t Options_FullScreenMovieButton::PreRelease()
{
    const char* movie = GetCaption(3).c_str();
    if (movie != nullptr && movie[0] != '\0')
        gVidMan.PlayMovie(movie, true);
    return 0;
}

} // namespace qorv

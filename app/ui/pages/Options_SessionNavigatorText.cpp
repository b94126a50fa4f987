/*
 * Builds the caption of the weekend's sessions with the current one marked, and rebuilds it when
 * the session or the mode differs from the pair last shown. UpdateLayout records that pair before
 * it either clears or builds the text, so Update does not repeat the layout each time in a mode
 * that shows nothing.
 */
#include "app/ui/pages/Options_SessionNavigatorText.h"

#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SessionName.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/ui/pages/SessionNavigation.h"

#include <string>

namespace qorv
{

std::string Options_SessionNavigatorText::BuildCaption(int32_t current)
{
    // The second qualifying is part of the first: the page marks the qualifying meanwhile.
    if (current == GSESS_QUALIFY2)
        current = GSESS_QUALIFY;
    std::string caption;
    bool previousCurrent = false;
    bool any = false;
    for (int32_t session = GSESS_PRACTICE1; session <= GSESS_OVERALLRESULT; ++session)
    {
        // The second qualifying is run as part of the first, never listed on its own.
        if (session == GSESS_QUALIFY2)
            continue;
        if (!WeekendListsSession(session))
            continue;
        // Closes the "|1" left open by the current session, so that the following " > " starts a
        // new part in the other font.
        if (previousCurrent)
            caption += "|";
        if (any)
            caption += " > ";
        // With the first session current, nothing stands before it to end in font 2, so the
        // caption begins "Practice 1|1| > " without a leading "|2|".
        const bool isCurrent = session == current;
        if (isCurrent && !caption.empty())
            caption += "|2|";
        caption += GetSessionName(session, true, true);
        if (isCurrent)
            caption += "|1";
        previousCurrent = isCurrent;
        any = true;
    }
    // Gives the last part its font. When the current session is listed last, its "|1" already ends
    // the caption.
    if (!previousCurrent)
        caption += "|2";
    return caption;
}

void Options_SessionNavigatorText::UpdateLayout()
{
    mSessionShown = gGameState.mSession;
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    mModeShown = mode;
    if (mode == SETTING_TESTDAY || mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL)
    {
        // The base layout is skipped on this path, so the split texts and fonts of an earlier
        // caption have to be emptied here.
        mCaption1.Clear();
        mTextList.clear();
        mTextFont.clear();
        return;
    }
    mCaption1.SetText(BuildCaption(mSessionShown).c_str());
    Options_TextList::UpdateLayout();
}

void Options_SessionNavigatorText::Update()
{
    if (gGameState.mSession != mSessionShown || gPlrFile.GAMEOPT_settings_type.Get() != mModeShown)
        UpdateLayout();
}

} // namespace qorv

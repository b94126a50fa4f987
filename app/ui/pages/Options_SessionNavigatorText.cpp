#include "app/ui/pages/Options_SessionNavigatorText.h"

#include "app/core/GameState.h"

namespace qorv
{

void Options_SessionNavigatorText::UpdateLayout()
{
    Options_TextList::UpdateLayout();
    mSessionShown = gGameState.mSession;
}

void Options_SessionNavigatorText::Update()
{
    if (gGameState.mSession != mSessionShown)
        UpdateLayout();
}

} // namespace qorv

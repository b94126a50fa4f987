/*
 * Remembers which session was laid out last and runs the layout again when the current one
 * differs.
 */
#include "app/ui/APP_TextValue_TextList.h"

#include "app/core/GameState.h"

namespace qorv
{

void APP_TextValue_SessionNavigator::UpdateLayout()
{
    mSessionShown = gGameState.mSession;
}

void APP_TextValue_SessionNavigator::Update()
{
    if (gGameState.mSession != mSessionShown)
        UpdateLayout();
}

} // namespace qorv

/*
 * Keeps two widgets in step with state held elsewhere, polled at each update: the screens' current
 * tool tip and the player file's difficulty type.
 */
#include "app/ui/pages/Options_FrameTexts.h"

#include "app/player/PlayerFile.h"
#include "app/ui/OptionsScreens.h"
#include <cstring>

namespace qorv
{

void Options_ToolTipText::Update()
{
    const Options_Gizmo* shown =
        mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetToolTipGizmo() : nullptr;
    const char* tip = shown != nullptr ? shown->GetCaption(3).c_str() : "";
    if (std::strcmp(GetCaptionText(), tip) != 0)
        SetCaption1(tip);
}

int32_t Options_DifficultyTypeDisplay::StateForDifficulty(int32_t difficulty)
{
    return difficulty == 0 || difficulty == 1 ? difficulty : 2;
}

void Options_DifficultyTypeDisplay::Update()
{
    const int32_t state = StateForDifficulty(gPlrFile.GAMEOPT_difficulty_type.Get());
    // Written at every update, so a state set by other means lasts only until the next one.
    mCheckState = state;
    SetVisualState(state);
}

} // namespace qorv

// The pit board, shown for 4 s over its background at the right edge.
#include "app/hud/TvOverlayPages.h"
#include "app/hud/TvPageText.h"

#include "app/core/Dictionary.h"
#include "app/hud/TvOverlayMan.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/Slot.h"
#include "engine/util/StringUtil.h"

namespace qorv
{

// Returns 0 while the board is up and 1 on the call that ends it. Place and gap come from the
// overlay manager, the laps from the car in view.
int32_t TvOverlayPagePitBoard::Draw()
{
    if (mTimeLeft < 0.0f)
    {
        gTvOverlayMan.ShowPitBoard(0);
        // Refilled on the way out, so the next showing starts with its full time instead of ending
        // at once.
        mTimeLeft = kTvCaptionSeconds;
        return 1;
    }
    // Under the in-race replay nothing shows and the board's time stands.
    if (gReplayMan.mFile.IsInstantReplay())
        return 0;
    const float left = static_cast<float>(gVidMan.GetScreenWidth()) - TvX(232.0f);
    // HUD mode 1 moves the whole board down 151 units; otherwise it starts at the screen's top
    // edge.
    const float top = gTvOverlayMan.GetHudMode() == 1 ? TvY(151.0f) : 0.0f;
    mTimeLeft -= TvFrameTime();
    const float labelX = left + TvX(5.0f);
    // Values are right-aligned and end here, while labels start at labelX, so numbers of any width
    // line up.
    const float valueX = left + TvX(200.0f);
    const float lines[3] = {top + TvY(5.0f), top + TvY(25.0f), top + TvY(45.0f)};
    const char* labels[3] = {"Position", "Gap", "LAPS"};
    char values[3][80] = {};
    FormatOut(values[0], sizeof values[0], "%d", gTvOverlayMan.GetPitBoardPlace());
    FormatOut(values[1], sizeof values[1], "-%s", gTvOverlayMan.GetPitBoardGap());
    const Slot* viewed = TvViewedCar();
    // Without a viewed car the lap line reads 0.
    FormatOut(values[2], sizeof values[2], "%d", viewed != nullptr ? viewed->mScore.mLaps : 0);
    for (int32_t line = 0; line < 3; ++line)
    {
        char label[64];
        CopyOut(label, sizeof label, gDictionary.Translate(labels[line]));
        TvText(label, labelX, lines[line], kTvWhite, 0, 2, 1.0f);
        TvText(values[line], valueX, lines[line], kTvAmber, 1, 2, 1.0f);
    }
    return 0;
}

} // namespace qorv

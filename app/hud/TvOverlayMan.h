// The TV-style overlay pages and their race panel. The pages come with the TV graphics; until
// then it keeps the panel-shown flag the cameras set each frame and the page last asked for.
#pragma once

#include <cstdint>

namespace qorv
{

class TvOverlayMan
{
public:
    void SetPanelShown(bool shown) { mPanelShown = shown; }
    bool IsPanelShown() const { return mPanelShown; }
    // Shows page, at once or at its next chance.
    void ShowPage(int32_t page, bool immediately)
    {
        mShownPage = page;
        mShownImmediately = immediately;
    }
    int32_t GetShownPage() const { return mShownPage; }

private:
    bool mPanelShown = false;
    int32_t mShownPage = -1;
    bool mShownImmediately = false;
};

extern TvOverlayMan gTvOverlayMan;

} // namespace qorv

// The caption overlays over the faded picture, one at a time: the in-race replay's (0, no text,
// with the replay menu while the replay shows it), the demo mode's blinking "DEMO MODE" (1) and
// the pit-stop timer of the viewed car (2). Each finishes once the bars are gone.
#pragma once

#include "app/hud/TvOverlayPage.h"
#include "app/ui/OptionsScreens.h"

#include <memory>
#include <string>

namespace qorv
{

class TvOverlayCaption : public TvOverlayPage
{
public:
    // Reads "UIData\ReplayMenu.mnu" into the menu's manager and selects its "INGAME REPLAY
    // PAGE".
    explicit TvOverlayCaption(std::unique_ptr<OptionsScreens> menu = std::make_unique<OptionsScreens>());
    ~TvOverlayCaption() override;

    // A caption draws no background of its own.
    void DrawBackground() override {}
    // 1 when the fade has no bars (finished), else the caption line and the replay menu; 0.
    int32_t Draw() override;

    const std::string& GetText() const { return mText; }
    const OptionsScreens& GetMenu() const { return *mMenu; }

protected:
    std::string mText;

private:
    std::unique_ptr<OptionsScreens> mMenu;
};

class TvOverlayCaptionDemo : public TvOverlayCaption
{
public:
    using TvOverlayCaption::TvOverlayCaption;
    // "DEMO MODE" in odd seconds of the played replay (else of the session clock).
    int32_t Draw() override;
};

class TvOverlayCaptionPitTimer : public TvOverlayCaption
{
public:
    using TvOverlayCaption::TvOverlayCaption;
    // The seconds since the viewed car stopped in its box; finished once it is no longer there.
    int32_t Draw() override;
    int32_t Advance() override { return 1; }
};

// Caption 0..2, its menu read into the manager given; null for another index.
std::unique_ptr<TvOverlayPage> CreateTvOverlayCaption(int32_t index,
                                                      std::unique_ptr<OptionsScreens> menu = std::make_unique<OptionsScreens>());

} // namespace qorv

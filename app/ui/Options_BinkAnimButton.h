// A button that plays a movie once per click (Generic_BinkAnimButton): caption 2 names the
// movie in the menus' movie folder, caption 1 is not drawn but a change of it loads the movie
// again. A click starts the movie; a click while it plays loads it again, stopped at its start;
// both run the CLICK actions. The movie is decoded into the screen surface's corner as its
// frames fall due, its sound on the sound system's output.
#pragma once

#include "app/ui/Options_Button.h"
#include "engine/util/String.h"

#include <cstdint>

class zelkVideo;

namespace qorv
{

class Options_BinkAnimButton : public Options_Button
{
public:
    Options_BinkAnimButton() { mCaptionAlignment = BUTTON_CAPTION_CENTRE; }
    ~Options_BinkAnimButton() override;
    Options_BinkAnimButton(const Options_BinkAnimButton&) = delete;
    Options_BinkAnimButton& operator=(const Options_BinkAnimButton&) = delete;

    // Loads again for a new caption 1, else the due frame while playing; the movie back at its
    // first frame stops playing. 0; the four values stay.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    // Playing: loads again (stopped); otherwise starts. 0, so the CLICK actions run.
    int32_t PreClick() override;
    // Releases the movie and opens caption 2's; stopped. Unlike a plain button it does not
    // fit its caption.
    void UpdateLayout() override { Load(); }
    // 0 when the movie opened, 1 when it did not (the button then shows nothing).
    int32_t Load();

    bool IsPlaying() const { return mPlaying != 0; }
    zelkVideo* GetVideo() const { return mVideo; }

    zelkVideo* mVideo = nullptr;
    int32_t mVideoX = 0;
    int32_t mVideoY = 0;
    int32_t mVideoWidth = 0;
    int32_t mVideoHeight = 0;
    uint8_t mPlaying = 0;
    // Caption 1's text when the movie was last loaded.
    String mLoadedCaption;

private:
    void ReleaseVideo();
};

} // namespace qorv

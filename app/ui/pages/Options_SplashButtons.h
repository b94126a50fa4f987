// Buttons that stand in front of a page: "APP_SPLASHBUTTON" takes the key focus when its page
// shows and leaves on any key (or a click) through its RELEASE actions; "APP_Button_FullScreenBink"
// plays the movie named by caption 3 full screen before its actions run.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"

#include <cstdint>

namespace qorv
{

class Options_SplashButton : public Options_Button
{
public:
    Options_SplashButton() : Options_Button(0) {}
    void OnPageEnter() override;
    // Any key gives the focus back and runs the RELEASE actions without fade; handled.
    bool OnKeys(const uint16_t* keys, int32_t count) override;
};

class Options_FullScreenMovieButton : public APP_Button_Multiline
{
public:
    // The skippable movie, then 0: the actions run afterwards.
    int32_t PreRelease() override;
};

} // namespace qorv

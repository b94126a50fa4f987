// The on-screen display: the head-up display and the message centre. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class OnScreen
{
public:
    void Enter();
    void Setup();
    void Init();
    void Restart();
    void Post();
    void Exit();
    void Update();

    // The display mode 0..5; mode 1 is text entry, which takes the keyboard.
    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }

    // A text of the frame in a named font at pixel x, y. Drawing comes with the display; until
    // then the texts of the frame are kept, and Update starts a new frame.
    struct Text
    {
        std::string mFont;
        int32_t mX = 0;
        int32_t mY = 0;
        uint32_t mColour = 0;
        std::string mText;
    };
    void DrawText(const char* font, int32_t x, int32_t y, uint32_t colour, const char* text)
    {
        mTexts.push_back({font, x, y, colour, text});
    }
    std::vector<Text> mTexts;
    // The grid guide's icon while the player drives to the grid spot: 0 the arrow, 1 stop.
    // Drawing it comes with the display.
    void SetGridGuideState(int32_t icon) { mGridGuideState = icon; }
    int32_t GetGridGuideState() const { return mGridGuideState; }
    // The finish page of a race: 1 while it shows the result and waits for the session to
    // end, 4 once the end was asked for.
    int32_t mFinishState = 0;

private:
    int32_t mMode = 0;
    int32_t mGridGuideState = 0;
};

extern OnScreen gOnScreen;
// The HUD's text colour.
extern uint32_t gHudTextColour;

} // namespace qorv

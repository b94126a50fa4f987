// The base of every TV overlay object: the numbered pages, the captions, the pit board, the
// escape menu and the school prompt. Each draws itself a frame at a time through the overlay
// manager's text and background services, keeps its own clock and says when it is finished.
#pragma once

#include <cstdint>
#include <memory>

namespace qorv
{

class TvOverlayPage
{
public:
    TvOverlayPage(int32_t backgroundType, bool running) : mBackgroundType(backgroundType), mRunning(running) {}
    virtual ~TvOverlayPage() = default;
    TvOverlayPage(const TvOverlayPage&) = delete;
    TvOverlayPage& operator=(const TvOverlayPage&) = delete;

    // Draws the page's background type through the manager.
    virtual void DrawBackground();
    // One frame; 1 when the page is finished, else 0.
    virtual int32_t Draw() = 0;
    // Resets the page's own state; called right after its clock is set to 0.
    virtual void Start() {}
    // The grid walk's "next"; 1 asks the manager to hide the page.
    virtual int32_t Advance() { return 0; }
    virtual bool WantsBackground() const { return true; }

    // One frame: the background, the clock moved on by frameTime while running, then Draw.
    int32_t Run(float frameTime);
    // Clock 0, then Start.
    void Restart();

    int32_t GetBackgroundType() const { return mBackgroundType; }
    float GetClock() const { return mClock; }
    bool IsRunning() const { return mRunning; }
    void SetRunning(bool running) { mRunning = running; }

private:
    int32_t mBackgroundType = 0;
    bool mRunning = false;
    float mClock = 0.0f;
};

// What the overlay maker builds: page numbers 0..24, then the three captions (replay, demo
// mode, pit-stop timer), the pit board, the escape menu and the school prompt.
enum TvOverlayKind : int32_t
{
    TV_OVERLAY_PAGES = 25,
    TV_OVERLAY_CAPTION_FIRST = TV_OVERLAY_PAGES,
    TV_OVERLAY_CAPTIONS = 3,
    TV_OVERLAY_PIT_BOARD = TV_OVERLAY_CAPTION_FIRST + TV_OVERLAY_CAPTIONS,
    TV_OVERLAY_ESCAPE_MENU,
    TV_OVERLAY_SCHOOL_PROMPT,
};

using TvOverlayMaker = std::unique_ptr<TvOverlayPage> (*)(int32_t kind);

// The overlay object of a kind; null for a kind without a class.
std::unique_ptr<TvOverlayPage> CreateTvOverlay(int32_t kind);

} // namespace qorv

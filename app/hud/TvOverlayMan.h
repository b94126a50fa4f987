// The TV-style overlays over the race view: the numbered pages with their priorities, the
// captions, the race panel, the pit board and the escape menu, and the nine TV fonts and page
// backgrounds they all draw with. Layout is written for 1024 x 768 and scaled to the screen.
// The on-screen display runs its life cycle and its frame.
#pragma once

#include "app/hud/TvHudPanel.h"
#include "app/hud/TvOverlayPage.h"

#include <cstdint>
#include <memory>

class zelkFont;
class zelkPolygon;
struct zelkTexture;

namespace qorv
{

constexpr int32_t kTvFontCount = 9;
// Background types 0..14; 2..14 are built.
constexpr int32_t kTvBackgroundTypes = 15;
// The in-race replay's border along the bottom of the screen, drawn under its menu.
constexpr int32_t kTvReplayBorderType = 12;
constexpr int32_t kTvNoPage = -1;

class TvOverlayMan
{
public:
    // The engine frees at its own release whatever the manager still holds, so going away
    // only drops the pointers.
    TvOverlayMan() = default;
    TvOverlayMan(const TvOverlayMan&) = delete;
    TvOverlayMan& operator=(const TvOverlayMan&) = delete;

    // Per session: the scale, the fonts, the backgrounds and the overlays of the game mode; no
    // page shown. The result of hiding (1).
    int32_t Init();
    // Every page, then the pit board, starts again from clock 0.
    void Restart();
    // Fonts, backgrounds and overlays go.
    void Release();
    // One frame of the race view.
    void Update();

    // Shows page 0..24 at once (immediate 1) or after 0.5 s, or hides with -1. 0 when shown,
    // 1 otherwise: no such page, "Broadcast Overlay" off, an automatic launch, or outranked.
    // Showing the shown page restarts it.
    int32_t ShowPage(int32_t page, int32_t immediate);
    // Caption 0..2 runs, or none with -1; a caption that does not exist is ignored.
    void SetRequestedPage(int32_t index);
    // The shown page's "next"; a page that answers 1 is hidden.
    void AdvancePage();
    // 1 captures the gap and place for the pit board and shows it; anything else hides it.
    void ShowPitBoard(int32_t flag);
    void SetPanelShown(bool shown) { mPanelShown = shown; }

    // Text in font 0..8 (another number: font 0) at pixels x, y; alignment 0 left, 1 right
    // (x the right edge), 2 centred; the scales multiply the font's own for this call.
    void DrawText(const char* text, int32_t x, int32_t y, uint32_t colour, int32_t alignment, int32_t font,
                  float scaleX, float scaleY);
    zelkFont* GetFont(int32_t number) const;
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    // 0 when drawn, 1 when the type has nothing to draw.
    int32_t DrawPageBackground(int32_t type);

    // The overlay objects: the pages allowed in the game mode, the captions, the pit board,
    // the escape menu and the school prompt (Init's step). 0.
    int32_t CreateOverlays();

    // Priority of a page number (0 for numbers outside the table).
    static int32_t GetPagePriority(int32_t page);
    // Whether the game mode ("Settings Type") has that page number.
    static bool IsPageAllowed(int32_t page, int32_t mode);
    // The game mode whose overlays the session shows: "Settings Type", except that a replay
    // studio session playing nothing back is a first practice the player drives (the studio's
    // own start is missing without menus), which shows a race weekend's pages and panel.
    static int32_t GetOverlayGameMode();

    int32_t GetShownPage() const { return mShownPage; }
    int32_t GetRequestedPage() const { return mRequestedPage; }
    bool IsPanelShown() const { return mPanelShown; }
    bool IsPitBoardShown() const { return mPitBoardShown; }
    // Cleared by the pit board when its time is up.
    void HidePitBoard() { mPitBoardShown = false; }
    int32_t GetHudMode() const { return mHudMode; }
    float GetStartDelay() const { return mStartDelay; }
    const char* GetPitBoardGap() const { return mGapText; }
    int32_t GetPitBoardPlace() const { return mViewedPlace; }
    int32_t GetPitBoardLeft() const { return mPitBoardLeft; }
    TvOverlayPage* GetPage(int32_t page) const;
    TvOverlayPage* GetPitBoardPage() const { return mPitBoard.get(); }
    TvOverlayPage* GetEscapeMenu() const { return mEscapeMenu.get(); }
    // The race panel of the session, null in the game modes without one.
    TvHudPanel* GetPanel() const { return mPanel.get(); }
    // The quad of a background type, null when it has none.
    zelkPolygon* GetBackground(int32_t type) const;

    // The overlays' maker (CreateTvOverlay unless set).
    void SetOverlayMaker(TvOverlayMaker maker) { mMaker = maker; }

    // Written by the on-screen display's mode changes: the chat's text entry holds the
    // keyboard; the escape menu runs.
    bool mTextEntryActive = false;
    bool mEscapeMenuShown = false;

private:
    int32_t CreateTvFont();
    void ReleaseFonts();
    int32_t CreatePageGraphics(int32_t type);
    void DestroyPageGraphics(int32_t type);
    void SetQuad(int32_t type, float x, float y, float width, float height, uint32_t colour);
    void ReleaseOverlays();
    void UpdateShownPage(float frameTime);
    void HandleControls();

    int32_t mShownPage = kTvNoPage;
    int32_t mRequestedPage = kTvNoPage;
    bool mPanelShown = false;
    std::unique_ptr<TvHudPanel> mPanel;
    std::unique_ptr<TvOverlayPage> mPages[TV_OVERLAY_PAGES];
    std::unique_ptr<TvOverlayPage> mCaptions[TV_OVERLAY_CAPTIONS];
    std::unique_ptr<TvOverlayPage> mEscapeMenu;
    std::unique_ptr<TvOverlayPage> mSchoolPrompt;
    std::unique_ptr<TvOverlayPage> mPitBoard;
    int32_t mPitBoardLeft = 0;
    bool mPitBoardShown = false;
    int32_t mPitBoardLayout = 3;
    int32_t mHudMode = 0;
    int32_t mClassificationLayout = 3;
    float mStartDelay = 0.5f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    char mGapText[64] = {};
    int32_t mViewedPlace = 0;

    zelkFont* mFonts[kTvFontCount] = {};
    zelkPolygon* mQuads[kTvBackgroundTypes] = {};
    zelkTexture* mTextures[kTvBackgroundTypes] = {};
    TvOverlayMaker mMaker = &CreateTvOverlay;
};

extern TvOverlayMan gTvOverlayMan;

} // namespace qorv

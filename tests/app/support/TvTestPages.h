// TV overlay objects for tests: every kind the page table gives a class (pages 0, 1, 2, 7, 8,
// 13, 17, 19, the captions, the pit board, the escape menu and the school prompt) becomes a
// page that counts its starts and frames and finishes or advances as the test says.
#pragma once

#include "app/hud/TvOverlayMan.h"
#include "app/hud/TvOverlayPage.h"

#include <memory>

namespace test
{

class TvTestPage : public qorv::TvOverlayPage
{
public:
    using TvOverlayPage::TvOverlayPage;

    int32_t Draw() override
    {
        ++draws;
        return finishAfter > 0 && draws >= finishAfter ? 1 : 0;
    }
    void Start() override { ++starts; }
    int32_t Advance() override { return advanceResult; }

    int32_t draws = 0;
    int32_t starts = 0;
    // Draw answers 1 from this frame on (0: never).
    int32_t finishAfter = 0;
    int32_t advanceResult = 0;
};

inline std::unique_ptr<qorv::TvOverlayPage> MakeTvTestOverlay(int32_t kind)
{
    switch (kind)
    {
    case 0: return std::make_unique<TvTestPage>(14, true);
    case 19: return std::make_unique<TvTestPage>(13, true);
    case 1:
    case 2:
    case 7:
    case 8:
    case 13:
    case 17: return std::make_unique<TvTestPage>(0, true);
    case qorv::TV_OVERLAY_PIT_BOARD: return std::make_unique<TvTestPage>(10, false);
    case qorv::TV_OVERLAY_ESCAPE_MENU: return std::make_unique<TvTestPage>(11, true);
    case qorv::TV_OVERLAY_SCHOOL_PROMPT: return std::make_unique<TvTestPage>(0, false);
    default:
        return kind >= qorv::TV_OVERLAY_CAPTION_FIRST && kind < qorv::TV_OVERLAY_PIT_BOARD
                   ? std::make_unique<TvTestPage>(12, true)
                   : nullptr;
    }
}

// A test page for every page number, with or without a class, and every other kind.
inline std::unique_ptr<qorv::TvOverlayPage> MakeEveryTvTestOverlay(int32_t kind)
{
    std::unique_ptr<qorv::TvOverlayPage> page = MakeTvTestOverlay(kind);
    return page != nullptr ? std::move(page) : std::make_unique<TvTestPage>(0, true);
}

// The manager's page of that number as a test page (null when it has none).
inline TvTestPage* TestPage(int32_t number)
{
    return static_cast<TvTestPage*>(qorv::gTvOverlayMan.GetPage(number));
}

} // namespace test

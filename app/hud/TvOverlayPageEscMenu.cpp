#include "app/hud/TvOverlayPageEscMenu.h"

#include "app/core/Dictionary.h"
#include "app/hud/TvOverlayMan.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/hud/TvPageText.h"
#include "app/shell/DrivingSchool.h"
#include "engine/util/StringUtil.h"
#include "engine/util/TimeSplit.h"

#include <cstring>
#include <utility>

namespace qorv
{

namespace
{

constexpr const char* kEscapeMenuFile = "UIData\\EscMenu.mnu";
constexpr int32_t kEscapeMenuBackground = 11;
constexpr int32_t kAdvancedLesson = 2;
// The attempt's time stands this far under its grade, pixels.
constexpr int32_t kResultTimeLine = 40;

struct EscapeMenuLayout
{
    const char* page;
    int32_t first;
    int32_t last;
    int32_t selected;
};

// The driving school's lessons by kind; a kind the school does not know takes kind 0's page and
// items, so the menu always has its way back to the race and out.
EscapeMenuLayout LessonLayout(int32_t kind)
{
    switch (kind)
    {
    case 1:
        return {"DST MENU", 200, 204, 202};
    case 2:
        return {"DSA MENU", 300, 304, 302};
    default:
        return {"DSO MENU", 100, 103, 101};
    }
}

EscapeMenuLayout CurrentEscapeMenuLayout()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    if (mode == SETTING_CHAMPIONSHIP && std::strstr(gPlrFile.GAMEOPT_champgdb.Get().c_str(), "Custom") != nullptr)
        return {"CCESC MENU", 500, 504, 502};
    // The time trial has the page of its own buttons; the duel shares the plain page, whose
    // continue names the duel.
    if (mode == SETTING_TIMETRIAL)
        return {"TTESC MENU", 400, 404, 402};
    if (mode == SETTING_DRIVERDUEL)
        return {"ESC MENU", 400, 404, 402};
    if (mode == SETTING_DRIVINGSCHOOL)
    {
        EscapeMenuLayout layout = LessonLayout(gDrivingSchool.mLessonKind);
        if (gDrivingSchool.mLessonResult != 0)
            --layout.last;
        return layout;
    }
    return {"ESC MENU", 0, 4, 2};
}

struct LessonResultText
{
    int32_t result;
    const char* text;
    uint32_t colour;
};

constexpr LessonResultText kLessonResults[] = {
    {2, "FAILED", 0x00FF3030},
    {3, "SUCCESS", 0x00AAAAAA},
    {4, "GOLD", 0x00FFFF30},
};

void DrawLessonResult()
{
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_DRIVINGSCHOOL || gDrivingSchool.mLessonKind != kAdvancedLesson)
        return;
    for (const LessonResultText& shown : kLessonResults)
    {
        if (shown.result != gDrivingSchool.mLessonResult)
            continue;
        const int32_t w = gVidMan.GetScreenWidth();
        const int32_t h = gVidMan.GetScreenHeight();
        const int32_t x = static_cast<int32_t>(w * 0.25f) - 8;
        const int32_t y = h / 7 - 110;
        gTvOverlayMan.DrawText(gDictionary.Translate(shown.text), x, y, shown.colour, 2, 0, 1.8f, 1.8f);
        // A passed attempt's time under its grade.
        if (shown.result == DrivingSchool::kResultSilver || shown.result == DrivingSchool::kResultGold)
        {
            int32_t minutes = 0;
            float seconds = 0.0f;
            SplitMinutesSeconds(gDrivingSchool.mAttemptTime, minutes, seconds);
            char text[64];
            FormatOut(text, sizeof text, "%s %d:%06.3f", gDictionary.Translate("TIME"), minutes,
                      static_cast<double>(seconds));
            gTvOverlayMan.DrawText(text, x, y + kResultTimeLine, kTvWhite, 2, 0, 1.0f, 1.0f);
        }
    }
}

} // namespace

const char* EscapeMenuPage()
{
    return CurrentEscapeMenuLayout().page;
}

void GetEscapeMenuItems(int32_t* first, int32_t* last, int32_t* selected)
{
    const EscapeMenuLayout layout = CurrentEscapeMenuLayout();
    if (first != nullptr)
        *first = layout.first;
    if (last != nullptr)
        *last = layout.last;
    if (selected != nullptr)
        *selected = layout.selected;
}

TvOverlayPageEscMenu::TvOverlayPageEscMenu(std::unique_ptr<OptionsScreens> menu)
    : TvOverlayPage(kEscapeMenuBackground, false), mMenu(std::move(menu))
{
    mMenu->SetMenuFile(kEscapeMenuFile);
    Options_OSC_Reader::ReadMenuFile(mMenu.get(), 0, 0, 1);
    // Laid out once read, as the menus' own build does: the buttons take their captions'
    // alignment.
    mMenu->PostLoadAll();
    mMenu->GoToPageByName(EscapeMenuPage(), 0);
}

TvOverlayPageEscMenu::~TvOverlayPageEscMenu()
{
    mMenu->FreeAll();
}

int32_t TvOverlayPageEscMenu::Draw()
{
    // The school's lessons change their kind within a session (observe, train, attempt): the
    // menu shows the page of the lesson now under way.
    const char* page = EscapeMenuPage();
    const char* shown = mMenu->GetCurrentPageName();
    if (shown == nullptr || std::strcmp(shown, page) != 0)
        mMenu->GoToPageByName(page, 0);
    DrawLessonResult();
    mMenu->Update();
    mMenu->SetStartedFlag(1);
    mMenu->UpdatePagesAndDraw();
    gHWInput.mMouse.OnMouseMessage(0, 0, 0, 0);
    return 0;
}

} // namespace qorv

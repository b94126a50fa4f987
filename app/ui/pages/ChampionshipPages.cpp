/*
 * Drives the buttons, texts and lists of the championship pages from the profile's career, its
 * current season and the loaded game database. Choosing a row in the championship list puts that
 * database in force, the start button begins and saves a season, and the event button prepares the
 * next event and launches it. RunningSeason() decides whether the event button, the event counter
 * and the season summary have anything to show. Several widgets compare their state at each update
 * and touch the gizmo only when it differs, while others refresh only when their page is entered.
 */
#include "app/ui/pages/ChampionshipPages.h"

#include "app/core/Config.h"
#include "app/core/DataNumber.h"
#include "app/core/Dictionary.h"
#include "app/player/GameDatabase.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/shell/Game.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/slots/Slot.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "engine/util/DataTree.h"
#include "engine/util/FileFinder.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace qorv
{

namespace
{

// These are dictionary keys addressed by index in the season summary, so their order must not
// change. Entries 1 and 2 label both the overall and the category rows, and 6 is the suffix after
// the points.
constexpr const char* kSummaryTexts[7] = {"Selected Player:", "Driver Position:", "Team Position:", "Next Race:",
                                          "Overall", "Category:", "points"};

// A missing key reads as 0, which IsCurrentChampionshipLocked() relies on to treat it as no
// requirement.
int32_t DatabaseInteger(const DataTree& database, const char* key)
{
    const char* value = database.GetValue(key);
    return value != nullptr ? ReadDataInteger(key, value).value : 0;
}

// The running season: one that exists and is not over.
Season* RunningSeason()
{
    // No season and a finished season both give null, so callers need a single test.
    Season* season = gPlrFile.mCareer.GetCurrentSeason();
    return season != nullptr && season->SeasonStatus != Season::kStatusOver ? season : nullptr;
}

} // namespace

bool ShowsPlayerCategory(const SeasonDriver& player)
{
    int32_t categories = 0;
    if (const DataNode* node = gGameDatabase.Find("CATEGORY"))
        categories = node->CountChildren();
    const char* lists = gGameDatabase.GetValue("CategoryLists");
    // With four "CATEGORY" entries and no "CategoryLists" the count is 3, so a player in category
    // 3 is shown and one in category 4 is not. With neither present it is -1, and even category 0
    // is not shown.
    categories = lists != nullptr ? ReadDataInteger("CategoryLists", lists).value : categories - 1;
    return categories >= player.CategoryIndex;
}

bool IsChampionshipSeasonOver()
{
    const Season* season = gPlrFile.mCareer.GetCurrentSeason();
    return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP && season != nullptr &&
           season->SeasonStatus == Season::kStatusOver;
}

Options_Gizmo* Options_ChampNavButton::Create(int32_t)
{
    return new (std::nothrow) Options_ChampNavButton();
}

int32_t Options_ChampNavButton::PreRelease()
{
    // The answer is true for the award and unlock pages alone; the championship's own pages
    // come with false and are gone to all the same.
    char page[64] = "";
    gPlrFile.mCareerResults.GetAwardPage(page, sizeof page);
    // The buffer starts empty, so when no page is named the player stays where he is.
    if (page[0] != '\0')
        GoToPage(page);
    return -1;
}

Options_Gizmo* Options_ChampOptionsNavButton::Create(int32_t)
{
    return new (std::nothrow) Options_ChampOptionsNavButton();
}

void Options_ChampOptionsNavButton::OnPageEnter()
{
    Options_ChampNavButton::OnPageEnter();
    mCaption1.SetKey(gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP ? "LEAVE CHAMPIONSHIP" : "BACK");
}

int32_t Options_ChampOptionsNavButton::PreClick()
{
    // The championship's field is chosen again when it is next entered.
    for (int32_t id = 0; id < kSlotCount - 1; ++id)
    {
        // A slot not built yet is clear already.
        if (Slot* slot = gSlots.IfBuilt(id))
            slot->Clear();
        // This runs for unbuilt slots too, because a car can be entered for an id whose slot
        // object does not exist yet.
        Slot::TakeCarOut(id);
    }
    return Options_ChampNavButton::PreClick();
}

void Options_ChampOptionsNavButton::Update()
{
    // Checked at each update, so the button disappears as soon as the season ends, without the
    // page being entered again.
    SetVisible(!IsChampionshipSeasonOver());
    Options_ChampNavButton::Update();
}

Options_Gizmo* Options_ChampOverHiddenButton::Create(int32_t)
{
    return new (std::nothrow) Options_ChampOverHiddenButton();
}

void Options_ChampOverHiddenButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    // Outside the championship settings the button is shown whatever the career holds.
    const bool hidden = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP &&
                        !gPlrFile.mCareer.HasSeasonInProgress();
    SetVisible(!hidden);
    SetDisabled(hidden);
}

Options_Gizmo* Options_CustomChampStartButton::Create(int32_t)
{
    return new (std::nothrow) Options_CustomChampStartButton();
}

int32_t Options_CustomChampStartButton::PreRelease()
{
    RaceCareer& career = gPlrFile.mCareer;
    const char* question = GetCaption(3).c_str();
    if (career.HasSeasonInProgress() && question[0] != '\0')
    {
        // Leaves before anything is changed: the season in progress stays intact until a button
        // without a caption 3 page is pressed.
        GoToPage(question);
        return -1;
    }
    // The test is case-sensitive and looks at the championship's own database setting, not at the
    // one in force.
    const bool custom = std::strstr(gPlrFile.GAMEOPT_champgdb.Get().c_str(), "Custom") != nullptr;
    if (custom)
    {
        // Only a custom championship has its lengths overwritten, and before its season starts;
        // any other keeps those of the profile.
        gPlrFile.GAMEOPT_race_length[SETTING_CHAMPIONSHIP].Set(1.0f);
        gPlrFile.GAMEOPT_endurance_race_length.Set(1.0f);
    }
    career.StartSeason();
    // Saved before leaving the page, so the new season is on record even if the player goes no
    // further.
    gPlrFile.SaveCareer();
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->DropPopups();
    GoToPage(custom ? kTeamPage : kSeasonPage);
    return -1;
}

Options_Gizmo* Options_ChampEventStartButton::Create(int32_t)
{
    return new (std::nothrow) Options_ChampEventStartButton();
}

void Options_ChampEventStartButton::Update()
{
    const bool running = RunningSeason() != nullptr;
    // The setters are called only on a change. The second test reads as "running but still
    // disabled, or not running but still enabled".
    if (running != IsVisible())
        SetVisible(running);
    if (running == IsDisabled())
        SetDisabled(!running);
    APP_Button_Multiline::Update();
}

int32_t Options_ChampEventStartButton::PreRelease()
{
    // Asked again on the press rather than trusting the button's last update.
    Season* season = RunningSeason();
    if (season == nullptr)
        return -1;
    // The championship's entries become the set in force first: the event's own settings
    // (its track's race length, weather, field) are then written over them.
    gPlrFile.SelectSettingsMode(SETTING_CHAMPIONSHIP);
    RaceCareer& career = gPlrFile.mCareer;
    career.TakeProfileCarBeforeFirstEvent();
    career.PrepareNextEvent();
    // The set in force counts the event's field too, as the career's statistics read it.
    gPlrFile.GAMEOPT_opponents[SETTING_CURRENT].Set(gPlrFile.GAMEOPT_opponents[SETTING_CHAMPIONSHIP].Get());
    // Race control keeps a championship's session: the season's, from its first practice on.
    gGame.SetSession(season->GetRaceSession());
    return APP_Button_AdvanceToRealTime::StartChosenTrack(*this);
}

Options_Gizmo* Options_CustomChampOnlyButton::Create(int32_t)
{
    return new (std::nothrow) Options_CustomChampOnlyButton();
}

void Options_CustomChampOnlyButton::Update()
{
    // Looks at the database in force, whereas the start button looks at the championship's
    // setting.
    SetVisible(std::strstr(gPlrFile.GAMEOPT_gdb.Get().c_str(), "Custom") != nullptr);
    APP_Button_Multiline::Update();
}

Options_Gizmo* Options_SeasonPreviewButton::Create(int32_t)
{
    return new (std::nothrow) Options_SeasonPreviewButton();
}

void Options_SeasonPreviewButton::UpdateLayout()
{
    APP_Button_Multiline::UpdateLayout();
    // This only ever switches the button off; in the American locale it keeps the state the base
    // layout gave it.
    if (!gDictionary.IsLocale(kAmericanLocale))
    {
        SetDisabled(true);
        SetVisible(false);
    }
}

int32_t Options_SeasonPreviewButton::PreClick()
{
    // Folder and caption are joined without a separator, so the configured folder has to end in
    // one.
    const std::string movie = std::string(gConfig.GetFolder(CONFIG_MOVIEDIR)) + mCaption2.c_str();
    gVidMan.PlayMovie(movie.c_str(), true);
    return APP_Button_Multiline::PreClick();
}

Options_Gizmo* Options_ChampIconPicture::Create(int32_t)
{
    return new (std::nothrow) Options_ChampIconPicture();
}

void Options_ChampIconPicture::GetPictureFileName(char* buffer, size_t size)
{
    const char* name = gPlrFile.GAMEOPT_gdb.Get().c_str();
    // Leading spaces would otherwise land between the folder and the file name and spoil the path.
    while (*name == ' ')
        ++name;
    FormatOut(buffer, size, "%s%s", gConfig.GetFolder(CONFIG_SEASONDIR), name);
}

bool IsCurrentChampionshipLocked(int32_t golds, int32_t passes)
{
    // A gold also counts as a pass. With "UnlockGold" 3 and "UnlockPass" 5, 2 golds and 9 passes
    // stay locked (3 > 2), 3 golds and 1 pass stay locked (5 > 4), and 3 golds and 2 passes open
    // it.
    return DatabaseInteger(gGameDatabase, "UnlockGold") > golds ||
           DatabaseInteger(gGameDatabase, "UnlockPass") > golds + passes;
}

void FormatEventStats(int32_t raceIndex, int32_t events, char* out, size_t size)
{
    // Race indexes 0 and 1 are both event 1; index 4 of 6 events prints "3/6".
    std::snprintf(out, size, "%s %d/%d", gDictionary.Translate("CHAMPIONSHIP EVENT"), raceIndex / 2 + 1, events);
}

Options_Gizmo* Options_ChampLockedButton::Create(int32_t)
{
    return new (std::nothrow) Options_ChampLockedButton();
}

void Options_ChampLockedButton::Update()
{
    const CareerResults& results = gPlrFile.mCareerResults;
    // Evaluated at each update, so newly won medals or another database change the button without
    // entering the page again.
    SetDisabled(!IsCurrentChampionshipLocked(results.mGoldCount, results.mPassCount));
    Options_GameModeSelectButton::Update();
}

Options_Gizmo* Options_EventStatsText::Create(int32_t)
{
    return new (std::nothrow) Options_EventStatsText();
}

void Options_EventStatsText::OnPageEnter()
{
    Options_Text::OnPageEnter();
    const Season* season = RunningSeason();
    // Without a running season the caption keeps the text it had.
    if (season == nullptr)
        return;
    const DataNode* order = gGameDatabase.Find("SceneOrder");
    char text[128];
    // The total is the number of children under "SceneOrder", one per event.
    FormatEventStats(season->CurrentRace, order != nullptr ? order->CountChildren() : -1, text, sizeof text);
    if (std::string(mCaption1.c_str()) != text)
        mCaption1.SetText(text);
}

Options_Gizmo* Options_ChampPointsText::Create(int32_t)
{
    return new (std::nothrow) Options_ChampPointsText();
}

void Options_ChampPointsText::Update()
{
    Options_Text::Update();
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.0f", static_cast<double>(gPlrFile.mCareerResults.mLastPoints));
    // The printed texts are compared, not the numbers: a change from 10.2 to 10.4 still shows "10"
    // and sets nothing.
    if (std::strcmp(mCaption1.c_str(), shown) != 0)
        mCaption1.SetText(shown);
}

Options_Gizmo* Options_ChampNameText::Create(int32_t)
{
    return new (std::nothrow) Options_ChampNameText();
}

void Options_ChampNameText::Update()
{
    Options_Text::Update();
    const char* name = gGameDatabase.GetValue("Game Name");
    // A database without the key leaves the last name standing.
    if (name == nullptr)
        return;
    const char* shown = gDictionary.Translate(name);
    if (std::string(mCaption1.c_str()) != shown)
        mCaption1.SetText(shown);
}

Options_Gizmo* Options_UnlockedChampionshipsList::Create(int32_t)
{
    return new (std::nothrow) Options_UnlockedChampionshipsList();
}

void Options_UnlockedChampionshipsList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    RemoveAllItems();
    // Every championship the result opened, each by its own name.
    const PtrList<String>& unlocked = gPlrFile.mCareerResults.mUnlockedChampionships;
    for (int32_t index = 0; index < unlocked.Count(); ++index)
    {
        const String* file = unlocked.PeekAt(index);
        if (file == nullptr)
            continue;
        // Each file is read into a tree of its own, so the game database in force is not
        // disturbed. The row is added while that tree, which supplied the name, still exists.
        DataTree database;
        database.Load((std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + file->c_str()).c_str(), nullptr);
        const char* name = database.GetValue("Game Name");
        AddRow(name != nullptr && name[0] != '\0' ? name : file->c_str(), nullptr, nullptr, nullptr, false, nullptr,
               -1, -1, -1, -1, nullptr);
    }
}

Options_Gizmo* Options_PlayerSeasonSummaryList::Create(int32_t)
{
    return new (std::nothrow) Options_PlayerSeasonSummaryList();
}

void Options_PlayerSeasonSummaryList::UpdateLayout()
{
    Options_SelectBox::UpdateLayout();
    for (int32_t index = 0; index < 7; ++index)
        mValueTexts[index] = kSummaryTexts[index];
}

void Options_PlayerSeasonSummaryList::Update()
{
    // The list is rebuilt from nothing at each update, so it needs no check for stale rows.
    RemoveAllItems();
    Season* season = RunningSeason();
    SeasonDriver* player = season != nullptr ? season->GetPlayerEntry() : nullptr;
    const String* next = season != nullptr ? gPlrFile.mCareer.GetCurrentSceneOrder() : nullptr;
    // A translation lives only until the next one: each is kept before the next is asked for.
    auto translated = [](const char* key) { return std::string(gDictionary.Translate(key)); };
    const std::string points = translated(kSummaryTexts[6]);
    char row[256];
    auto add = [&](const char* text, const char* font) {
        AddRow(text, nullptr, font, nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    };
    // The dashes fill seven rows: two positions, four blanks and the next race. The full summary
    // also has seven: two overall, three for the category, one blank and the next race. The lines
    // therefore stay in place when a season starts or ends.
    if (player == nullptr || next == nullptr)
    {
        for (int32_t line = 1; line <= 2; ++line)
        {
            std::snprintf(row, sizeof row, "\t%s\t-", translated(kSummaryTexts[line]).c_str());
            add(row, nullptr);
        }
        for (int32_t line = 0; line < 4; ++line)
            add("", nullptr);
        std::snprintf(row, sizeof row, "%s\t-", translated(kSummaryTexts[3]).c_str());
        add(row, nullptr);
        return;
    }
    const char* make = player->GetMake();
    char team[64];
    player->GetTeamName(team, sizeof team);
    // The frame's second font sets the category rows apart; without a frame null is passed, as for
    // the other rows.
    const char* second = GetFrame() != nullptr ? GetFrame()->GetFont(1) : nullptr;

    // Before the season's first race is scored no one holds a place: "-", not a first place.
    const bool ranked = season->CurrentRace > 0;
    auto place = [ranked](int32_t position) { return ranked ? std::to_string(position) : std::string("-"); };
    // PointsPosition counts from 0, so 1 is added, while the team's position below is printed as
    // it is returned. The cast drops any fraction of the points: 12.7 shows as 12.
    std::snprintf(row, sizeof row, "%s\t%s / %d %s", translated(kSummaryTexts[1]).c_str(),
                  place(player->PointsPosition + 1).c_str(), static_cast<int32_t>(player->SeasonPoints),
                  points.c_str());
    add(row, nullptr);
    // The overall team row is looked up by the player's make; the category row below goes by team
    // name and category index.
    std::snprintf(row, sizeof row, "%s\t%s / %d %s", translated(kSummaryTexts[2]).c_str(),
                  place(season->GetMakePosition(make)).c_str(), season->GetMakePoints(make), points.c_str());
    add(row, nullptr);
    if (!ShowsPlayerCategory(*player))
    {
        // Three blanks stand in for the category rows so that the next race keeps its row.
        for (int32_t line = 0; line < 3; ++line)
            add("", second);
    }
    else
    {
        std::snprintf(row, sizeof row, "%s\t%s", translated(kSummaryTexts[5]).c_str(), player->mCategoryString);
        add(row, second);
        std::snprintf(row, sizeof row, "%s\t%s / %d %s", translated(kSummaryTexts[1]).c_str(),
                      place(player->CategoryPointsPosition + 1).c_str(),
                      static_cast<int32_t>(player->CategorySeasonPoints), points.c_str());
        add(row, second);
        std::snprintf(row, sizeof row, "%s\t%s / %d %s", translated(kSummaryTexts[2]).c_str(),
                      place(season->GetTeamCategoryPosition(team, player->CategoryIndex)).c_str(),
                      season->GetCategoryPoints(team, player->CategoryIndex), points.c_str());
        add(row, second);
    }
    add("", nullptr);
    // Starts empty, so the row still prints properly if no track name is written.
    char track[128] = "";
    gSceneList.GetSeasonRaceValue(track, sizeof track, "TrackName", next->c_str());
    const std::string label = translated(kSummaryTexts[3]);
    // The track's translation is the last one asked for and is used at once, so only the label had
    // to be copied.
    std::snprintf(row, sizeof row, "%s\t%s", label.c_str(), gDictionary.Translate(track));
    add(row, nullptr);
}

Options_Gizmo* Options_ChampionshipList::CreateUnique(int32_t typeIndex)
{
    if (typeIndex != kOfficialKind && typeIndex != kCustomKind)
        return nullptr;
    return new (std::nothrow) Options_ChampionshipList(typeIndex == kCustomKind);
}

void Options_ChampionshipList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    RemoveAllItems();
    const std::string folder = mCustom ? gConfig.GetFolder(CONFIG_CHAMPIONSHIPCUSTOMDIR) : "";
    FileFinder finder;
    finder.Scan(mCustom ? "*.GDB" : "SIM*.GDB", false, std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + folder);
    finder.Sort(FILEFINDER_SORT_NAME);
    int32_t current = -1;
    for (bool more = finder.First(); more; more = finder.Next())
    {
        const std::string key = folder + finder.GetFileNamePart();
        DataTree database;
        // A file that does not load, or has no name, is still listed, under its key.
        const char* name = database.Load(finder.GetPath(), nullptr) ? database.GetValue("Game Name") : nullptr;
        const std::string shown = name != nullptr && name[0] != '\0' ? gDictionary.Translate(name) : key;
        AddRow(shown.c_str(), nullptr, nullptr, key.c_str(), false, nullptr, -1, -1, -1, -1, nullptr);
        // The row just added is the last one, hence the count less one.
        if (platform::EqualsNoCase(key.c_str(), gPlrFile.GAMEOPT_gdb.Get().c_str()))
            current = GetCount() - 1;
    }
    Options_SelectBox::UpdateLayout();
    // SelectItem() is given the index plus one, while SetSelectedIndex() in Update() takes the
    // index itself. The row's key equals the setting, so if this reports a selection,
    // OnSelectionChanged() returns without loading anything.
    if (current >= 0)
        SelectItem(current + 1, true);
}

void Options_ChampionshipList::Update()
{
    Options_SelectBox::Update();
    // Stays -1 when no row matches, which clears the selection when the database in force belongs
    // to the other list.
    int32_t current = -1;
    for (int32_t row = 0; row < GetCount() && current < 0; ++row)
        if (platform::EqualsNoCase(GetItem(row)->GetKey(), gPlrFile.GAMEOPT_gdb.Get().c_str()))
            current = row;
    if (current != GetSelectedIndex())
        SetSelectedIndex(current);
}

void Options_ChampionshipList::OnSelectionChanged(const char*, const char*, const char*, const char* key)
{
    // Picking the championship already in force does nothing, so its database is not set a second
    // time.
    if (key == nullptr || key[0] == '\0' || platform::EqualsNoCase(key, gPlrFile.GAMEOPT_gdb.Get().c_str()))
        return;
    // The name may outlive the row: the database's load can refill the pages.
    const std::string chosen = key;
    gPlrFile.SetGDB(chosen.c_str());
}

} // namespace qorv

#include "app/ui/pages/Options_InfoTextList.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/player/CareerResults.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/ui/pages/ChampionshipPages.h"
#include "app/ui/pages/DrivingSchoolPages.h"
#include "app/ui/pages/Ordinals.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace qorv
{

namespace
{

constexpr const char* kGoldGear = "GoldGear_large.tga";
constexpr const char* kTrophy = "trophy_small.tga";

std::string Translated(const char* text)
{
    return gDictionary.Translate(text);
}

// "<label> <value>" of the translated label.
std::string Labelled(const char* label, const std::string& value)
{
    return Translated(label) + " " + value;
}

// "<ordinal>, <points> <points>" of a standing.
std::string Standing(int32_t place, float points)
{
    char text[64];
    std::snprintf(text, sizeof text, ", %.0f ", points);
    return Ordinal(place) + text + Translated("points");
}

std::string WithTxt(const std::string& path)
{
    return WithoutExtension(path.c_str()) + ".txt";
}

CareerResults& Results()
{
    return gPlrFile.mCareerResults;
}

const char* ChampionshipFile()
{
    return gPlrFile.GAMEOPT_champgdb.Get().c_str();
}

// What the school's tags read: the selected lesson's key and the selected theory.
struct SchoolSelection
{
    const char* lesson = nullptr;
    const Options_SchoolTheoryList* theory = nullptr;
};

SchoolSelection Selection(const Options_InfoTextList& box)
{
    SchoolSelection selection;
    if (const Options_SchoolLessonList* lessons = Options_SchoolLessonList::Find(box.mParentOptionsScreens))
        selection.lesson = lessons->GetSelectedKey();
    selection.theory = Options_SchoolTheoryList::Find(box.mParentOptionsScreens);
    return selection;
}

int32_t LessonResult(const Options_InfoTextList& box)
{
    const char* lesson = Selection(box).lesson;
    return lesson != nullptr && lesson[0] != '\0' ? Results().GetChallengeResult(lesson) : -1;
}

// The player's standing while a championship runs with at least one round behind it.
SeasonDriver* RunningPlayer(Season** seasonOut)
{
    Season* season = gPlrFile.mCareer.GetCurrentSeason();
    if (season == nullptr || season->SeasonStatus == Season::kStatusOver || season->CurrentRace < 1)
        return nullptr;
    *seasonOut = season;
    return season->GetPlayerEntry();
}

// The row builders, each given the box and the tag's argument ("" for tags without one).
using RowBuilder = void (*)(Options_InfoTextList& box, const std::string& argument);

void Logo(Options_InfoTextList& box, const std::string& argument, int32_t place)
{
    box.AddLogoRow(argument.c_str(), place, false);
}

void LogoLeft(Options_InfoTextList& box, const std::string& argument)
{
    Logo(box, argument, Options_SelectBox::LOGO_LEFT);
}

void LogoRight(Options_InfoTextList& box, const std::string& argument)
{
    Logo(box, argument, Options_SelectBox::LOGO_RIGHT);
}

void LogoCentre(Options_InfoTextList& box, const std::string& argument)
{
    Logo(box, argument, Options_SelectBox::LOGO_CENTRE);
}

void Header(Options_InfoTextList& box, const std::string& argument)
{
    box.AddWrappedText(argument.c_str(), box.GetFontName2());
}

void Header2(Options_InfoTextList& box, const std::string& argument)
{
    box.AddWrappedText(argument.c_str(), box.GetFontName3());
}

void SetFont(Options_InfoTextList& box, const std::string& argument)
{
    box.mCurrentFont = argument.substr(0, Options_InfoTextList::kFontNameLength);
}

void Status(Options_InfoTextList& box, const std::string&)
{
    const int32_t result = LessonResult(box);
    if (result == CHALLENGE_ATTEMPTED)
        box.AddValueRow(Labelled("Status:", Translated("FAILED")));
    else if (result == CHALLENGE_PASS || result == CHALLENGE_GOLD)
        box.AddValueRow(Labelled("Status:", Translated("PASSED")));
}

void BestTime(Options_InfoTextList& box, const std::string&)
{
    const int32_t result = LessonResult(box);
    if (result != CHALLENGE_PASS && result != CHALLENGE_GOLD)
        return;
    const float time = Results().GetChallengeBestTime(Selection(box).lesson);
    const int32_t minutes = static_cast<int32_t>(time / 60.0f);
    char text[64];
    std::snprintf(text, sizeof text, "%d:%06.3f", minutes, static_cast<double>(time - 60.0f * static_cast<float>(minutes)));
    box.AddValueRow(Labelled("Best Time:", text));
}

void ChallengesComplete(Options_InfoTextList& box, const std::string&)
{
    const Options_SchoolTheoryList* theory = Selection(box).theory;
    if (theory == nullptr)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%d / %d", theory->mGoldCount + theory->mPassCount, theory->mLessonCount);
    box.AddValueRow(Labelled("Challenges Completed:", text));
}

void GoldenGears(Options_InfoTextList& box, int32_t place, const char* format)
{
    const Options_SchoolTheoryList* theory = Selection(box).theory;
    box.AddLogoRow(kGoldGear, place, false);
    box.AddValueRow("  ");
    char text[64];
    std::snprintf(text, sizeof text, format, theory != nullptr ? theory->mGoldCount : 0);
    box.AddValueRow(text);
}

void GoldenGearsRight(Options_InfoTextList& box, const std::string&)
{
    GoldenGears(box, Options_SelectBox::LOGO_RIGHT, "%d  ");
}

void GoldenGearsCentre(Options_InfoTextList& box, const std::string&)
{
    GoldenGears(box, Options_SelectBox::LOGO_CENTRE, "            %d");
}

void TechniqueGold(Options_InfoTextList& box, const std::string&)
{
    if (LessonResult(box) == CHALLENGE_GOLD)
        box.AddLogoRow(kGoldGear, Options_SelectBox::LOGO_RIGHT, false);
}

void ChampIcon(Options_InfoTextList& box, int32_t place)
{
    std::string name = WithoutExtension(PathFileName(gPlrFile.GAMEOPT_gdb.Get().c_str()));
    name.erase(0, name.find_first_not_of(' '));
    box.AddLogoRow((name + "_Icon.tga").c_str(), place, false);
}

void ChampIconRight(Options_InfoTextList& box, const std::string&)
{
    ChampIcon(box, Options_SelectBox::LOGO_RIGHT);
}

void ChampIconCentre(Options_InfoTextList& box, const std::string&)
{
    ChampIcon(box, Options_SelectBox::LOGO_CENTRE);
}

void Nothing(Options_InfoTextList&, const std::string&)
{
}

void DriverName(Options_InfoTextList& box, const std::string&)
{
    char name[128] = "";
    gPlrFile.GetProfileName(name, sizeof name);
    box.AddValueRow(Labelled("Driver Name:", name));
}

void ChampStatus(Options_InfoTextList& box, const std::string&)
{
    const Season* season = gPlrFile.mCareer.GetCurrentSeason();
    const char* state = nullptr;
    if (season != nullptr && season->SeasonStatus != Season::kStatusOver)
        state = "In-Progress";
    else if (season != nullptr)
    {
        const int32_t result = Results().GetChampionshipResult(ChampionshipFile());
        state = result == CHAMPIONSHIP_WON || result == CHAMPIONSHIP_PLACED ? "Completed" : "Failed";
    }
    else
    {
        const int32_t golds = Results().mGoldCount;
        state = Results().IsChampionshipLocked(golds, golds + Results().mPassCount, ChampionshipFile()) ? "Locked"
                                                                                                       : "Open";
    }
    box.AddValueRow(Labelled("Championship Status:", Translated(state)));
}

void BestFinish(Options_InfoTextList& box, const std::string&)
{
    const int32_t place = Results().GetChampionshipBestPos(ChampionshipFile());
    if (place < 0)
        return;
    box.AddValueRow(Labelled("Best Finish:", Standing(place + 1, Results().GetChampionshipBestPoints(ChampionshipFile()))));
}

void ChampTrophy(Options_InfoTextList& box, int32_t place)
{
    if (Results().GetChampionshipResult(ChampionshipFile()) == CHAMPIONSHIP_WON)
        box.AddLogoRow(kTrophy, place, false);
}

void ChampTrophyRight(Options_InfoTextList& box, const std::string&)
{
    ChampTrophy(box, Options_SelectBox::LOGO_RIGHT);
}

void ChampTrophyCentre(Options_InfoTextList& box, const std::string&)
{
    ChampTrophy(box, Options_SelectBox::LOGO_CENTRE);
}

void DriverPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    if (const SeasonDriver* player = RunningPlayer(&season))
        box.AddValueRow(Labelled("Position:", Standing(player->PointsPosition + 1, player->SeasonPoints)));
}

void CategoryDriverPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = RunningPlayer(&season);
    if (player != nullptr && ShowsPlayerCategory(*player))
        box.AddValueRow(Labelled("Category Position:",
                                 Standing(player->CategoryPointsPosition + 1, player->CategorySeasonPoints)));
}

void TeamPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = RunningPlayer(&season);
    if (player == nullptr)
        return;
    const char* make = player->GetMake();
    box.AddValueRow(Labelled("Team Position:", Standing(season->GetMakePosition(make),
                                                        static_cast<float>(season->GetMakePoints(make)))));
}

void CategoryTeamPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = RunningPlayer(&season);
    if (player == nullptr || !ShowsPlayerCategory(*player))
        return;
    char team[64];
    player->GetTeamName(team, sizeof team);
    box.AddValueRow(Labelled("Category Team Position:",
                             Standing(season->GetTeamCategoryPosition(team, player->CategoryIndex),
                                      static_cast<float>(season->GetCategoryPoints(team, player->CategoryIndex)))));
}

void Category(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = RunningPlayer(&season);
    if (player != nullptr && ShowsPlayerCategory(*player))
        box.AddValueRow(Labelled("Category:", player->mCategoryString));
}

void NextRound(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const String* next = RunningPlayer(&season) != nullptr ? gPlrFile.mCareer.GetCurrentSceneOrder() : nullptr;
    if (next == nullptr)
        return;
    const bool custom = std::strstr(ChampionshipFile(), "Custom") != nullptr;
    char name[128] = "";
    gSceneList.GetSeasonRaceValue(name, sizeof name, custom ? "VenueName" : "TrackName", next->c_str());
    box.AddValueRow(Labelled("Current Event:", name));
}

struct InfoTag
{
    const char* tag;
    // The tag's argument is the next line, which it consumes.
    bool takesLine;
    RowBuilder build;
};

constexpr InfoTag kInfoTags[] = {
    {"<LOGO>", true, LogoLeft},
    {"<LOGO_RIGHT>", true, LogoRight},
    {"<LOGO_CENTER>", true, LogoCentre},
    {"<HEADER>", true, Header},
    {"<HEADER2>", true, Header2},
    {"<SET_FONT>", true, SetFont},
    {"<STATUS>", false, Status},
    {"<BESTTIME>", false, BestTime},
    {"<TECHNIQUE_CHALLENGES_COMPLETE>", false, ChallengesComplete},
    {"<TECHNIQUE_GOLDENGEARS>", false, GoldenGearsRight},
    {"<TECHNIQUE_GOLDENGEARS_CENTERED>", false, GoldenGearsCentre},
    {"<TECHNIQUE_GOLD>", false, TechniqueGold},
    {"<CHAMP_ICON>", false, ChampIconRight},
    {"<CHAMP_ICON_CENTERED>", false, ChampIconCentre},
    {"<TOUNLOCK>", false, Nothing},
    {"<DRIVER_NAME>", false, DriverName},
    {"<CHAMP_STATUS>", false, ChampStatus},
    {"<BEST_FINISH>", false, BestFinish},
    {"<CHAMP_TROPHY>", false, ChampTrophyRight},
    {"<CHAMP_TROPHY_CENTERED>", false, ChampTrophyCentre},
    {"<DRIVER_POSITION>", false, DriverPosition},
    {"<CAT_DRIVER_POSITION>", false, CategoryDriverPosition},
    {"<TEAM_POSITION>", false, TeamPosition},
    {"<CAT_TEAM_POSITION>", false, CategoryTeamPosition},
    {"<CATEGORY>", false, Category},
    {"<NEXT_ROUND>", false, NextRound},
};

const InfoTag* FindTag(const std::string& line)
{
    for (const InfoTag& tag : kInfoTags)
    {
        if (platform::EqualsNoCase(line, tag.tag))
            return &tag;
    }
    return nullptr;
}

} // namespace

Options_Gizmo* Options_InfoTextList::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_InfoTextList(typeIndex);
}

std::string Options_InfoTextList::GetTextFileName() const
{
    std::string file;
    switch (mKind)
    {
    case kGameDatabaseInfo:
        file = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gPlrFile.GAMEOPT_gdb.Get().c_str();
        break;
    case kLessonInfo:
        if (const Options_SchoolLessonList* lessons = Options_SchoolLessonList::Find(mParentOptionsScreens))
            file = lessons->GetSelectedPath();
        break;
    case kTheoryInfo:
        if (const Options_SchoolTheoryList* theories = Options_SchoolTheoryList::Find(mParentOptionsScreens))
            file = theories->GetSelectedPath();
        break;
    default:
        break;
    }
    return WithTxt(file);
}

void Options_InfoTextList::LoadLines()
{
    mLines.clear();
    mFileName = GetTextFileName();
    SmartFile file;
    if (!file.ReadOpen(mFileName.c_str(), SFMODE_ASCII))
        return;
    std::string line;
    while (file.ReadWholeLine(line, kLineLength))
    {
        const size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos)
            line.resize(end);
        mLines.push_back(line.empty() ? "!" : line);
    }
    file.Close();
}

void Options_InfoTextList::AddValueRow(const std::string& text)
{
    if (!text.empty())
        AddRow(text.c_str(), nullptr, mCurrentFont.c_str(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
}

void Options_InfoTextList::Render()
{
    const char* first = GetFontName();
    mCurrentFont = first != nullptr ? first : "";
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        const InfoTag* tag = FindTag(mLines[i]);
        if (tag == nullptr)
        {
            AddWrappedText(mLines[i].c_str(), mCurrentFont.empty() ? nullptr : mCurrentFont.c_str());
            continue;
        }
        if (!tag->takesLine)
        {
            tag->build(*this, std::string());
            continue;
        }
        // A tag without its line, the file's last, adds nothing.
        if (++i < mLines.size())
            tag->build(*this, mLines[i]);
    }
}

void Options_InfoTextList::Rebuild()
{
    RemoveAllItems();
    mFirstRow = 0;
    ThumbFromFirstRow();
    Render();
}

void Options_InfoTextList::UpdateLayout()
{
    Options_SelectBox::UpdateLayout();
    SetRowsSelectable(false);
    LoadLines();
}

void Options_InfoTextList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    Rebuild();
}

void Options_InfoTextList::Update()
{
    if (GetTextFileName() == mFileName)
        return;
    LoadLines();
    Rebuild();
}

void Options_InfoTextList::GetListAssetsPath(char* buffer, int32_t size) const
{
    if (mKind == kLessonInfo || mKind == kTheoryInfo)
        FormatOut(buffer, static_cast<size_t>(size), "%s%s", gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR), kSchoolArchive);
    else
        Options_SelectBox::GetListAssetsPath(buffer, size);
}

} // namespace qorv

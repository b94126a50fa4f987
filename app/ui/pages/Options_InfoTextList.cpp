/*
 * Shows a text file as rows of a list box, with tag lines replaced by values from the player's
 * career, season and driving school. UpdateLayout reads the file into mLines, OnPageEnter turns
 * the lines into rows, and Update does both again when the current selection leads to another file
 * name. Render looks each line up in a tag table and calls the matching builder, which appends its
 * rows to the box. Builders and plain lines share mCurrentFont, so a font change affects what
 * follows it in the file.
 */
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
#include "engine/util/TimeSplit.h"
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

constexpr const char* kInfoGoldGear = "GoldGear_large.tga";
constexpr const char* kInfoTrophy = "trophy_small.tga";

std::string InfoTranslated(const char* text)
{
    return gDictionary.Translate(text);
}

// "<label> <value>" of the translated label.
std::string InfoLabelled(const char* label, const std::string& value)
{
    return InfoTranslated(label) + " " + value;
}

// "<ordinal>, <points> <points>" of a standing.
std::string InfoStanding(int32_t place, float points)
{
    // The place counts from 1, so callers that hold a zero-based position add one first. Points
    // are shown without decimals: 42.0 puts ", 42 " between the ordinal and the translated word.
    char text[64];
    std::snprintf(text, sizeof text, ", %.0f ", points);
    return Ordinal(place) + text + InfoTranslated("points");
}

std::string InfoWithTxt(const std::string& path)
{
    return WithoutExtension(path.c_str()) + ".txt";
}

CareerResults& InfoResults()
{
    return gPlrFile.mCareerResults;
}

const char* InfoChampionshipFile()
{
    return gPlrFile.GAMEOPT_champgdb.Get().c_str();
}

// What the school's tags read: the selected lesson's key and the selected theory.
struct InfoSchoolSelection
{
    const char* lesson = nullptr;
    const Options_SchoolTheoryList* theory = nullptr;
};

// Both lists are looked up afresh on each call and either may be absent from the page, so callers
// test the pointers and do not keep them.
InfoSchoolSelection InfoSelection(const Options_InfoTextList& box)
{
    InfoSchoolSelection selection;
    if (const Options_SchoolLessonList* lessons = Options_SchoolLessonList::Find(box.mParentOptionsScreens))
        selection.lesson = lessons->GetSelectedKey();
    selection.theory = Options_SchoolTheoryList::Find(box.mParentOptionsScreens);
    return selection;
}

int32_t InfoLessonResult(const Options_InfoTextList& box)
{
    const char* lesson = InfoSelection(box).lesson;
    // -1 stands for no lesson list or no selected lesson, and spares the career results a lookup
    // with a null or empty key.
    return lesson != nullptr && lesson[0] != '\0' ? InfoResults().GetChallengeResult(lesson) : -1;
}

// The player's standing while a championship runs with at least one round behind it.
SeasonDriver* InfoRunningPlayer(Season** seasonOut)
{
    Season* season = gPlrFile.mCareer.GetCurrentSeason();
    if (season == nullptr || season->SeasonStatus == Season::kStatusOver || season->CurrentRace < 1)
        return nullptr;
    *seasonOut = season;
    // The season is handed out only on this path, and the entry itself may still be null, so
    // callers test the returned pointer before they touch the season.
    return season->GetPlayerEntry();
}

// The row builders, each given the box and the tag's argument ("" for tags without one).
using InfoRowBuilder = void (*)(Options_InfoTextList& box, const std::string& argument);

void InfoLogo(Options_InfoTextList& box, const std::string& argument, int32_t place)
{
    box.AddLogoRow(argument.c_str(), place, false);
}

void InfoLogoLeft(Options_InfoTextList& box, const std::string& argument)
{
    InfoLogo(box, argument, Options_SelectBox::LOGO_LEFT);
}

void InfoLogoRight(Options_InfoTextList& box, const std::string& argument)
{
    InfoLogo(box, argument, Options_SelectBox::LOGO_RIGHT);
}

void InfoLogoCentre(Options_InfoTextList& box, const std::string& argument)
{
    InfoLogo(box, argument, Options_SelectBox::LOGO_CENTRE);
}

void InfoHeader(Options_InfoTextList& box, const std::string& argument)
{
    box.AddWrappedText(argument.c_str(), box.GetFontName2());
}

void InfoHeader2(Options_InfoTextList& box, const std::string& argument)
{
    box.AddWrappedText(argument.c_str(), box.GetFontName3());
}

void InfoSetFont(Options_InfoTextList& box, const std::string& argument)
{
    // The name is cut to kFontNameLength characters. It stays in force for value rows and plain
    // text until the next such tag or the next Render; the two header tags use the box's own
    // second and third fonts and leave it alone.
    box.mCurrentFont = argument.substr(0, Options_InfoTextList::kFontNameLength);
}

void InfoStatus(Options_InfoTextList& box, const std::string&)
{
    // A lesson with another result, or no selected lesson, gets no status row at all.
    const int32_t result = InfoLessonResult(box);
    if (result == CHALLENGE_ATTEMPTED)
        box.AddValueRow(InfoLabelled("Status:", InfoTranslated("FAILED")));
    else if (result == CHALLENGE_PASS || result == CHALLENGE_GOLD)
        box.AddValueRow(InfoLabelled("Status:", InfoTranslated("PASSED")));
}

void InfoBestTime(Options_InfoTextList& box, const std::string&)
{
    const int32_t result = InfoLessonResult(box);
    if (result != CHALLENGE_PASS && result != CHALLENGE_GOLD)
        return;
    // The key needs no null check here: a pass or gold result is only looked up for a key that is
    // neither null nor empty.
    const float time = InfoResults().GetChallengeBestTime(InfoSelection(box).lesson);
    char text[64];
    FormatMinutesSeconds(text, sizeof text, time);
    box.AddValueRow(InfoLabelled("Best Time:", text));
}

void InfoChallengesComplete(Options_InfoTextList& box, const std::string&)
{
    const Options_SchoolTheoryList* theory = InfoSelection(box).theory;
    if (theory == nullptr)
        return;
    char text[64];
    // Gold results and plain passes are separate counts that both complete a lesson: 3 golds and 5
    // passes of 12 lessons show "8 / 12".
    std::snprintf(text, sizeof text, "%d / %d", theory->mGoldCount + theory->mPassCount, theory->mLessonCount);
    box.AddValueRow(InfoLabelled("Challenges Completed:", text));
}

// The format goes straight to snprintf, so it must hold exactly one %d; the blanks around it shift
// the number sideways next to the picture.
void InfoGoldenGears(Options_InfoTextList& box, int32_t place, const char* format)
{
    const Options_SchoolTheoryList* theory = InfoSelection(box).theory;
    box.AddLogoRow(kInfoGoldGear, place, false);
    // A row of blanks is not empty text, so AddValueRow does add it, and the count lands one row
    // lower beside the picture.
    box.AddValueRow("  ");
    char text[64];
    std::snprintf(text, sizeof text, format, theory != nullptr ? theory->mGoldCount : 0);
    box.AddValueRow(text);
}

void InfoGoldenGearsRight(Options_InfoTextList& box, const std::string&)
{
    InfoGoldenGears(box, Options_SelectBox::LOGO_RIGHT, "%d  ");
}

void InfoGoldenGearsCentre(Options_InfoTextList& box, const std::string&)
{
    InfoGoldenGears(box, Options_SelectBox::LOGO_CENTRE, "            %d");
}

void InfoTechniqueGold(Options_InfoTextList& box, const std::string&)
{
    if (InfoLessonResult(box) == CHALLENGE_GOLD)
        box.AddLogoRow(kInfoGoldGear, Options_SelectBox::LOGO_RIGHT, false);
}

void InfoChampIcon(Options_InfoTextList& box, int32_t place)
{
    std::string name = WithoutExtension(PathFileName(gPlrFile.GAMEOPT_gdb.Get().c_str()));
    // Leading blanks of the file name are dropped before the picture name is formed: " Cup.gdb"
    // gives "Cup_Icon.tga". A name of blanks alone is erased whole, since the search then returns
    // npos.
    name.erase(0, name.find_first_not_of(' '));
    box.AddLogoRow((name + "_Icon.tga").c_str(), place, false);
}

void InfoChampIconRight(Options_InfoTextList& box, const std::string&)
{
    InfoChampIcon(box, Options_SelectBox::LOGO_RIGHT);
}

void InfoChampIconCentre(Options_InfoTextList& box, const std::string&)
{
    InfoChampIcon(box, Options_SelectBox::LOGO_CENTRE);
}

// Having a builder that does nothing keeps the tag in the table; without the entry Render would
// print the tag itself as plain text.
void InfoNothing(Options_InfoTextList&, const std::string&)
{
}

void InfoDriverName(Options_InfoTextList& box, const std::string&)
{
    char name[128] = "";
    gPlrFile.GetProfileName(name, sizeof name);
    box.AddValueRow(InfoLabelled("Driver Name:", name));
}

void InfoChampStatus(Options_InfoTextList& box, const std::string&)
{
    const Season* season = gPlrFile.mCareer.GetCurrentSeason();
    const char* state = nullptr;
    // A season that exists decides the status first: still running, or over and judged by the
    // stored championship result. Only without a season does the question of locked or open arise.
    if (season != nullptr && season->SeasonStatus != Season::kStatusOver)
        state = "In-Progress";
    else if (season != nullptr)
    {
        const int32_t result = InfoResults().GetChampionshipResult(InfoChampionshipFile());
        state = result == CHAMPIONSHIP_WON || result == CHAMPIONSHIP_PLACED ? "Completed" : "Failed";
    }
    else
    {
        const int32_t golds = InfoResults().mGoldCount;
        // The second count includes the golds: 4 golds and 6 plain passes are handed over as 4 and
        // 10.
        state = InfoResults().IsChampionshipLocked(golds, golds + InfoResults().mPassCount, InfoChampionshipFile()) ? "Locked"
                                                                                                       : "Open";
    }
    box.AddValueRow(InfoLabelled("Championship Status:", InfoTranslated(state)));
}

void InfoBestFinish(Options_InfoTextList& box, const std::string&)
{
    // The stored position is zero-based and negative when there is none, so position 0 is shown as
    // place 1.
    const int32_t place = InfoResults().GetChampionshipBestPos(InfoChampionshipFile());
    if (place < 0)
        return;
    box.AddValueRow(InfoLabelled("Best Finish:", InfoStanding(place + 1, InfoResults().GetChampionshipBestPoints(InfoChampionshipFile()))));
}

void InfoChampTrophy(Options_InfoTextList& box, int32_t place)
{
    // Only a won championship earns the picture; a placed one, though its status reads
    // "Completed", does not.
    if (InfoResults().GetChampionshipResult(InfoChampionshipFile()) == CHAMPIONSHIP_WON)
        box.AddLogoRow(kInfoTrophy, place, false);
}

void InfoChampTrophyRight(Options_InfoTextList& box, const std::string&)
{
    InfoChampTrophy(box, Options_SelectBox::LOGO_RIGHT);
}

void InfoChampTrophyCentre(Options_InfoTextList& box, const std::string&)
{
    InfoChampTrophy(box, Options_SelectBox::LOGO_CENTRE);
}

void InfoDriverPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    // PointsPosition counts from 0, hence the added one; the row is left out until a round of a
    // running championship has been completed.
    if (const SeasonDriver* player = InfoRunningPlayer(&season))
        box.AddValueRow(InfoLabelled("Position:", InfoStanding(player->PointsPosition + 1, player->SeasonPoints)));
}

void InfoCategoryDriverPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = InfoRunningPlayer(&season);
    if (player != nullptr && ShowsPlayerCategory(*player))
        box.AddValueRow(InfoLabelled("Category Position:",
                                 InfoStanding(player->CategoryPointsPosition + 1, player->CategorySeasonPoints)));
}

void InfoTeamPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = InfoRunningPlayer(&season);
    if (player == nullptr)
        return;
    // A car the vehicle list no longer holds has no team to place.
    const char* make = player->GetMake();
    // Unlike the driver's position, this one already counts from 1 and goes to InfoStanding
    // unchanged; anything below 1 means there is no place to show.
    const int32_t place = season->GetMakePosition(make);
    if (place >= 1)
        box.AddValueRow(InfoLabelled("Team Position:",
                                     InfoStanding(place, static_cast<float>(season->GetMakePoints(make)))));
}

void InfoCategoryTeamPosition(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = InfoRunningPlayer(&season);
    if (player == nullptr || !ShowsPlayerCategory(*player))
        return;
    char team[64];
    player->GetTeamName(team, sizeof team);
    // An empty team name is not looked up but given -1, which the test below treats as no place.
    const int32_t place = team[0] != '\0' ? season->GetTeamCategoryPosition(team, player->CategoryIndex) : -1;
    if (place >= 1)
        box.AddValueRow(InfoLabelled(
            "Category Team Position:",
            InfoStanding(place, static_cast<float>(season->GetCategoryPoints(team, player->CategoryIndex)))));
}

void InfoCategory(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const SeasonDriver* player = InfoRunningPlayer(&season);
    if (player != nullptr && ShowsPlayerCategory(*player))
        box.AddValueRow(InfoLabelled("Category:", player->mCategoryString));
}

void InfoNextRound(Options_InfoTextList& box, const std::string&)
{
    Season* season = nullptr;
    const String* next = InfoRunningPlayer(&season) != nullptr ? gPlrFile.mCareer.GetCurrentSceneOrder() : nullptr;
    if (next == nullptr)
        return;
    // The match is case-sensitive and may fall anywhere in the database's path. It decides whether
    // the event is named by its venue or by its track.
    const bool custom = std::strstr(InfoChampionshipFile(), "Custom") != nullptr;
    char name[128] = "";
    gSceneList.GetSeasonRaceValue(name, sizeof name, custom ? "VenueName" : "TrackName", next->c_str());
    box.AddValueRow(InfoLabelled("Current Event:", name));
}

struct InfoTag
{
    const char* tag;
    // The tag's argument is the next line, which it consumes.
    bool takesLine;
    InfoRowBuilder build;
};

// A new tag needs only an entry here. The takesLine value must agree with the builder: a builder
// that reads its argument gets an empty string when it is false, and one that ignores it would
// swallow a line of text when it is true.
constexpr InfoTag kInfoTags[] = {
    {"<LOGO>", true, InfoLogoLeft},
    {"<LOGO_RIGHT>", true, InfoLogoRight},
    {"<LOGO_CENTER>", true, InfoLogoCentre},
    {"<HEADER>", true, InfoHeader},
    {"<HEADER2>", true, InfoHeader2},
    {"<SET_FONT>", true, InfoSetFont},
    {"<STATUS>", false, InfoStatus},
    {"<BESTTIME>", false, InfoBestTime},
    {"<TECHNIQUE_CHALLENGES_COMPLETE>", false, InfoChallengesComplete},
    {"<TECHNIQUE_GOLDENGEARS>", false, InfoGoldenGearsRight},
    {"<TECHNIQUE_GOLDENGEARS_CENTERED>", false, InfoGoldenGearsCentre},
    {"<TECHNIQUE_GOLD>", false, InfoTechniqueGold},
    {"<CHAMP_ICON>", false, InfoChampIconRight},
    {"<CHAMP_ICON_CENTERED>", false, InfoChampIconCentre},
    {"<TOUNLOCK>", false, InfoNothing},
    {"<DRIVER_NAME>", false, InfoDriverName},
    {"<CHAMP_STATUS>", false, InfoChampStatus},
    {"<BEST_FINISH>", false, InfoBestFinish},
    {"<CHAMP_TROPHY>", false, InfoChampTrophyRight},
    {"<CHAMP_TROPHY_CENTERED>", false, InfoChampTrophyCentre},
    {"<DRIVER_POSITION>", false, InfoDriverPosition},
    {"<CAT_DRIVER_POSITION>", false, InfoCategoryDriverPosition},
    {"<TEAM_POSITION>", false, InfoTeamPosition},
    {"<CAT_TEAM_POSITION>", false, InfoCategoryTeamPosition},
    {"<CATEGORY>", false, InfoCategory},
    {"<NEXT_ROUND>", false, InfoNextRound},
};

const InfoTag* InfoFindTag(const std::string& line)
{
    for (const InfoTag& tag : kInfoTags)
    {
        // The whole line must match, whatever its case, so "<LOGO>" is not confused with
        // "<LOGO_RIGHT>" and the order of the table does not matter. A tag with other text on its
        // line is shown as ordinary text.
        if (platform::EqualsNoCase(line, tag.tag))
            return &tag;
    }
    return nullptr;
}

} // namespace

Options_Gizmo* Options_InfoTextList::Create(int32_t typeIndex)
{
    // The nothrow form gives the caller a null pointer when memory runs out, not an exception.
    return new (std::nothrow) Options_InfoTextList(typeIndex);
}

std::string Options_InfoTextList::GetTextFileName() const
{
    std::string file;
    switch (mKind)
    {
    case kGameDatabaseInfo:
        // The text sits beside the game database under the same name: for "Cup.gdb" the extension
        // is exchanged below and "Cup.txt" is read.
        file = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + gPlrFile.GAMEOPT_gdb.Get().c_str();
        break;
    case kLessonInfo:
        // The path comes from another gizmo on the same screens. When that list is absent the path
        // stays empty, and the name built from it changes once the list can be found, which Update
        // then notices.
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
    return InfoWithTxt(file);
}

void Options_InfoTextList::LoadLines()
{
    mLines.clear();
    // The name is remembered before the file is opened. A file that cannot be read therefore
    // leaves the box without lines and is not tried again at each update, only when the name
    // changes or the layout is redone.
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
        // Only the line end is cut; blanks stay. A line left empty is stored as the kEmptyLine
        // marker, which Render recognises, and a tag that takes the next line receives that marker
        // as its argument if the line was empty.
        mLines.push_back(line.empty() ? kEmptyLine : line);
    }
    file.Close();
}

void Options_InfoTextList::AddValueRow(const std::string& text)
{
    // Empty text adds no row, whereas blanks do. The row is added as it is, without the wrapping
    // that plain lines get.
    if (!text.empty())
        AddRow(text.c_str(), nullptr, mCurrentFont.c_str(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
}

void Options_InfoTextList::Render()
{
    const char* first = GetFontName();
    // Each pass starts from the box's first font, so a font set by the previous text does not
    // carry over. A null name becomes an empty string because std::string cannot be assigned from
    // null.
    mCurrentFont = first != nullptr ? first : "";
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        const InfoTag* tag = InfoFindTag(mLines[i]);
        // An empty line is a row of its own, shown empty: it keeps the room a picture above it
        // takes, since a picture row uses up no row of the box.
        if (mLines[i] == kEmptyLine)
        {
            AddRow(" ", nullptr, mCurrentFont.c_str(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
            continue;
        }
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
    // The scroll position returns to the top along with the emptied rows; otherwise a shorter text
    // could start scrolled past its end.
    mFirstRow = 0;
    ThumbFromFirstRow();
    Render();
}

void Options_InfoTextList::UpdateLayout()
{
    Options_SelectBox::UpdateLayout();
    SetRowsSelectable(false);
    // This only loads the lines. Since the file name is remembered with them, Update sees no
    // change afterwards, and the rows are not made until OnPageEnter calls Rebuild.
    LoadLines();
}

void Options_InfoTextList::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    // The lines in memory are rendered anew, so the tags pick up results and standings that
    // changed since the last visit. The file itself is not read again here.
    Rebuild();
}

void Options_InfoTextList::Update()
{
    // Only the file name is compared. Selecting another lesson reloads the text, but a result that
    // changes under the same file stays as rendered until the next rebuild.
    if (GetTextFileName() == mFileName)
        return;
    LoadLines();
    Rebuild();
}

void Options_InfoTextList::GetListAssetsPath(char* buffer, int32_t size) const
{
    // The two school kinds use the archive in the driving school folder, while the game database
    // text keeps the base class's path. The size must not be negative, since the cast would turn
    // it into a huge buffer length.
    if (mKind == kLessonInfo || mKind == kTheoryInfo)
        FormatOut(buffer, static_cast<size_t>(size), "%s%s", gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR), kSchoolArchive);
    else
        Options_SelectBox::GetListAssetsPath(buffer, size);
}

} // namespace qorv

/*
 * Writes the player's career statistics into a select box as tab-separated rows, with a column for
 * each group. Entering the page builds the rows, and Update builds them again when the player
 * file's name is no longer the one Fill recorded. The text variant puts a translated name before
 * the figures, adds a block per track with its circuit, laps and best lap, and shows itself only
 * while the driver-stats option is on.
 */
#include "app/ui/pages/CareerStatsDisplay.h"

#include "app/core/Dictionary.h"
#include "app/player/CareerStats.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/ui/pages/StatisticsTexts.h"

#include <cstdio>
#include <new>

namespace qorv
{

namespace
{

constexpr size_t kRowSize = 256;
constexpr size_t kCircuitSize = 64;
constexpr int32_t kGroups = CareerStats::kGroups;

// The statistics' names, in the order of their rows.
enum StatName : int32_t
{
    // The value is the name's position in kStatNames, so the two lists have to change together.
    STAT_EXPERIENCE,
    STAT_STARTS,
    STAT_AVG_START,
    STAT_AVG_FINISH,
    STAT_AVG_LENGTH,
    STAT_AVG_OPPONENT,
    STAT_POLES,
    STAT_POINTS,
    STAT_WINS,
    STAT_CHAMPIONSHIPS,
};

constexpr const char* kStatNames[] = {"EXPERIENCE",           "STARTS",           "AVG. STARTING POSITION",
                                      "AVG. FINISH POSITION", "AVG. RACE LENGTH", "AVG. OPPONENT STRENGTH",
                                      "POLE POSITIONS",       "POINTS",           "WINS",
                                      "WORLD CHAMPIONSHIPS"};

// column 0 .. 2 of a row of the groups' values: the last group first.
template <typename Value>
std::string GroupColumns(const Value (&values)[kGroups], const char* format, const char* unit)
{
    // Values 5, 12 and 30 with the format %i give 30, 12 and 5, with tabs between them.
    std::string row;
    for (int32_t column = 0; column < kGroups; ++column)
    {
        char text[64];
        // The format must suit Value and hold a %s just when a unit is given, since the unit is
        // passed as a second argument. A text beyond 63 characters is cut.
        if (unit != nullptr)
            std::snprintf(text, sizeof text, format, values[kGroups - 1 - column], unit);
        else
            std::snprintf(text, sizeof text, format, values[kGroups - 1 - column]);
        if (column > 0)
            row += '\t';
        row += text;
    }
    return row;
}

const char* MedalName(int32_t medal)
{
    switch (medal)
    {
    case 0:
        return "GOLD";
    case 1:
        return "SILVER";
    case 2:
        return "BRONZE";
    // Numbers other than 0 to 2, negative ones too, give the dash.
    default:
        return "-";
    }
}

} // namespace

void Options_CareerStatsDisplay::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    Rebuild();
}

void Options_CareerStatsDisplay::Update()
{
    // Fill stores the name it read from, which keeps this from rebuilding at every update; new
    // figures under the same name wait for the next page entry.
    if (mFilledFrom != gPlrFile.GetFileName())
        Rebuild();
}

void Options_CareerStatsDisplay::Fill(bool labelled)
{
    mFilledFrom = gPlrFile.GetFileName();
    RemoveAllItems();
    const CareerStats& stats = gPlrFile.mCareer.mStats;
    // A name of -1 adds the columns as they are, even in a labelled list; the spacer rows and the
    // medals use it.
    const auto add = [&](int32_t name, const std::string& columns)
    {
        std::string row = columns;
        if (labelled && name >= 0)
            row = std::string(gDictionary.Translate(kStatNames[name])) + '\t' + columns;
        AddRow(row.c_str(), nullptr, GetFontName(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    };
    // The order of these calls is the order on the page, and the rows of a single space are gaps
    // between the sets.
    add(STAT_EXPERIENCE, GroupColumns(stats.TotalLaps, "%i %s", gDictionary.Translate("LAPS")));
    add(-1, " ");
    add(STAT_STARTS, GroupColumns(stats.TotalRaces, "%i", nullptr));
    add(STAT_WINS, GroupColumns(stats.TotalWins, "%i", nullptr));
    add(-1, " ");
    add(STAT_POLES, GroupColumns(stats.TotalPoles, "%i", nullptr));
    add(STAT_POINTS, GroupColumns(stats.TotalPointsScored, "%i", nullptr));
    add(STAT_CHAMPIONSHIPS, GroupColumns(stats.TotalChampionships, "%i", nullptr));
    add(-1, " ");
    add(-1, " ");
    add(STAT_AVG_START, GroupColumns(stats.AvgStartPosition, "%.1f", nullptr));
    add(STAT_AVG_FINISH, GroupColumns(stats.AvgFinishPosition, "%.1f", nullptr));
    add(STAT_AVG_LENGTH, GroupColumns(stats.AvgRaceDistance, "%.1f", nullptr));
    add(STAT_AVG_OPPONENT, GroupColumns(stats.AvgOpponentStrength, "%.1f%%", nullptr));
    add(-1, " ");
    add(-1, " ");
    // The medals stand in the columns of the figures above them, the last group first: in group
    // order they put each group's medal under another group's figures.
    std::string medals;
    // Results 0, 2 and 5 in group order are read from the end and give a dash, BRONZE and GOLD.
    for (int32_t column = 0; column < kGroups; ++column)
        medals += std::string(column > 0 ? "\t" : "") + MedalName(stats.BestChampResult[kGroups - 1 - column]);
    add(-1, medals);
    add(-1, "\t");
}

Options_Gizmo* Options_CareerStatsText::Create(int32_t)
{
    return new (std::nothrow) Options_CareerStatsText();
}

void Options_CareerStatsText::OnPageEnter()
{
    // The option is cleared at each entry, so the text starts hidden until the option is set
    // again; the rows are built all the same and are ready by then.
    gPlrFile.GAMEOPT_display_driver_stats.Set(0);
    SetVisible(false);
    Options_CareerStatsDisplay::OnPageEnter();
}

void Options_CareerStatsText::Update()
{
    Options_CareerStatsDisplay::Update();
    // Visibility is taken from the option at each update, so whatever switches the text on or off
    // needs only to write the option.
    SetVisible(gPlrFile.GAMEOPT_display_driver_stats.Get() != 0);
}

void Options_CareerStatsText::Rebuild()
{
    // Fill comes first because it empties the list; track rows added before it would be lost.
    Fill(true);
    AddTrackRows();
}

void Options_CareerStatsText::AddTrackRows()
{
    const std::string circuitLabel = gDictionary.Translate("CIRCUIT");
    const std::string lapsLabel = gDictionary.Translate("EXPERIENCE");
    const std::string bestLabel = gDictionary.Translate("BEST LAP");
    const std::string laps = gDictionary.Translate("LAPS");
    const auto block = [&](const std::string& circuit, const std::string& count, const std::string& best)
    {
        // The empty last row sets the blocks apart. Before translation, 12 laps make the second
        // row EXPERIENCE, a tab and 12 LAPS.
        const std::string rows[] = {circuitLabel + '\t' + circuit, lapsLabel + '\t' + count + ' ' + laps,
                                    bestLabel + '\t' + best, ""};
        for (const std::string& row : rows)
            AddRow(row.c_str(), nullptr, GetFontName(), nullptr, false, nullptr, -1, -1, -1, -1, nullptr);
    };
    const PtrList<TrackStat>& tracks = gPlrFile.mCareer.mTrackStats;
    tracks.ForEach(
        [&](const TrackStat& track)
        {
            char circuit[kCircuitSize] = "";
            // A non-zero result is taken as no name for this track, and its track file name stands
            // in, cut to 63 characters.
            if (gSceneList.GetSeasonRaceValue(circuit, sizeof circuit, "GrandPrixName",
                                              track.Trackname.c_str()) != 0)
                std::snprintf(circuit, sizeof circuit, "%s", track.TrackFile.c_str());
            block(circuit, std::to_string(track.TotalNumLaps), FormatStatsLapTime(track.BestLapTime));
        });
    // With no tracks recorded there is still one block, of dashes, so the labels do not vanish
    // from the list.
    if (tracks.Count() == 0)
        block("-", "-", "-");
}

} // namespace qorv

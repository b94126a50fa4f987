/*
 * Fills the text lists of the information pages: career totals, lap records, track, car and driver
 * data, and the current track's name. Each list is emptied and rebuilt as a whole from the player
 * file, the scene list, the vehicle manager or the game database. What triggers a rebuild differs:
 * page entry alone, a changed key such as profile, scene or driver compared in Update, or a timer
 * for the records. Rows go through AddText, with tabs between columns, and headings through
 * AddHeader, which translates them.
 */
#include "app/ui/pages/StatisticsTexts.h"

#include "app/core/Dictionary.h"
#include "app/player/CareerStats.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/ui/OptionsScreens.h"
#include "engine/util/DataNode.h"
#include "engine/util/TimeSplit.h"
#include "framework/DataReport.h"
#include "platform/DataPath.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace qorv
{

namespace
{

// The longest texts taken from the season-race entries and the records.
constexpr size_t kStatsNameSize = 64;
constexpr size_t kStatsTrackInfoSize = 512;
// The Size constants count a terminating zero and the Piece constants do not, so StatsCut gets a
// Piece constant plus 1.
constexpr size_t kStatsTrackInfoPiece = 127;
constexpr size_t kStatsTrackRecordSize = 64;
constexpr size_t kStatsTrackRecordPiece = 47;

constexpr const char* kStatsNoLapTime = "-:--.---";
constexpr const char* kStatsDifficultySuffixes[] = {" (Beg)", " (Pro)", " (Sim)"};

// The size counts a terminating zero, as for a character buffer: 64 keeps at most 63 characters.
// It must be at least 1, since size - 1 is unsigned.
std::string StatsCut(std::string text, size_t size)
{
    if (text.size() > size - 1)
        text.resize(size - 1);
    return text;
}

// The values pass through C variable arguments, so strings must be given as c_str() and must match
// the format. Text beyond 255 characters is cut.
std::string StatsFormat(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string StatsTranslated(const char* text)
{
    return gDictionary.Translate(text);
}

// The pieces of text between any of the separators; empty pieces are left out.
std::vector<std::string> StatsPieces(const std::string& text, const char* separators)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        // Without a further separator the search gives npos, which the minimum turns into the end
        // of the text. For "a||b" the pieces are "a" (0 to 1) and "b" (3 to 4); the empty one at 2
        // is dropped, and a start of 5 ends the loop.
        const size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string StatsSeasonRaceValue(const char* key, const char* description)
{
    char value[kStatsTrackInfoSize] = "";
    // A result other than 0 counts as failure and gives an empty text, so callers need to test
    // only for empty.
    if (gSceneList.GetSeasonRaceValue(value, sizeof value, key, description) != 0)
        return {};
    return value;
}

} // namespace

std::string FormatStatsLapTime(float seconds)
{
    char text[kStatsTrackInfoSize];
    FormatMinutesSeconds(text, sizeof text, seconds);
    return text;
}

void Options_StatsList::AddText(const std::string& text, const char* font)
{
    // A null font means the list's first font, looked up when the row is added.
    AddRow(text.c_str(), nullptr, font != nullptr ? font : GetFontName(), nullptr, false, nullptr, -1, -1, -1, -1,
           nullptr);
}

void Options_StatsList::AddHeader(const char* label)
{
    AddText(StatsTranslated(label), GetFontName2());
}

void Options_CareerStatsBox::OnPageEnter()
{
    Options_StatsList::OnPageEnter();
    Fill();
}

// Only a change of profile name rebuilds the list here. New totals within the same profile appear
// at the next page entry.
void Options_CareerStatsBox::Update()
{
    char profile[kStatsNameSize] = "";
    gPlrFile.GetProfileName(profile, sizeof profile);
    if (mProfileShown != profile)
        Fill();
}

void Options_CareerStatsBox::Fill()
{
    char profile[kStatsNameSize] = "";
    gPlrFile.GetProfileName(profile, sizeof profile);
    // Recorded with the rebuild, so Update stays idle until the name differs again.
    mProfileShown = profile;
    RemoveAllItems();
    const RaceCareer& career = gPlrFile.mCareer;
    AddText(StatsFormat("%s\t%i %s", "Experience:", career.TotalLaps, StatsTranslated("Laps").c_str()));
    AddText(StatsFormat("%s\t%i", "Starts:", career.TotalRaces));
    // Averages are shown with one decimal, so 4.27 reads 4.3; the other totals are whole numbers.
    AddText(StatsFormat("%s\t%.1f", "Avg. Starting Position:", static_cast<double>(career.AvgStartPosition)));
    AddText(StatsFormat("%s\t%.1f", "Avg. Finish Position:", static_cast<double>(career.AvgFinishPosition)));
    AddText(StatsFormat("%s\t%i", "Pole Positions:", career.TotalPoles));
    AddText(StatsFormat("%s\t%i", "Points:", career.TotalPointsScored));
    AddText(StatsFormat("%s\t%i", "Wins:", career.TotalWins));
    AddText(StatsFormat("%s\t%i", "Lap Records:", career.TotalLapRecords));
    AddText(StatsFormat("%s\t%i", "Drivers Championships:", career.TotalChampionships));
}

void Options_TrackRecordsBox::OnPageEnter()
{
    Options_StatsList::OnPageEnter();
    // Starts the timer past the limit, so the first update after page entry fills the list without
    // waiting.
    mTimer = kRebuildTime + 1.0f;
}

void Options_TrackRecordsBox::Update()
{
    // Without parent screens no time passes, but the fill due after page entry still happens,
    // because the timer is already over the limit.
    Advance(mParentOptionsScreens != nullptr ? mParentOptionsScreens->GetFrameTime() : 0.0f);
}

void Options_TrackRecordsBox::Advance(float seconds)
{
    mTimer += seconds;
    if (mTimer <= kRebuildTime)
        return;
    // Time beyond the limit is dropped, not carried over, so one long frame causes a single
    // rebuild.
    mTimer = 0.0f;
    Fill();
}

void Options_TrackRecordsBox::Fill()
{
    RemoveAllItems();
    // Each record is compared with the one before it, so rows are grouped only where records of
    // the same track file and mode are neighbours. Null marks the first record.
    const TrackStat* previous = nullptr;
    gPlrFile.mCareer.mStats.mTrackStats.ForEach(
        [&](const TrackStat& record)
        {
            std::string circuit = StatsCut(StatsSeasonRaceValue("GrandPrixName", record.Trackname.c_str()), kStatsNameSize);
            // Only the first row gets a dash for an unknown circuit; later rows leave the name
            // empty.
            if (circuit.empty() && previous == nullptr)
                circuit = "-";
            // A best time of zero or below means no lap was set and shows the placeholder.
            const std::string lap = record.BestLapTime > 0.0f ? FormatStatsLapTime(record.BestLapTime) : kStatsNoLapTime;
            const std::string car = StatsCut(record.CarDescription.c_str(), kStatsNameSize);
            const int32_t mode = record.Mode;
            // The range test guards the array index: modes 0 to 2 have a suffix, others get none.
            const char* suffix = mode >= 0 && mode <= 2 ? kStatsDifficultySuffixes[mode] : "";
            const std::string full = circuit + suffix + '\t' + car + '\t' + lap;
            if (previous == nullptr)
            {
                AddText(full, mode == 0 || mode == 1 ? GetFontName3() : GetFontName());
            }
            else
            {
                const char* font = mode != 0 ? GetFontName3() : GetFontName();
                // A new track or mode starts with an empty row and a full row; otherwise the
                // circuit column is left blank. Records of one track with modes 1, 1 and 2 give a
                // full row, a short row, then an empty row and a full row ending its circuit with
                // " (Sim)".
                if (!platform::EqualsNoCase(record.TrackFile.c_str(), previous->TrackFile.c_str()) ||
                    record.Mode != previous->Mode)
                {
                    AddText("", font);
                    AddText(full, font);
                }
                else
                {
                    AddText("  \t" + car + '\t' + lap, font);
                }
            }
            previous = &record;
        });
    // No record was visited, so a single row of placeholders stands in for the table.
    if (previous == nullptr)
        AddText(std::string("-\t-\t") + kStatsNoLapTime);
}

Options_Gizmo* Options_TrackStatsText::Create(int32_t)
{
    return new (std::nothrow) Options_TrackStatsText(false);
}

Options_Gizmo* Options_TrackStatsText::CreateAbbreviated(int32_t)
{
    return new (std::nothrow) Options_TrackStatsText(true);
}

void Options_TrackStatsText::OnPageEnter()
{
    Options_StatsList::OnPageEnter();
    // The index is stored before filling, so Update reacts only to a later change of scene.
    mSceneShown = gSceneList.GetCurrentIndex();
    Fill();
}

void Options_TrackStatsText::Update()
{
    if (mSceneShown != gSceneList.GetCurrentIndex())
        OnPageEnter();
}

void Options_TrackStatsText::Fill()
{
    RemoveAllItems();
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    if (entry == nullptr)
        return;
    // Gives null for a missing key, which lets each section below leave itself out together with
    // its heading.
    const auto value = [entry](const char* key) -> const char*
    {
        const DataNode* child = entry->FindChild(key);
        return child != nullptr ? child->GetValue() : nullptr;
    };
    if (mAbbreviated)
    {
        const char* date = value("EventDate");
        // The short form is this one row. Without an event date the row is still added, with the
        // translation of an empty text.
        AddText(StatsTranslated(date != nullptr ? date : ""));
        return;
    }
    const auto section = [this](const char* label)
    {
        AddHeader(label);
        AddText("");
    };
    if (const char* location = value("Location"))
    {
        section("location");
        AddText(location);
    }
    if (const char* length = value("Length"))
    {
        section("length");
        AddText(length);
    }
    if (const char* info = value("TrackInfo"))
    {
        section("track info");
        // The text is translated first and cut afterwards, so the limit of 511 characters applies
        // to the translated text. It is then split at "|" and each piece is cut to 127 characters
        // for a row of its own.
        for (const std::string& piece : StatsPieces(StatsCut(StatsTranslated(info), kStatsTrackInfoSize), "|"))
            AddText(StatsCut(piece, kStatsTrackInfoPiece + 1));
    }
    if (const char* record = value("Track Record"))
    {
        section("track record");
        // Commas and line ends both separate, so "1:20.5, A. Driver" gives two rows. Blanks are
        // not trimmed, and the second piece keeps the one after its comma.
        const std::vector<std::string> pieces = StatsPieces(StatsCut(record, kStatsTrackRecordSize), ",\r\n");
        for (size_t i = 0; i < pieces.size() && i < kMaxRecordPieces; ++i)
        {
            // The first piece follows a blank (after a label this list does not have).
            const std::string piece = StatsCut(pieces[i], kStatsTrackRecordPiece + 1);
            AddText(i == 0 ? " " + piece : piece);
        }
    }
}

Options_Gizmo* Options_PlayerTrackStatsText::Create(int32_t)
{
    return new (std::nothrow) Options_PlayerTrackStatsText();
}

void Options_PlayerTrackStatsText::Update()
{
    const std::string driver = gPlrFile.DRIVER_name.Get().c_str();
    const std::string track = gPlrFile.SCENE_desc.Get().c_str();
    // mFilled forces the first fill. Without it, an empty driver and track would equal the initial
    // empty texts and the list would stay without rows.
    if (mFilled && driver == mDriverShown && track == mTrackShown)
        return;
    mFilled = true;
    mDriverShown = driver;
    mTrackShown = track;
    Fill();
}

void Options_PlayerTrackStatsText::Fill()
{
    RemoveAllItems();
    std::string laps = "-";
    std::string best = "-";
    const TrackStat* total = nullptr;
    // Fill compares with mTrackShown, so Update has to store the new track before calling it.
    // ForEach visits all entries; the null test keeps the first match, whose address is used after
    // the loop.
    gPlrFile.mCareer.mTrackStats.ForEach(
        [&](const TrackStat& stat)
        {
            if (total == nullptr && platform::EqualsNoCase(stat.Trackname.c_str(), mTrackShown))
                total = &stat;
        });
    if (total != nullptr)
    {
        laps = std::to_string(total->TotalNumLaps);
        best = FormatStatsLapTime(total->BestLapTime);
    }
    AddText("");
    // A track without an entry shows "- Laps" and a dash for the best lap; with 12 laps the row
    // reads "12 Laps", the word being translated.
    AddText("Experience:\t" + laps + " " + StatsTranslated("Laps"));
    AddText("Best Lap:\t" + best);
}

Options_Gizmo* Options_TeamStatsText::Create(int32_t)
{
    return new (std::nothrow) Options_TeamStatsText();
}

void Options_TeamStatsText::OnPageEnter()
{
    Options_StatsList::OnPageEnter();
    // This list takes no rows of its own: entering the page leaves it empty.
    RemoveAllItems();
}

Options_Gizmo* Options_CarStatsText::Create(int32_t)
{
    return new (std::nothrow) Options_CarStatsText();
}

void Options_CarStatsText::OnPageEnter()
{
    Options_StatsList::OnPageEnter();
    // Without a frame the list is left untouched and the error is reported under the widget's
    // name.
    if (GetFrame() == nullptr)
    {
        SayDataErrorOnce(std::string("No attributes set on (Options_CarStatsText) ") + GetName());
        return;
    }
    const VehData* car = gVehMan.GetCurrentVehicle();
    // Emptied before the car is tested, so with no current vehicle the previous car's rows are
    // gone too.
    RemoveAllItems();
    if (car == nullptr)
        return;
    ClearValueTexts();
    const bool imperial = gPlrFile.GAMEOPT_measurement_units.Get() == 1;
    const std::string notAvailable = StatsTranslated("N/A");
    const auto section = [this](const char* label, const std::string& value)
    {
        AddHeader(label);
        AddText(value);
    };
    const double cc = car->mEngineVolume;
    // Either a volume under 0.01 or no valves makes the whole line N/A. In metric units, 2998 with
    // 24 valves starts "2998cc" and ends "24 valves ". The translated temporaries live until the
    // call ends, so their c_str() pointers stay valid while the text is formatted.
    section("engine type", cc < 0.01 || car->mValves == 0
                               ? notAvailable
                               : StatsFormat("%.0f%s %s %i %s ", imperial ? cc * kCubicInchesPerCc : cc,
                                        imperial ? "CID" : "cc", StatsTranslated(car->mEngine).c_str(), car->mValves,
                                        StatsTranslated("valves").c_str()));
    // Power and engine speed share one row, as in "450bhp@7500rpm"; a power below 1 counts as
    // unknown.
    section("horsepower", car->mHorsepower < 1 ? notAvailable
                                               : StatsFormat("%i%s@%i%s", car->mHorsepower, StatsTranslated("bhp").c_str(),
                                                        car->mHorsepowerRpm, StatsTranslated("rpm").c_str()));
    // The converted torque loses its fraction, so 295.9 shows as 295. The N/A test below uses the
    // stored value, which keeps the outcome the same in both unit systems.
    const int32_t torque =
        imperial ? static_cast<int32_t>(std::trunc(car->mTorque * kFootPoundsPerNm)) : car->mTorque;
    section("max torque", car->mTorque < 1 ? notAvailable
                                           : StatsFormat("%i%s@%i%s", torque, imperial ? "ft-lb" : "Nm", car->mTorqueRpm,
                                                    StatsTranslated("rpm").c_str()));
    // Truncated like the torque, but without an N/A case: a weight of 0 is printed as 0.
    const int32_t weight = imperial ? static_cast<int32_t>(std::trunc(car->mWeight * kPoundsPerKg)) : car->mWeight;
    section("weight", StatsFormat("%i%s", weight, imperial ? "lb" : "Kg"));
    section("transmission", StatsTranslated(car->mTransmission));
    section("drivetrain", StatsTranslated(car->mRearWheelDrive ? "rear wheel drive" : "front wheel drive"));
}

Options_Gizmo* Options_DriverStatsText::Create(int32_t)
{
    return new (std::nothrow) Options_DriverStatsText();
}

void Options_DriverStatsText::OnPageEnter()
{
    Options_StatsList::OnPageEnter();
    const VehData* car = gVehMan.GetCurrentVehicle();
    RemoveAllItems();
    if (car == nullptr)
        return;
    ClearValueTexts();
    // Only the car's first driver is looked up. If the database has no entry for that name, the
    // list stays empty.
    const DataNode* driver = gGameDatabase.Find(car->mDrivers[0]);
    if (driver == nullptr)
        return;
    AddHeader("driver name");
    AddText(driver->GetName());
    // A missing child adds neither heading nor value, so the list closes up without gaps.
    const auto section = [this, driver](const char* label, const std::string& key)
    {
        if (const DataNode* child = driver->FindChild(key.c_str()))
        {
            AddHeader(label);
            AddText(child->GetValue());
        }
    };
    section("nationality", StatsTranslated("Nationality"));
    section("born", "DateOfBirth");
    section("starts", "Starts");
    section("pole positions", "Poles");
    section("wins", "Wins");
    section("drivers championships", "DriversChampionships");
    if (const DataNode* highlights = driver->FindChild("CareerHighlights"))
    {
        AddHeader("career highlights");
        for (int32_t i = 0; i < highlights->CountChildren(); ++i)
        {
            const DataNode* highlight = highlights->GetChild(i);
            // Empty highlights are skipped, but the heading above appears whenever the
            // CareerHighlights node exists.
            if (highlight != nullptr && highlight->GetValue()[0] != '\0')
                AddText(highlight->GetValue());
        }
    }
}

Options_Gizmo* Options_CurrentTrackText::Create(int32_t)
{
    return new (std::nothrow) Options_CurrentTrackText();
}

void Options_CurrentTrackText::Update()
{
    // The track name is used only in championship settings whose championship file name lacks
    // "Custom" in exactly this case; otherwise the venue name is shown.
    const bool venue = std::strstr(gPlrFile.GAMEOPT_champgdb.Get().c_str(), "Custom") != nullptr ||
                       gPlrFile.GAMEOPT_settings_type.Get() != SETTING_CHAMPIONSHIP;
    std::string name = StatsCut(StatsSeasonRaceValue(venue ? "VenueName" : "TrackName", nullptr), kStatsNameSize);
    // Upper case comes before translation, so the dictionary is asked for the upper-case name. The
    // cast to unsigned char is needed because toupper is undefined for negative values, which a
    // plain char can hold.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string shown = StatsTranslated(name.c_str());
    // This runs at every update, so the caption is set only when its text really changes.
    if (shown != GetCaptionText())
        SetCaption1(shown.c_str());
}

} // namespace qorv

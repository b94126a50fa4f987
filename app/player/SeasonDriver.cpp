/*
 * Stores one driver's season record as a section of key=value lines and sets it back to the start
 * of a season. Write puts out the names, the results race by race and then the totals, ending with
 * the blank line at which Read stops. Read takes the lines in any order and changes only the
 * fields whose keys it meets, so values already in the record stay unless Reset is called first.
 * The category is not stored; SetCategory derives it from VehFile after a read.
 */
#include "app/player/SeasonDriver.h"

#include "app/player/CareerText.h"
#include "app/player/VehMan.h"
#include "engine/util/SmartFile.h"
#include "framework/NumberText.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{

namespace
{

// The per-race families in the order the reader tries them.
enum RaceFamily
{
    // The values index kFamilyNames, so both lists must keep the same order.
    FAMILY_FINISHPOSITION,
    FAMILY_FINISHPOINTS,
    FAMILY_CATEGORYFINISHPOSITION,
    FAMILY_CATEGORYFINISHPOINTS,
    FAMILY_EVENTPOSITION,
    FAMILY_COUNT,
};

constexpr const char* kFamilyNames[FAMILY_COUNT] = {
    "FINISHPOSITION", "FINISHPOINTS", "CATEGORYFINISHPOSITION", "CATEGORYFINISHPOINTS", "EVENTPOSITION"};

void PutQuotedLine(SmartFile& file, const char* key, const char* value)
{
    file.PutString(key);
    file.PutString("=\"");
    PutCareerText(file, value);
    file.PutString("\"\n");
}

} // namespace

SeasonDriver::SeasonDriver()
{
    // The result arrays and several totals have no initialisers in the class, so this call gives
    // them their first values.
    Reset();
}

void SeasonDriver::Reset()
{
    for (int32_t race = 0; race < kMaxRaces; ++race)
    {
        // A negative finish marks a race not run, and Write ends its race list at the first one.
        // The other arrays start at -1 too, so an unset result differs from a score of 0 points.
        FinishPosition[race] = -1;
        FinishPoints[race] = -1.0f;
        CategoryFinishPosition[race] = -1;
        CategoryFinishPoints[race] = -1.0f;
        EventPosition[race] = -1;
    }
    SeasonPoints = 0.0f;
    CategorySeasonPoints = 0.0f;
    PointsPosition = 0;
    CategoryPointsPosition = 0;
    PolesTaken = 0;
    CurrentGridPosition = 0;
    TempGridPosition = 0;
    WeightPenalty = 0;
    PointsPenalty = 0;
    // OriginalGridPosition is not touched by the reset.
    ControlType = -1;
    Active = false;
    // The flag is not part of the saved section, so reading a record leaves it as it was.
    mWeightPenaltyFrozen = true;
}

void SeasonDriver::Write(SmartFile& file, const char* header) const
{
    if (!file.IsOpen())
        return;
    if (header != nullptr)
        file.FPrintf("%s\n", header);
    PutQuotedLine(file, "Name", Name.c_str());
    PutQuotedLine(file, "VehFile", VehFile.c_str());
    PutQuotedLine(file, "RCDFile", RCDFile.c_str());
    // With finishes in races 0 to 2 and -1 in race 3, three races are written and anything after
    // the gap is left out. A race entered with a placeholder such as 999 counts as run and does
    // not end the list.
    for (int32_t race = 0; race < kMaxRaces && FinishPosition[race] >= 0; ++race)
    {
        // At least two digits are written, so race 3 becomes "FinishPosition03"; Read builds its
        // key with the same format.
        file.FPrintf("FinishPosition%2.2d=%d\n", race, FinishPosition[race]);
        file.FPrintf("FinishPoints%2.2d=%f\n", race, static_cast<double>(FinishPoints[race]));
        file.FPrintf("CategoryFinishPosition%2.2d=%d\n", race, CategoryFinishPosition[race]);
        file.FPrintf("CategoryFinishPoints%2.2d=%f\n", race, static_cast<double>(CategoryFinishPoints[race]));
        file.FPrintf("EventPosition%2.2d=%d\n", race, EventPosition[race]);
    }
    file.FPrintf("SeasonPoints=%f\n", static_cast<double>(SeasonPoints));
    file.FPrintf("PointsPosition=%d\n", PointsPosition);
    file.FPrintf("CategorySeasonPoints=%f\n", static_cast<double>(CategorySeasonPoints));
    file.FPrintf("CategoryPointsPosition=%d\n", CategoryPointsPosition);
    file.FPrintf("PolesTaken=%d\n", PolesTaken);
    file.FPrintf("OriginalGridPosition=%d\n", OriginalGridPosition);
    file.FPrintf("CurrentGridPosition=%d\n", CurrentGridPosition);
    file.FPrintf("TempGridPosition=%d\n", TempGridPosition);
    file.FPrintf("WeightPenalty=%d\n", WeightPenalty);
    file.FPrintf("PointsPenalty=%d\n", PointsPenalty);
    file.FPrintf("LastRaceDQ=%d\n", LastRaceDQ ? 1 : 0);
    file.FPrintf("LastRaceLapsDown=%d\n", LastRaceLapsDown);
    file.FPrintf("ControlType=%d\n", ControlType);
    file.FPrintf("Active=%d\n", Active ? 1 : 0);
    // Ends the section; without it Read would run on into the next driver's lines.
    file.PutString("\n");
}

bool SeasonDriver::Read(SmartFile& file)
{
    if (!file.IsOpen())
        return false;
    bool anyLine = false;
    FileLine line;
    std::string text;
    std::vector<char> keyBuffer;
    std::vector<const char*> keys;
    for (int32_t kind = ReadCareerLine(file, line); kind >= 0 && kind != FILELINE_EMPTY;
         kind = ReadCareerLine(file, line))
    {
        // Brace and comment lines count too, so true does not mean that a value was read.
        anyLine = true;
        if (kind == FILELINE_BRACE || kind == FILELINE_COMMENT)
            continue;
        if (line.ReadString("NAME", text))
        {
            Name = text.c_str();
            continue;
        }
        if (line.ReadString("VEHFILE", text))
        {
            VehFile = text.c_str();
            continue;
        }
        if (line.ReadString("RCDFILE", text))
        {
            RCDFile = text.c_str();
            continue;
        }
        // "FINISHPOSITION" also occurs inside "CATEGORYFINISHPOSITION", and likewise for the
        // points, so the loop tries every family instead of stopping at the first hit.
        for (int32_t family = 0; family < FAMILY_COUNT; ++family)
        {
            const char* found = std::strstr(line.mLine, kFamilyNames[family]);
            if (found == nullptr)
                continue;
            const int32_t race = ReadInteger(found + std::strlen(kFamilyNames[family])).value;
            // Checked before the number is used as an index; a result for race 48 or above is
            // dropped.
            if (race < 0 || race >= kMaxRaces)
                continue;
            // The longest name has 22 characters, which with two digits and the terminator makes
            // 25, well within the buffer.
            char key[48];
            std::snprintf(key, sizeof(key), "%s%2.2d", kFamilyNames[family], static_cast<int>(race));
            switch (family)
            {
            case FAMILY_FINISHPOSITION:
                line.ReadLongs(key, &FinishPosition[race]);
                break;
            case FAMILY_FINISHPOINTS:
                line.ReadFloats(key, &FinishPoints[race]);
                break;
            case FAMILY_CATEGORYFINISHPOSITION:
                line.ReadLongs(key, &CategoryFinishPosition[race]);
                break;
            case FAMILY_CATEGORYFINISHPOINTS:
                line.ReadFloats(key, &CategoryFinishPoints[race]);
                break;
            // Only FAMILY_EVENTPOSITION is left here; a new family would need its own case.
            default:
                line.ReadLongs(key, &EventPosition[race]);
                break;
            }
        }
        // The line's keys, cut once: a season holds some hundred lines a driver, and each
        // value below searched for along every line made a whole season slow to read.
        const int32_t keyCount = line.SplitKeys(keyBuffer, keys);
        // Compares whole keys, so a line with "CATEGORYPOINTSPOSITION" does not count as one with
        // "POINTSPOSITION". Only the first keyCount entries are looked at, as the vector is reused
        // from line to line.
        const auto present = [&](const char* name)
        {
            return std::any_of(keys.data(), keys.data() + keyCount,
                               [name](const char* key) { return platform::EqualsAsciiNoCase(key, name); });
        };
        // The key test comes first, so the line itself is searched only for a value it holds.
        const auto integer = [&](const char* name, int32_t* value)
        { return present(name) && line.ReadLongs(name, value); };
        const auto real = [&](const char* name, float* value) { return present(name) && line.ReadFloats(name, value); };
        real("SEASONPOINTS", &SeasonPoints);
        integer("POINTSPOSITION", &PointsPosition);
        real("CATEGORYSEASONPOINTS", &CategorySeasonPoints);
        integer("CATEGORYPOINTSPOSITION", &CategoryPointsPosition);
        integer("POLESTAKEN", &PolesTaken);
        integer("ORIGINALGRIDPOSITION", &OriginalGridPosition);
        integer("CURRENTGRIDPOSITION", &CurrentGridPosition);
        integer("TEMPGRIDPOSITION", &TempGridPosition);
        integer("WEIGHTPENALTY", &WeightPenalty);
        integer("POINTSPENALTY", &PointsPenalty);
        // The bool fields are stored as numbers and take any nonzero value as true; they change
        // only when the key is on the line.
        int32_t flag = 0;
        if (integer("LASTRACEDQ", &flag))
            LastRaceDQ = flag != 0;
        integer("LASTRACELAPSDOWN", &LastRaceLapsDown);
        integer("CONTROLTYPE", &ControlType);
        if (integer("ACTIVE", &flag))
            Active = flag != 0;
    }
    return anyLine;
}

void SeasonDriver::SetCategory(bool isPlayer)
{
    // A car the vehicle list does not hold has no category of its own: it gets the
    // uncategorised "-", never the category of whichever car happened to be current.
    const VehData* vehicle = gVehMan.FindVehicle(VehFile.c_str());
    // Index, name and description come from one call, so they describe the same car. The sizes
    // passed are those of the record's own buffers.
    CategoryIndex = gVehMan.GetCategoryText(vehicle, mCategoryString, kCategorySize, CategoryDescription,
                                            kCategoryDescriptionSize, isPlayer);
}

} // namespace qorv

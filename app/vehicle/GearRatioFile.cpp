// Gear-ratio files (".GRB"): a [GEAR_RATIOS] list and a [FINAL_DRIVE] list of tooth-count
// pairs, each list running from its header to the next empty line:
//
//     [GEAR_RATIOS]
//     Ratio=(13,36)
//
//     [FINAL_DRIVE]
//     Ratio=(11,43)
//     Bevel=(30,42)
#include "app/vehicle/VehicleSetup.h"

#include "app/vehicle/DefinitionLimits.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qorv
{
namespace
{

enum GearList
{
    LIST_NONE,
    LIST_GEARS,
    LIST_FINALS,
};

bool IsRatio(const GearPair& pair)
{
    return pair.left > 0 && pair.right > 0;
}

// Pairs that are no ratio are dropped; the rest are ordered by descending ratio, compared
// without dividing.
void SortByDescendingRatio(std::vector<GearPair>& pairs)
{
    std::erase_if(pairs, [](const GearPair& pair) { return !IsRatio(pair); });
    std::stable_sort(
        pairs.begin(), pairs.end(),
        [](const GearPair& a, const GearPair& b)
        { return static_cast<int64_t>(a.right) * b.left > static_cast<int64_t>(b.right) * a.left; });
}

} // namespace

std::string VehicleSetup::LoadGearFile(const char* path)
{
    mGearTable.mGear.clear();
    mGearTable.mFinal.clear();
    std::string fault;
    // The first pair that is no ratio, said with the key as the file gives it.
    const auto check = [&fault](const FileLine& line, const char* key, const GearPair& pair)
    {
        if (fault.empty() && !IsRatio(pair))
            fault = DefinitionReport(line.GetSource(), line.GetLineNumber(),
                                     std::string(key) + "=(" + std::to_string(pair.left) + "," +
                                         std::to_string(pair.right) + ") must have tooth counts above 0");
    };
    BlowFishFile file;
    if (path != nullptr && file.ReadOpen(path, SFMODE_ASCII))
    {
        GearList list = LIST_NONE;
        FileLine line;
        line.mStrict = true;
        while (line.ReadFrom(file))
        {
            const int32_t kind = line.ProcessStr();
            if (list == LIST_NONE)
            {
                // A header inside a list is an ordinary line of that list.
                if (kind == FILELINE_DATA && std::strstr(line.mLine, "[GEAR_RATIOS]") != nullptr)
                    list = LIST_GEARS;
                else if (kind == FILELINE_DATA && std::strstr(line.mLine, "[FINAL_DRIVE]") != nullptr)
                    list = LIST_FINALS;
                continue;
            }
            if (kind == FILELINE_EMPTY)
            {
                list = LIST_NONE;
                continue;
            }
            if (kind != FILELINE_DATA)
                continue;
            int32_t left = 0;
            int32_t right = 0;
            if (line.ReadLongs("RATIO", &left, &right))
            {
                check(line, "Ratio", GearPair{left, right});
                (list == LIST_GEARS ? mGearTable.mGear : mGearTable.mFinal).push_back(GearPair{left, right});
            }
            else if (list == LIST_FINALS && line.ReadLongs("BEVEL", &left, &right))
            {
                check(line, "Bevel", GearPair{left, right});
                // A bevel that is no ratio leaves the one the table had.
                if (IsRatio(GearPair{left, right}))
                    mGearTable.bevel = GearPair{left, right};
            }
        }
        file.Close();
        SortByDescendingRatio(mGearTable.mGear);
        SortByDescendingRatio(mGearTable.mFinal);
    }
    else
        DIALOG_ASSERT_TEXT(false, "Could not find gear ratio file");

    mVehicleMod[VM_FINAL_DRIVE].number = mGearTable.NumFinal();
    for (int32_t gear = VM_GEAR_REVERSE; gear <= VM_GEAR_7; ++gear)
        mVehicleMod[gear].number = mGearTable.NumGears();
    return fault;
}

} // namespace qorv

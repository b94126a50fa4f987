// The points a finishing place earns, from the game database's points tables, and the
// standings of the vehicle makes over a season.
#include "app/player/PointsTable.h"

#include "app/core/DataNumber.h"
#include "app/player/GameDatabase.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/player/VehMan.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace qorv
{

namespace
{

// Place 1 reads the table's first child. A missing table or entry is worth 0, and share scales the
// value: an entry of 9 gives 4.5 for share 1 or 2, nothing for 3 and the full 9 otherwise.
float PointsFromTable(const char* table, int32_t place, int32_t share)
{
    if (place < 0)
        return 0.0f;
    const DataNode* node = gGameDatabase.Find(table);
    const DataNode* entry = node != nullptr ? node->GetChild(place - 1) : nullptr;
    const float value = entry != nullptr ? ReadDataFloat(table, entry->GetValue()).value : 0.0f;
    switch (share)
    {
    case 1:
    case 2:
        return value * 0.5f;
    case 3:
        return 0.0f;
    default:
        return value;
    }
}

bool SameText(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && platform::EqualsNoCase(a, b);
}

} // namespace

void CategoryTableName(const char* category, const char* word, char* out, size_t outSize)
{
    // The underscore is written even for a null category, which gives "_SeasonScoringInfo".
    FormatOut(out, outSize, "%s_%s", category != nullptr ? category : "", word);
}

float RaceCareer::GetPoints(int32_t place, int32_t share)
{
    return PointsFromTable("SeasonScoringInfo", place, share);
}

float RaceCareer::GetPointsForCategory(const char* prefix, int32_t place, int32_t share)
{
    // With "SeasonScoringInfo" (17 characters), 45 for the category, the underscore and the
    // terminator fill the 64 bytes exactly.
    char name[kCategoryTableNameSize];
    CategoryTableName(prefix, "SeasonScoringInfo", name, sizeof(name));
    return PointsFromTable(name, place, share);
}

// Null when gVehMan has no vehicle for VehFile, so callers must allow for a driver without a make.
const char* SeasonDriver::GetMake() const
{
    const int32_t index = gVehMan.FindIndex(VehFile.c_str());
    const VehData* vehicle = index >= 0 ? gVehMan.GetVehicle(index) : nullptr;
    return vehicle != nullptr ? vehicle->mMake : nullptr;
}

int32_t Season::GetMakePoints(const char* make)
{
    if (make == nullptr)
        return 0;
    // Summed as points and truncated once, so that shares of a point add up.
    float total = 0.0f;
    for (const SeasonDriver* record : Participants())
        if (SameText(record->GetMake(), make))
            total += record->SeasonPoints;
    return static_cast<int32_t>(total);
}

// One more than the number of other makes with more points, so equal makes share a place: totals
// of 20, 15, 15 and 10 give 1, 2, 2 and 4. Totals are compared after truncation, so 10.5 and 10
// are equal.
int32_t Season::GetMakePosition(const char* make)
{
    if (make == nullptr)
        return -1;
    const int32_t own = GetMakePoints(make);
    const std::vector<SeasonDriver*> records = Participants();
    std::vector<bool> seen(records.size(), false);
    int32_t position = 1;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (seen[i])
            continue;
        seen[i] = true;
        const char* other = records[i]->GetMake();
        if (other == nullptr || SameText(other, make))
            continue;
        // Marks the other drivers of this make, so that a make with several cars moves the
        // position down only once.
        for (size_t j = i + 1; j < records.size(); ++j)
            if (SameText(records[j]->GetMake(), other))
                seen[j] = true;
        if (GetMakePoints(other) > own)
            ++position;
    }
    return position;
}

} // namespace qorv

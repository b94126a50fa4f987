/*
 * Fills the race's slots with cars and gives them their starting places. GenerateSlotData settles
 * how many cars run, lets OpponentGenerator draw opponents by weight from the filtered vehicle
 * list, and writes them to the slots before it sets up slot 0. The starting-order functions work
 * on slots that already hold their cars, since they read driver names or car numbers from them.
 * The filtered vehicle list is shared state: drawing and counting both rebuild it, so the filter
 * set before is lost. Class caps and the qualifying list come from the season's race entry.
 */
#include "app/player/OpponentGenerator.h"

#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/RandomTable.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameRand.h"
#include "platform/DataPath.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Places of the qualifying list and of a driver missing from it.
constexpr int32_t kUnlistedPlace = 104;
// Added to a capped class's weights per car over its cap.
constexpr int32_t kCapPenalty = 1024;
// The player's own vehicle starts with this weight: after every vehicle picked at most once.
constexpr int32_t kPlayerVehicleWeight = 3;
// Added for each pick. One pick gives 2, below the player's 3, and two give 4, so the player's own
// car comes up only after the others have been picked twice.
constexpr int32_t kPickWeight = 2;
// Cars numbered this or higher get no place in a grid by number.
constexpr int32_t kUnnumbered = 999;

// A class with a limit on its cars. mCount takes in the player's own car and those drawn so far;
// the limit only adds weight and does not forbid a car.
struct ClassCap
{
    std::string mName;
    int32_t mCount = 0;
    int32_t mMaximum = 0;
};

bool FieldIsFastest()
{
    const char* value = gGameDatabase.GetValue("FieldSelection");
    return value != nullptr && platform::EqualsNoCase(value, "FASTEST");
}

const DataNode* QualifyingList()
{
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    return entry != nullptr ? entry->FindChild("Qualifying") : nullptr;
}

// The listed child of the driver, with its 0-based position; null when not listed.
const DataNode* FindQualifyingEntry(const char* driverName, int32_t& position)
{
    const DataNode* list = driverName != nullptr ? QualifyingList() : nullptr;
    if (list == nullptr)
        return nullptr;
    // Positions 0 to 103 are searched; a driver further down counts as missing. position means
    // something only when a child is returned.
    for (position = 0; position < kUnlistedPlace; ++position)
    {
        const DataNode* child = list->GetChild(position);
        if (child == nullptr)
            return nullptr;
        if (platform::EqualsNoCase(child->GetName(), driverName))
            return child;
    }
    return nullptr;
}

bool TrackFilterSuppressed()
{
    const char* gdb = gPlrFile.GAMEOPT_gdb.Get().c_str();
    return gGameDatabase.Find("IgnoreTrackFilter") != nullptr || std::strstr(gdb, "_SC_") != nullptr ||
           std::strstr(gdb, "_SM_") != nullptr;
}

void CountTowardsCaps(std::vector<ClassCap>& caps, const char* classes)
{
    for (ClassCap& cap : caps)
        if (HasClassWord(classes, cap.mName.c_str()))
            ++cap.mCount;
}

// Smaller ratings first; on equal ratings the later half's opponent goes first.
void MergeSort(std::vector<GeneratedOpponent>& list)
{
    if (list.size() < 2)
        return;
    const size_t half = list.size() / 2;
    std::vector<GeneratedOpponent> first(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<GeneratedOpponent> second(list.begin() + static_cast<std::ptrdiff_t>(half), list.end());
    MergeSort(first);
    MergeSort(second);
    size_t a = 0;
    size_t b = 0;
    for (GeneratedOpponent& out : list)
    {
        const bool takeFirst =
            b == second.size() || (a < first.size() && second[b].mRating > first[a].mRating);
        out = takeFirst ? first[a++] : second[b++];
    }
}

// The name of the driver in slot, as the grid knows it.
const char* GridDriverName(Slot& slot, bool localPlayer)
{
    if (localPlayer && slot.ID() == 0)
        return gPlrFile.DRIVER_name.Get().c_str();
    return slot.GetDriverInfo(slot.mCurrentDriver).mName;
}

// Sets the qualifying place and the current place alike. A time of -1 stands for none, as in
// GetQualifyingListTime.
void PlaceOnGrid(Slot& slot, int32_t place, float qualifyingTime)
{
    slot.mScore.SetQualifyingPlace(place);
    slot.mScore.mStartTime = qualifyingTime;
    slot.mScore.SetPlace(place, true);
}

// The filtered vehicle list made the field's: the filter, the track's own "AI Vehicle Filter"
// added where it applies and leaves some car. The number of vehicles it holds.
int32_t SetFieldFilter(const char* filter)
{
    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    const DataNode* trackFilter = entry != nullptr ? entry->FindChild("AI Vehicle Filter") : nullptr;
    const bool useTrackFilter = trackFilter != nullptr && trackFilter->GetValue()[0] != '\0' &&
                                gPlrFile.GAMEOPT_settings_type.Get() != SETTING_CHAMPIONSHIP &&
                                !TrackFilterSuppressed();
    std::string text = std::string(filter) + " NOT: NotAI";
    // The second keyword is needed: "GT3 NOT: NotAI AND: Pro" puts Pro into the AND clause beside
    // GT3, while without it Pro would become another NOT term.
    if (useTrackFilter)
        gFilteredVehList.SetFilter((text + " AND: " + trackFilter->GetValue()).c_str());
    if (!useTrackFilter || gFilteredVehList.Count() == 0)
        gFilteredVehList.SetFilter(text.c_str());
    return gFilteredVehList.Count();
}

} // namespace

// Finds word in text as a whole word between spaces or the ends of text, in any case. Filter terms
// match anywhere, but this does not: "GT3" is in "GT3 Pro" and not in "GT3R Pro".
bool HasClassWord(const char* text, const char* word)
{
    if (text == nullptr || word == nullptr || word[0] == '\0')
        return false;
    const size_t length = std::strlen(word);
    // The search goes on one character further after a partial hit: in "GT3R GT3" the second one
    // counts.
    for (const char* found = StrIStr(text, word); found != nullptr; found = StrIStr(found + 1, word))
    {
        const bool starts = found == text || found[-1] == ' ';
        const bool ends = found[length] == '\0' || found[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// Draws count vehicles by weight. Each draw takes one of the cars with the lowest weight and
// raises that weight, so the field goes through the filtered cars before one is repeated, apart
// from the player's own car and classes over their cap, which weigh more. The result is sorted by
// rating and read with GetOpponent. Returns count, or 0 when the filter leaves no car.
int32_t OpponentGenerator::GenerateOpponents(int32_t count, const char* playerVehicleFile, const char* filter)
{
    Clear();
    if (filter == nullptr)
        filter = "";
    if (playerVehicleFile == nullptr)
        playerVehicleFile = "";

    const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
    const int32_t available = SetFieldFilter(filter);
    if (available == 0)
    {
        DIALOG_ASSERT(!"No vehicles exist that satisfy filter passed to GenerateOpponents");
        TRACE_LINE(TRACE_ERROR, "No vehicles exist that satisfy filter passed to GenerateOpponents");
        return 0;
    }

    std::vector<ClassCap> caps;
    if (const DataNode* capNode = entry != nullptr ? entry->FindChild("Max Vehicles Per Class") : nullptr)
    {
        for (int32_t i = 0; i < capNode->CountChildren(); ++i)
        {
            const DataNode* classEntry = capNode->GetChild(i);
            DIALOG_ASSERT(classEntry != 0);
            if (classEntry != nullptr)
                caps.push_back({classEntry->GetName(), 0,
                                ReadDataInteger("Max Vehicles Per Class", classEntry->GetValue()).value});
        }
    }

    std::vector<int32_t> weights(static_cast<size_t>(available), 0);
    std::vector<const VehData*> vehicles(static_cast<size_t>(available), nullptr);
    for (int32_t i = 0; i < available; ++i)
    {
        vehicles[i] = gFilteredVehList.GetVehicle(i);
        if (vehicles[i] != nullptr &&
            platform::EqualsNoCase(vehicles[i]->mFilePath.c_str(), playerVehicleFile))
            weights[i] = kPlayerVehicleWeight;
    }
    if (playerVehicleFile[0] != '\0')
    {
        if (const VehData* own = gVehMan.FindVehicle(playerVehicleFile))
        {
            CountTowardsCaps(caps, own->mClasses);
        }
        else
        {
            DIALOG_ASSERT(!"Could not find vehicle data for player");
            TRACE_LINE(TRACE_ERROR, "Could not find vehicle data for player");
        }
    }

    const bool fastest = FieldIsFastest();
    for (int32_t drawn = 0; drawn < count; ++drawn)
    {
        for (const ClassCap& cap : caps)
        {
            if (cap.mCount <= cap.mMaximum)
                continue;
            // A floor and not an addition, so repeating it at each draw does not pile up. With 6
            // cars and a maximum of 4 it is 2048, and a weight of 2 rises to 1026 and then 2050.
            // The second condition of the loop stops a weight from overflowing.
            const int64_t penalty = static_cast<int64_t>(cap.mCount - cap.mMaximum) * kCapPenalty;
            for (int32_t i = 0; i < available; ++i)
                if (vehicles[i] != nullptr && HasClassWord(vehicles[i]->mClasses, cap.mName.c_str()))
                    while (weights[i] < penalty && weights[i] < INT_MAX - kCapPenalty)
                        weights[i] += kCapPenalty;
        }

        int32_t lowest = INT_MAX;
        for (int32_t weight : weights)
            lowest = weight < lowest ? weight : lowest;
        int32_t numMinimums = 0;
        for (int32_t weight : weights)
            numMinimums += weight == lowest ? 1 : 0;
        DIALOG_ASSERT((numMinimums > 0) && "Impossible");
        // FASTEST takes the first of them in list order; otherwise one is drawn. The test for
        // fewer than 1 also keeps the remainder from dividing by zero.
        const int32_t wanted = fastest || numMinimums < 1 ? 0 : GameRand() % numMinimums;
        int32_t j = 0;
        // Counts only holders of the lowest weight. With weights 2, 0, 0, 2, 0 and wanted 1 the
        // walk stops at j = 2.
        for (int32_t seen = 0; j < available; ++j)
            if (weights[j] == lowest && seen++ == wanted)
                break;
        DIALOG_ASSERT((j < available) && "Impossible");
        if (j >= available)
            j = 0;

        weights[j] += kPickWeight;
        const VehData* picked = vehicles[j];
        if (picked != nullptr)
            CountTowardsCaps(caps, picked->mClasses);
        GeneratedOpponent opponent;
        opponent.mVehicleIndex = gFilteredVehList.GetIndexAt(j);
        // The comparative time outweighs the driver: a difference of 0.001 in it counts as much as
        // a whole point of qualifying rating.
        opponent.mRating = picked != nullptr ? picked->mComparativeTime * 1000.0f +
                                                   GetDriverQualifyingRating(picked->mDrivers[0])
                                             : 0.0f;
        mOpponents.push_back(opponent);
    }
    MergeSort(mOpponents);
    return count;
}

// Counts the filtered vehicles that are not the player's. -1 means the filter leaves no car at
// all, which is not the same as 0, where only the player's own is left. Rebuilds the filtered list
// on the way.
int32_t OpponentGenerator::CountOtherVehicles(const char* playerVehicleFile, const char* filter)
{
    const int32_t available = SetFieldFilter(filter != nullptr ? filter : "");
    if (available == 0)
        return -1;
    int32_t others = 0;
    for (int32_t i = 0; i < available; ++i)
    {
        const VehData* vehicle = gFilteredVehList.GetVehicle(i);
        if (vehicle != nullptr &&
            (playerVehicleFile == nullptr || !platform::EqualsNoCase(vehicle->mFilePath.c_str(), playerVehicleFile)))
            ++others;
    }
    return others;
}

int32_t OpponentGenerator::GetOpponent(int32_t index) const
{
    if (index < 0 || index >= Count())
    {
        DIALOG_ASSERT(!"Asking opponent generator for more opponents than were generated");
        return 0;
    }
    return mOpponents[static_cast<size_t>(index)].mVehicleIndex;
}

// Qualifying ability of a driver from the game database, or 1.0 when the name, the driver or the
// entry is missing.
float GetDriverQualifyingRating(const char* driverName)
{
    if (driverName == nullptr || driverName[0] == '\0')
        return 1.0f;
    const DataNode* driver = gGameDatabase.Find(driverName);
    const DataNode* ability = driver != nullptr ? driver->FindChild("QualifyingAbility") : nullptr;
    if (ability == nullptr)
        return 1.0f;
    const float a = ReadDataFloat("QualifyingAbility", ability->GetValue()).value;
    if (FieldIsFastest())
        return a;
    // Spreads the rating: a draw of 0 gives a - 0.2, a draw of 0.5 leaves a alone. A FASTEST field
    // returns earlier and uses up no random number.
    return a + (gRandomTable.NextUniform() * 0.4f - 0.2f);
}

// The place counts from 1, so the first child gives 1. Drivers not listed share 104 and sort last.
int32_t GetQualifyingListPlace(const char* driverName)
{
    int32_t position = 0;
    return FindQualifyingEntry(driverName, position) != nullptr ? position + 1 : kUnlistedPlace;
}

float GetQualifyingListTime(const char* driverName)
{
    int32_t position = 0;
    const DataNode* child = FindQualifyingEntry(driverName, position);
    if (child == nullptr)
        return -1.0f;
    const float time = ReadDataFloat("Qualifying", child->GetValue()).value;
    // A time below 10 is taken as no time: 83.5 is returned, 9.5 becomes -1.
    return time >= 10.0f ? time : -1.0f;
}

// Index of the first vehicle whose first driver stands at this place, counted from 1. Falls back
// to 0, the first vehicle, when the list, the place or the car is missing.
int32_t FindQualifyingListVehicle(int32_t position)
{
    position = position < 1 ? 1 : (position > kUnlistedPlace ? kUnlistedPlace : position);
    const DataNode* list = QualifyingList();
    const DataNode* child = list != nullptr ? list->GetChild(position - 1) : nullptr;
    if (child == nullptr)
        return 0;
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        const VehData* vehicle = gVehMan.GetVehicle(i);
        if (vehicle != nullptr && platform::EqualsNoCase(vehicle->mDrivers[0], child->GetName()))
            return i;
    }
    return 0;
}

// Decides the number of cars for the mode, draws the opponents and sets up their slots, then slot
// 0. Slot 0 is set up even if no opponents are generated. The return value is 0 on every path.
int32_t GenerateSlotData(const char* filter)
{
    const bool local = gDynMan.mLocalPlayer;
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    // The option's text is copied: filtering may make other options current.
    const std::string profileFile = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    // Slot 0 takes the profile's car, under the computer without a local player; a local
    // player whose profile names no installed car takes the vehicle list's current one. The
    // draw knows that car: a car drawn for slot 0 would be replaced, and the car drawn again for
    // another slot would run twice. Without a local player and without the profile's car slot 0
    // is drawn too.
    const VehData* ownVehicle = gVehMan.FindVehicle(profileFile.c_str());
    if (ownVehicle == nullptr && local)
        ownVehicle = gVehMan.GetCurrentVehicle();
    const bool ownCar = local || ownVehicle != nullptr;
    const std::string playerFile = ownVehicle != nullptr ? ownVehicle->mFilePath.c_str() : "";

    bool generate = true;
    if (gNumVehicles < 1)
    {
        DIALOG_ASSERT(!"NumVehicles set to 0 in call to GenerateSlotData");
        generate = false;
    }
    else if (mode == SETTING_TIMETRIAL || mode == SETTING_DRIVERDUEL || mode == SETTING_DRIVINGSCHOOL ||
             (mode == SETTING_TESTDAY && gPlrFile.GAMEOPT_private_test_day.Get() != 0))
    {
        gDynMan.SetNumVehicles(1);
        generate = false;
    }
    else if (mode == SETTING_TESTDAY)
    {
        // 3, 4 or 5 cars; the draw is taken as unsigned so a negative one cannot give fewer.
        gDynMan.SetNumVehicles(3 + static_cast<int32_t>(static_cast<uint32_t>(gRandomTable.NextInt()) % 3u));
    }

    if (generate)
    {
        const int32_t first = ownCar ? 1 : 0;
        int32_t count = gNumVehicles - first;
        // A field larger than the cars the filter leaves would draw a car, and so its driver,
        // twice: it is the cars there are, each once, beside the player's own.
        const int32_t others = OpponentGenerator::CountOtherVehicles(playerFile.c_str(), filter);
        // With 20 cars wanted, a local player and 12 other cars, count goes from 19 to 12 and the
        // field to 13. A result of -1 is let through here, and the generator then returns 0 below.
        if (others >= 0 && count > others)
        {
            count = others;
            gDynMan.SetNumVehicles(first + count);
        }
        OpponentGenerator generator;
        if (generator.GenerateOpponents(count, playerFile.c_str(), filter) != count)
        {
            gDynMan.SetNumVehicles(1);
        }
        else
        {
            for (int32_t k = 0; k < count; ++k)
            {
                Slot& slot = gSlots[k + first];
                slot.mVehicle.SetControl(CONTROL_AI, false);
                slot.SetVehicleData(generator.GetOpponent(k));
                slot.SetSlotID(k + first);
            }
        }
    }

    Slot& own = gSlots[0];
    own.mVehicle.SetControl(local ? CONTROL_PLAYER : CONTROL_AI, false);
    gVehMan.SelectByName(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    // Without a car of its own, slot 0 keeps the one drawn for it above.
    if (ownCar && gVehMan.GetCurrentVehicle() != nullptr)
        own.SetVehicleData(gVehMan.GetCurrentIndex());
    own.SetSlotID(0);
    return 0;
}

// Gives the cars their starting places from the profile's option: 105 follows the qualifying list,
// 0 draws the local player's place, and another number is that place. The slots have to be filled
// first, as driver names come from them. A mode outside SETTING_TESTDAY to SETTING_MULTIPLAYER
// changes nothing.
void SetStartingOrderFromOption()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const int32_t n = gNumVehicles;
    if (mode < SETTING_TESTDAY || mode > SETTING_MULTIPLAYER || n < 1)
        return;
    const int32_t chosen = gPlrFile.GAMEOPT_quick_race_starting_pos.Get();
    const bool local = gDynMan.mLocalPlayer;

    if (chosen == 105)
    {
        struct Listed
        {
            int32_t slot;
            int32_t place;
            float time;
        };
        std::vector<Listed> grid;
        for (int32_t i = 0; i < n; ++i)
        {
            const char* name = GridDriverName(gSlots[i], local);
            grid.push_back({i, GetQualifyingListPlace(name), GetQualifyingListTime(name)});
        }
        // Selection sort by place. The swap can reorder drivers with equal places: three slots
        // with places 104, 104 and 3 end up as third, second, first.
        for (size_t i = 0; i < grid.size(); ++i)
        {
            size_t best = i;
            for (size_t k = i + 1; k < grid.size(); ++k)
                if (grid[k].place < grid[best].place)
                    best = k;
            std::swap(grid[i], grid[best]);
        }
        // Gaps close here: list places 3, 17 and 104 become grid places 1, 2 and 3.
        for (size_t k = 0; k < grid.size(); ++k)
            PlaceOnGrid(gSlots[grid[k].slot], static_cast<int32_t>(k) + 1, grid[k].time);
        return;
    }

    if (!local)
    {
        for (int32_t i = 0; i < n; ++i)
            PlaceOnGrid(gSlots[i], i + 1, -1.0f);
        return;
    }
    int32_t own = chosen == 0 ? GameRand() % n + 1 : chosen;
    own = own < 1 ? 1 : (own > n ? n : own);
    PlaceOnGrid(*gDynMan.PPlayer(), own, -1.0f);
    int32_t place = 1;
    // The others fill the places around the player. With 4 cars and own 2, slots 1, 2 and 3 get
    // places 1, 3 and 4.
    for (int32_t i = 1; i < n; ++i)
    {
        if (place == own)
            ++place;
        PlaceOnGrid(gSlots[i], place++, -1.0f);
    }
}

// Places cars by their number, smallest first; on equal numbers the lower slot ID goes first. With
// 24, 7 and 999 under IDs 0, 1 and 2, ID 1 gets place 1, ID 0 gets place 2, and ID 2 keeps the
// place it had.
void SetStartingOrderByNumber()
{
    // One key per slot ID, the auxiliary slot's included, so that no ID falls outside.
    int32_t keys[kSlotCount];
    for (int32_t& key : keys)
        key = -1;
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const Slot* slot = gDynMan.PSlot(i);
        if (slot->ID() >= 0 && slot->ID() < kSlotCount)
            keys[slot->ID()] = slot->mNumber;
    }
    int32_t place = 1;
    for (int32_t pass = 0; pass < gNumVehicles; ++pass)
    {
        int32_t best = -1;
        for (int32_t id = 0; id < kMaxRaceVehicles; ++id)
            if (keys[id] != -1 && keys[id] < kUnnumbered && (best < 0 || keys[id] < keys[best]))
                best = id;
        if (best < 0)
            continue;
        gSlots[best].mScore.SetPlace(place++, true);
        keys[best] = -1;
    }
}

// Sets up the slots that follow the race slots: the first gets the safety car, any further one the
// car of the first driver in the qualifying list. Their control follows playback first, then the
// game mode, and is the computer otherwise.
void SetUpAuxiliarySlots()
{
    for (int32_t i = 0; i < TAVRIK_MAX_AUX_VEHICLES; ++i)
    {
        Slot& slot = gSlots[kMaxRaceVehicles + i];
        int32_t control = CONTROL_AI;
        if (gReplayMan.GetMode() == kReplayPlayback)
            control = CONTROL_PLAYBACK;
        else if (gGameState.GetMode() == 2)
            control = CONTROL_REMOTE;
        slot.mVehicle.SetControl(control, false);

        if (i == 0)
        {
            if (gVehMan.NumVehicles() < 1)
            {
                DIALOG_ASSERT(!"No vehicles from which to pick a safety car!!!");
            }
            else
            {
                // The first vehicle stands in when no file has the name looked for.
                int32_t safetyCar = 0;
                for (int32_t v = 0; v < gVehMan.NumVehicles(); ++v)
                {
                    const VehData* vd = gVehMan.GetVehicle(v);
                    DIALOG_ASSERT(vd != 0);
                    if (vd == nullptr)
                        continue;
                    const char* path = vd->mFilePath.c_str();
                    const char* name = std::strrchr(path, '\\');
                    if (platform::EqualsNoCase(name != nullptr ? name + 1 : path, "safetycar.car"))
                    {
                        safetyCar = v;
                        break;
                    }
                }
                slot.SetVehicleData(safetyCar);
            }
        }
        else
        {
            slot.SetVehicleData(FindQualifyingListVehicle(1));
        }
        slot.SetSlotID(kMaxRaceVehicles + i);
    }
}

} // namespace qorv

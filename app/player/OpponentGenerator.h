// The computer-driven field of a session outside a season: opponents drawn from the vehicle
// list through a class filter, weighted so that a vehicle is rarely picked twice and the
// track's per-class caps hold, then ordered by the car's comparative time and the driver's
// qualifying ability. Also the grid orders of such a session and the auxiliary slots.
#pragma once

#include <cstdint>
#include <vector>

namespace qorv
{

struct GeneratedOpponent
{
    // Index into the vehicle list; -1 until set.
    int32_t mVehicleIndex = -1;
    // Smaller first.
    float mRating = 0.0f;
};

class OpponentGenerator
{
public:
    // Draws count opponents for the player's vehicle file (may be empty) from the vehicles
    // filter selects; returns count, or 0 when no vehicle satisfies the filter.
    int32_t GenerateOpponents(int32_t count, const char* playerVehicleFile, const char* filter);
    // The vehicles filter leaves for the field that are not the player's vehicle file (may be
    // empty or null); -1 when it leaves none at all.
    static int32_t CountOtherVehicles(const char* playerVehicleFile, const char* filter);
    // The vehicle index of the opponent at index of the sorted field; 0 past the field.
    int32_t GetOpponent(int32_t index) const;
    int32_t Count() const { return static_cast<int32_t>(mOpponents.size()); }
    void Clear() { mOpponents.clear(); }

private:
    std::vector<GeneratedOpponent> mOpponents;
};

// Whether word stands in text as a whole blank-separated word, in any case.
bool HasClassWord(const char* text, const char* word);

// Fills the race slots of a session outside a season for the game mode's class filter: how
// many cars, which car and driver each computer-driven slot gets, and the player's car in
// slot 0. Returns 0.
int32_t GenerateSlotData(const char* filter);
// The driver's rating: "QualifyingAbility" of the driver's game-database node, with a little
// noise unless "FieldSelection" is "FASTEST"; 1.0 without one.
float GetDriverQualifyingRating(const char* driverName);
// 1-based place of the driver in the current scene's "Qualifying" list; 104 when not listed.
int32_t GetQualifyingListPlace(const char* driverName);
// The driver's listed qualifying time when it is 10 s or more, else -1.0.
float GetQualifyingListTime(const char* driverName);
// The vehicle whose driver stands at position (clamped to 1..104) of the qualifying list; 0
// when none.
int32_t FindQualifyingListVehicle(int32_t position);
// Grid from "Quick Race Starting Pos": the player's chosen (or a random) place, or with 105
// the track's qualifying list. Only for game modes 1 to 5.
void SetStartingOrderFromOption();
// Grid by car number, lowest first; cars numbered 999 or more get no place.
void SetStartingOrderByNumber();
// Control, vehicle and slot ID of every auxiliary slot: the safety car is "safetycar.car".
void SetUpAuxiliarySlots();

} // namespace qorv

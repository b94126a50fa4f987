// The slot table builds a slot the first time it is asked for: what maps, records or views the
// slots answers for one not built yet as for a new slot, without building it, and a slot asked
// for later comes out as a new slot of its ID.
#include "app/support/BuiltSlots.h"
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/race/Score.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

using test::BuiltSlots;

// What a replay records of a slot.
std::vector<std::string> Recorded(int32_t id)
{
    ReplaySlotTable& table = GameSlotTable();
    const SlotIdentity identity = table.GetIdentity(id);
    return {std::to_string(table.IsPlayer(id)), std::to_string(table.GetControl(id)), identity.mVehicleFile,
            identity.mSecondFile, identity.mDriverNames[0], identity.mDriverNames[1],
            std::to_string(identity.mCurrentDriver), std::to_string(identity.mGhost), identity.mVehicleName,
            identity.mNumberText, identity.mTeamName};
}

TEST(SlotTableTest, MappingAFieldBuildsOnlyItsCarsAndAnUnbuiltSlotAskedForLaterIsNew)
{
    for (int32_t id : {3, 7, 12})
        gSlots[id].mVehicle.SetControl(CONTROL_AI, false);
    const int32_t before = BuiltSlots();
    gDynMan.SetNumVehicles(3);
    EXPECT_EQ(BuiltSlots(), before) << "mapping built a slot";
    EXPECT_FALSE(gSlots.IsBuilt(40));

    // The cars first, then the other race slots in order.
    std::vector<int32_t> mapped;
    for (int32_t index = 0; index < 6; ++index)
        mapped.push_back(gDynMan.PSlot(index)->ID());
    EXPECT_EQ(mapped, (std::vector<int32_t>{3, 7, 12, 0, 1, 2}));

    Slot& late = *gDynMan.PSlot(40);
    EXPECT_EQ(late.ID(), 40);
    EXPECT_EQ(&late, &gSlots[40]);
    EXPECT_EQ(late.mVehicle.GetControl(), CONTROL_NONE);
    EXPECT_EQ(late.mSlotFlags, static_cast<uint32_t>(SLOTFLAG_COLLISIONS | SLOTFLAG_ACTIVE | SLOTFLAG_MOVING));
    EXPECT_EQ(late.mVehicle.mSlotIndex, 40);
    EXPECT_EQ(late.mScore.mSlotID, 40);
    EXPECT_EQ(late.mNumber, -1);

    for (int32_t id : {3, 7, 12})
        gSlots[id].mVehicle.SetControl(CONTROL_NONE, false);
    gDynMan.SetNumVehicles(1);
}

// A score's saved-state record.
std::array<uint8_t, Score::kStateSize> ScoreRecord(const Score& score)
{
    std::array<uint8_t, Score::kStateSize> record{};
    score.SaveState(record.data(), 0.0f);
    return record;
}

// What a set-up that gave slot ID its start place by ID left in its score: a new score of the
// slot, starting from place ID + 1.
std::array<uint8_t, Score::kStateSize> ScoreStartingByID(int32_t id)
{
    Score score;
    score.mSlotID = id;
    score.SetQualifyingPlace(id + 1);
    return ScoreRecord(score);
}

TEST(SlotTableTest, StartPlacesByIDReachSlotsBuiltLaterUpToTheLastIDOnly)
{
    ASSERT_FALSE(gSlots.IsBuilt(30));
    gSlots[2].mScore.SetQualifyingPlace(9);
    Slot::GiveStartPlacesByID(40);
    EXPECT_EQ(gSlots[2].mScore.mStartPlace, 3) << "a built slot takes its place at once";
    EXPECT_FALSE(gSlots.IsBuilt(30)) << "giving the places built a slot";
    EXPECT_EQ(ScoreRecord(gSlots[30].mScore), ScoreStartingByID(30));
    EXPECT_EQ(gSlots[40].mScore.mStartPlace, 41);
    EXPECT_EQ(gSlots[41].mScore.mStartPlace, -1) << "beyond the last ID a slot has no start place";
    // A later set-up reaching less takes nothing from those it reached before.
    Slot::GiveStartPlacesByID(5);
    EXPECT_EQ(gSlots[35].mScore.mStartPlace, 36);
    EXPECT_EQ(gSlots[kMaxRaceVehicles].mScore.mStartPlace, -1) << "the auxiliary slot is no race slot";
}

TEST(SlotTableTest, TheReplaysViewOfAnUnbuiltSlotIsThatOfANewSlot)
{
    ASSERT_FALSE(gSlots.IsBuilt(57));
    const std::vector<std::string> unbuilt = Recorded(57);
    EXPECT_FALSE(gSlots.IsBuilt(57)) << "recording built the slot";
    static_cast<void>(gSlots[57]);
    EXPECT_EQ(Recorded(57), unbuilt);
}

class SlotTableRunTest : public test::ScriptedGameRun
{
};

TEST_F(SlotTableRunTest, TheMainMenuBuildsNoSlotButThePlayersAndTheSafetyCars)
{
    StartAsQuickRacePlayer();
    int32_t atMenu = -1;
    bool playerBuilt = false;
    mScript.WaitForPage("MAIN MENU", 600)
        .Step("count the slots", 2,
              [&](int32_t) {
                  atMenu = BuiltSlots();
                  playerBuilt = gSlots.IsBuilt(0);
                  return true;
              })
        .Click("EXIT");
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_TRUE(playerBuilt);
    EXPECT_LE(atMenu, 2);
}

// The unattended demonstration as a player's machine runs it: the auto-launch after an idle
// second on the main menu starts a quick race of computer drivers, no local player. Its set-up
// built every race slot (each took a start place by its ID), and so did the results the race
// writes as it ends: 1.6 MB of slots for a field of 16. A slot they leave unbuilt comes out,
// when first asked for, as the set-up made it.
TEST_F(SlotTableRunTest, TheLaunchedRacesSetUpBuildsOnlyItsFieldsSlotsAndTheSafetyCars)
{
    std::ifstream in(mDir / "Config.ini");
    std::stringstream config;
    config << in.rdbuf();
    std::string text = config.str();
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"MODE=Off", "MODE=QuickRace"},
                                   {"LAUNCHTIME=600", "LAUNCHTIME=1"}})
    {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    mDir.Write("Config.ini", text);
    StartAsQuickRacePlayer("QUICK Opponents=\"20\"\n");

    int32_t field = 0;
    int32_t built = -1;
    bool safetyCarBuilt = false;
    std::vector<int32_t> lateStartPlaces;
    bool lateScoresAsSetUp = true;
    mScript
        .WaitFor("the launched race", 3000,
                 [] { return gGameState.GetState() == GSTATE_DYN && gNumVehicles > 1 && !gDynMan.mLocalPlayer; })
        .Do("count the slots and build some the field leaves",
            [&]
            {
                field = gNumVehicles;
                built = BuiltSlots();
                safetyCarBuilt = gSlots.IsBuilt(kMaxRaceVehicles);
                for (int32_t id : {field, 50, kMaxRaceVehicles - 1})
                {
                    lateStartPlaces.push_back(gSlots[id].mScore.mStartPlace);
                    lateScoresAsSetUp = lateScoresAsSetUp && ScoreRecord(gSlots[id].mScore) == ScoreStartingByID(id);
                }
            })
        .CloseWindow();
    int32_t afterRace = -1;
    EXPECT_TRUE(RunGame([&] { afterRace = BuiltSlots(); }));
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_EQ(afterRace, built + 3) << "leaving the race built slots";
    // The most cars a race of one player holds, as the profile asks for more.
    EXPECT_EQ(field, 16);
    EXPECT_TRUE(safetyCarBuilt);
    EXPECT_LE(built, field + 1) << "slots beyond the field's and the safety car's";
    EXPECT_EQ(lateStartPlaces, (std::vector<int32_t>{field + 1, 51, kMaxRaceVehicles}));
    EXPECT_TRUE(lateScoresAsSetUp);
}

} // namespace

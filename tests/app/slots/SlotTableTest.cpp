// The slot table builds a slot the first time it is asked for: what maps, records or views the
// slots answers for one not built yet as for a new slot, without building it, and a slot asked
// for later comes out as a new slot of its ID.
#include "app/support/ScriptedGameRun.h"

#include "app/core/GameState.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qorv;

namespace
{

int32_t BuiltSlots()
{
    int32_t built = 0;
    for (int32_t id = 0; id < kSlotCount; ++id)
        built += gSlots.IsBuilt(id) ? 1 : 0;
    return built;
}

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

} // namespace

// The checks before a session loads: a car taking part that the vehicle list does not know gets
// the list's first, known cars keep theirs, an empty list is the assertion; a profile track that
// no scene's name begins becomes the current scene, a matching one stays.
#include "app/ui/pages/SessionChecks.h"

#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/VehicleFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Runs the two checks made before a session loads on small global lists: two cars in two slots,
// and one scene against the profile's track. Each test fills the vehicle list, the slots or the
// scene list first, calls the check, and reads the result back from the slot, the message box
// probe or the profile. TearDown empties the vehicle list and the slots, as they are globals.
class SessionChecksTest : public test::VehicleFixture
{
protected:
    void TearDown() override
    {
        gVehMan.LoadVehicles(nullptr, 0);
        // Covers the two slots that the unknown car's test puts into use.
        for (int32_t k = 0; k < 2; ++k)
            gSlots[k].Clear();
        gDynMan.SetNumVehicles(0);
        VehicleFixture::TearDown();
    }
    // The order of the paths gives the index: First is vehicle 0 and Second is vehicle 1.
    std::string LoadCars()
    {
        const std::string first = WriteCar("First.car", "Description=\"First\"\n");
        const std::string second = WriteCar("Second.car", "Description=\"Second\"\n");
        const char* paths[] = {first.c_str(), second.c_str()};
        EXPECT_EQ(gVehMan.LoadVehicles(paths, 2), 2);
        return second;
    }
};

TEST_F(SessionChecksTest, AnUnknownCarGetsTheListsFirstAndAKnownOneStays)
{
    LoadCars();
    gDynMan.SetNumVehicles(2);
    // Takes the second car on purpose: had the known car been the first, being wrongly replaced by
    // the list's first would not show.
    gDynMan.PSlot(0)->SetVehicleData(1);
    ASSERT_STREQ(gDynMan.PSlot(0)->mVehicleName, "Second");
    // Only the file name is changed, to one that neither loaded car has, so this slot must end up
    // with vehicle 0.
    std::snprintf(gDynMan.PSlot(1)->mVehicleFile, sizeof gDynMan.PSlot(1)->mVehicleFile, "%s", "Gone.car");
    EnsureValidVehicles();
    EXPECT_STREQ(gDynMan.PSlot(0)->mVehicleName, "Second");
    EXPECT_STREQ(gDynMan.PSlot(1)->mVehicleName, "First");
}

TEST_F(SessionChecksTest, AnEmptyVehicleListIsTheAssertion)
{
    gVehMan.LoadVehicles(nullptr, 0);
    // Has to exist before the check runs, so that it is there to catch the box.
    test::BoxProbe probe;
    EnsureValidVehicles();
    // Expects exactly one box, and stops before its text is read if there was none.
    ASSERT_EQ(probe.Count(), 1u);
    EXPECT_NE(probe.LastText().find("No valid vehicles in the vehicle manager"), std::string::npos)
        << probe.LastText();
}

TEST_F(SessionChecksTest, ATrackNoSceneMatchesBecomesTheCurrentScene)
{
    Write("Locations/Eastmoor/2006_Eastmoor.trk", "// scene\n");
    SceneList& list = gSceneList;
    std::string path = Season() + "Locations\\Eastmoor\\2006_Eastmoor.trk";
    // AddScene is handed a writable pointer, so the path is copied into a buffer and ended with a
    // null character by hand.
    std::vector<char> text(path.begin(), path.end());
    text.push_back('\0');
    list.AddScene(text.data());
    list.SetCurrent(0);
    // The file name begins with the scene's "2006_Eastmoor" and goes on with "_Night". The folder
    // in front differs from the scene's path as well, so the match cannot be one of whole paths.
    gPlrFile.SCENE_file.Set("GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor_Night.trk");
    EnsureValidScene();
    EXPECT_STREQ(gPlrFile.SCENE_file.Get().c_str(), "GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor_Night.trk")
        << "a name that begins with a scene's stays";
    gPlrFile.SCENE_file.Set("GAMEDATA\\Locations\\Nowhere\\Nowhere.trk");
    EnsureValidScene();
    // The profile's text was replaced by the current scene's; only the part that names the track
    // is compared.
    EXPECT_NE(std::string(gPlrFile.SCENE_file.Get().c_str()).find("2006_Eastmoor"), std::string::npos)
        << gPlrFile.SCENE_file.Get().c_str();
}

} // namespace
} // namespace qorv

// The pit set-up: which cars get a crew, the crew list and livery archive names, and the
// car's tyre meshes from its generated scene, and what each game mode sets up.
#include "app/support/CrewFixture.h"

#include "app/animation/AnimationLoader.h"
#include "app/animation/CharacterObject.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitAction.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qorv;

namespace
{

TEST(PitActionNames, CrewListsAndLiveryArchivesByTheCar)
{
    struct Case
    {
        bool leftPits;
        Vector3 left;
        Vector3 right;
        const char* expected;
    };
    // The first letter after PITCREW is the side of the pits. The second is B when both vectors
    // are set, L when only the left one is, and R otherwise, even when both are zero.
    for (const Case& c : {Case{true, {1, 0, 0}, {-1, 0, 0}, "PITCREWLB.ANI"},
                          Case{false, {1, 0, 0}, {-1, 0, 0}, "PITCREWRB.ANI"},
                          Case{false, {1, 0, 0}, {}, "PITCREWRL.ANI"}, Case{true, {}, {0, 0, 1}, "PITCREWLR.ANI"},
                          Case{false, {}, {}, "PITCREWRR.ANI"}})
        EXPECT_EQ(PitAction::CrewListName(c.leftPits, c.left, c.right), c.expected);
    // The number is padded to three digits, and the flag puts ULTRA between it and TEX.
    EXPECT_EQ(PitAction::LiveryArchiveName(7, false), "007_TEX.QVF");
    EXPECT_EQ(PitAction::LiveryArchiveName(42, false), "042_TEX.QVF");
    EXPECT_EQ(PitAction::LiveryArchiveName(123, false), "123_TEX.QVF");
    EXPECT_EQ(PitAction::LiveryArchiveName(7, true), "007_ULTRA_TEX.QVF");
}

TEST(PitActionCrews, BelowDetailTwoOnlyThePlayersCarGetsACrew)
{
    gDynMan.SetNumVehicles(2);
    gDynMan.SetPlayerSlot(0);
    Slot& player = gSlots[0];
    Slot& other = gSlots[1];
    other.mVehicle.SetControl(CONTROL_AI, false);
    // Details 0 and 1 give a crew to the player's car alone; detail 2 adds the AI car.
    for (int32_t detail : {0, 1, 2})
    {
        EXPECT_TRUE(PitAction::WantsCrew(player, detail)) << detail;
        EXPECT_EQ(PitAction::WantsCrew(other, detail), detail == 2) << detail;
    }
    // A remote car gets no crew even at the detail that gives one to an AI car.
    other.mVehicle.SetControl(CONTROL_REMOTE, false);
    EXPECT_FALSE(PitAction::WantsCrew(other, 2));
    // gSlots outlives the test, so the control set here is taken back.
    other.mVehicle.SetControl(CONTROL_NONE, false);
}

TEST(PitActionTires, TheNearestMeshesOfEachWheelInReverseOrder)
{
    test::TempDir dir;
    // RIM is nested inside LFTIRE, so its mesh belongs to that wheel's list. The last MASFILE
    // stands after the closing braces to show that reading goes on to the end of the file.
    const std::string path =
        dir.Write("vehgen.scn", "SEARCHPATH=CARS\\A\nMASFILE=A.MAS\n"
                                "INSTANCE=BODY\n{\nMESHFILE=BODY.HVX\n"
                                "INSTANCE=LFTIRE\n{\nMESHFILE=TIRE_A LODIN=(0) LODOUT=(50)\n"
                                "MESHFILE=TIRE_B.hvx LODIN=(-1) LODOUT=(20)\n"
                                "MESHFILE=TIRE_FAR LODIN=(50) LODOUT=(200)\n"
                                "MESHFILE=TIRE_SHADOW LODOUT=(100) SHADOWOBJECT=(TRUE,TEXTURE,64,64)\n"
                                "INSTANCE=RIM\n{\nMESHFILE=RIM LODOUT=(100)\n}\n}\n"
                                "INSTANCE=RRTIRE\n{\nMESHFILE=TIRE_R LODOUT=(10)\n"
                                "}\n}\n"
                                "MASFILE=B.MAS\n");
    for (int32_t detail : {1, 2})
    {
        // New lists for each detail, so the sizes checked below come from one read only.
        std::vector<TireMesh> lists[4];
        std::vector<std::string> folders;
        std::vector<std::string> archives;
        ASSERT_TRUE(PitAction::ReadTireMeshes(path.c_str(), detail, lists, &folders, &archives));
        // The file order is TIRE_A, TIRE_B, TIRE_FAR, TIRE_SHADOW, RIM. TIRE_FAR starts at 50 and
        // is left out, the shadow mesh joins only at detail 2, and the rest is reversed. Names
        // come back in capitals with .HVX added where it was absent.
        const std::vector<std::string> expected =
            detail == 2 ? std::vector<std::string>{"RIM.HVX", "TIRE_SHADOW.HVX", "TIRE_B.HVX", "TIRE_A.HVX"}
                        : std::vector<std::string>{"RIM.HVX", "TIRE_B.HVX", "TIRE_A.HVX"};
        ASSERT_EQ(lists[0].size(), expected.size()) << detail;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(lists[0][i].mName, expected[i]) << detail;
        // List 0 is LFTIRE and list 3 is RRTIRE; a wheel that the scene does not name keeps an
        // empty list.
        EXPECT_TRUE(lists[1].empty());
        ASSERT_EQ(lists[3].size(), 1u);
        EXPECT_EQ(lists[3][0].mName, "TIRE_R.HVX");
        EXPECT_EQ(folders, std::vector<std::string>{"CARS\\A"});
        EXPECT_EQ(archives, (std::vector<std::string>{"A.MAS", "B.MAS"}));
    }
    std::vector<TireMesh> lists[4];
    // A scene file that does not exist makes the read return false.
    EXPECT_FALSE(PitAction::ReadTireMeshes((dir / "missing.scn").c_str(), 2, lists, nullptr, nullptr));
}

TEST(PitActionTires, SceneListsPastTheirBoundsAndAnOpenBlockStopSafely)
{
    test::TempDir dir;
    std::string text;
    // Twelve of each, more than either list takes.
    for (int i = 0; i < 12; ++i)
        text += "SEARCHPATH=F" + std::to_string(i) + "\nMASFILE=M" + std::to_string(i) + ".MAS\n";
    text += "INSTANCE=LFTIRE\n{\nMESHFILE=TIRE LODOUT=(9)\n"; // no closing brace: ends with the file
    const std::string path = dir.Write("vehgen.scn", text);
    std::vector<TireMesh> lists[4];
    std::vector<std::string> folders;
    std::vector<std::string> archives;
    ASSERT_TRUE(PitAction::ReadTireMeshes(path.c_str(), 0, lists, &folders, &archives));
    // Entries past the bound, 9 for folders and 10 for archives, are dropped without failing the
    // read.
    EXPECT_EQ(folders.size(), 9u);
    EXPECT_EQ(archives.size(), 10u);
    // The mesh comes after the overfull lists and in a block that never closes, and it is still
    // kept.
    EXPECT_EQ(lists[0].size(), 1u);
}

TEST(PitActionTires, KeywordsPastALongLinesFirstCharactersAreRead)
{
    // Pairs beyond the first 511 (and 1,023) characters of a line count as any other.
    test::TempDir dir;
    // 4 + 1200 + 1 = 1205 characters, so the keyword after the pad begins beyond both limits named
    // above.
    const std::string pad = "PAD=" + std::string(1200, 'X') + " ";
    // The braces and the last MASFILE stand on short lines, which shows that the reader is back in
    // step after a long one.
    const std::string path = dir.Write("vehgen.scn", pad + "SEARCHPATH=CARS\\LONG\n" + pad + "MASFILE=TAIL.MAS\n" +
                                                         pad + "INSTANCE=LFTIRE\n{\n" + pad +
                                                         "MESHFILE=TIRE_LONG LODOUT=(50)\n}\nMASFILE=NEXT.MAS\n");
    std::vector<TireMesh> lists[4];
    std::vector<std::string> folders;
    std::vector<std::string> archives;
    ASSERT_TRUE(PitAction::ReadTireMeshes(path.c_str(), 0, lists, &folders, &archives));
    EXPECT_EQ(folders, std::vector<std::string>{"CARS\\LONG"});
    EXPECT_EQ(archives, (std::vector<std::string>{"TAIL.MAS", "NEXT.MAS"}));
    ASSERT_EQ(lists[0].size(), 1u);
    EXPECT_EQ(lists[0][0].mName, "TIRE_LONG.HVX");
}

// Gives the tests one player car, a scene with a single wheel and a registered marshal, so that
// PitAction::Init can run on the car's pit model. The car, the animation layer and the settings
// type are global, so TearDown resets what the tests changed in them before the base fixture goes.
class PitActionSetUpTest : public test::CrewFixture
{
protected:
    void SetUp() override
    {
        CrewFixture::SetUp();
        AnimationLoader::RegisterSkeleton("PITMARSHALL.SKL", &test::MakeCrewMan);
        // Ties the marshal's object to the skeleton registered above, a mesh and its movement
        // files, so the two registrations belong together.
        AnimationLoader::RegisterObject("PitMarshall.ani", {"PITMARSHAL", "PitMarshall.skl", "MAN.HVX", {"IDLE.FXM", "WORK.FXM", "WORK.FXM"}});
        mDir.Write("CAR.GEN", "INSTANCE=LFTIRE\n{\nMESHFILE=WHEEL.HVX LODIN=(0.0) LODOUT=(50.0)\n}\n");
        gDynMan.SetNumVehicles(1);
        gDynMan.SetPlayerSlot(0);
        mCar = &gSlots[0];
        // Init receives only the pit model and a scene path, so the owner is the link back to the
        // car's slot.
        mCar->mVehicle.mPitModel.SetOwner(mCar);
    }
    void TearDown() override
    {
        // The animation objects go first, while the car's pit model and the fixture's own set-up
        // still exist.
        gAnimMan.Clear();
        mCar->mVehicle.mPitModel = PitModel{};
        gPlrFile.GAMEOPT_settings_type.Set(1);
        CrewFixture::TearDown();
    }

    // Points into the global gSlots and is not owned.
    Slot* mCar = nullptr;
};

TEST_F(PitActionSetUpTest, EveryModeGetsTheMarshalOnceAndModesSevenToNineNoCrew)
{
    const std::string scene = mDir / "CAR.GEN";
    // Mode 1 comes first, so at mode 7 the crew made before must be gone from the same pit model.
    for (int32_t mode : {1, 7, 8, 9})
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        PitModel& pit = mCar->mVehicle.mPitModel;
        // Switched off before each Init, so the 1 checked afterwards must come from Init.
        pit.mItemEnabled[PMC_AERO] = 0;
        PitAction::Init(pit, scene.c_str());
        // The crew list is missing here: a crew is made but stays empty.
        EXPECT_EQ(pit.mNormalPitCrew != nullptr, mode == 1) << mode;
        EXPECT_EQ(pit.mItemEnabled[PMC_AERO], 1) << mode;
        // Still one object after four calls of Init, so repeated set-ups do not pile up marshals.
        // GetObject(0) below depends on it.
        ASSERT_EQ(gAnimMan.NumObjects(), 1) << mode;
    }

    // The animation layer runs the marshal: the player's car stops at its garage spot.
    AnimationObject* marshal = gAnimMan.GetObject(0);
    ASSERT_NE(marshal, nullptr);
    EXPECT_FALSE(marshal->IsHidden());
    EXPECT_TRUE(marshal->mInstance->IsVisible());
    gAnimMan.Update(0.1, false);
    // Hidden on purpose, so that its return to view can only come from Restart.
    marshal->SetHidden(true);
    gAnimMan.Restart();
    EXPECT_FALSE(marshal->IsHidden());
    // Clear removes the marshal from the layer, and TearDown then calls it again on an empty one.
    gAnimMan.Clear();
    EXPECT_EQ(gAnimMan.NumObjects(), 0);
}

} // namespace

/*
 * Checks how cars get their garage setups: which table entry fits the player's track, car class
 * and session, how that file travels through tempGarage.svm into the player's slot, and where
 * computer-driven cars find theirs. The tests write a ".gal" table or setup files into the
 * fixture's folders, call the global gGarageAutoLoadData, and compare the slots, gSetupModel and
 * the files on disk. The integer results tested here are 0 for success and 1 for a refusal or
 * nothing found. Slots, profile, scene list and session are globals, so a test sets what it
 * depends on before it calls.
 */
#include "app/vehicle/GarageAutoLoad.h"

#include "app/core/GameState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/GarageFixture.h"
#include "app/vehicle/GarageFileManager.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/SmartFile.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

const std::string kFixtures = std::string(CHICANE_SOURCE_DIR) + "/tests/fixtures/app/vehicle/";

// gSlots and gDynMan outlive the test object, so TearDown returns them to one car in slot 0. Only
// slots 0 and 1 have their file names cleared, as no test here uses more than two cars; a test
// that fills further slots or fields needs them reset there too.
class GarageAutoLoadTest : public test::GarageFixture
{
protected:
    void TearDown() override
    {
        for (Slot& slot : gSlots)
            slot.mVehicle.SetControl(CONTROL_NONE, false);
        gSlots[0].mSetupFile[0] = '\0';
        gSlots[1].mSetupFile[0] = '\0';
        gSlots[1].mVehicleFile[0] = '\0';
        gDynMan.SetNumVehicles(1);
        gDynMan.SetCurrentSlot(0);
        gDynMan.SetPlayerSlot(0);
        GarageFixture::TearDown();
    }

    // The ".gal" file of the profile as the game names it.
    static std::string TableFile()
    {
        // EXPECT is used because a failing ASSERT returns without a value, which does not compile
        // in a function that returns a string.
        char name[256];
        EXPECT_EQ(0, gGarageAutoLoadData.GetAutoLoadFileName(gPlrFile, name, sizeof(name)));
        return name;
    }
    // Builds one block of the table as text. The path goes in unescaped, so the file holds single
    // backslashes, and the blank line at the end lets a test join several blocks with +.
    static std::string Entry(const char* track, const char* classes, int32_t session, const std::string& file)
    {
        return std::string("AutoLoadEntry\n{\n  Track=\"") + track + "\"\n  Classes=\"" + classes +
               "\"\n  Session=" + std::to_string(session) + "\n  File=\"" + file + "\"\n}\n\n";
    }
    // A setup path in the player's folder.
    static std::string Setup(const char* name) { return GameProfileFolder() + "CarSetups\\" + name; }

    // Car 0 the player's, car 1 computer-driven.
    void TwoCars()
    {
        // The control type decides which car gets the player's setup and which gets a
        // computer-driven one. TearDown leaves the vehicle count at 1, so it has to be raised to 2
        // for slot 1 to take part.
        gSlots[0].mVehicle.SetControl(CONTROL_PLAYER, false);
        gSlots[0].mVehicleIndex = 0;
        gSlots[1].mVehicle.SetControl(CONTROL_AI, false);
        gDynMan.SetNumVehicles(2);
        gDynMan.SetPlayerSlot(0);
    }
};

TEST_F(GarageAutoLoadTest, TheTableLiesBesideTheProfile)
{
    std::string profile = gPlrFile.GetFileName();
    // The next line cuts off four characters, so the test stops here unless the name really ends
    // in ".PLR".
    ASSERT_EQ(".PLR", profile.substr(profile.size() - 4));
    EXPECT_EQ(profile.substr(0, profile.size() - 4) + ".gal", TableFile());
    // Eight bytes cannot hold the path. The call then reports 1 and empties the buffer, so a
    // caller never gets a cut-off name.
    char tiny[8] = "x";
    EXPECT_EQ(1, gGarageAutoLoadData.GetAutoLoadFileName(gPlrFile, tiny, sizeof(tiny)));
    EXPECT_STREQ("", tiny);
}

TEST_F(GarageAutoLoadTest, TheEntryForTrackClassAndSessionIsChosen)
{
    // Six entries are written and four survive loading. The last two have an empty class list,
    // which fits every class, so had they been kept the "north downs" case below would find a file
    // instead of returning 1.
    const std::string table = Entry("harwick", "TOURING", 6, Setup("Harwick\\Race.svm")) +
                              Entry("HARWICK", "touring", 3, Setup("Harwick\\Qual.svm")) +
                              Entry("eastmoor", "", 6, Setup("Eastmoor\\Any.svm")) +
                              Entry("north downs", "GT", 6, Setup("North Downs\\Gt.svm")) +
                              // Nothing from another folder, whatever the file says.
                              Entry("north downs", "", 6, "/etc/hostname") +
                              Entry("north downs", "", 6, GameProfileFolder() + "..\\Other\\x.svm");
    mDir.Write("UserData/Tester/Tester.gal", table);
    gGarageAutoLoadData.LoadAll(gPlrFile);
    EXPECT_EQ(4, gGarageAutoLoadData.NumEntries());
    EXPECT_EQ(GameProfileFolder() + "tempGarage.svm", gGarageAutoLoadData.GetTempSetupPath());

    // Track and class match in any letter case. The session steers the choice without being a
    // strict filter: qualifying at harwick takes the entry with session 3 although one with 6
    // comes first, while eastmoor has only a 6 and that one still serves for qualifying. The
    // second practice session shares the qualifying entry, and warm-up shares the race entry.
    const struct
    {
        const char* track;
        int32_t session;
        int32_t result;
        std::string file;
    } cases[] = {
        {"harwick", GSESS_RACE1, 0, Setup("Harwick\\Race.svm")},
        {"harwick", GSESS_QUALIFY, 0, Setup("Harwick\\Qual.svm")},
        {"Harwick", GSESS_PRACTICE2, 0, Setup("Harwick\\Qual.svm")},
        {"harwick", GSESS_WARMUP, 0, Setup("Harwick\\Race.svm")},
        {"eastmoor", GSESS_QUALIFY, 0, Setup("Eastmoor\\Any.svm")}, // every class, first match
        {"north downs", GSESS_RACE1, 1, ""},                        // another class only
        {"brands", GSESS_RACE1, 1, ""},                             // another track
    };
    for (const auto& c : cases)
    {
        gPlrFile.SCENE_desc.Set(c.track);
        gGameState.mSession = c.session;
        // The marker text shows that a failed lookup empties the buffer: the cases with result 1
        // expect "", not "unchanged".
        char out[256] = "unchanged";
        EXPECT_EQ(c.result, gGarageAutoLoadData.GetAutoLoadFile(out, sizeof(out))) << c.track << c.session;
        EXPECT_EQ(c.file, out) << c.track << " " << c.session;
    }
}

TEST_F(GarageAutoLoadTest, RememberedSetupsAreSavedAndReadBack)
{
    // A table never read is read before the first change, so the file keeps its entries.
    mDir.Write("UserData/Tester/Tester.gal", Entry("eastmoor", "", 6, Setup("Eastmoor\\Any.svm")));
    // The entry takes its session from the game state, which is why kGarageQualifySetup is
    // expected after reading back.
    gGameState.mSession = GSESS_QUALIFY;
    EXPECT_EQ(0, gGarageAutoLoadData.SetAutoLoadFile(Setup("Harwick\\Fast.svm").c_str()));
    // With false as the last argument an existing entry for the same track, class and session wins
    // and the call returns 1; the next line passes true and replaces it. The count shows it:
    // eastmoor is read from the file, Fast adds a second entry, Slow is refused and Wet takes
    // Fast's place, which leaves 2.
    EXPECT_EQ(1, gGarageAutoLoadData.SetAutoLoadFile(Setup("Harwick\\Slow.svm").c_str(), nullptr, false));
    EXPECT_EQ(0, gGarageAutoLoadData.SetAutoLoadFile(Setup("Harwick\\Wet.svm").c_str(), "harwick", true));
    EXPECT_EQ(Setup("Harwick\\Wet.svm"), gGarageAutoLoadData.GetSelection());

    // Emptying the table in memory first means that the entries checked below can only have come
    // from the file.
    gGarageAutoLoadData.Clear();
    EXPECT_FALSE(gGarageAutoLoadData.IsLoaded());
    gGarageAutoLoadData.LoadAll(gPlrFile);
    ASSERT_EQ(2, gGarageAutoLoadData.NumEntries());
    const GarageAutoLoadData& added = gGarageAutoLoadData.GetEntry(1);
    EXPECT_EQ("harwick", added.mTrack);
    EXPECT_EQ("TOURING", added.mClasses);
    EXPECT_EQ(kGarageQualifySetup, added.mSession);
    EXPECT_EQ(Setup("Harwick\\Wet.svm"), added.mFile);

    // A save that fails on the way keeps the old table.
    const std::string before = test::TempDir::Read(ProfileFolder() + "/Tester.gal");
    // The probe has to exist before the failing save, so that it answers a message box in place of
    // a user.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    AtomicFile::FailSystemWrite(1);
    gGarageAutoLoadData.SetAutoLoadFile(Setup("Harwick\\Lost.svm").c_str());
    // The forced failure is switched off again before anything else writes, since it is not tied
    // to this table.
    AtomicFile::FailSystemWrite(0);
    EXPECT_EQ(before, test::TempDir::Read(ProfileFolder() + "/Tester.gal"));
}

TEST_F(GarageAutoLoadTest, AnEntryIsWrittenInTheTablesLayout)
{
    GarageAutoLoadData entry;
    entry.mTrack = "harwick";
    entry.mClasses = "TOURING";
    entry.mSession = kGarageQualifySetup;
    entry.mFile = "UserData\\Tester\\CarSetups\\Harwick\\Fast.svm";
    const std::string path = mDir / "entry.gal";
    SmartFile file;
    // Plain text without compression is needed here, because the result is compared byte for byte
    // with the fixture file.
    ASSERT_TRUE(file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false));
    EXPECT_EQ(0, entry.Save(&file));
    // Closing comes before the comparison so that everything is on disk, and it also provides the
    // closed file that the second Save below must refuse.
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(test::TempDir::Read(kFixtures + "Golden.gal"), test::TempDir::Read(path));

    // Without an open file nothing is read or written.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    EXPECT_EQ(1, entry.Load(nullptr));
    EXPECT_EQ(1, entry.Save(&file));
    // One box for the null file and one for the closed file. The successful Save came before the
    // probe and is not counted.
    EXPECT_EQ(2u, probe.Count());
}

TEST_F(GarageAutoLoadTest, TheSetupNameIsShownBelowTheRoot)
{
    gGarageFileManager.SetRootToPlayerFolder();
    // Writing a placeholder creates the Harwick folder, so the setup saved below has a place to
    // go.
    mDir.Write("UserData/Tester/CarSetups/Harwick/.keep", "");
    const std::string path = std::string(gGarageFileManager.GetRoot()) + "Harwick\\Fast.svm";
    ASSERT_EQ(0, gGarageAutoLoadData.SaveSetupAs(path.c_str(), true));
    // The mark is set by hand so that the name is tested in both states. The root and the
    // extension are dropped from the path, and a changed setup gets "*" appended: "Harwick\Fast"
    // becomes "Harwick\Fast*".
    gSetupModel.mChanged = false;
    char name[64];
    bool modified = true;
    gGarageAutoLoadData.GetSetupName(name, sizeof(name), modified);
    EXPECT_STREQ("Harwick\\Fast", name);
    EXPECT_FALSE(modified);
    gSetupModel.mChanged = true;
    gGarageAutoLoadData.GetSetupName(name, sizeof(name), modified);
    EXPECT_STREQ("Harwick\\Fast*", name);
    EXPECT_TRUE(modified);

    // Elsewhere only the file name counts; no setup shows " - ".
    ASSERT_EQ(0, gGarageAutoLoadData.SaveSetupAs((mDir / "Other.svm").c_str(), true));
    gSetupModel.mChanged = false;
    gGarageAutoLoadData.GetSetupName(name, sizeof(name), modified);
    EXPECT_STREQ("Other", name);
    gGarageAutoLoadData.ClearSetup();
    gSetupModel.mChanged = false;
    gGarageAutoLoadData.GetSetupName(name, sizeof(name), modified);
    EXPECT_STREQ(" - ", name);
}

TEST_F(GarageAutoLoadTest, ThePlayersCarTakesItsSetupThroughTheTemporarySetup)
{
    TwoCars();
    mDir.Write("UserData/Tester/CarSetups/Harwick/Fast.svm", "[GENERAL]\nNotes=\"mine\"\n");
    ASSERT_EQ(0, gGarageAutoLoadData.SetAutoLoadFile(Setup("Harwick\\Fast.svm").c_str()));
    gGarageAutoLoadData.PrepareSlotSetups(-1);
    // The slot points at the temporary copy, while GetCurrentSetupName still gives the file it was
    // copied from. Changes made in the garage thus reach the car without touching the player's
    // saved setup.
    EXPECT_EQ(gGarageAutoLoadData.GetTempSetupPath(), gSlots[0].mSetupFile);
    EXPECT_EQ("[GENERAL]\nNotes=\"mine\"\n", test::TempDir::Read(ProfileFolder() + "/tempGarage.svm"));
    EXPECT_EQ(Setup("Harwick\\Fast.svm"), gGarageAutoLoadData.GetCurrentSetupName());
    EXPECT_EQ(gConfig.GetFolder(CONFIG_SAVEDIR) + std::string("Defaults\\Fast.svm"), gSlots[1].mSetupFile);
    // The garage's setup holds it as soon as anything asks: written back to the temporary
    // setup, or shown.
    gGarageAutoLoadData.SaveTempSetup();
    EXPECT_STREQ("mine", gSetupModel.mNotes.c_str());
    EXPECT_NE(std::string::npos, test::TempDir::Read(ProfileFolder() + "/tempGarage.svm").find("mine"));
    // Blanking the notes proves that the next read really happens: PrepareSlotSetups makes the
    // garage's setup due for reading again, and GetSetupName does the reading, so "mine" returns
    // and the setup counts as unmodified.
    gSetupModel.mNotes.Assign("");
    gGarageAutoLoadData.PrepareSlotSetups(-1);
    char shown[64];
    bool modified = true;
    gGarageAutoLoadData.GetSetupName(shown, sizeof(shown), modified);
    EXPECT_FALSE(modified);
    EXPECT_STREQ("mine", gSetupModel.mNotes.c_str());

    // A setup that is gone stops being offered, and the old temporary setup goes with it.
    std::filesystem::remove(Root() + "/Harwick/Fast.svm");
    gGarageAutoLoadData.PrepareSlotSetups(0);
    EXPECT_EQ(0, gGarageAutoLoadData.NumEntries());
    EXPECT_EQ("", gGarageAutoLoadData.GetSelection());
    // If the old copy stayed, the car could still start with a setup that the player has deleted.
    EXPECT_FALSE(Exists(ProfileFolder() + "/tempGarage.svm"));
    char out[256];
    EXPECT_EQ(1, gGarageAutoLoadData.GetAutoLoadFile(out, sizeof(out)));
}

// Going back on track hands the car the garage's setup: a garage never opened leaves the car's
// file as the session's start wrote it; one that was read writes its setup there, changes
// and their unsaved mark kept.
TEST_F(GarageAutoLoadTest, ReloadingHandsTheCarTheGaragesSetup)
{
    TwoCars();
    const std::string original = "[GENERAL]\nNotes=\"mine\"\n";
    mDir.Write("UserData/Tester/CarSetups/Harwick/Fast.svm", original);
    ASSERT_EQ(0, gGarageAutoLoadData.SetAutoLoadFile(Setup("Harwick\\Fast.svm").c_str()));
    gGarageAutoLoadData.PrepareSlotSetups(-1);
    const std::string carSetup = ProfileFolder() + "/tempGarage.svm";
    gGarageAutoLoadData.ReloadSetup();
    // An exact match shows that nothing was written. Once the garage has read the setup, the file
    // is written anew from the model, so the later check only searches for the changed text.
    EXPECT_EQ(original, test::TempDir::Read(carSetup));

    char shown[64];
    bool modified = false;
    // Called for its side effect, as asking for the name makes the garage read the setup. This
    // must come before the edit, because a read still pending would replace "tuned" with the
    // file's notes.
    gGarageAutoLoadData.GetSetupName(shown, sizeof(shown), modified);
    gSetupModel.mNotes.Assign("tuned");
    gSetupModel.mChanged = true;
    gGarageAutoLoadData.ReloadSetup();
    EXPECT_NE(std::string::npos, test::TempDir::Read(carSetup).find("tuned"));
    EXPECT_TRUE(gSetupModel.mChanged);
}

TEST_F(GarageAutoLoadTest, ComputerDrivenCarsTakeTheirOwnSetupsFirst)
{
    AddScene("eastmoor", "SettingsCopy = Defaults\\Copy.svm\nSettingsAI = Defaults\\AI.svm\n"
                         "SettingsAIQual = Defaults\\Qual.svm\n");
    AddScene("brands", "SettingsCopy = Defaults\\Copy.svm\n");
    AddScene("evil", "SettingsAI = ..\\..\\outside.svm\n");
    AddScene("bare", "");
    const std::string save = gConfig.GetFolder(CONFIG_SAVEDIR);
    // A race takes SettingsAI and qualifying takes SettingsAIQual, and a track with neither falls
    // back on SettingsCopy. A path that leads out of the save folder counts as no setting at all,
    // so "evil" fails just like "bare".
    const struct
    {
        const char* track;
        int32_t session;
        int32_t result;
        std::string file;
    } aiFiles[] = {
        {"eastmoor", GSESS_RACE1, 0, save + "Defaults\\AI.svm"},
        {"eastmoor", GSESS_QUALIFY2, 0, save + "Defaults\\Qual.svm"},
        {"brands", GSESS_QUALIFY, 0, save + "Defaults\\Copy.svm"},
        {"evil", GSESS_RACE1, 1, ""},
        {"bare", GSESS_RACE1, 1, ""},
    };
    for (const auto& c : aiFiles)
    {
        // GetAISetupFile gets no track name; it works on the scene that this search has made
        // current.
        ASSERT_EQ(0, gSceneList.FindByDescription(c.track)) << c.track;
        gGameState.mSession = c.session;
        char out[128] = "unchanged";
        EXPECT_EQ(c.result, gGarageAutoLoadData.GetAISetupFile(out, sizeof(out))) << c.track;
        if (c.result == 0)
        {
            EXPECT_EQ(c.file, out) << c.track;
        }
    }

    // Beside the car's own file: track and session, then track, then "ai.svm", each in the
    // car's folder before its parent.
    gSceneList.FindByDescription("eastmoor");
    gPlrFile.SCENE_desc.Set("eastmoor");
    gGameState.mSession = GSESS_RACE1;
    TwoCars();
    const std::string car = Write("Teams/Works/Car2/car.car", "");
    std::snprintf(gSlots[1].mVehicleFile, sizeof(gSlots[1].mVehicleFile), "%s", car.c_str());
    const std::string own = Season() + "Teams\\Works\\Car2\\";
    // Files from earlier steps stay in place, so each new one must beat all those before it. The
    // name counts before the folder: "eastmoor.race.svm" in the parent folder beats "eastmoor.svm"
    // in the car's own. Paths found in the parent keep their "..\" as built.
    const struct
    {
        const char* write;
        std::string chosen;
    } steps[] = {
        {nullptr, save + "Defaults\\AI.svm"},
        {"Teams/Works/Car2/ai.svm", own + "ai.svm"},
        {"Teams/Works/eastmoor.svm", own + "..\\eastmoor.svm"},
        {"Teams/Works/Car2/eastmoor.svm", own + "eastmoor.svm"},
        {"Teams/Works/eastmoor.race.svm", own + "..\\eastmoor.race.svm"},
        {"Teams/Works/Car2/eastmoor.race.svm", own + "eastmoor.race.svm"},
    };
    for (const auto& step : steps)
    {
        if (step.write != nullptr)
            Write(step.write, "");
        gGarageAutoLoadData.AssignAISetups();
        EXPECT_EQ(step.chosen, gSlots[1].mSetupFile) << (step.write != nullptr ? step.write : "none");
        // The player's slot must stay untouched, as its setup comes from the auto-load table.
        EXPECT_STREQ("", gSlots[0].mSetupFile);
    }
    // All five files still lie beside the car, so falling back to the track's setup can only come
    // from this option. It is set back to 1 afterwards because the profile is global.
    gPlrFile.GAMEOPT_vehicle_specific_ai_setups.Set(0);
    gGarageAutoLoadData.AssignAISetups();
    EXPECT_EQ(save + "Defaults\\AI.svm", gSlots[1].mSetupFile);
    gPlrFile.GAMEOPT_vehicle_specific_ai_setups.Set(1);
}

} // namespace
} // namespace qorv

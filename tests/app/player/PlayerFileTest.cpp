#include "app/player/PlayerFile.h"
#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/slots/DynMan.h"
#include "app/support/SampleContent.h"
#include "engine/util/BlowFishFile.h"
#include "support/BoxProbe.h"
#include "support/FailingWrite.h"
#include "support/Fifo.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <utility>
#include <memory>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

const std::string kFixtures = std::string(CHICANE_FIXTURES_DIR) + "/app/profile/";

class PlayerFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BlowFishFile::CreateCipher();
        mSaveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        mSeasonFolder = gConfig.GetFolder(CONFIG_SEASONDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (mDir.Path() + "/UserData").c_str());
        // Every profile load reads the difficulty database of the season folder.
        gConfig.SetFolder(CONFIG_SEASONDIR, (mDir.Path() + "/GameData").c_str());
        test::CopySampleDifficultyDatabase(mDir / "GameData");
    }
    void TearDown() override
    {
        gConfig.SetFolder(CONFIG_SAVEDIR, mSaveFolder.c_str());
        gConfig.SetFolder(CONFIG_SEASONDIR, mSeasonFolder.c_str());
        gDynMan.mLocalPlayer = true;
        BlowFishFile::DestroyCipher();
    }

    // Profile files by name below the save folder.
    std::string Profile(const std::string& name) const
    {
        return mDir / ("UserData/" + name + "/" + name + ".PLR");
    }

    // The text an enciphered or plain profile holds.
    static std::string Deciphered(const std::string& path)
    {
        BlowFishFile file;
        if (!file.ReadOpen(path.c_str(), SFMODE_ASCII))
            return "";
        std::string text;
        char buffer[512];
        while (file.ReadLine(buffer, sizeof(buffer)) != nullptr)
            text += buffer;
        return text;
    }

    test::TempDir mDir;
    std::string mSaveFolder;
    std::string mSeasonFolder;
};

TEST_F(PlayerFileTest, AnEmptySaveFolderGetsThePlaceholderProfile)
{
    auto file = std::make_unique<PlayerFile>();
    EXPECT_EQ(0, file->LoadFirstProfile());

    EXPECT_TRUE(std::filesystem::is_regular_file(Profile("PlayerNameNeverUsed")));
    EXPECT_FALSE(std::filesystem::exists(mDir / "UserData/PlayerNameNeverUsed/PlayerNameNeverUsed.TMP"));
    EXPECT_TRUE(file->mAskForProfile);
    EXPECT_TRUE(file->mPlaceholderProfile);
    char name[64];
    EXPECT_EQ(0, file->GetProfileName(name, sizeof(name)));
    EXPECT_STREQ("PlayerNameNeverUsed", name);

    // Once it exists it is simply the newest profile.
    PlayerFile again;
    EXPECT_EQ(0, again.LoadFirstProfile());
    EXPECT_FALSE(again.mAskForProfile);
    EXPECT_FALSE(again.mPlaceholderProfile);
    EXPECT_STREQ(file->GetFileName(), again.GetFileName());
    // The placeholder was taken as written, as a read of its file gives it.
    EXPECT_EQ(again.mMasterList.Text(nullptr), file->mMasterList.Text(nullptr));
}

TEST_F(PlayerFileTest, AProfileIsNeverMadeOverAnotherOfTheSameFolder)
{
    PlayerFile first;
    first.RACECOND_race_timer.Set(17);
    ASSERT_EQ(0, first.Create("Anna"));
    const std::string kept = Deciphered(Profile("Anna"));
    mDir.Write("UserData/Emil/notes.txt", "a folder without a profile");
    for (const char* name : {"Anna", "ANNA", " anna ", "Emil"})
    {
        PlayerFile second;
        EXPECT_EQ(-1, second.Create(name)) << name;
    }
    EXPECT_EQ(kept, Deciphered(Profile("Anna")));
    EXPECT_FALSE(std::filesystem::exists(Profile("Emil")));
}

TEST_F(PlayerFileTest, AnUnwritableSaveFolderFailsOnceInsteadOfLooping)
{
    mDir.Write("UserData", "a file where the folder should be");
    PlayerFile file;
    EXPECT_EQ(-1, file.LoadFirstProfile());
    EXPECT_FALSE(file.mPlaceholderProfile);
}

TEST_F(PlayerFileTest, TheNewestOfSeveralProfilesLoads)
{
    const auto now = std::filesystem::file_time_type::clock::now();
    const char* names[] = {"Anna", "Bert", "Carl"};
    const int hoursAgo[] = {3, 1, 2};
    for (int i = 0; i < 3; ++i)
    {
        PlayerFile maker;
        maker.RACECOND_race_timer.Set(10 + i);
        ASSERT_EQ(0, maker.Create(names[i]));
        std::filesystem::last_write_time(Profile(names[i]), now - std::chrono::hours(hoursAgo[i]));
    }

    PlayerFile file;
    ASSERT_EQ(0, file.LoadFirstProfile());
    EXPECT_EQ(11, file.RACECOND_race_timer.Get());
    char name[64];
    file.GetProfileName(name, sizeof(name));
    EXPECT_STREQ("Bert", name);
}

// A profile that cannot be read (here a pipe, which is never opened; for a player, a file he
// may not read) is said plainly and never saved over: the start goes on with the placeholder,
// and a switch to it keeps the profile in use, name and all.
TEST_F(PlayerFileTest, AProfileThatCannotBeReadIsSaidAndNeverSavedOver)
{
    PlayerFile maker;
    ASSERT_EQ(0, maker.Create("Kept"));
    const std::string pipe = Profile("Closed");
    std::filesystem::create_directories(mDir / "UserData/Closed");
    ASSERT_TRUE(test::MakeFifo(pipe));
    // The pipe is the newest profile.
    std::filesystem::last_write_time(Profile("Kept"), std::filesystem::file_time_type::clock::now() -
                                                          std::chrono::hours(1));

    PlayerFile file;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(test::FinishesWithoutBlocking(pipe, [&] { EXPECT_EQ(0, file.LoadFirstProfile()); }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Closed.PLR\" cannot be read (")) << said;
    EXPECT_NE(std::string::npos, said.find("it is left as it is, and nothing is saved over it")) << said;
    EXPECT_NE(std::string::npos, said.find("The game goes on with a new profile, \"PlayerNameNeverUsed\"")) << said;
    EXPECT_TRUE(file.mAskForProfile);
    EXPECT_TRUE(file.mPlaceholderProfile);
    EXPECT_NE(std::string::npos, std::string(file.GetFileName()).find("PlayerNameNeverUsed.PLR"));
    EXPECT_EQ(0, file.Save());
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    PlayerFile other;
    ASSERT_EQ(0, other.Load("Kept"));
    const std::string inUse = other.GetFileName();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(test::FinishesWithoutBlocking(pipe, [&] { EXPECT_EQ(-1, other.Load("Closed")); }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(inUse, other.GetFileName());
    EXPECT_EQ(0, other.Save());
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

// A folder that bears a profile file's name is no profile: it is named, and left alone.
TEST_F(PlayerFileTest, AFolderNamedLikeAProfileIsSaidAndLeftAlone)
{
    std::filesystem::create_directories(mDir / "UserData/Demo/Demo.PLR");
    PlayerFile file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, file.LoadFirstProfile());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Demo/Demo.PLR\" is a folder, not a profile: it is left as it is")) << said;
    EXPECT_TRUE(file.mPlaceholderProfile);
    EXPECT_TRUE(std::filesystem::is_directory(mDir / "UserData/Demo/Demo.PLR"));
}

TEST_F(PlayerFileTest, BareNameAndFullPathLoadTheSameFile)
{
    {
        PlayerFile maker;
        maker.DRIVER_name.Set("Kim Racer");
        ASSERT_EQ(0, maker.Create("Kim"));
    }
    const std::string path = std::string(gConfig.GetFolder(CONFIG_SAVEDIR)) + "Kim\\Kim.PLR";

    PlayerFile byName;
    ASSERT_EQ(0, byName.Load("Kim"));
    EXPECT_EQ(path, byName.GetFileName());
    EXPECT_STREQ("Kim Racer", byName.DRIVER_name.Get().c_str());

    PlayerFile byPath;
    ASSERT_EQ(0, byPath.Load(path.c_str()));
    EXPECT_EQ(path, byPath.GetFileName());
    EXPECT_STREQ("Kim Racer", byPath.DRIVER_name.Get().c_str());

    PlayerFile missing;
    EXPECT_EQ(-1, missing.Load("Nobody"));
    EXPECT_EQ(-1, missing.Load(nullptr));
}

TEST_F(PlayerFileTest, SaveEnciphersThroughTheTemporaryFileAndRestoresEveryValue)
{
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Saver"));
    // Loaded once, the profile holds what loading settles (the game mode's values).
    ASSERT_EQ(0, file.LoadCurrent());
    file.RACECOND_race_timer.Set(45);
    file.SCENE_file.Set("GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk");
    file.GAMEOPT_opponents[SETTING_RACE].Set(12);
    file.CONTROL_binding[0].mDevice = 1;
    file.CONTROL_binding[0].mKey = 7;
    ASSERT_EQ(0, file.Save());

    EXPECT_FALSE(std::filesystem::exists(mDir / "UserData/Saver/Saver.TMP"));
    const std::string stored = test::TempDir::Read(Profile("Saver"));
    EXPECT_EQ(std::string::npos, stored.find("Race Timer")); // enciphered on disk
    const std::string text = Deciphered(Profile("Saver"));
    EXPECT_EQ(0u, text.find(PlayerFile::kHeader));
    EXPECT_NE(std::string::npos, text.find("\nRace Timer=\"45\""));

    PlayerFile loaded;
    ASSERT_EQ(0, loaded.Load("Saver"));
    EXPECT_EQ(45, loaded.RACECOND_race_timer.Get());
    EXPECT_STREQ("GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk", loaded.SCENE_file.Get().c_str());
    EXPECT_EQ(12, loaded.GAMEOPT_opponents[SETTING_RACE].Get());
    EXPECT_EQ(1, loaded.CONTROL_binding[0].mDevice);
    EXPECT_EQ(7, loaded.CONTROL_binding[0].mKey);

    // Saved again unchanged, the file is the same byte for byte.
    ASSERT_EQ(0, loaded.Save());
    EXPECT_EQ(stored, test::TempDir::Read(Profile("Saver")));
}

TEST_F(PlayerFileTest, APlainProfileLoadsToo)
{
    mDir.Write("UserData/Plain/Plain.PLR",
               std::string(PlayerFile::kHeader) +
                   "\n[ TRACK ]\n"
                   "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\r\n"
                   "Race Timer=\"50\" // minutes\r\n");
    PlayerFile file;
    ASSERT_EQ(0, file.Load("Plain"));
    EXPECT_STREQ("GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk", file.SCENE_file.Get().c_str());
    EXPECT_EQ(50, file.RACECOND_race_timer.Get());
}

TEST_F(PlayerFileTest, BindingsTheProfileLacksTakeThePresetOfTheAttachedDevices)
{
    mDir.Write("UserData/Bare/Bare.PLR", std::string(PlayerFile::kHeader) + "\n[ TRACK ]\nRace Timer=\"50\"\r\n");
    const uint32_t mask = gHWInput.mJoysticks[0].mMask;
    const struct
    {
        bool joystick;
        std::pair<int32_t, int32_t> steerRight; // device, key
    } cases[] = {{false, {0, 205}}, {true, {1, 1}}};
    for (const auto& c : cases)
    {
        gHWInput.mJoysticks[0].mMask = c.joystick ? HWJoystick::kPresentMask : 0;
        PlayerFile file;
        file.ApplyControlPreset(4, 0);
        ASSERT_EQ(0, file.Load("Bare"));
        const auto* binding = dynamic_cast<PFDataControl*>(file.mMasterList.Find("Control - Steer Right"));
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(std::pair(binding->mDevice, binding->mKey), c.steerRight) << c.joystick;
        EXPECT_EQ(50, file.RACECOND_race_timer.Get());
    }
    gHWInput.mJoysticks[0].mMask = mask;
}

TEST_F(PlayerFileTest, TheGoldenProfileReadsAndIsWrittenAgain)
{
    const std::string golden = test::TempDir::Read(kFixtures + "Golden.PLR");
    ASSERT_FALSE(golden.empty());
    mDir.Write("UserData/Golden/Golden.PLR", golden);

    PlayerFile file;
    file.RACECOND_race_timer.Set(99);
    ASSERT_EQ(0, file.Load("Golden"));
    EXPECT_EQ(file.RACECOND_race_timer.mDefault, file.RACECOND_race_timer.Get());
    ASSERT_EQ(0, file.Save());
    // The golden profile was written before it was ever loaded: loading it selects its game
    // mode, the test day, whose session is the first practice. Nothing else changes.
    mDir.Write("golden.PLR", golden);
    std::string expected = Deciphered(mDir / "golden.PLR");
    const std::string unsettled = "\nRace Session=\"0\"";
    ASSERT_NE(std::string::npos, expected.find(unsettled));
    expected.replace(expected.find(unsettled), unsettled.size(), "\nRace Session=\"1\"");
    // The smoothing options were renamed since: their values come from the former keys.
    for (const auto& [was, is] : {std::pair<std::string, std::string>{"\nMordane Threshold=", "\nSmoothing Threshold="},
                                  {"\nMordane Min Constant=", "\nSmoothing Min Constant="},
                                  {"\nMordane Max Constant=", "\nSmoothing Max Constant="},
                                  {"// Mordane(TM) constant", "// Smoothing spring constant"},
                                  {"// Mordane(TM) constant", "// Smoothing spring constant"}})
    {
        const size_t at = expected.find(was);
        ASSERT_NE(std::string::npos, at) << was;
        expected.replace(at, was.size(), is);
    }
    EXPECT_EQ(expected, Deciphered(Profile("Golden")));

    // Loaded and saved again, the file is the same byte for byte.
    const std::string written = test::TempDir::Read(Profile("Golden"));
    ASSERT_EQ(0, file.LoadCurrent());
    ASSERT_EQ(0, file.Save());
    EXPECT_EQ(written, test::TempDir::Read(Profile("Golden")));
}

TEST_F(PlayerFileTest, AFailedSaveKeepsTheOldProfileAndSaysSo)
{
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Keeper"));
    const std::string before = test::TempDir::Read(Profile("Keeper"));
    ASSERT_GT(before.size(), 2 * AtomicFile::kBufferSize);

    // The disk fills up in the middle of the profile.
    file.RACECOND_race_timer.Set(77);
    {
        test::FailingWrite failure(2);
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, file.Save());
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Could not save"));
    }
    EXPECT_EQ(before, test::TempDir::Read(Profile("Keeper")));
    {
        test::FailingWrite failure(1);
        testing::internal::CaptureStderr();
        EXPECT_NE(0, file.Setup()); // the session cannot go on with options it could not keep
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(before, test::TempDir::Read(Profile("Keeper")));
    for (const auto& entry : std::filesystem::directory_iterator(mDir / "UserData/Keeper"))
        EXPECT_NE(".tmp", entry.path().extension()) << "a work file was left over";

    PlayerFile nothingLoaded;
    EXPECT_EQ(-1, nothingLoaded.Save());
}

TEST_F(PlayerFileTest, ADamagedProfileIsKeptBesideItAndTheDefaultsLoad)
{
    std::string binary;
    for (int i = 0; i < 700; ++i)
        binary += static_cast<char>((i * 151 + 7) & 0xFF);
    // The length field fits the size, so it is deciphered, into nothing readable.
    std::string enciphered(4 + 64, '\x5a');
    enciphered.replace(0, 4, std::string("\x3c\0\0\0", 4));
    // A whole profile as a save enciphers it, cut short: the size no longer fits the length
    // field, so it reads as plain text in which nothing is an option.
    std::string cut;
    {
        PlayerFile maker;
        ASSERT_EQ(0, maker.Create("Broken"));
        cut = test::TempDir::Read(Profile("Broken"));
        ASSERT_GT(cut.size(), 1000u);
        cut.resize(cut.size() / 2);
    }
    const std::string promised =
        std::to_string(uint8_t(cut[0]) | uint8_t(cut[1]) << 8 | uint8_t(cut[2]) << 16);
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string why;
    };
    const std::string nothingRead = "is damaged: not one option could be read from it.";
    const Case cases[] = {{"text", "Dear diary,\nno options here.\n", nothingRead},
                          {"binary", binary, nothingRead},
                          {"enciphered", enciphered, nothingRead},
                          {"empty", "", nothingRead},
                          {"enciphered and cut short", cut,
                           "is damaged: it is cut short (written enciphered with " + promised +
                               " bytes of text, it holds " + std::to_string(cut.size() - 4) +
                               " bytes of them)"}};
    for (const Case& c : cases)
    {
        std::filesystem::remove_all(mDir / "UserData/Broken");
        PlayerFile maker;
        ASSERT_EQ(0, maker.Create("Broken"));
        const std::string path = mDir.Write("UserData/Broken/Broken.PLR", c.bytes);
        PlayerFile file;
        file.RACECOND_race_timer.Set(file.RACECOND_race_timer.mDefault + 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, file.Load("Broken")) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(c.why)) << c.name << ": " << said;
        EXPECT_NE(std::string::npos, said.find("the profile goes on with the default options."))
            << c.name << ": " << said;
        EXPECT_NE(std::string::npos, said.find("Broken.PLR.damaged")) << c.name << ": " << said;
        EXPECT_EQ(c.bytes, test::TempDir::Read(path + ".damaged")) << c.name;
        EXPECT_EQ(file.RACECOND_race_timer.mDefault, file.RACECOND_race_timer.Get()) << c.name;

        // The next save writes a whole profile; the damaged one stays beside it.
        EXPECT_EQ(0, file.Save()) << c.name;
        EXPECT_EQ(c.bytes, test::TempDir::Read(path + ".damaged")) << c.name;
        PlayerFile again;
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, again.Load("Broken")) << c.name;
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << c.name;
        std::filesystem::remove(path + ".damaged");
    }
}

// Values outside their options' limits are taken as the nearest limit, as the options
// always take them, and the player is told which they were; in range, nothing is said.
TEST_F(PlayerFileTest, ValuesOutsideTheirLimitsAreTakenAtTheLimitAndSaid)
{
    PlayerFile maker;
    ASSERT_EQ(0, maker.Create("Limits"));
    mDir.Write("UserData/Limits/Limits.PLR", "Race Timer=\"-5\"\nInactive Sleep Time=\"999\"\n");
    PlayerFile file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, file.Load("Limits"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, file.RACECOND_race_timer.Get());
    EXPECT_EQ(250, file.GAMEOPT_inactive_sleep_time.Get());
    EXPECT_NE(std::string::npos,
              said.find("holds 2 option values outside their limits, each taken as its nearest limit: "
                        "Race Timer=\"-5\", Inactive Sleep Time=\"999\"."))
        << said;
    EXPECT_EQ(std::string::npos, said.find("damaged")) << said;

    // Saved, the values are within their limits and read back without a word.
    EXPECT_EQ(0, file.Save());
    PlayerFile again;
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, again.Load("Limits"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(250, again.GAMEOPT_inactive_sleep_time.Get());
}

// A profile with some garbled lines: the lines read keep their options, the others fall
// back to their defaults, and a copy is kept under a name no earlier copy took.
TEST_F(PlayerFileTest, APartlyDamagedProfileIsKeptUnderAFreeNameAndTheLostLinesCounted)
{
    PlayerFile maker;
    ASSERT_EQ(0, maker.Create("Partly"));
    const std::string path = mDir / "UserData/Partly/Partly.PLR";
    mDir.Write("UserData/Partly/Partly.PLR", "Race Timer=\"41\"\nR#ce Ti$er=\"7\"\nGarbled line\n");
    const std::string earlier = mDir.Write("UserData/Partly/Partly.PLR.damaged", "an earlier copy");
    const std::string text = test::TempDir::Read(path);
    PlayerFile file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, file.Load("Partly"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("partly damaged: 2 of its lines")) << said;
    EXPECT_NE(std::string::npos, said.find("Partly.PLR.damaged2")) << said;
    EXPECT_EQ(41, file.RACECOND_race_timer.Get());
    EXPECT_EQ(text, test::TempDir::Read(path + ".damaged2"));
    EXPECT_EQ("an earlier copy", test::TempDir::Read(earlier));

    // Written whole, the profile reads back without a word.
    EXPECT_EQ(0, file.Save());
    PlayerFile again;
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, again.Load("Partly"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(41, again.RACECOND_race_timer.Get());
}

TEST_F(PlayerFileTest, SetupSavesAndReadsBack)
{
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Cycle"));
    file.RACECOND_race_timer.Set(33);
    EXPECT_EQ(0, file.Setup());
    PlayerFile other;
    ASSERT_EQ(0, other.Load("Cycle"));
    EXPECT_EQ(33, other.RACECOND_race_timer.Get());

    // A changed option must be written: a write that fails ends the setup.
    file.RACECOND_race_timer.Set(34);
    test::FailingWrite failure(3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, file.Setup());
    testing::internal::GetCapturedStderr();
}

// A save of the options the profile file holds, untouched since it was read or written,
// leaves the file alone; a changed option, or a file changed on the disk since, is written,
// to the bytes a write of that text always gives.
TEST_F(PlayerFileTest, ASaveOfWhatTheFileHoldsLeavesItAlone)
{
    namespace fs = std::filesystem;
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Still"));
    ASSERT_EQ(0, file.LoadCurrent());
    ASSERT_EQ(0, file.Save()); // loading settled the game mode's session
    const std::string path = Profile("Still");
    const std::string settled = test::TempDir::Read(path);
    // Saved again at once: a stamp taken so soon after the write proves nothing alone, so the
    // file is read, and found holding the text, left alone.
    const fs::file_time_type written = fs::last_write_time(path);
    ASSERT_EQ(0, file.Save());
    EXPECT_EQ(written, fs::last_write_time(path));
    // An hour back: a write would give the file the time of now.
    const fs::file_time_type earlier = fs::last_write_time(path) - std::chrono::hours(1);
    fs::last_write_time(path, earlier);

    PlayerFile loaded;
    ASSERT_EQ(0, loaded.Load("Still"));
    EXPECT_EQ(0, loaded.Setup());
    EXPECT_EQ(earlier, fs::last_write_time(path));
    EXPECT_EQ(settled, test::TempDir::Read(path));

    loaded.RACECOND_race_timer.Set(loaded.RACECOND_race_timer.Get() + 1);
    EXPECT_EQ(0, loaded.Save());
    EXPECT_NE(earlier, fs::last_write_time(path));
    const std::string changed = test::TempDir::Read(path);
    EXPECT_NE(settled, changed);

    // The same options in plain text on the disk: written enciphered again.
    mDir.Write("UserData/Still/Still.PLR", Deciphered(path));
    EXPECT_EQ(0, loaded.Save());
    EXPECT_EQ(changed, test::TempDir::Read(path));
}

TEST_F(PlayerFileTest, ProfileNamesStayOneSafeNameUnderTheSaveFolder)
{
    struct Case
    {
        const char* given;
        const char* name;
    };
    const Case cases[] = {
        {"Kim", "Kim"},
        {"  Kim Racer ", "Kim Racer"},
        {"..", "__"},
        {"../../etc/passwd", "______etc_passwd"},
        {"..\\..\\Windows", "______Windows"},
        {"C:Drive", "C_Drive"},
        {"a.b", "a_b"},
        {"x+~2ey", "x-~2ey"},
        {"Kim\tRacer\r\n", "KimRacer"},
        {"\t Kim\x7f\x01 \n", "Kim"},
    };
    for (const Case& c : cases)
    {
        std::string name;
        EXPECT_TRUE(PlayerFile::MakeProfileName(c.given, name)) << c.given;
        EXPECT_EQ(c.name, name) << c.given;
    }
    std::string name;
    EXPECT_FALSE(PlayerFile::MakeProfileName(nullptr, name));
    EXPECT_FALSE(PlayerFile::MakeProfileName("   ", name));
    EXPECT_FALSE(PlayerFile::MakeProfileName("\t\r\n", name));
    EXPECT_TRUE(PlayerFile::MakeProfileName(std::string(200, 'n').c_str(), name));
    EXPECT_EQ(PlayerFile::kMaxProfileName, name.size());

    PlayerFile file;
    EXPECT_EQ(-1, file.Create(nullptr));
    EXPECT_EQ(-1, file.Create(" "));
    ASSERT_EQ(0, file.Create("../../Escape"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Profile("______Escape")));
    EXPECT_FALSE(std::filesystem::exists(mDir / "Escape"));

    // A reserved device name is stored encoded and reads back as itself.
    ASSERT_EQ(0, file.Create("CON"));
    EXPECT_TRUE(std::filesystem::is_regular_file(mDir / "UserData/+~43ON/+~43ON.PLR"));
    PlayerFile reserved;
    ASSERT_EQ(0, reserved.Load("CON"));
    char buffer[64];
    reserved.GetProfileName(buffer, sizeof(buffer));
    EXPECT_STREQ("CON", buffer);
    reserved.GetProfileFolderName(buffer, sizeof(buffer));
    EXPECT_EQ(std::string(gConfig.GetFolder(CONFIG_SAVEDIR)) + "+~43ON\\", buffer);

    // A path must lie under the save folder, not merely mention it.
    const std::string saveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
    mDir.Write("Outside/Outside.PLR", "Race Timer=\"5\"\n");
    PlayerFile outside;
    EXPECT_EQ(-1, outside.Load((saveFolder + "..\\Outside\\Outside.PLR").c_str()));
    EXPECT_EQ(-1, outside.Load(("/elsewhere/" + saveFolder + "Kim\\Kim.PLR").c_str()));

    // A profile whose folder holds control characters shows a name without them.
    PlayerFile control;
    ASSERT_EQ(0, control.Create("Tab"));
    const std::string tabbed = saveFolder + "Tab\tName\\Tab\tName.PLR";
    std::filesystem::create_directories(mDir / "UserData/Tab+~09Name");
    std::filesystem::copy_file(Profile("Tab"), Profile("Tab+~09Name"));
    ASSERT_EQ(0, control.Load(tabbed.c_str()));
    control.GetProfileName(buffer, sizeof(buffer));
    EXPECT_STREQ("TabName", buffer);
}

TEST_F(PlayerFileTest, NewProfilesCopyDefaultSettingsIntoTheirOwnFolder)
{
    test::TempDir config;
    test::ScopedEnv xdg("XDG_CONFIG_HOME", config.Path().c_str());
    mDir.Write("UserData/quickChatText.txt", "Good luck!\n");

    // Without a demo installation only the quick-chat texts are copied.
    PlayerFile first;
    ASSERT_EQ(0, first.Create("First"));
    EXPECT_EQ("Good luck!\n", test::TempDir::Read(mDir / "UserData/First/quickChatText.txt"));
    EXPECT_FALSE(std::filesystem::exists(mDir / "UserData/First/Settings"));

    test::TempDir demo;
    config.Write("chicane/settings", "InstallDir=" + demo.Path() + "\n");
    // The demo's save folder as this installation names it, below the demo's folder.
    demo.Write(mDir.Path().substr(1) + "/UserData/Settings/Wheel.ffb", "wheel");
    demo.Write(mDir.Path().substr(1) + "/UserData/Settings/Pad.ffb", "pad");

    PlayerFile second;
    ASSERT_EQ(0, second.Create("Second"));
    EXPECT_EQ("wheel", test::TempDir::Read(mDir / "UserData/Second/Settings/Wheel.ffb"));
    EXPECT_EQ("pad", test::TempDir::Read(mDir / "UserData/Second/Settings/Pad.ffb"));
    EXPECT_FALSE(std::filesystem::exists(demo.Path() + "/" + mDir.Path() + "/UserData/Second"));
}

TEST_F(PlayerFileTest, VehicleCountFollowsModeOpponentsAndTheSceneLimit)
{
    struct Case
    {
        int32_t opponents;
        int32_t mode;
        bool detailed;
        int32_t maxVehicles;
        int32_t expected;
    };
    const int32_t none = PlayerFile::kNoSceneLimit;
    const Case cases[] = {
        {20, SETTING_RACE, false, 12, 12},        {20, SETTING_RACE, true, 12, 12},
        {20, SETTING_MULTIPLAYER, true, 12, 0},   {20, SETTING_RACE, true, none, 16},
        {20, SETTING_RACE, true, 30, 16},         {7, SETTING_QUICKRACE, true, none, 8},
        {7, SETTING_QUICKRACE, false, none, 7},   {0, SETTING_TESTDAY, false, none, 1},
        {0, SETTING_TIMETRIAL, true, none, 1},    {5, SETTING_RACE, true, 4, 4},
        {20, SETTING_RACE, true, 0, 1},           {20, SETTING_RACE, true, -3, 1},
        {20, SETTING_MULTIPLAYER, true, none, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected,
                  PlayerFile::CountSessionVehicles(c.opponents, c.mode, c.detailed, c.maxVehicles))
            << c.opponents << " " << c.mode << " " << c.detailed << " " << c.maxVehicles;

    // Loading a profile sets the count of its game mode.
    PlayerFile file;
    file.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    file.GAMEOPT_opponents[SETTING_QUICKRACE].Set(20);
    ASSERT_EQ(0, file.Create("Counter"));
    gDynMan.mLocalPlayer = false;
    ASSERT_EQ(0, file.LoadCurrent());
    EXPECT_EQ(16, gNumVehicles);
    file.GAMEOPT_opponents[SETTING_QUICKRACE].Set(3);
    gDynMan.mLocalPlayer = true;
    ASSERT_EQ(0, file.Setup());
    EXPECT_EQ(4, gNumVehicles);
    file.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    ASSERT_EQ(0, file.Setup());
    EXPECT_EQ(0, gNumVehicles);
}

TEST_F(PlayerFileTest, CommandLineSwitches)
{
    const int32_t telemetry = gDynMan.mSptState;
    PlayerFile file;
    file.ParseCommandLine(CommandLine("trace=2 +name noplayer"));
    EXPECT_EQ(0, file.mNoPlayer); // "noplayer" is the network name there
    EXPECT_EQ(telemetry, gDynMan.mSptState);

    file.ParseCommandLine(CommandLine("NOPLAYER +GenTelem"));
    EXPECT_EQ(1, file.mNoPlayer);
    EXPECT_EQ(1, gDynMan.mSptState);
    gDynMan.mSptState = telemetry;

    NetComm net;
    net.ParseCommandLine(CommandLine("+name \"Kim the Quick\" noPlayer"));
    EXPECT_EQ("Kim the Quick", net.GetCommandLineName());
    net.ParseCommandLine(CommandLine(("+name " + std::string(40, 'k')).c_str()));
    EXPECT_EQ(std::string(30, 'k'), net.GetCommandLineName());
    NetComm none;
    none.ParseCommandLine(CommandLine("+name"));
    EXPECT_EQ("", none.GetCommandLineName());
}

TEST_F(PlayerFileTest, NamesAndFoldersOfTheProfile)
{
    PlayerFile file;
    ASSERT_EQ(0, file.Create("Kim"));
    char buffer[256];
    EXPECT_EQ(0, file.GetProfileFolderName(buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(gConfig.GetFolder(CONFIG_SAVEDIR)) + "Kim\\", buffer);
    EXPECT_EQ(-1, file.GetProfileFolderName(nullptr, 10));
    EXPECT_EQ(-1, file.GetProfileFolderName(buffer, 0));
    EXPECT_EQ(0, file.GetProfileName(buffer, 3));
    EXPECT_STREQ("Ki", buffer);
    EXPECT_EQ(-1, file.GetProfileName(nullptr, 3));
    gNetComm.SetNetworkName("Kim the Quick");
    file.GetProfileName(buffer, sizeof(buffer));
    gNetComm.SetNetworkName("");
    EXPECT_STREQ("Kim the Quick", buffer);

    file.DRIVER_vehicle_file.Set("GAMEDATA\\TEAMS\\Works\\Falcon Racing\\Falcon_17.car");
    file.GetVehicleFileName(buffer, sizeof(buffer));
    EXPECT_STREQ("Falcon_17.car", buffer);
    file.GetVehicleFilePath(buffer, 7);
    EXPECT_STREQ("Falcon", buffer);
    file.DRIVER_vehicle_file.Set("Plain.car");
    file.GetVehicleFileName(buffer, sizeof(buffer));
    EXPECT_STREQ("Plain.car", buffer);

    test::BoxProbe probe(platform::BOX_RESULT_YES);
    file.GetVehicleFileName(nullptr, 10);
    test::AssertBoxText("( wBuffer != 0 ) && \"Cannot get vehicle filename to NULL buffer\"");
}

} // namespace

// Every file of a profile's folder that the profile load reads may be a pipe: the load goes
// on without waiting and names it.
TEST_F(PlayerFileTest, APipeInThePlaceOfAProfileFileIsNamedAndNeverWaitedOn)
{
    PlayerFile maker;
    ASSERT_EQ(0, maker.Create("Piped"));
    ASSERT_EQ(0, maker.Save());
    const std::string folder = mDir / "UserData/Piped";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    }
    ASSERT_GE(names.size(), 2u);
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        const std::string kept = test::TempDir::Read(path);
        std::filesystem::remove(path);
        ASSERT_TRUE(test::MakeFifo(path));
        PlayerFile file;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(test::FinishesWithoutBlocking(path, [&] { file.Load("Piped"); })) << name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(name + "\" is not a regular file")) << name << ": " << said;
        std::filesystem::remove(path);
        mDir.Write("UserData/Piped/" + name, kept);
    }
}

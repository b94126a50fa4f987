// The time-trial files: the list shows the current track's laps (a downloaded one in a
// subfolder too), keyed by their paths and filtered by car on both lists, each header read again
// only when its file changed; the statistics show the aids in their fonts; a lap saves under the
// profile's name and its time, asking before it replaces a file; a rename onto an existing file
// asks once per pair, and one in other letter case does nothing; a delete removes the selected
// file.
#include "app/ui/pages/TimeTrialFiles.h"

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayFileCopy.h"
#include "app/replay/TimeTrial.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/GhostLapFile.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/ProfileSelectors.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"
#include "support/MenuResources.h"
#include "support/TempDir.h"

#include "app/shell/Options.h"

#include "app/ui/StartMenus.h"

#include "app/player/SettingsMode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr const char* kTrack = "GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk";

// A manager holding the test's lists and statistics box as its single-instance gizmos.
class TimeTrialMenus : public OptionsScreens
{
public:
    Options_Gizmo* GetUniqueGizmo(int32_t id) override
    {
        switch (id)
        {
        case Options_TimeTrialFileList::kUniqueIndex:
            return &list;
        case Options_TimeTrialOnlineLocalList::kUniqueIndex:
            return &online;
        case Options_TimeTrialStats::kUniqueIndex:
            return &stats;
        default:
            return nullptr;
        }
    }
    // One input step of the manager, seconds long.
    void SetFrame(float seconds)
    {
        gVidMan.SetRealFrameTime(seconds);
        Update();
    }
    Options_TimeTrialFileList list;
    Options_TimeTrialOnlineLocalList online;
    Options_TimeTrialStats stats;
};

class TimeTrialFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mOldFolder = gConfig.GetFolder(CONFIG_TIMEATTACKDIR);
        gConfig.SetFolder(CONFIG_TIMEATTACKDIR, (mDir / "TimeAttack").c_str());
        std::filesystem::create_directories(mDir / "TimeAttack/Downloads");
        mOldMenus = gOptionsObjectPtr;
        gOptionsObjectPtr = &mMenus;
        for (Options_SelectBox* box :
             {static_cast<Options_SelectBox*>(&mMenus.list), static_cast<Options_SelectBox*>(&mMenus.online),
              static_cast<Options_SelectBox*>(&mMenus.stats)})
            box->mParentOptionsScreens = &mMenus;
        Options_TimeTrialButton::ClearPendingRename();
    }
    void TearDown() override
    {
        gOptionsObjectPtr = mOldMenus;
        gVidMan.SetRealFrameTime(0.0);
        gConfig.SetFolder(CONFIG_TIMEATTACKDIR, mOldFolder.c_str());
        gPlrFile.SCENE_file.Reset();
        gSlots[0].mScore.ResetSectorTimes();
        gSlots[1].mScore.ResetSectorTimes();
        Options_TimeTrialButton::ClearPendingRename();
    }

    struct Lap
    {
        const char* driver;
        const char* car;
        float time;
        int32_t level = 0;
        const char* track = kTrack;
        int32_t aids[HotLapRecord::kNumAids] = {};
    };
    // A ghost file below the time-attack folder with the lap's record.
    std::string WriteLap(const std::string& relative, const Lap& lap)
    {
        const std::string path = mDir / ("TimeAttack/" + relative);
        test::GhostLap ghost{lap.driver, lap.car, lap.time, lap.level, lap.track};
        std::memcpy(ghost.aids, lap.aids, sizeof ghost.aids);
        test::WriteGhostLap(mDir.Path(), path, ghost);
        gPlrFile.SCENE_file.Set(kTrack);
        return path;
    }
    static std::vector<std::string> Rows(const Options_SelectBox& box)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < box.GetCount(); ++i)
            rows.emplace_back(box.GetItemText(i));
        return rows;
    }
    static void Select(Options_TimeTrialFileList& list, const std::string& path)
    {
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            if (path == list.GetItem(i)->GetKey())
                list.SelectItem(i + 1, false);
        }
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    test::TempDir mDir;
    TimeTrialMenus mMenus;
    OptionsScreens* mOldMenus = nullptr;
    std::string mOldFolder;
};

TEST_F(TimeTrialFilesTest, TheListShowsTheTracksLapsFilteredByCarOnBothLists)
{
    const std::string mia = WriteLap("Mia - 1_23_456.ta", {"Mia", "Falcon GT", 83.4567f, 1});
    const std::string ann = WriteLap("Downloads/Ann.ta", {"Ann", "Falcon GT", 95.0f, 2});
    WriteLap("Tom.ta", {"Tom", "Corsa", 61.25f, 0});
    WriteLap("Other.ta", {"Eve", "Falcon GT", 70.0f, 0, "GameData\\Locations\\North\\North.trk"});
    mDir.Write("TimeAttack/Broken.ta", "DVNB not a header");

    Options_TimeTrialFileList& list = mMenus.list;
    list.Update();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Ann\tPROFESSIONAL\tFalcon GT\t01:35.000",
                                                    "Mia\tSEMI-PRO\tFalcon GT\t01:23.457",
                                                    "Tom\tNOVICE\tCorsa\t01:01.250"}));
    // Each row is its file's path, the downloaded lap's in its folder.
    EXPECT_TRUE(std::filesystem::equivalent(platform::ResolveDataPath(list.GetItem(0)->GetKey()), ann));
    Select(list, list.GetItem(1)->GetKey());
    EXPECT_EQ(list.GetSelectedTitle(), "Mia - 1_23_456");

    // The selection stays through the refills, which come every 3.5 s.
    mMenus.SetFrame(3.0f);
    std::filesystem::remove(mDir / "TimeAttack/Tom.ta");
    list.Update();
    EXPECT_EQ(list.GetCount(), 3) << "not yet refilled";
    mMenus.SetFrame(0.6f);
    list.Update();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetSelectedTitle(), "Mia - 1_23_456");

    Options_TimeTrialFileList::SetCarFilter("falcon gt");
    EXPECT_EQ(Rows(mMenus.online), (std::vector<std::string>{"Ann\t01:35.000", "Mia\t01:23.457"}));
    WriteLap("Tom.ta", {"Tom", "Corsa", 61.25f, 0});
    Options_TimeTrialFileList::SetCarFilter("Corsa");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Tom\tNOVICE\tCorsa\t01:01.250"}));
    EXPECT_EQ(Rows(mMenus.online), (std::vector<std::string>{"Tom\t01:01.250"}));
    Options_TimeTrialFileList::SetCarFilter(nullptr);
    EXPECT_EQ(list.GetCount(), 3);
    // A file written again is read again.
    WriteLap("Tom.ta", {"Tom", "Falcon GT", 62.5f, 0});
    list.Refill();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetItemText(2), "Tom\tNOVICE\tFalcon GT\t01:02.500");

    // Leaving the page, the selected file's name (not the row) becomes the time trial's rename
    // text; the replays' rename text is not the list's.
    std::strcpy(gReplayRenameText, "replay");
    list.SelectItem(2, false);
    list.OnPageLeave();
    EXPECT_STREQ(gTimeTrialRenameText, "Mia - 1_23_456");
    EXPECT_STREQ(gReplayRenameText, "replay");
    (void)mia;
}

TEST_F(TimeTrialFilesTest, ALapTimeThatIsNoTimeShowsAsNought)
{
    HotLapRecord record;
    CopyOut(record.mDriverName, sizeof record.mDriverName, "Mia");
    Options_TimeTrialOnlineLocalList list;
    for (const float lap : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f})
    {
        record.mSectorTimes[0] = lap;
        std::string row;
        EXPECT_TRUE(list.BuildRow(record, row));
        EXPECT_EQ(row, "Mia\t00:00.000") << lap;
    }
}

TEST_F(TimeTrialFilesTest, AFolderOfManyNewFilesFillsOverFramesReadingEachHeaderOnce)
{
    const std::string lap = WriteLap("Lap.ta", {"Mia", "Falcon GT", 83.0f});
    const int32_t count = Options_TimeTrialFileList::kHeadersPerRefill + 20;
    for (int32_t i = 1; i < count; ++i)
        std::filesystem::copy_file(lap, mDir / ("TimeAttack/Lap" + std::to_string(i) + ".ta"));
    Options_TimeTrialFileList& list = mMenus.list;
    mMenus.SetFrame(0.02f);
    list.Update();
    EXPECT_EQ(list.GetCount(), Options_TimeTrialFileList::kHeadersPerRefill);
    EXPECT_TRUE(list.IsFilling());
    // The rest on the next frame, not 3.5 s later.
    list.Update();
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_FALSE(list.IsFilling());
    list.Refill();
    EXPECT_EQ(list.GetCount(), count);
}

// A refill reads a file's header only when its size or time of writing changed: a lap whose
// bytes are spoilt behind the same size and time stays listed as first read; once its time of
// writing moves it is read again and, no longer a lap, goes from the list.
TEST_F(TimeTrialFilesTest, ARefillReadsAHeaderAgainOnlyWhenItsFileChanged)
{
    const std::string lap = WriteLap("Lap.ta", {"Mia", "Falcon GT", 83.0f});
    Options_TimeTrialFileList& list = mMenus.list;
    list.Refill();
    ASSERT_EQ(list.GetCount(), 1);
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(lap);
    {
        std::fstream file(lap, std::ios::binary | std::ios::in | std::ios::out);
        file.write(std::string(16, 'x').data(), 16);
    }
    std::filesystem::last_write_time(lap, written);
    list.Refill();
    EXPECT_EQ(list.GetCount(), 1) << "kept from the first read";
    std::filesystem::last_write_time(lap, written + std::chrono::seconds(2));
    list.Refill();
    EXPECT_EQ(list.GetCount(), 0) << "read again";
}

TEST_F(TimeTrialFilesTest, TheStatisticsShowTheSelectedLapWithItsAidsInTheirFonts)
{
    Lap lap{"Mia", "Falcon GT", 83.4567f, 2};
    const int32_t aids[HotLapRecord::kNumAids] = {1, 0, 0,
                                                  1, 2, 0}; // braking, steering, stability, gearbox, TCS, ABS
    std::memcpy(lap.aids, aids, sizeof aids);
    WriteLap("Mia.ta", lap);
    mMenus.list.Refill();
    Options_TimeTrialStats& stats = mMenus.stats;
    stats.Update();
    EXPECT_EQ(stats.GetCount(), 0) << "nothing selected";
    mMenus.list.SelectItem(1, false);
    stats.Update();
    EXPECT_EQ(Rows(stats), (std::vector<std::string>{
                               "Player:\t Mia", "Car:\t Falcon GT", "Lap Time:\t 1:23.457",
                               "Weather:\t Raining", "Mode:\t PROFESSIONAL", "Braking Help\tAuto Gearbox",
                               "Steering Help\tStability Help", "TCS: High\t ABS: Off"}));
    auto fonts = [&](int32_t row) {
        return std::vector<int32_t>{stats.GetItem(row)->GetFontIndex(0), stats.GetItem(row)->GetFontIndex(1)};
    };
    EXPECT_EQ(fonts(5), (std::vector<int32_t>{0, 0})) << "braking help and the gearbox on";
    EXPECT_EQ(fonts(6), (std::vector<int32_t>{1, 1})) << "steering and stability help off";
    EXPECT_EQ(fonts(7), (std::vector<int32_t>{0, 1}));

    // A file whose record cannot be read leaves the box empty.
    stats.Rebuild((mDir / "TimeAttack/missing.ta").c_str());
    EXPECT_EQ(stats.GetCount(), 0);
}

// Back in the menus after a time trial the statistics are emptied and fill again from the lap
// still selected.
TEST_F(TimeTrialFilesTest, TheStatisticsFillAgainAfterTheSession)
{
    WriteLap("Mia.ta", Lap{"Mia", "Falcon GT", 83.4567f, 2});
    mMenus.list.Refill();
    mMenus.list.SelectItem(1, false);
    mMenus.stats.Update();
    ASSERT_GT(mMenus.stats.GetCount(), 0);
    OptionsScreens* const previous = gOptionsObjectPtr;
    gOptionsObjectPtr = &mMenus;
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TIMETRIAL);
    gOptions.ReturnToMenus();
    EXPECT_EQ(mMenus.stats.GetCount(), 0);
    mMenus.stats.Update();
    EXPECT_EQ(Rows(mMenus.stats).front(), "Player:\t Mia");
    gPlrFile.GAMEOPT_settings_type.Set(mode);
    gOptionsObjectPtr = previous;
    gMenuFlowState = MENU_STAY;
}

TEST_F(TimeTrialFilesTest, ALapSavesUnderTheProfileAndItsTimeAndReplacesAFileOnlyWhenConfirmed)
{
    char profile[64] = "";
    gPlrFile.GetProfileName(profile, sizeof profile);
    gSlots[1].mScore.SetSectorValue(0, 83.4567f);
    const std::string expected = mDir / ("TimeAttack/" + std::string(profile) + " - 1_23_456.ta");
    // No recorded lap: nothing to copy, and nothing written.
    Options_TimeTrialButton::Save(false);
    EXPECT_FALSE(Exists(expected));
    // An existing file of that name goes to the confirmation first.
    mDir.Write("TimeAttack/" + std::string(profile) + " - 1_23_456.ta", "old");
    EXPECT_EQ(Options_TimeTrialButton::Save(false), -1);
    EXPECT_EQ(test::TempDir::Read(expected), "old");
    // The overwriting save, with a recorded lap, replaces it and lists the lap.
    const std::string lap = WriteLap("Recorded.ta", {"Mia", "Falcon GT", 83.4567f});
    ASSERT_TRUE(CopyWholeFile(lap.c_str(), TimeTrial::kAttemptFile, SFCOMPRESS_OFF));
    std::filesystem::remove(lap);
    gSlots[1].mScore.SetSectorValue(0, 83.4567f);
    EXPECT_EQ(Options_TimeTrialButton::Save(true), 0);
    EXPECT_NE(test::TempDir::Read(expected), "old");
    EXPECT_EQ(Rows(mMenus.list), (std::vector<std::string>{"Mia\tNOVICE\tFalcon GT\t01:23.457"}));
    DeleteWorkingFile(TimeTrial::kAttemptFile);
}

TEST_F(TimeTrialFilesTest, ARenameAsksOncePerPairAndOtherLetterCaseDoesNothing)
{
    const std::string mia = WriteLap("Downloads/Mia.ta", {"Mia", "Falcon GT", 83.0f});
    const std::string best = mDir.Write("TimeAttack/Downloads/Best.ta", "taken");
    const std::string other = mDir.Write("TimeAttack/Downloads/Other.ta", "taken too");
    Options_TimeTrialFileList& list = mMenus.list;
    list.Refill();
    list.SelectItem(1, false);

    std::strcpy(gTimeTrialRenameText, "MIA");
    EXPECT_EQ(Options_TimeTrialButton::Rename(), 0);
    EXPECT_TRUE(Exists(mia)) << "the same file in other letter case";

    std::strcpy(gTimeTrialRenameText, "Best");
    EXPECT_EQ(Options_TimeTrialButton::Rename(), -1) << "asks";
    EXPECT_EQ(test::TempDir::Read(best), "taken");
    // The confirmation was left: a rename onto another existing file asks again.
    Options_TimeTrialButton::ClearPendingRename();
    std::strcpy(gTimeTrialRenameText, "Other");
    EXPECT_EQ(Options_TimeTrialButton::Rename(), -1);
    EXPECT_EQ(test::TempDir::Read(other), "taken too");
    // Confirmed: that pair, and only it, overwrites; the lap stays in its folder.
    EXPECT_EQ(Options_TimeTrialButton::Rename(), 0);
    EXPECT_FALSE(Exists(mia));
    EXPECT_NE(test::TempDir::Read(other), "taken too");
    EXPECT_EQ(test::TempDir::Read(best), "taken");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(WithoutExtension(PathFileName(list.GetItem(0)->GetKey())), "Other");

    // A name that would climb out of the folder is made one file name in it.
    list.SelectItem(1, false);
    std::strcpy(gTimeTrialRenameText, "..");
    Options_TimeTrialButton::Rename();
    EXPECT_TRUE(Exists(mDir / "TimeAttack/Downloads/__.ta"));
}

TEST_F(TimeTrialFilesTest, ADeleteRemovesTheSelectedFileAndEmptiesTheStatistics)
{
    const std::string ann = WriteLap("Downloads/Ann.ta", {"Ann", "Corsa", 70.0f});
    mMenus.list.Refill();
    mMenus.list.SelectItem(1, false);
    mMenus.stats.Update();
    EXPECT_GT(mMenus.stats.GetCount(), 0);
    Options_TimeTrialButton remove(Options_TimeTrialButton::kDeleteConfirm);
    EXPECT_EQ(remove.PreRelease(), 0);
    EXPECT_FALSE(Exists(ann));
    EXPECT_EQ(mMenus.list.GetCount(), 0);
    EXPECT_EQ(mMenus.stats.GetCount(), 0);
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

class TimeTrialMenuFileTest : public test::MenuResources
{
};

// The content's time-trial pages read after the main menus, each widget made at its kind.
TEST_F(TimeTrialMenuFileTest, ThePagesAreReadWithTheirWidgets)
{
    CopyContent("UIData/MainMenus.mnu");
    CopyContent("UIData/TimeAttack.mnu");
    Scan();
    AppOptionsScreens menus;
    for (const char* file : {"UIData\\MainMenus.mnu", "UIData\\TimeAttack.mnu"})
    {
        menus.SetMenuFile(file);
        ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0) << file;
    }
    for (const char* page : {"TIMETRIAL FILES", "TIMETRIAL LOAD CONFIRM", "TIMETRIAL RENAME",
                             kTimeTrialOverwritePage, "TIMETRIAL DELETE CONFIRM"})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    EXPECT_NE(dynamic_cast<Options_TimeTrialFileList*>(
                  menus.GetUniqueGizmo(Options_TimeTrialFileList::kUniqueIndex)),
              nullptr);
    EXPECT_NE(
        dynamic_cast<Options_TimeTrialStats*>(menus.GetUniqueGizmo(Options_TimeTrialStats::kUniqueIndex)),
        nullptr);
    EXPECT_NE(dynamic_cast<Options_TimeTrialButton*>(menus.FindGizmo("GHOST LOADED")), nullptr);
    EXPECT_NE(dynamic_cast<Options_TimeAttackFilterSpinBox*>(menus.FindGizmo("CAR FILTER")), nullptr);
}

} // namespace
} // namespace qorv

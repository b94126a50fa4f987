// The replay browser on copies of a replay the recorder wrote: every ".Vcr" below the replay
// folder listed by its decoded name (a subfolder's too), filled on the first frame and every
// 3.5 s keeping the selected row; play, delete and rename acting on the file each row was
// found at, an escaped name and a subfolder's replay included; a replay whose header is
// broken handed over and refused by the replay manager; a file gone since it was listed
// reported without an assertion; a rename onto an existing replay asking once for each pair,
// a cancel forgetting it; a new name that does not fit renaming nothing; and the recording
// options, the fidelity deciding the high-rate recording of the player's car.
#include "app/ui/pages/ReplayFiles.h"

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/ui/StartMenus.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "platform/DataPath.h"
#include "support/CurrentFolder.h"
#include "support/MenusInCode.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

namespace fs = std::filesystem;

const std::string kRecorded = test::TempDir::Read(std::string(CHICANE_FIXTURES_DIR) + "/app/replay/two-cars.kwrb");

class ReplayFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(kRecorded.empty());
        mOldFolder = gConfig.GetFolder(CONFIG_REPLAYDIR);
        gConfig.SetFolder(CONFIG_REPLAYDIR, "ReplayData\\");
        Write("Eastmoor Park_061022_1530.Vcr", kRecorded);
        Write("What+~3f.Vcr", kRecorded);
        Write("Older/Archived.Vcr", kRecorded);
        std::string broken = kRecorded;
        broken.replace(0, 4, "XXXX");
        Write("Broken.Vcr", broken);
        Write("notes.txt", "not a replay");

        mOldManager = gOptionsObjectPtr;
        gOptionsObjectPtr = &mMenus;
        Options_Layer* layer = test::AddMenuLayer(mMenus, "MAIN");
        for (const char* name : {"REPLAY BROWSER", "REPLAY RENAME", Options_ReplayRenameButton::kOverwritePage})
            test::AddMenuPage(*layer, name);
        mList = static_cast<Options_ReplayFileList*>(mMenus.CreateUniqueGizmo(Options_ReplayFileList::kTypeIndex));
        ASSERT_NE(mList, nullptr);
        mMenus.AddGizmoToPage(mList, layer, mMenus.FindPage("REPLAY BROWSER"));
        mRename = new Options_ReplayRenameButton(false);
        mMenus.AddGizmoToPage(mRename, layer, mMenus.FindPage("REPLAY RENAME"));
        mConfirm = new Options_ReplayRenameButton(false);
        mMenus.AddGizmoToPage(mConfirm, layer, mMenus.FindPage(Options_ReplayRenameButton::kOverwritePage));
        mMenus.GoToPageByName("REPLAY BROWSER", 0);
        Frame(0.0f);
        mOldFlow = gMenuFlowState;
        gReplayRenameText[0] = '\0';
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        gOptionsObjectPtr = mOldManager;
        gConfig.SetFolder(CONFIG_REPLAYDIR, mOldFolder.c_str());
        gReplayMan.SetMode(0);
        gReplayMan.mFile.Impl().mPlaybackFileName.clear();
        gDynMan.mSlotDataReady = false;
        gPlrFile.GAMEOPT_settings_type.Reset();
        gMenuFlowState = mOldFlow;
        gReplayRenameText[0] = '\0';
        gPendingReplayOverwrite.Clear();
        gVidMan.SetRealFrameTime(0.0);
    }
    void Write(const std::string& name, const std::string& bytes) { mDir.Write("ReplayData/" + name, bytes); }
    bool Exists(const std::string& name) const { return fs::exists(mDir / ("ReplayData/" + name)); }
    std::string Bytes(const std::string& name) const { return test::TempDir::Read(mDir / ("ReplayData/" + name)); }
    // One menu frame of seconds: the input step, then the pages' update.
    void Frame(float seconds)
    {
        gVidMan.SetRealFrameTime(seconds);
        mMenus.Update();
        mMenus.UpdatePages();
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < mList->GetCount(); ++i)
            rows.emplace_back(mList->GetItemText(i));
        return rows;
    }
    void Select(const char* text) { ASSERT_EQ(0, mList->SelectItemByText(text, false)) << text; }
    int32_t Press(int32_t kind)
    {
        Options_ReplayFileButton button(kind);
        return button.PreRelease();
    }
    int32_t RenameTo(Options_ReplayRenameButton& button, const char* text)
    {
        std::strncpy(gReplayRenameText, text, kFileNameTextSize - 1);
        return button.PreRelease();
    }
    std::string Page() const { return mMenus.GetCurrentPageName(); }
    // What was said on the error output since the last call (the fixture keeps it off the log).
    static std::string Said()
    {
        std::string said = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return said;
    }

    test::TempDir mDir;
    test::CurrentFolder mCurrent{mDir.Path()};
    AppOptionsScreens mMenus;
    OptionsScreens* mOldManager = nullptr;
    Options_ReplayFileList* mList = nullptr;
    Options_ReplayRenameButton* mRename = nullptr;
    Options_ReplayRenameButton* mConfirm = nullptr;
    std::string mOldFolder;
    int32_t mOldFlow = 0;
};

TEST_F(ReplayFilesTest, TheListShowsEveryReplayByItsDecodedNameAndKeepsItsFile)
{
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Archived", "Broken", "Eastmoor Park_061022_1530", "What?"}));
    Select("archived");
    EXPECT_STREQ("ReplayData\\Older\\Archived.Vcr", mList->GetSelectedPath());
    Select("What?");
    EXPECT_STREQ("ReplayData\\What+~3f.Vcr", mList->GetSelectedPath());

    // No refill before 3.5 s have passed; then the new file shows and the row stays selected.
    Write("Aaa.Vcr", kRecorded);
    Frame(3.0f);
    EXPECT_EQ(4, mList->GetCount());
    Frame(0.6f);
    EXPECT_EQ(5, mList->GetCount());
    EXPECT_STREQ("What?", mList->GetSelectedText());
    // A long name stays selected too.
    const std::string longName = "Eastmoor Park Grand Prix Circuit, the long way round_061022_1530_2";
    Write(longName + ".Vcr", kRecorded);
    mList->Refill();
    Select(longName.c_str());
    Frame(3.6f);
    EXPECT_EQ(longName, mList->GetSelectedText());
    Select("What?");
    // Leaving the page hands the selected name to the rename box.
    mMenus.GoToPageByName("REPLAY RENAME", 0);
    EXPECT_STREQ("What?", gReplayRenameText);
}

TEST_F(ReplayFilesTest, PlayHandsTheRowsFileToTheReplayManagerAndLeavesTheMenus)
{
    for (const char* row : {"What?", "Archived"})
    {
        gReplayMan.SetMode(0);
        gMenuFlowState = 0;
        gDynMan.mSlotDataReady = false;
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        Select(row);
        const std::string path = mList->GetSelectedPath();
        EXPECT_EQ(0, Press(Options_ReplayFileButton::kPlayIndex)) << row;
        EXPECT_EQ(kReplayPlayback, gReplayMan.GetMode());
        EXPECT_EQ(path, gReplayMan.mFile.Impl().mPlaybackFileName);
        EXPECT_TRUE(gDynMan.mSlotDataReady);
        EXPECT_EQ(SETTING_REPLAY_PLAYBACK, gPlrFile.GAMEOPT_settings_type.Get());
        EXPECT_EQ(1, gMenuFlowState);
    }
    // A broken header is refused at the press, saying why and naming the file: the menus stay.
    gReplayMan.SetMode(0);
    gMenuFlowState = 0;
    Select("Broken");
    Said();
    EXPECT_EQ(0, Press(Options_ReplayFileButton::kPlayIndex));
    std::string said = Said();
    EXPECT_EQ(0, gReplayMan.GetMode());
    EXPECT_EQ(0, gMenuFlowState);
    EXPECT_NE(said.find("Replays: the replay \"ReplayData\\Broken.Vcr\" cannot be played: it is not a replay of "
                        "this kind or version."),
              std::string::npos)
        << said;
    // Should one reach a session's load all the same, the replay manager refuses it there, says
    // why and fails the load.
    gReplayMan.SetPlaybackFile("ReplayData\\Broken.Vcr");
    gReplayMan.SetMode(kReplayPlayback);
    gReplayMan.SetWait([](uint32_t) {});
    EXPECT_FALSE(gReplayMan.Init());
    said = Said();
    EXPECT_EQ(0, gReplayMan.GetMode());
    EXPECT_NE(said.find("the replay \"ReplayData\\Broken.Vcr\" cannot be played: it is not a replay"),
              std::string::npos)
        << said;

    // A file gone since the list was filled changes nothing and leaves the list.
    gReplayMan.SetMode(0);
    gMenuFlowState = 0;
    Select("Eastmoor Park_061022_1530");
    fs::remove(mDir / "ReplayData/Eastmoor Park_061022_1530.Vcr");
    EXPECT_EQ(0, Press(Options_ReplayFileButton::kPlayIndex));
    EXPECT_EQ(0, gReplayMan.GetMode());
    EXPECT_EQ(0, gMenuFlowState);
    EXPECT_EQ(3, mList->GetCount());
    // Without a selection the buttons are disabled and do nothing.
    Options_ReplayFileButton play(Options_ReplayFileButton::kPlayIndex);
    play.OnUpdate();
    EXPECT_TRUE(play.IsDisabled());
    EXPECT_EQ(0, Press(Options_ReplayFileButton::kPlayIndex));
    EXPECT_EQ(-1, Press(Options_ReplayFileButton::kDeleteIndex));
}

// Every kind of damage is listed and, when played, said with its reason and the file's name;
// the menus stay where they are.
TEST_F(ReplayFilesTest, ADamagedReplayIsNotPlayedAndSaysWhy)
{
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "it is not a replay of this kind or version"},
        {"its magic alone", kRecorded.substr(0, 4), "it is not a replay of this kind or version"},
        {"another version", kRecorded.substr(0, 4) + std::string("\x00\x00\x80\x3F", 4) + kRecorded.substr(8),
         "it is not a replay of this kind or version"},
        {"cut in its header", kRecorded.substr(0, 40), ""},
        {"cut in half", kRecorded.substr(0, kRecorded.size() / 2), ""},
        {"one byte short", kRecorded.substr(0, kRecorded.size() - 1), ""},
        {"noise", std::string(300, '\x6B'), "it is not a replay of this kind or version"},
        {"a folder of its name", "", "it cannot be opened"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("Damaged ") + c.what;
        if (std::string(c.what) == "a folder of its name")
            fs::create_directories(mDir / ("ReplayData/" + name + ".Vcr"));
        else
            Write(name + ".Vcr", c.bytes);
        mList->Refill();
        gReplayMan.SetMode(0);
        gMenuFlowState = 0;
        if (mList->SelectItemByText(name.c_str(), false) != 0)
        {
            // A folder is no replay to list.
            EXPECT_EQ(std::string(c.what), "a folder of its name");
            continue;
        }
        Said();
        EXPECT_EQ(0, Press(Options_ReplayFileButton::kPlayIndex));
        const std::string said = Said();
        EXPECT_EQ(0, gReplayMan.GetMode());
        EXPECT_EQ(0, gMenuFlowState);
        EXPECT_NE(said.find("Replays: the replay \"ReplayData\\" + name + ".Vcr\" cannot be played: " + c.reason),
                  std::string::npos)
            << said;
    }
}

TEST_F(ReplayFilesTest, DeleteRemovesTheRowsOwnFile)
{
    Select("What?");
    EXPECT_EQ(0, Press(Options_ReplayFileButton::kToDeleteIndex));
    EXPECT_TRUE(Exists("What+~3f.Vcr"));
    EXPECT_EQ(0, Press(Options_ReplayFileButton::kDeleteIndex));
    EXPECT_FALSE(Exists("What+~3f.Vcr"));
    Select("Archived");
    EXPECT_EQ(0, Press(Options_ReplayFileButton::kDeleteIndex));
    EXPECT_FALSE(Exists("Older/Archived.Vcr"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Broken", "Eastmoor Park_061022_1530"}));
    // Gone before the press: reported, and the menu actions do not run.
    Select("Broken");
    fs::remove(mDir / "ReplayData/Broken.Vcr");
    EXPECT_EQ(-1, Press(Options_ReplayFileButton::kDeleteIndex));
    EXPECT_EQ(Rows(), std::vector<std::string>{"Eastmoor Park_061022_1530"});
}

TEST_F(ReplayFilesTest, RenameMakesTheTextOneFileNameBesideTheRowsFile)
{
    struct Case
    {
        const char* row;
        const char* typed;
        const char* file; // the file renamed to, or null: nothing renamed
        const char* shown;
    };
    const Case cases[] = {
        {"What?", "Best/Lap", "Best_Lap.Vcr", "Best_Lap"},
        {"Best_Lap", "Q?", "Q+~3f.Vcr", "Q?"},
        // An escape typed stays what was typed.
        {"Q?", "a+~41", "a-~41.Vcr", "a-~41"},
        // The subfolder's replay stays in its folder.
        {"Archived", "Kept", "Older/Kept.Vcr", "Kept"},
        // The same name in other letters renames nothing.
        {"Kept", "KEPT", nullptr, "Kept"},
    };
    for (const Case& c : cases)
    {
        Select(c.row);
        const std::string old = mList->GetSelectedPath();
        EXPECT_EQ(0, RenameTo(*mRename, c.typed)) << c.typed;
        if (c.file != nullptr)
        {
            EXPECT_TRUE(Exists(c.file)) << c.typed;
            EXPECT_FALSE(fs::exists(mDir / platform::NativeSeparators(old))) << c.typed;
        }
        EXPECT_STREQ(c.shown, mList->GetSelectedText()) << c.typed;
    }
    EXPECT_TRUE(Exists("Older/Kept.Vcr"));

    // A name whose path would not fit renames nothing.
    const std::string deep(150, 'd');
    Write(deep + "/Deep.Vcr", kRecorded);
    mList->Refill();
    Select("Deep");
    EXPECT_EQ(0, RenameTo(*mRename, std::string(31, '?').c_str()));
    EXPECT_TRUE(Exists(deep + "/Deep.Vcr"));
}

TEST_F(ReplayFilesTest, ARenameOntoAnExistingReplayAsksOnceForEachPair)
{
    Write("B.Vcr", "b");
    Write("C.Vcr", "c");
    Write("D.Vcr", "d");
    mList->Refill();
    mMenus.GoToPageByName("REPLAY RENAME", 0);

    // Asked, then confirmed on the confirmation page: the old file takes the name.
    Select("C");
    EXPECT_EQ(-1, RenameTo(*mRename, "B"));
    EXPECT_EQ(Options_ReplayRenameButton::kOverwritePage, Page());
    EXPECT_EQ("b", Bytes("B.Vcr"));
    EXPECT_EQ(0, RenameTo(*mConfirm, "B"));
    EXPECT_EQ("c", Bytes("B.Vcr"));
    EXPECT_FALSE(Exists("C.Vcr"));

    // Cancelled: a later rename onto that name, or another, asks again.
    Select("B");
    mMenus.GoToPageByName("REPLAY RENAME", 0);
    EXPECT_EQ(-1, RenameTo(*mRename, "D"));
    Options_ReplayRenameButton cancel(true);
    EXPECT_EQ(0, cancel.PreRelease());
    mMenus.GoToPageByName("REPLAY RENAME", 0);
    EXPECT_EQ(-1, RenameTo(*mRename, "D"));
    EXPECT_EQ(-1, RenameTo(*mConfirm, "What?")) << "another pair asks for itself";
    // Leaving the confirmation page without confirming forgets it too.
    mMenus.GoToPageByName("REPLAY RENAME", 0);
    EXPECT_EQ(-1, RenameTo(*mRename, "What?"));
    EXPECT_EQ("d", Bytes("D.Vcr"));
    EXPECT_EQ("c", Bytes("B.Vcr"));
    EXPECT_EQ(kRecorded, Bytes("What+~3f.Vcr"));
}

TEST_F(ReplayFilesTest, TheRecordingOptionsAndTheFidelitysHighRate)
{
    Options_ReplayFidelitySpinBox fidelity;
    Options_ReplayHighFidelityCheckBox high;
    gPlrFile.GAMEOPT_replay_fidelity.Set(2);
    gPlrFile.GAMEOPT_super_player_replay.Set(0);
    high.OnPageEnter();
    EXPECT_EQ(1, high.mCheckState);
    high.PreClick();
    EXPECT_EQ(1, gPlrFile.GAMEOPT_super_player_replay.Get());
    EXPECT_EQ(0, high.mCheckState);
    // "Medium" records the player's car at the ordinary rate, whatever the box said.
    fidelity.RefreshValue();
    EXPECT_EQ(0, gPlrFile.GAMEOPT_super_player_replay.Get());
    EXPECT_STREQ("Medium", fidelity.GetText());
    fidelity.Step(true);
    fidelity.RefreshValue();
    EXPECT_EQ(1, gPlrFile.GAMEOPT_super_player_replay.Get());
    EXPECT_STREQ("High", fidelity.GetText());

    Options_InstantReplayLengthSpinBox length;
    gPlrFile.GAMEOPT_instant_replay_length.Set(180);
    length.Step(true);
    length.RefreshValue();
    EXPECT_STREQ("180 Seconds", length.GetText());
    Options_ReplaysDatedSpinBox dated;
    dated.Step(true);
    EXPECT_EQ(0, gPlrFile.GAMEOPT_replays_dated.Get());
    for (PFDataInt* option : {&gPlrFile.GAMEOPT_replay_fidelity, &gPlrFile.GAMEOPT_instant_replay_length})
        option->Reset();
    gPlrFile.GAMEOPT_super_player_replay.Reset();
    gPlrFile.GAMEOPT_replays_dated.Reset();
}

} // namespace
} // namespace qorv

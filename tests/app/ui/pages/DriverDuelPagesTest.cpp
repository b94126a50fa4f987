// The driver-duel pages over one small scene and a records file: the record's texts before the
// duel, the congratulation after it, and empty texts without a scene or a record.
#include "app/ui/pages/DriverDuelPages.h"

#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/replay/TimeTrial.h"
#include "app/support/DataFolderFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Drives the two driver-duel widgets over a records file with one entry and two scenes, only the
// first of which has a record. Selecting a scene and entering the page makes a widget look up the
// record and fill its texts. The scene list, the loaded records, the duel folder and the
// difficulty type are global, so SetUp prepares them and TearDown puts them back or empties them.
class DriverDuelPagesTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the season folder used below comes from it.
        DataFolderFixture::SetUp();
        mDuelFolder = gConfig.GetFolder(CONFIG_DRIVERDUELDIR);
        gConfig.SetFolder(CONFIG_DRIVERDUELDIR, (Season() + "DriverDuel\\").c_str());
        Write("DriverDuel/Records.gdb", "Ring\n{\n"
                                        "  DRIVER=\"Bo First\"\n  TRACK=\"Ring Park\"\n  TRACKLENGTH=4655.9\n"
                                        "  TIME=91.25\n  OCCATION=\"Opening day\"\n  CAR=\"Car 34\"\n}\n");
        // Records already loaded by another test would otherwise stand in for the file just
        // written.
        gReplayAux.mRecords.Clear();
        gSceneList.Clear();
        // The order fixes the indexes the tests select by: Ring is scene 0 and Bare is scene 1.
        AddScene("Ring", "VenueName = Ring Park\n");
        AddScene("Bare", "VenueName = Bare Loop\n");
        mDifficulty = gPlrFile.GAMEOPT_difficulty_type.Get();
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_difficulty_type.Set(mDifficulty);
        gReplayAux.mRecords.Clear();
        gSceneList.Clear();
        gConfig.SetFolder(CONFIG_DRIVERDUELDIR, mDuelFolder.c_str());
        DataFolderFixture::TearDown();
    }
    // Sets the choice in both places that hold it, the scene list and the player file, so the two
    // cannot disagree.
    static void Select(int32_t scene)
    {
        gSceneList.SetCurrent(scene);
        gSceneList.StoreCurrentInPlayerFile(nullptr);
    }
    // Rows count from 1, and each value is followed by a bar, so six empty values read as
    // "||||||".
    static std::string Values(const Options_DriverDuelInfo& info)
    {
        std::string values;
        for (int32_t row = 1; row <= APP_TextValue_DriverDuelInfo::kRows; ++row)
            values += std::string(info.GetValue(row)) + "|";
        return values;
    }

    std::string mDuelFolder;
    int32_t mDifficulty = 0;
};

TEST_F(DriverDuelPagesTest, TheInfoShowsTheRecordOfTheCurrentSceneAndEmptyTextsWithoutOne)
{
    Select(0);
    Options_DriverDuelInfo info;
    info.OnPageEnter();
    std::string labels;
    for (int32_t row = 1; row <= APP_TextValue_DriverDuelInfo::kRows; ++row)
        labels += std::string(info.GetLabel(row)) + "|";
    EXPECT_EQ(labels, "TRACK|TRACK LENGTH|RECORD HOLDER|RECORD LAP TIME|RECORD SET DURING|CAR USED|");
    // The length cut to whole metres, the lap as minutes and seconds with three decimals.
    EXPECT_EQ(Values(info), "Ring Park|4655 METERS|Bo First|01:31.250|Opening day|Car 34|");

    // A scene the records file does not hold: every value empty again.
    Select(1);
    info.OnPageEnter();
    EXPECT_EQ(Values(info), "||||||");

    // No records file at all.
    Select(0);
    // Changing the folder alone would not do: the Ring record read earlier is still in memory and
    // could answer the lookup.
    gReplayAux.mRecords.Clear();
    gConfig.SetFolder(CONFIG_DRIVERDUELDIR, (Season() + "Nowhere\\").c_str());
    info.OnPageEnter();
    EXPECT_EQ(Values(info), "||||||");
}

TEST_F(DriverDuelPagesTest, WithoutACurrentSceneTheInfoReportsItOnceAndStaysEmpty)
{
    Select(0);
    Options_DriverDuelInfo info;
    // The texts are filled first, so that the empty values at the end prove they were wiped when
    // the scene disappeared.
    info.OnPageEnter();
    gSceneList.Clear();
    test::BoxProbe boxes;
    info.OnPageEnter();
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.LastText(), test::AssertBoxText("sf != 0"));
    EXPECT_EQ(Values(info), "||||||");
}

TEST_F(DriverDuelPagesTest, TheWinMessageNamesTheBeatenHolderAndTheLevel)
{
    Select(0);
    struct Case
    {
        int32_t difficulty;
        const char* message;
    };
    for (const Case& c : {Case{0, "YOU HAVE BEATEN Bo First ON NOVICE LEVEL"}, Case{1, "YOU HAVE BEATEN Bo First ON SEMI-PRO LEVEL"},
                          Case{2, "YOU HAVE BEATEN Bo First ON SIMULATION LEVEL"}})
    {
        gPlrFile.GAMEOPT_difficulty_type.Set(c.difficulty);
        Options_DriverDuelWinMessage win;
        win.OnPageEnter();
        EXPECT_STREQ(win.GetCaptionText(), "CONGRATULATIONS");
        EXPECT_STREQ(win.mMessage.c_str(), c.message);
    }
    Select(1);
    Options_DriverDuelWinMessage win;
    // The old text is a marker: a page entry that merely skipped the message would leave it
    // standing.
    win.mMessage = "old";
    win.OnPageEnter();
    EXPECT_STREQ(win.mMessage.c_str(), "") << "no record, no message";
}

} // namespace
} // namespace qorv

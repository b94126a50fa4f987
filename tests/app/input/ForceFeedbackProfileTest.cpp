// The force-feedback option block, .ffp profiles and the controls page's profile list.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/input/APP_ScrollBox_FFB_FileList.h"
#include "app/input/ForceFeedbackProfile.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/DataPath.h"
#include "platform/ScriptedInputDevices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A select box of plain rows, 10 units high each, spanning x 100..300.
class RowBox final : public SelectBox
{
public:
    // Clears the selection with the rows, so mSelected cannot index a row that is gone.
    void RemoveAllItems() override
    {
        mRows.clear();
        mSelected = -1;
    }
    void AddItem(const char* text) override { mRows.emplace_back(text); }
    // The first row that matches without regard to case wins; no match leaves nothing selected
    // rather than the old row.
    void SelectItemByText(const char* text) override
    {
        mSelected = -1;
        for (size_t i = 0; i < mRows.size(); ++i)
        {
            if (platform::EqualsNoCase(mRows[i], text))
            {
                mSelected = static_cast<int32_t>(i);
                return;
            }
        }
    }
    // The pointer refers to the string in mRows, so it holds only until the rows change; it is
    // null when nothing is selected.
    const char* GetSelectedText() const override { return mSelected >= 0 ? mRows[mSelected].c_str() : nullptr; }
    int32_t GetSelectedIndex() const override { return mSelected; }
    void SetSelectedIndex(int32_t row) override { mSelected = row; }
    // Rows count from y = 0, so y 25 gives row 2; a y below the last row gives -1.
    int32_t GetRowAtY(int32_t y) const override
    {
        const int32_t row = y / 10;
        return row >= 0 && row < static_cast<int32_t>(mRows.size()) ? row : -1;
    }
    bool AreRowsSelectable() const override { return true; }
    int32_t GetLeft() const override { return 100; }
    int32_t GetRight() const override { return 300; }
    // Only counts the call and selects nothing, so a selection that changes in a mouse test was
    // made by the list under test.
    void HandleMouse(int32_t, int32_t) override { ++mMouseCalls; }

    // Selects the row without telling the list; a test calls OnRowChosen afterwards to apply it.
    // False means there is no such row.
    bool Choose(const std::string& text)
    {
        SelectItemByText(text.c_str());
        return mSelected >= 0;
    }

    std::vector<std::string> mRows;
    int32_t mSelected = -1;
    int32_t mMouseCalls = 0;
};

class ForceFeedbackProfileTest : public ::testing::Test
{
protected:
    // Points the save folder at the temporary directory, where profiles live under FFP. gConfig is
    // shared by the whole program, so the old folder is kept and put back in TearDown.
    void SetUp() override
    {
        mSaveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (mDir.Path() + "/").c_str());
    }
    void TearDown() override { gConfig.SetFolder(CONFIG_SAVEDIR, mSaveFolder.c_str()); }

    std::string Profile(const std::string& name, const std::string& text) const
    {
        return mDir.Write("FFP/" + name, text);
    }

    test::TempDir mDir;
    std::string mSaveFolder;
    RowBox mBox;
    // Built from mBox, so it must stay declared after it.
    APP_ScrollBox_FFB_FileList mList{mBox};
};

TEST_F(ForceFeedbackProfileTest, TheBlockHoldsTheProfileKeysInOrder)
{
    ForceFeedbackProfile profile;
    ASSERT_EQ(ForceFeedbackOptions::kFieldCount, profile.mList.Count());
    // 37 single options, then 3 controllers x 8 axes x 4 spring values = 96, which makes 133. A
    // spring value's index is 37 + 4 x (8 x controller + axis) + its place among the four, so the
    // last one is 37 + 4 x 23 + 3 = 132.
    ASSERT_EQ(133, profile.mList.Count());
    std::vector<std::string> player;
    // The player file and the profile must list the same keys in the same order, as the loop below
    // compares them index by index.
    ForEachForceFeedbackField(gPlrFile, [&](PFData& field) { player.emplace_back(field.GetName()); });
    ASSERT_EQ(133u, player.size());
    for (int32_t i = 0; i < profile.mList.Count(); ++i)
        EXPECT_EQ(player[i], profile.mList.GetField(i)->GetName()) << i;
    EXPECT_EQ("FFB Device Name", player[0]);
    EXPECT_EQ("FFB jolt magnitude", player[36]);
    EXPECT_EQ("FFB Joy[00] Axis[00] Spring Saturation Pos", player[37]);
    EXPECT_EQ("FFB Joy[00] Axis[00] Spring Coefficient Pos", player[38]);
    EXPECT_EQ("FFB Joy[00] Axis[01] Spring Saturation Pos", player[41]);
    EXPECT_EQ("FFB Joy[02] Axis[07] Spring Coefficient Neg", player[132]);
    EXPECT_STREQ("none", profile.mOptions.FFB_device_name.Get().c_str());

    // The limits: wave type 5 for the rumble strip alone, effects level 0..5, device type 0..8.
    struct Case
    {
        PFData* field;
        const char* text;
        float expected;
    };
    ForceFeedbackOptions& o = profile.mOptions;
    // A value outside the limits is pulled to the nearest one and Parse still returns true: level
    // 6 becomes 5, level -1 becomes 0, and an average weight of 0 becomes 0.01. Index 23 is the
    // last spring entry, controller 2 and axis 7.
    const Case cases[] = {
        {&o.FFB_rumble_strip_wave_type, "5", 5},  {&o.FFB_steer_vibe_wave_type, "5", 4},
        {&o.FFB_effects_level, "5", 5},           {&o.FFB_effects_level, "6", 5},
        {&o.FFB_effects_level, "-1", 0},          {&o.FFB_device_type, "8", 8},
        {&o.FFB_device_type, "9", 8},             {&o.FFB_steer_force_average_weight, "0", 0.01f},
        {&o.FFB_spring_coefficient_neg[23], "2", 1.0f},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.field->Parse(c.text)) << c.field->GetName();
        float value = 0.0f;
        // The cases hold only whole-number and float fields, so a field that fails this cast is a
        // PFDataFloat. A text field added to the table would make the second cast null.
        if (auto* number = dynamic_cast<PFDataInt*>(c.field))
            value = static_cast<float>(number->Get());
        else
            value = dynamic_cast<PFDataFloat*>(c.field)->Get();
        EXPECT_FLOAT_EQ(c.expected, value) << c.field->GetName() << " = " << c.text;
    }
}

TEST_F(ForceFeedbackProfileTest, NamesStayOneFileInsideTheProfileFolder)
{
    std::string path;
    EXPECT_TRUE(ForceFeedbackProfile::MakePath("My.Wheel", path));
    EXPECT_EQ(mDir.Path() + "/FFP\\My.Wheel.ffp", path);
    EXPECT_TRUE(ForceFeedbackProfile::MakePath("Logitech MOMO Force USB", path));
    // Refused are the empty name, any "..", even inside a name as in "x..y", both kinds of slash,
    // the drive colon, and a name one character over the limit. Single dots and spaces are
    // accepted, as the names above show.
    for (const std::string& name : std::vector<std::string>{"", "..", "../secret", "a/b", "a\\b", "C:wheel", "x..y",
                                   std::string(ForceFeedbackProfile::kMaxNameLength + 1, 'w')})
    {
        EXPECT_FALSE(ForceFeedbackProfile::MakePath(name.c_str(), path)) << name;
        // A refused name also clears the path, so a caller cannot go on with the one left from an
        // earlier success.
        EXPECT_TRUE(path.empty());
    }
    // The limit itself is still allowed.
    EXPECT_TRUE(ForceFeedbackProfile::MakePath(std::string(ForceFeedbackProfile::kMaxNameLength, 'w').c_str(), path));

    // A file outside the folder is never read, by name or by path.
    mDir.Write("outside.ffp", "FFB Gain=\"0.25\"\n");
    ForceFeedbackProfile profile;
    EXPECT_FALSE(profile.Load("../outside"));
    EXPECT_FALSE(profile.LoadFile(mDir / "outside.ffp"));
    EXPECT_FALSE(profile.LoadFile(mDir.Path() + "/FFP/../outside.ffp"));
    // The outside file says 0.25, so a gain still at its default of 1 shows that none of the three
    // attempts took a value from it.
    EXPECT_FLOAT_EQ(1.0f, profile.mOptions.FFB_gain.Get());
    EXPECT_FALSE(profile.Load("Missing"));
}

TEST_F(ForceFeedbackProfileTest, ProfilesSetWhatTheyListAndDefaultTheRest)
{
    struct Case
    {
        const char* text;
        float gain;
        int32_t type;
        float exponent;
    };
    // Each row gives the file's text and the gain, type and exponent expected after loading; a key
    // the text leaves out must show its default, which is 1, 0 and 1. The last row also writes a
    // key in lower case: it is still matched, since -3 clamps to 0 where a missed key would leave
    // 1.
    const Case cases[] = {
        // Gain alone: the rest are the defaults.
        {"FFB Gain=\"0.5\"\n", 0.5f, 0, 1.0f},
        // Reverse order, comments and blank lines between.
        {"FFB steer force exponent=\"2.0\"\n// comment\n\nFFB Gain=\"0.25\"\nFFB Device Type=\"2\"\n", 0.25f, 2, 2.0f},
        // Gain, then type: the type is found further on, the gain then on the first line.
        {"FFB Gain=\"0.75\" // strength\nFFB Device Type=\"3\"\n", 0.75f, 3, 1.0f},
        // Out of range and no number: clamped, and read as 0.
        {"FFB Gain=\"7\"\nFFB Device Type=\"many\"\nffb steer force exponent=\"-3\"\n", 1.0f, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        Profile("Case.ffp", c.text);
        // A fresh profile for each case, so no value can be left over from the one before.
        ForceFeedbackProfile profile;
        ASSERT_TRUE(profile.Load("Case")) << c.text;
        EXPECT_FLOAT_EQ(c.gain, profile.mOptions.FFB_gain.Get()) << c.text;
        EXPECT_EQ(c.type, profile.mOptions.FFB_device_type.Get()) << c.text;
        EXPECT_FLOAT_EQ(c.exponent, profile.mOptions.FFB_steer_force_exponent.Get()) << c.text;
    }

    // Every key of a file written in reverse order is read.
    std::vector<std::string> lines;
    ForceFeedbackProfile reference;
    ForEachForceFeedbackField(reference.mOptions, [&](PFData& field) {
        const std::string key = field.GetName();
        // Every key gets "0" except the device name, which is text and needs a value that can be
        // told from its default "none".
        lines.push_back(key + (key == "FFB Device Name" ? "=\"Rev\"\n" : "=\"0\"\n"));
    });
    std::string reversed;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        reversed += *line;
    Profile("Rev.ffp", reversed);
    ForceFeedbackProfile profile;
    ASSERT_TRUE(profile.Load("Rev"));
    int32_t unchanged = 0;
    // Counts the numbers that did not take the "0". A float may also stand at its minimum, because
    // a field whose range starts above 0, such as the average weight at 0.01, clamps there.
    ForEachForceFeedbackField(profile.mOptions, [&](PFData& field) {
        if (auto* number = dynamic_cast<PFDataFloat*>(&field))
            unchanged += number->Get() != number->mMin && number->Get() != 0.0f ? 1 : 0;
        else if (auto* whole = dynamic_cast<PFDataInt*>(&field))
            unchanged += whole->Get() != 0 ? 1 : 0;
    });
    EXPECT_EQ(0, unchanged);
    EXPECT_STREQ("Rev", profile.mOptions.FFB_device_name.Get().c_str());
}

TEST_F(ForceFeedbackProfileTest, TheListOffersKindsAndFilesAndFollowsThePlayersName)
{
    Profile("My.Wheel.ffp", "FFB Gain=\"0.5\"\n");
    Profile(".ffp", "FFB Gain=\"0.5\"\n");
    Profile("Pads/Deep.ffp", "FFB Gain=\"0.5\"\n");
    Profile("notes.txt", "");
    gPlrFile.FFB_device_name.Set("my.wheel");
    mList.OnPageRefresh();
    // The three device kinds come first, then a blank row, then the files in name order without
    // their extension. Deep is found in its subfolder and shown by its bare name, while ".ffp",
    // which has no name, and notes.txt are left out.
    const std::vector<std::string> rows = {"Rumble Pad", "Joystick", "Wheel", " ", "Deep", "My.Wheel"};
    EXPECT_EQ(rows, mBox.mRows);
    // Row 5 is My.Wheel, found although the player's name is in lower case.
    EXPECT_EQ(5, mBox.GetSelectedIndex());

    gPlrFile.FFB_device_name.Set("Nothing Like It");
    mList.Refill();
    EXPECT_EQ(-1, mBox.GetSelectedIndex());

    // The timer: a refill at once, then after 3.5 s of menu time.
    Profile("Late.ffp", "");
    // The first frame refills even when no time has passed, and the six rows become seven. An
    // empty profile is listed like any other.
    mList.OnFrame(0.0f);
    EXPECT_EQ(7u, mBox.mRows.size());
    Profile("Later.ffp", "");
    mList.OnFrame(3.0f);
    EXPECT_EQ(7u, mBox.mRows.size());
    // 3.0 + 0.5 reaches the 3.5 s, so only now does Later.ffp appear.
    mList.OnFrame(0.5f);
    EXPECT_EQ(8u, mBox.mRows.size());
}

TEST_F(ForceFeedbackProfileTest, ChoosingARowAppliesAKindOrAProfile)
{
    Profile("Stick.ffp", "FFB Device Type=\"2\"\nFFB Gain=\"0.5\"\n");
    Profile("GainOnly.ffp", "FFB Gain=\"0.3\"\n");
    Profile("Sub/Deep.ffp", "FFB Device Name=\"Deep\"\nFFB jolt magnitude=\"-2\"\n");
    mList.Refill();

    // A marker value that no kind's preset sets: it must survive choosing Wheel below, which
    // changes only the preset's own options, the type and the name.
    gPlrFile.FFB_steer_force_grip_factor.Set(0.33f);
    ASSERT_TRUE(mBox.Choose("Wheel"));
    mList.OnRowChosen();
    EXPECT_EQ(1, gPlrFile.FFB_device_type.Get());
    EXPECT_STREQ("Wheel", gPlrFile.FFB_device_name.Get().c_str());
    EXPECT_FLOAT_EQ(0.2f, gPlrFile.FFB_steer_vibe_freq_mult.Get());
    EXPECT_FLOAT_EQ(0.33f, gPlrFile.FFB_steer_force_grip_factor.Get());

    // The blank row between kinds and files can be selected but applies nothing.
    ASSERT_TRUE(mBox.Choose(" "));
    mList.OnRowChosen();
    EXPECT_EQ(1, gPlrFile.FFB_device_type.Get());

    ASSERT_TRUE(mBox.Choose("Stick"));
    mList.OnRowChosen();
    EXPECT_EQ(2, gPlrFile.FFB_device_type.Get());
    EXPECT_FLOAT_EQ(0.5f, gPlrFile.FFB_gain.Get());
    // Stick.ffp gives no device name, so the name falls back to "none" and does not become the
    // file's name.
    EXPECT_STREQ("none", gPlrFile.FFB_device_name.Get().c_str());

    // Set away from its default so the next load has something to reset: GainOnly.ffp lists only
    // the gain, so the level goes from 4 to 0 and the type from 2 to 0.
    gPlrFile.FFB_effects_level.Set(4);
    ASSERT_TRUE(mBox.Choose("GainOnly"));
    mList.OnRowChosen();
    EXPECT_FLOAT_EQ(0.3f, gPlrFile.FFB_gain.Get());
    EXPECT_EQ(0, gPlrFile.FFB_device_type.Get());
    EXPECT_EQ(0, gPlrFile.FFB_effects_level.Get());
    EXPECT_FLOAT_EQ(0.6f, gPlrFile.FFB_steer_force_grip_factor.Get());

    // A row found in a subfolder loads that file.
    ASSERT_TRUE(mBox.Choose("Deep"));
    mList.OnRowChosen();
    EXPECT_STREQ("Deep", gPlrFile.FFB_device_name.Get().c_str());
    EXPECT_FLOAT_EQ(-2.0f, gPlrFile.FFB_jolt_magnitude.Get());

    // A profile gone since the refill changes nothing.
    std::filesystem::remove(mDir / "FFP/Stick.ffp");
    // No refill has run since the file was removed, so its row is still there to choose.
    ASSERT_TRUE(mBox.Choose("Stick"));
    mList.OnRowChosen();
    EXPECT_STREQ("Deep", gPlrFile.FFB_device_name.Get().c_str());
}

TEST_F(ForceFeedbackProfileTest, ThePointerBesideTheListSelectsTheRowAtItsHeight)
{
    mList.Refill();
    // x 150 lies within the box's 100 to 300, so the list makes no selection of its own and leaves
    // the row to the box.
    mList.HandleMouse(150, 25);
    EXPECT_EQ(-1, mBox.GetSelectedIndex());
    // The edge x = 100 already counts as beside the box, and y 25 picks row 2.
    mList.HandleMouse(100, 25);
    EXPECT_EQ(2, mBox.GetSelectedIndex());
    mList.HandleMouse(301, 5);
    EXPECT_EQ(0, mBox.GetSelectedIndex());
    // The box is handed the mouse in all three cases, beside the rows as well as over them.
    EXPECT_EQ(3, mBox.mMouseCalls);
}

TEST_F(ForceFeedbackProfileTest, PresetsRecreateTheDevicesOnlyInTheSessionMenus)
{
    ScriptedInputDevices devices;
    devices.mControllers.resize(1);
    HWInput& input = gHWInput;
    input.SetDevices(&devices);
    gPlrFile.FFB_device_type.Set(1);
    gPlrFile.ApplyFFBDefaults();
    // Outside the menus the preset changes only the options; the controller is not opened.
    EXPECT_EQ(0, devices.mControllers[0].mOpens);
    gGameState.mMenuMode = true;
    gPlrFile.ApplyFFBDefaults();
    EXPECT_LT(0, devices.mControllers[0].mOpens);
    // A custom device applies no preset, but the menus' change still takes effect at once.
    const int32_t opens = devices.mControllers[0].mOpens;
    // Type 8 is the custom device. The opens are compared with the count taken just before, since
    // the earlier preset already opened the controller.
    gPlrFile.FFB_device_type.Set(8);
    gPlrFile.ApplyFFBDefaults();
    EXPECT_LT(opens, devices.mControllers[0].mOpens);
    gGameState.mMenuMode = false;
    // The devices are local to this test while gHWInput is global, so the pointer has to be
    // dropped before they go out of scope.
    input.SetDevices(nullptr);
}

} // namespace
} // namespace qorv

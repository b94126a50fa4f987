/*
 * Tests the class filter, which joins the class list of gGameDatabase with a bit mask kept in the
 * player file, where bit n stands for class n. Two masks exist, and the settings type and network
 * mode decide which one gVehPreFilter reads and writes. Both masks, the settings type and the
 * network mode are global, so the fixture saves the player file values, starts from a quick race
 * and puts things back afterwards.
 */
#include "app/player/VehicleClasses.h"

#include "app/net/NetComm.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/support/DataFolderFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class VehicleClassesTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        mSettingsType = gPlrFile.GAMEOPT_settings_type.Get();
        mClassMask = gPlrFile.GAMEOPT_class_filter_index.Get();
        mCarMask = gPlrFile.MULTI_car_filter_index.Get();
        // Set only after the old value is saved. A quick race makes the class filter mask the one
        // in use, which most tests here rely on.
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_settings_type.Set(mSettingsType);
        gPlrFile.GAMEOPT_class_filter_index.Set(mClassMask);
        gPlrFile.MULTI_car_filter_index.Set(mCarMask);
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        DataFolderFixture::TearDown();
    }
    void LoadClasses(const std::string& text)
    {
        // ASSERT_TRUE leaves only this helper, so the calling test runs on after a failed load.
        ASSERT_TRUE(gGameDatabase.Load(Write("Classes.gdb", text).c_str(), nullptr));
    }
    // The order fixes the bits used below: CLASSIC is 1, SUPER is 2 and PROTO is 4.
    static constexpr const char* kThreeClasses =
        "Game Filter = TOURING\nSpecialClasses\n{\nCLASSIC = Classic "
        "Touring\nSUPER = Super Touring\nPROTO = Prototype\n}\n"
        "SpecialClassesShort\n{\nCLASSIC = CT\nSUPER = ST\nPROTO = PR\n}\n";
    std::string FilterText()
    {
        char text[64] = "x";
        gVehPreFilter.BuildFilterText(text, sizeof(text));
        return text;
    }

    int32_t mSettingsType = 0;
    uint32_t mClassMask = 0;
    uint32_t mCarMask = 0;
};

TEST_F(VehicleClassesTest, ClassNames)
{
    EXPECT_EQ(0, gVehPreFilter.NumClasses());
    EXPECT_EQ(nullptr, gVehPreFilter.GetClassName(0));
    LoadClasses(kThreeClasses);
    EXPECT_EQ(3, gVehPreFilter.NumClasses());
    EXPECT_STREQ("Super Touring", gVehPreFilter.GetClassName(1));
    // Index 4 gives the name of class 1 again, three classes further on, but 6 is already out of
    // range.
    EXPECT_STREQ("Super Touring", gVehPreFilter.GetClassName(4));
    EXPECT_EQ(nullptr, gVehPreFilter.GetClassName(6));
    EXPECT_EQ(nullptr, gVehPreFilter.GetClassName(-1));
    EXPECT_STREQ("PR", gVehPreFilter.GetClassShortName(2));
}

TEST_F(VehicleClassesTest, MaskChangesAreStoredWithinTheOptionsLimits)
{
    PFDataIndex& mask = gPlrFile.GAMEOPT_class_filter_index;
    mask.Set(1);
    EXPECT_TRUE(gVehPreFilter.IsClassAllowed(0));
    EXPECT_TRUE(gVehPreFilter.IsClassAllowed(32));
    // Clearing the last bit returns 0, yet the option keeps 1, so an empty mask is not stored.
    EXPECT_EQ(0u, gVehPreFilter.SetClassAllowed(0, false));
    EXPECT_EQ(1u, mask.Get());
    // Adding class 2 to mask 1 gives 1 + 4 = 5; removing class 0 below leaves 4.
    EXPECT_EQ(5u, gVehPreFilter.SetClassAllowed(2, true));
    EXPECT_EQ(5u, mask.Get());
    EXPECT_EQ(4u, gVehPreFilter.SetClassAllowed(0, false));
    EXPECT_FALSE(gVehPreFilter.IsClassAllowed(0));

    mask.Set(0xFFFFFFFEu);
    // A mask with all 32 bits set is returned but not stored either, so the result can differ from
    // what the option holds.
    EXPECT_EQ(0xFFFFFFFFu, gVehPreFilter.SetClassAllowed(0, true));
    EXPECT_EQ(0xFFFFFFFEu, mask.Get());
}

TEST_F(VehicleClassesTest, MultiplayerAndTheDedicatedServerUseTheCarFilter)
{
    gPlrFile.GAMEOPT_class_filter_index.Set(1);
    // 6 is bits 1 and 2, so class 1 is refused by the class filter and allowed by the car filter,
    // which tells the two masks apart.
    gPlrFile.MULTI_car_filter_index.Set(6);
    EXPECT_FALSE(gVehPreFilter.IsClassAllowed(1));
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    EXPECT_TRUE(gVehPreFilter.IsClassAllowed(1));
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    // The dedicated server uses the car filter even in a quick race: 6 without bit 2 is 2, and the
    // class filter keeps its 1.
    EXPECT_EQ(2u, gVehPreFilter.SetClassAllowed(2, false));
    EXPECT_EQ(2u, gPlrFile.MULTI_car_filter_index.Get());
    EXPECT_EQ(1u, gPlrFile.GAMEOPT_class_filter_index.Get());
}

TEST_F(VehicleClassesTest, DefaultClassIsAMask)
{
    gPlrFile.GAMEOPT_class_filter_index.Set(1);
    // Without a default in the database the result is 0 and the mask stays as it was.
    EXPECT_EQ(0u, gVehPreFilter.ApplyDefaultClass());
    EXPECT_EQ(1u, gPlrFile.GAMEOPT_class_filter_index.Get());
    LoadClasses("DefaultClassIndex = 4\n");
    // The 4 is taken as a mask, so it allows class 2, not class 4.
    EXPECT_EQ(4u, gVehPreFilter.ApplyDefaultClass());
    EXPECT_EQ(4u, gPlrFile.GAMEOPT_class_filter_index.Get());
    EXPECT_FALSE(gVehPreFilter.IsClassAllowed(0));
    EXPECT_TRUE(gVehPreFilter.IsClassAllowed(2));
}

TEST_F(VehicleClassesTest, FilterText)
{
    EXPECT_EQ("", FilterText());
    LoadClasses("Game Filter = TOURING\n");
    char text[64] = "x";
    // With a game filter but no special classes the text is that filter, and the result is false.
    EXPECT_FALSE(gVehPreFilter.BuildFilterText(text, sizeof(text)));
    EXPECT_STREQ("TOURING", text);

    gGameDatabase.Clear();
    LoadClasses(kThreeClasses);
    gPlrFile.GAMEOPT_class_filter_index.Set(5);
    EXPECT_TRUE(gVehPreFilter.BuildFilterText(text, sizeof(text)));
    // Mask 5 picks bits 0 and 2. The text is built from the classes' keys, not their long names,
    // and leaves out the game filter.
    EXPECT_STREQ(" OR: CLASSIC OR: PROTO", text);
    // 8 is bit 3, which belongs to none of the three classes, so the text is empty.
    gPlrFile.GAMEOPT_class_filter_index.Set(8);
    EXPECT_EQ("", FilterText());
    gPlrFile.GAMEOPT_class_filter_index.Set(7);
    // Ten bytes hold nine characters and the terminator, so the text is cut inside CLASSIC and the
    // result is still true.
    char shortText[10] = "x";
    EXPECT_TRUE(gVehPreFilter.BuildFilterText(shortText, sizeof(shortText)));
    EXPECT_STREQ(" OR: CLAS", shortText);
}

TEST_F(VehicleClassesTest, SelectFirstAllowedClassKeepsOnlyItAmongTheSpecialClasses)
{
    LoadClasses(kThreeClasses);
    gPlrFile.GAMEOPT_class_filter_index.Set(0x1Eu);
    EXPECT_EQ(1, gVehPreFilter.SelectFirstAllowedClass());
    // 0x1E is bits 1 to 4. Class 1 is the first allowed and stays, bit 2 is cleared, and bits 3
    // and 4 lie beyond the three classes and are kept: 2 + 8 + 16 = 0x1A.
    EXPECT_EQ(0x1Au, gPlrFile.GAMEOPT_class_filter_index.Get());

    // The data's faults are said (once a run), never boxes.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    // Only bits 3 and 4 are set, so there is no class to select and the mask must not change.
    gPlrFile.GAMEOPT_class_filter_index.Set(0x18u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, gVehPreFilter.SelectFirstAllowedClass());
    std::string said = testing::internal::GetCapturedStderr();
    // The text may be empty because the message appears once a run and may have been printed
    // before.
    EXPECT_TRUE(said.empty() || said.find("(\"selectedClass != -1\")") != std::string::npos) << said;
    EXPECT_EQ(0x18u, gPlrFile.GAMEOPT_class_filter_index.Get());

    gGameDatabase.Clear();
    LoadClasses("SpecialClasses\n{\nA = a\nB = b\n}\n");
    gPlrFile.GAMEOPT_class_filter_index.Set(3);
    testing::internal::CaptureStderr();
    // A list of two classes is reported but still used: class 0 is selected and bit 1 cleared,
    // turning 3 into 1.
    EXPECT_EQ(0, gVehPreFilter.SelectFirstAllowedClass());
    said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.empty() || said.find("holds 2 classes, not 3") != std::string::npos) << said;
    EXPECT_EQ(1u, gPlrFile.GAMEOPT_class_filter_index.Get());
    EXPECT_EQ(0u, probe.Count());
}

} // namespace
} // namespace qorv

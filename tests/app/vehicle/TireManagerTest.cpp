/*
 * Checks that the global gTireMan finds tyre brand files in the folders below a temporary data
 * folder and offers them by index and by name. Tests write or copy files first, then call
 * LoadBrands, and look the brands up afterwards. The last test loads the sample brand and checks
 * that its compounds and curves fit together.
 */
#include "app/vehicle/TireManager.h"

#include "app/support/DataFolderFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

class TireManagerTest : public test::DataFolderFixture
{
protected:
    void TearDown() override
    {
        // gTireMan outlives each test, so brands left in it would carry over into the next one.
        gTireMan.Clear();
        DataFolderFixture::TearDown();
    }

    static std::string Brand(const char* compound)
    {
        // The compound's name is the only part that varies, which lets a test tell which file a
        // brand was loaded from.
        return std::string("[SLIPCURVE]\nName=\"Lat\"\nData:\n0 0.5 "
                           "1\n\n[COMPOUND]\nName=\"") +
               compound + "\"\n";
    }
};

TEST_F(TireManagerTest, LoadsEveryBrandOnceByFileName)
{
    Write("Teams/A/Sub/Hard.tyr", Brand("Deep"));
    Write("Teams/A/Hard.tyr", Brand("Shallow"));
    Write("Teams/B/soft.TYR", Brand("Soft"));
    Write("Teams/B/notes.txt", "no brand");
    gTireMan.LoadBrands();
    // Three files have the brand extension, in either case, but two are called Hard.tyr and count
    // as one brand; the text file is ignored.
    ASSERT_EQ(2, gTireMan.NumBrands());
    TireBrand* hard = gTireMan.FindBrand("hard");
    ASSERT_NE(nullptr, hard);
    EXPECT_STREQ("Deep",
                 hard->GetCompound(0)->name.c_str()); // the deeper file is found first
    ASSERT_NE(nullptr, gTireMan.FindBrand("SOFT"));
    EXPECT_EQ(nullptr, gTireMan.FindBrand("Medium"));
    EXPECT_EQ(nullptr, gTireMan.GetBrand(2));
    EXPECT_EQ(nullptr, gTireMan.GetBrand(-1));

    // Loading again replaces the brands.
    gTireMan.LoadBrands();
    // Still two: a second load that added to the list would give four, or keep stale brands.
    EXPECT_EQ(2, gTireMan.NumBrands());
    gTireMan.Clear();
    EXPECT_EQ(0, gTireMan.NumBrands());
}

TEST_F(TireManagerTest, NoBrandFilesAreReported)
{
    Write("Teams/A/Car.txt", "no brand");
    test::BoxProbe probe;
    gTireMan.LoadBrands();
    EXPECT_EQ(test::AssertBoxText("!\"Could not find any tire brand files\""), probe.LastText());
    EXPECT_EQ(0, gTireMan.NumBrands());
}

TEST_F(TireManagerTest, SampleBrandHasADryAndAWetCompound)
{
    // copy_file does not create missing folders, so the target folder has to be made first.
    std::filesystem::create_directories(mDir.Path() + "/GameData/Teams");
    std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) +
                                   "/content/GameData/Teams/KVLS_2006/Kestrel.tyr",
                               mDir.Path() + "/GameData/Teams/Kestrel.tyr");
    gTireMan.LoadBrands();
    TireBrand* brand = gTireMan.FindBrand("Kestrel");
    ASSERT_NE(nullptr, brand);
    ASSERT_EQ(2, brand->NumCompounds());
    const TireCompound* dry = brand->GetCompound(0);
    const TireCompound* wet = brand->GetCompound(1);
    EXPECT_FALSE(dry->WetWeather);
    EXPECT_TRUE(wet->WetWeather);
    EXPECT_GT(dry->meanDryGrip, wet->meanDryGrip);
    EXPECT_GT(wet->meanWetGrip, dry->meanWetGrip);
    // The grade runs against the Softness value, so the dry compound is the one with the smaller
    // softness figure.
    EXPECT_GT(dry->softnessGrade, wet->softnessGrade);
    for (const TireCompound* compound : {dry, wet})
    {
        for (const TireCompoundWheel& wheel : compound->wheel)
        {
            // Wheels refer to curves by name only, and a misspelt name would show up no earlier
            // than this lookup, as a null curve.
            for (const char* name : {wheel.latCurve, wheel.brakingCurve, wheel.tractiveCurve})
            {
                TireSlipCurve* curve = brand->GetCurve(name);
                ASSERT_NE(nullptr, curve) << name;
                EXPECT_GT(curve->mNumPoints, 0u);
                // With both arguments equal the curve has to give 1, whatever its shape elsewhere.
                // The tolerance leaves room for rounding in the evaluation.
                EXPECT_NEAR(1.0, curve->Evaluate(0.08, 0.08), 1e-9);
            }
        }
    }
    EXPECT_GT(dry->wheel[W_RL].width, dry->wheel[W_FL].width);
}

} // namespace
} // namespace qorv

// Loading a session's AI file: where its name comes from, which names may be opened, what a
// new track starts from, and the AI speed factor.
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/support/DataFolderFixture.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

const std::string kFixtures = std::string(CHICANE_FIXTURES_DIR) + "/app/track/";

class AIDatabaseInitTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        mSavedName = gPlrFile.SCENE_ai_database_file.Get().c_str();
        mSavedStrength = gPlrFile.GAMEOPT_ai_driver_strength.Get();
        gSceneList.Clear();
    }
    void TearDown() override
    {
        gAIDatabase.Post();
        gSceneList.Clear();
        gPlrFile.SCENE_ai_database_file.Set(mSavedName.c_str());
        gPlrFile.GAMEOPT_ai_driver_strength.Set(mSavedStrength);
        DataFolderFixture::TearDown();
    }

    // Copies a fixture into the data folder; the name as the game writes it.
    std::string CopyFixture(const std::string& fixture, const std::string& name)
    {
        return Write(name, test::TempDir::Read(kFixtures + fixture));
    }

    // Makes a scene current whose season-race entry holds body.
    void AddScene(const std::string& body)
    {
        Write("Locations/T/Track.gdb", "Track\n{\n" + body + "}\n");
        std::string path = Write("Locations/T/Track.trk", "// scene\n");
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        gSceneList.AddScene(text.data());
        gSceneList.SetCurrent(0);
    }

    std::string mSavedName;
    int32_t mSavedStrength = 0;
};

TEST_F(AIDatabaseInitTest, TheProfileNamesTheFileUnlessTheSeasonRaceEntryDoes)
{
    gPlrFile.SCENE_ai_database_file.Set(CopyFixture("loop.AIW", "Locations/T/Track.AIW").c_str());
    gAIDatabase.Init();
    EXPECT_EQ(gAIDatabase.mNumWaypoints, 7);
    EXPECT_FLOAT_EQ(gAIDatabase.mLapLength, 200.0f);

    AddScene("AI Database File = " + CopyFixture("no-ratios.AIW", "Locations/T/Other.AIW") + "\n");
    gAIDatabase.Init();
    EXPECT_EQ(std::string(gAIDatabase.mFileName), Season() + "Locations\\T\\Other.AIW");
    EXPECT_EQ(gAIDatabase.mNumWaypoints, 7);
}

TEST_F(AIDatabaseInitTest, EveryTrackStartsFromTheDefaults)
{
    gPlrFile.SCENE_ai_database_file.Set(CopyFixture("loop.AIW", "Locations/T/Track.AIW").c_str());
    gAIDatabase.Init();
    EXPECT_FLOAT_EQ(gAIDatabase.mQualRatio, 1.002f);
    EXPECT_FLOAT_EQ(gAIDatabase.mRaceRatio, 0.995f);
    EXPECT_FLOAT_EQ(gAIDatabase.mFuelUse, 1.5f);
    EXPECT_FLOAT_EQ(gAIDatabase.mPredictedLapTime, -1.0f);
    gAIDatabase.Post();

    // A second track without the ratios and the fuel use does not keep the first track's.
    gPlrFile.SCENE_ai_database_file.Set(CopyFixture("no-ratios.AIW", "Locations/T/Track.AIW").c_str());
    gAIDatabase.Init();
    EXPECT_FLOAT_EQ(gAIDatabase.mQualRatio, 1.005f);
    EXPECT_FLOAT_EQ(gAIDatabase.mRaceRatio, 0.99f);
    EXPECT_FLOAT_EQ(gAIDatabase.mFuelUse, 0.0f);
    EXPECT_FLOAT_EQ(gAIDatabase.mGarageDepth, 7.5f);

    // Nor do the counts, widths and lengths of a file that leaves them out.
    gPlrFile.SCENE_ai_database_file.Set(Write("Locations/T/Bare.AIW", "// nothing\n").c_str());
    gAIDatabase.Init();
    EXPECT_FLOAT_EQ(gAIDatabase.mGarageDepth, -1.0f);
    EXPECT_FLOAT_EQ(gAIDatabase.mLapLength, 3.0f);
    EXPECT_FLOAT_EQ(gAIDatabase.mWorstAdjust, 0.5f);
    EXPECT_FLOAT_EQ(gAIDatabase.mGrooveWidthWet, 4.3125f);
    EXPECT_EQ(gAIDatabase.mPitSpots.size(), 52u);
}

TEST_F(AIDatabaseInitTest, OnlyFilesInsideTheDataFolderOpen)
{
    test::TempDir elsewhere;
    const std::string outside = elsewhere.Write("Track.AIW", test::TempDir::Read(kFixtures + "loop.AIW"));
    mDir.Write("Track.AIW", test::TempDir::Read(kFixtures + "loop.AIW"));
    CopyFixture("loop.AIW", "Locations/T/Track.AIW");

    struct Refused
    {
        std::string name;
        const char* why;
    };
    const std::vector<Refused> refused = {
        {outside, "outside the data folder"},
        {Season() + "..\\Track.AIW", "outside the data folder"},
        {Season() + "Locations\\T\\..\\..\\..\\Track.AIW", "outside the data folder"},
        {Season() + "Locations\\Missing.AIW", "could not be opened"},
        {"", "no AI file is named"},
    };
    for (const Refused& c : refused)
    {
        SCOPED_TRACE(c.name);
        // Said in one plain line, without an assertion box (the test main fails on any box).
        testing::internal::CaptureStderr();
        gPlrFile.SCENE_ai_database_file.Set(c.name.c_str());
        gAIDatabase.Init();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Unable to open AIW. The AI file \"" + c.name + "\""), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_NE(said.find("the computer cars have no path"), std::string::npos) << said;
        // The two default waypoints, which restart in bounded time.
        EXPECT_EQ(gAIDatabase.mNumWaypoints, 2);
        gAIDatabase.Restart();
        EXPECT_EQ(gAIDatabase.GetLapDistance({1.0f, 0.0f, 1.0f}), 0.0f);
    }

    // A ".." that stays inside is fine.
    gPlrFile.SCENE_ai_database_file.Set((Season() + "Locations\\T\\..\\T\\Track.AIW").c_str());
    gAIDatabase.Init();
    EXPECT_EQ(gAIDatabase.mNumWaypoints, 7);
}

TEST_F(AIDatabaseInitTest, TheStrengthBlendsTheAdjustValues)
{
    gAIDatabase.mWorstAdjust = 0.8f;
    gAIDatabase.mMidAdjust = 1.0f;
    gAIDatabase.mBestAdjust = 1.2f;
    const std::pair<int32_t, float> cases[] = {
        {70, 0.8f}, {85, 0.9f}, {100, 1.0f}, {110, 1.1f}, {120, 1.2f}, {60, 0.7333333f}, {130, 1.3f},
    };
    for (const auto& [strength, adjust] : cases)
    {
        gAIDatabase.ComputeStrengthAdjust(strength);
        EXPECT_NEAR(gAIDatabase.mStrengthAdjust, adjust, 1e-5f) << strength;
    }

    // Init takes the profile's strength with the file's adjust values.
    gPlrFile.SCENE_ai_database_file.Set(CopyFixture("loop.AIW", "Locations/T/Track.AIW").c_str());
    gPlrFile.GAMEOPT_ai_driver_strength.Set(110);
    gAIDatabase.Init();
    EXPECT_NEAR(gAIDatabase.mStrengthAdjust, 1.05f, 1e-5f);
}

} // namespace
} // namespace qorv

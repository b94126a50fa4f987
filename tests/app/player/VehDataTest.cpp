/*
 * Writes small car files, reads each into a VehData record and compares the fields with what the
 * text asked for. Most tests go through ReadCar, which writes the text, reads it back and expects
 * success; the defaults, the word parser and a file that cannot be opened are tested without it.
 * The expected values pin down how keys depend on their order, how values are cut, scaled or
 * derived, and what is kept when a value makes no sense. Data errors have to appear on stderr and
 * open no message box, which a BoxProbe counts.
 */
#include "app/player/VehData.h"

#include "app/support/VehicleFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class VehDataTest : public test::VehicleFixture
{
protected:
    // Reads a car made of body; the read must find every data file.
    VehData ReadCar(const std::string& body)
    {
        // Read takes no path argument, so the path has to be in the record first. A failed read
        // marks the test as failed but still returns the record, and the caller's checks run on.
        VehData record;
        record.mFilePath.Assign(WriteCar("Test.car", body).c_str());
        EXPECT_EQ(VehData::READ_OK, record.Read(0));
        return record;
    }
    // Walks the linked list from its head, so the result also shows the order. The names are
    // joined with a bar because a livery name may itself hold a comma.
    static std::vector<std::string> Liveries(const VehData& record)
    {
        std::vector<std::string> pairs;
        for (const TrackLivery* pair = record.mTrackLiveries.First(); pair != nullptr;
             pair = pair->mNext.get())
            pairs.push_back(std::string(pair->mTrackName.c_str()) + "|" + pair->mLiveryName.c_str());
        return pairs;
    }
};

// The parameter is a reference to an array of exactly three floats; an array of another size or a
// plain pointer does not compile.
void ExpectVector(float x, float y, float z, const float (&v)[3])
{
    EXPECT_FLOAT_EQ(x, v[0]);
    EXPECT_FLOAT_EQ(y, v[1]);
    EXPECT_FLOAT_EQ(z, v[2]);
}

TEST_F(VehDataTest, Defaults)
{
    const VehData record;
    ExpectVector(0.0f, 0.0f, 1.0f, record.mSteeringWheelAxis);
    EXPECT_TRUE(record.mFrontWheelsInCockpit);
    EXPECT_FLOAT_EQ(-0.1f, record.mSeatLimits[0]);
    EXPECT_FLOAT_EQ(0.2f, record.mSeatLimits[1]);
    EXPECT_FLOAT_EQ(0.05f, record.mSeatLimits[2]);
    EXPECT_FLOAT_EQ(-0.08f, record.mSeatLimits[3]);
    EXPECT_EQ(1, record.mSteeringWheelType);
    EXPECT_EQ(1, record.mLeftSideSteering);
    EXPECT_TRUE(record.mPlayerSelectable);
    EXPECT_FLOAT_EQ(1.0f, record.mComparativeTime);
    EXPECT_EQ(0x393939u, record.mBodyTint);
    EXPECT_EQ(0xFFFFFFFFu, record.mColor);
    // Index 1 is the gauge that the HUD keys set, index 0 the one set by the keys without that
    // prefix.
    const GaugeDef& hudWater = record.mGauges[VehData::GAUGE_WATERTEMP][1];
    EXPECT_FLOAT_EQ(125.0f, hudWater.mStartValue);
    EXPECT_FLOAT_EQ(250.0f, hudWater.mEndValue);
    EXPECT_FLOAT_EQ(135.0f, hudWater.mStartAngle);
    // The end angle is not wrapped at 360: the needle sweeps 402.5 - 135 = 267.5.
    EXPECT_FLOAT_EQ(402.5f, hudWater.mEndAngle);
    EXPECT_FLOAT_EQ(0.45f, hudWater.mNeedleWidth);
    EXPECT_FLOAT_EQ(400.0f, record.mGauges[VehData::GAUGE_SPEEDOMETER][0].mEndValue);
    EXPECT_FLOAT_EQ(56.78f, record.mGauges[VehData::GAUGE_OILPRESSURE][1].mEndValue);
    EXPECT_EQ(nullptr, record.mTrackLiveries.First());
}

TEST_F(VehDataTest, EyepointSetsCameraTargetAndMirrorUnlessGivenBefore)
{
    VehData only = ReadCar("Eyepoint=(1.0,2.0,3.0)\n");
    ExpectVector(1.0f, 2.0f, 3.0f, only.mCameraTarget);
    // The mirror is derived from the eyepoint: x is kept, y is 2.0 - 0.09 = 1.91 and z is 3.0 -
    // 0.95 = 2.05.
    ExpectVector(1.0f, 1.91f, 2.05f, only.mMirrorPos);

    VehData before = ReadCar("CameraTarget=(7,8,9)\nMirrorPos=(4,5,6)\nEyepoint=(1,2,3)\n");
    ExpectVector(7.0f, 8.0f, 9.0f, before.mCameraTarget);
    ExpectVector(4.0f, 5.0f, 6.0f, before.mMirrorPos);

    // A camera target after the eyepoint replaces the derived one, while the mirror, not given
    // here, keeps its derived place.
    VehData after = ReadCar("Eyepoint=(1,2,3)\nCameraTarget=(7,8,9)\n");
    ExpectVector(7.0f, 8.0f, 9.0f, after.mCameraTarget);
    ExpectVector(1.0f, 1.91f, 2.05f, after.mMirrorPos);
}

// A line is read whole however long: a long comment's tail sets nothing, and a key past the
// line's 511th character or after more keys than a short line can hold is read.
TEST_F(VehDataTest, ALongLineIsReadWhole)
{
    // The 300 keys come to 10 x 5 + 90 x 6 + 200 x 7 = 1990 characters, all in front of the key
    // that counts.
    std::string manyKeys;
    for (int32_t i = 0; i < 300; ++i)
        manyKeys += "K" + std::to_string(i) + "=1 ";
    const struct
    {
        const char* name;
        std::string body;
        float time; // a percentage
    } cases[] = {
        {"a comment's tail at byte 511", "//" + std::string(509, 'x') + " ComparativeTime=7\n", 1.0f},
        {"a key past byte 511", "PAD=" + std::string(700, 'x') + " ComparativeTime=7\n", 0.07f},
        {"a key after 300 keys", manyKeys + "ComparativeTime=7\n", 0.07f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.time, ReadCar(c.body).mComparativeTime) << c.name;
}

TEST_F(VehDataTest, TextsAndNumbers)
{
    const VehData record = ReadCar("Number=12\nTeam=\"Aurel Works\"\nDriver=\"First\"\nDriver1=\"Later\"\n"
                                   "Driver2=\"Second\"\nDriver3=\"Third\"\nEngine=\"V8\"\nEngineVolume=3.5\n"
                                   "Classes=\"GT2 Diesel\"\nLeftSideSteering=5\nColor=(1,2,3)\n"
                                   "ComparativeTime=95\nRearWheelDrive=1\nPlayerSelectable=0\n"
                                   "Exhausts=2\nExhaust2=(1,2,3)\nExhaustVel2=(4,5,6)\n"
                                   "HUDSpeedometerRange=(0,300,10,20)\nSpeedometerNeedle=(2,3)\n"
                                   "Model=\"" +
                                   std::string(200, 'M') + "\"\n");
    EXPECT_STREQ("12", record.mNumber);
    EXPECT_STREQ("Aurel Works", record.mTeam);
    EXPECT_STREQ("Aurel Works", record.mPitGroup);
    // Driver and Driver1 fill the same first entry, and the later line wins.
    EXPECT_STREQ("Later", record.mDrivers[0]);
    EXPECT_STREQ("Second", record.mDrivers[1]);
    EXPECT_STREQ("Third", record.mDrivers[2]);
    EXPECT_STREQ("V8", record.mEngine);
    EXPECT_FLOAT_EQ(3.5f, record.mEngineVolume);
    EXPECT_STREQ("GT2 Diesel", record.mClasses);
    // The file gives 5: any such nonzero value is expected to end up as 1.
    EXPECT_EQ(1, record.mLeftSideSteering);
    // Red is the highest of the three colour bytes, and the alpha byte above them is filled in as
    // 0xFF.
    EXPECT_EQ(0xFF010203u, record.mColor);
    EXPECT_FLOAT_EQ(0.95f, record.mComparativeTime);
    EXPECT_TRUE(record.mRearWheelDrive);
    EXPECT_FALSE(record.mPlayerSelectable);
    EXPECT_EQ(2, record.mExhausts);
    // Keys count from 1 and the arrays from 0, so Exhaust2 lands in entry 1 and entry 0 stays
    // zero.
    ExpectVector(1.0f, 2.0f, 3.0f, record.mExhaustPos[1]);
    ExpectVector(4.0f, 5.0f, 6.0f, record.mExhaustVel[1]);
    ExpectVector(0.0f, 0.0f, 0.0f, record.mExhaustPos[0]);
    const GaugeDef& hud = record.mGauges[VehData::GAUGE_SPEEDOMETER][1];
    EXPECT_FLOAT_EQ(300.0f, hud.mEndValue);
    EXPECT_FLOAT_EQ(10.0f, hud.mStartAngle);
    EXPECT_FLOAT_EQ(20.0f, hud.mEndAngle);
    // The HUD's range leaves the other speedometer's end value at its default, just as the needle
    // key below leaves the HUD's needle alone.
    EXPECT_FLOAT_EQ(400.0f, record.mGauges[VehData::GAUGE_SPEEDOMETER][0].mEndValue);
    EXPECT_FLOAT_EQ(2.0f, record.mGauges[VehData::GAUGE_SPEEDOMETER][0].mNeedleWidth);
    EXPECT_FLOAT_EQ(0.8f, hud.mNeedleWidth);
    // Of the 200 letters 127 are kept; a longer text is cut, not refused.
    EXPECT_EQ(std::string(127, 'M'), record.mModel);
    EXPECT_STREQ("Test.tga", record.mImageName);
    EXPECT_STREQ("#12 Aurel Works", record.mDescription);
}

TEST_F(VehDataTest, PitGroupIsTheTeamUnlessGiven)
{
    EXPECT_STREQ("Pits", ReadCar("Team=\"T\"\nPitGroup=\"Pits\"\n").mPitGroup);
    // The team must not overwrite a pit group that an earlier line gave.
    EXPECT_STREQ("Pits", ReadCar("PitGroup=\"Pits\"\nTeam=\"T\"\n").mPitGroup);
}

TEST_F(VehDataTest, DescriptionFallsBackToNumberAndTeam)
{
    EXPECT_STREQ("Given", ReadCar("Description=\"Given\"\nNumber=12\n").mDescription);
    const std::string team(60, 'T');
    const VehData record = ReadCar("Number=123456\nTeam=\"" + team + "\"\n");
    // The built text takes four characters of the number and 50 of the team, with the number sign
    // and a space: 56 in all.
    EXPECT_EQ("#1234 " + std::string(50, 'T'), record.mDescription);
}

TEST_F(VehDataTest, BodyTintTakesRedFirst)
{
    EXPECT_EQ(0x102030u, ReadCar("BodyTintR=16\nBodyTintG=32\nBodyTintB=48\n").mBodyTint);
    // Red sets the whole tint anew, so the green read before it is lost; blue comes after and is
    // kept.
    EXPECT_EQ(0x100030u, ReadCar("BodyTintG=32\nBodyTintR=16\nBodyTintB=48\n").mBodyTint);
}

TEST_F(VehDataTest, TrackLiveriesNewestFirst)
{
    const VehData record =
        ReadCar("TrackLivery=\"  Eastmoor  , Night One  \"\nTrackLivery=\"Harwick,Red,Blue\"\n");
    // Each line is put at the head of the list, so the last one comes first. Only the first comma
    // separates track from livery, and the spaces around both names are dropped.
    EXPECT_EQ((std::vector<std::string>{"Harwick|Red,Blue", "Eastmoor|Night One"}), Liveries(record));

    // A copy owns its own list: the pair added to it must not show up in the source, and assigning
    // again replaces all three pairs with the source's two.
    VehData copy = record;
    copy.mTrackLiveries.Prepend("Copy", "Only");
    copy.mTeam[0] = 'X';
    EXPECT_EQ(2u, Liveries(record).size());
    EXPECT_EQ(3u, Liveries(copy).size());
    copy = record;
    EXPECT_EQ(Liveries(record), Liveries(copy));
}

TEST_F(VehDataTest, TrackLiveryWithoutCommaIsReported)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    // Capturing has to start before the read, since the message is printed during it.
    testing::internal::CaptureStderr();
    const VehData record = ReadCar("TrackLivery=\"Eastmoor\"\n");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(said.find("Test.car\": TrackLivery=\"Eastmoor\" is not \"<trackname>,<liveryname>\"; it is left out"),
              std::string::npos)
        << said;
    EXPECT_EQ(nullptr, record.mTrackLiveries.First());
}

TEST_F(VehDataTest, DisplayElements)
{
    const VehData record = ReadCar("DigitalDisplays=2\nDisplay2Instance=\"LCD\"\nDisplay2RPMBars=10\n"
                                   "Display2RPMBarsRange=(5000,8000)\n"
                                   "Display2GearHeadingParams=LARGE,RIGHT\nDisplay2GearHeadingPos=(1,2)\n"
                                   "Display2FuelParams=HUGE,LEFT\nDisplay2FuelPos=(3,4)\n"
                                   "Display2SessionRace=(5,6)\nDisplay2ModesPos=(7,8)\n");
    EXPECT_EQ(2, record.mDigitalDisplays);
    // Display2 is entry 1; entry 0 must stay untouched, as the last check shows.
    const DigitalDisplay& display = record.mDisplays[1];
    EXPECT_STREQ("LCD", display.mInstance);
    EXPECT_EQ(10, display.mRPMBars);
    EXPECT_FLOAT_EQ(8000.0f, display.mRPMBarsRange[1]);
    const DisplayElement& gear = display.mElements[DigitalDisplay::ELEMENT_GEAR];
    EXPECT_EQ(DISPLAY_TEXT_LARGE, gear.mHeadingSize);
    EXPECT_EQ(DISPLAY_ALIGN_RIGHT, gear.mHeadingAlignment);
    EXPECT_EQ(1, gear.mHeadingShown);
    EXPECT_EQ(2, gear.mHeadingPos[1]);
    // Heading and value are shown independently: only heading keys were given for the gear, only
    // value keys for the fuel.
    EXPECT_EQ(0, gear.mValueShown);
    const DisplayElement& fuel = display.mElements[DigitalDisplay::ELEMENT_FUEL];
    EXPECT_EQ(0, fuel.mHeadingShown);
    EXPECT_EQ(1, fuel.mValueShown);
    // HUGE is no known size, so the size stays small, while the alignment beside it is still read.
    EXPECT_EQ(DISPLAY_TEXT_SMALL, fuel.mValueSize);
    EXPECT_EQ(DISPLAY_ALIGN_LEFT, fuel.mValueAlignment);
    EXPECT_EQ(4, fuel.mValuePos[1]);
    EXPECT_EQ(DISPLAY_SESSION_RACE, display.mSessionMask);
    EXPECT_EQ(1, display.mModesPosGiven);
    EXPECT_EQ(8, display.mModesPos[1]);
    EXPECT_STREQ("", record.mDisplays[0].mInstance);
}

TEST(ParseTextParams, Words)
{
    struct Case
    {
        const char* size;
        const char* alignment;
        int32_t expectedSize;
        int32_t expectedAlignment;
    };
    const Case cases[] = {
        {"small", "left", 0, 0},
        {"MEDIUM", "RIGHT", 1, 1},
        {"Large", "Center", 2, 2},
        {"BIG", "MIDDLE", 9, 9},
    };
    for (const Case& c : cases)
    {
        // 9 is no result the parser gives for a known word, so finding it afterwards proves that
        // an unknown word leaves the argument alone. Case does not matter for the known ones.
        int32_t size = 9;
        int32_t alignment = 9;
        ParseTextParams(c.size, c.alignment, size, alignment);
        EXPECT_EQ(c.expectedSize, size) << c.size;
        EXPECT_EQ(c.expectedAlignment, alignment) << c.alignment;
    }
}

TEST_F(VehDataTest, UnscannableNumberIsReportedAndKeepsTheDefault)
{
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    ::testing::internal::CaptureStderr();
    const VehData record = ReadCar("SteeringWheelType=X\nWeight=900\n");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // A data error: a plain line, no box.
    EXPECT_EQ(0u, probe.Count());
    EXPECT_NE(std::string::npos, printed.find("could not be read; it is ignored.\n")) << printed;
    EXPECT_EQ(1, record.mSteeringWheelType);
    // The bad line costs only its own key; the reading goes on with the next line.
    EXPECT_EQ(900, record.mWeight);
}

TEST_F(VehDataTest, SecondVehicleFileStaysInsideTheVehiclesFolder)
{
    struct Case
    {
        std::string value;
        std::string stored;
    };
    const std::string inside = Season() + "Teams\\Other\\Car.car";
    std::string upper = inside;
    // The path is stored in capitals, so the expected text is raised too. The cast matters because
    // toupper is undefined for a negative char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {inside, upper},     {Season() + "Teams\\..\\..\\secret.car", ""},
        {"/etc/passwd", ""}, {"C:\\Windows\\x.car", ""},
        {"Other.car", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stored, ReadCar("2ndVEHFile=\"" + c.value + "\"\n").mSecondVehFile.c_str()) << c.value;
}

TEST_F(VehDataTest, AFileThatCannotBeOpenedKeepsTheDefaults)
{
    VehData record;
    // ReadCar cannot serve here, as it writes the file and expects READ_OK.
    record.mFilePath.Assign((TeamFolder() + "Missing.car").c_str());
    EXPECT_EQ(VehData::READ_NOT_OPENED, record.Read(0));
    EXPECT_EQ(0x393939u, record.mBodyTint);
    // Without a file not even the fallback description from number and team is built.
    EXPECT_STREQ("", record.mDescription);
}

} // namespace
} // namespace qorv

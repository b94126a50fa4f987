/*
 * Checks how the dedicated server's settings text is parsed, kept in range, written out and stored
 * on disk. Text goes through ParseDedicatedSettings into a settings object and a list of event
 * names, and FormatDedicatedSettings turns the two back into text, so several tests compare what
 * was read with what is written. The tests on real files use a temporary folder and also look at
 * the file's permissions and at what is said on stderr. Expected values such as an upload speed of
 * 22 or 3 players are the defaults that remain when a line is not accepted.
 */
#include "app/net/DedicatedServerSettings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace qorv;

namespace
{

// What one parse yields: the settings block and the lines that follow the [TRACKS] tag.
struct Parsed
{
    DedicatedServerSettings settings;
    std::vector<std::string> tracks;
};

// Each call starts from a default settings object, so a key that the parser passes over shows up
// as its default and not as a value left by an earlier case.
Parsed Parse(const std::string& text)
{
    Parsed parsed;
    ParseDedicatedSettings(text, parsed.settings, parsed.tracks);
    return parsed;
}

} // namespace

TEST(DedicatedServerSettings, FilesReadAsTheirLinesSay)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string raceName;
        int32_t uploadSpeed;
        std::vector<std::string> tracks;
    };
    // Once [TRACKS] has been read there is no way back to settings: a later [SETTINGS] line
    // becomes an event name like any other. A comment is cut off a track line but the blank before
    // it stays, so "One // first" gives "One " with its trailing space, while a line that holds
    // only a comment gives no entry at all.
    const Case cases[] = {
        {"empty file keeps the defaults", "", "", 22, {}},
        {"keys in any case", "racename=\"Low\"\nUPLOADSPEED=51\n", "Low", 51, {}},
        {"a key must stand before its =", "RaceName =\"No\"\nXUploadSpeed=99\n", "", 22, {}},
        {"comment marker inside quotes stays", "RaceName=\"My // Race\" // note\n", "My // Race", 22, {}},
        {"quotes inside quotes stay", "RaceName=\"The \"Fast\" Cup\"\n", "The \"Fast\" Cup", 22, {}},
        {"missing quotes", "RaceName=Bare name // note\n", "Bare name", 22, {}},
        {"missing closing quote", "RaceName=\"Open\n", "Open", 22, {}},
        {"CRLF lines", "RaceName=\"Crlf\"\r\nUploadSpeed=102\r\n[TRACKS]\r\nEastmoor 300\r\n", "Crlf", 102,
         {"Eastmoor 300"}},
        {"upload 0 reads as 22", "UploadSpeed=0\n", "", 22, {}},
        {"negative upload reads as 22", "UploadSpeed=-5\n", "", 22, {}},
        {"a number without digits leaves it", "UploadSpeed=fast\n", "", 22, {}},
        {"settings after tracks are event names", "[TRACKS]\nA\n[SETTINGS]\nRaceName=\"X\"\n", "", 22,
         {"A", "[SETTINGS]", "RaceName=\"X\""}},
        {"only tracks tag", "[TRACKS]\n", "", 22, {}},
        {"track comments and blank lines", "[TRACKS]\n\nOne // first\n// none\nTwo\n", "", 22, {"One ", "Two"}},
        {"no newline at the end", "[TRACKS]\nLast", "", 22, {"Last"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.settings.mRaceName, c.raceName);
        EXPECT_EQ(parsed.settings.mUploadSpeed, c.uploadSpeed);
        EXPECT_EQ(parsed.tracks, c.tracks);
    }
}

TEST(DedicatedServerSettings, NumbersFlagsAndMinuteKeys)
{
    // Text without digits is treated in two ways. A minute key falls to 0, as SessionRaceMins=abc
    // does, while MaxPlayers=nope leaves the default of 3 standing.
    const Parsed parsed = Parse("SessionRaceMins=abc\n"      // minute keys without digits read 0
                                "SessionPractice1Mins=45\n"
                                "MaxPlayers=nope\n"          // other numbers keep their value
                                "SessionRace=7\n"            // any non-zero flag is on
                                "SessionSecondRace=0\n"
                                "RainAmount=0.25\n"
                                "StartHour=99999999999999\n" // saturates, then kept to 0..23
                                "SessionRepairMins=5\n"
                                "SessionResultsMins=3\n");
    EXPECT_EQ(parsed.settings.mSessionRaceMins, 0);
    EXPECT_EQ(parsed.settings.mSessionPractice1Mins, 45);
    EXPECT_EQ(parsed.settings.mMaxPlayers, 3);
    EXPECT_TRUE(parsed.settings.mSessionRace);
    EXPECT_FALSE(parsed.settings.mSessionSecondRace);
    EXPECT_FLOAT_EQ(parsed.settings.mRainAmount, 0.25f);
    EXPECT_EQ(parsed.settings.mStartHour, 23);
    EXPECT_EQ(parsed.settings.mSessionRepairMins, 5);
    EXPECT_EQ(parsed.settings.mSessionResultsMins, 3);
}

// A value that becomes an option is kept within that option's range, a session length within
// the longest race; each change is said once, naming the file, and written back as kept. The
// kept keys stay as they were written.
TEST(DedicatedServerSettings, AbsurdValuesAreKeptInRangeSaidOnceAndWrittenBackAsKept)
{
    const struct
    {
        const char* line;
        // A pointer to member lets one loop check a different field for each line of the table.
        int32_t DedicatedServerSettings::*member;
        int32_t kept;
    } cases[] = {
        {"MaxPlayers=99999", &DedicatedServerSettings::mMaxPlayers, 105},
        {"MaxPlayers=-4", &DedicatedServerSettings::mMaxPlayers, 2},
        {"UploadSpeed=2147483647", &DedicatedServerSettings::mUploadSpeed, 100000000},
        {"UploadSpeed=-5", &DedicatedServerSettings::mUploadSpeed, 22},
        {"FlagRules=9", &DedicatedServerSettings::mFlagRules, 2},
        {"DamageMultiplier=5000", &DedicatedServerSettings::mDamageMultiplier, 200},
        {"StartHour=-1", &DedicatedServerSettings::mStartHour, 0},
        {"SessionRaceMins=-30", &DedicatedServerSettings::mSessionRaceMins, 0},
        {"SessionPractice1Mins=99999999", &DedicatedServerSettings::mSessionPractice1Mins, 32767},
        {"SessionRaceLaps=1000000", &DedicatedServerSettings::mSessionRaceLaps, 32767},
        {"DifficultyMode=7", &DedicatedServerSettings::mDifficultyMode, 2},
        {"SessionResultsMins=-2", &DedicatedServerSettings::mSessionResultsMins, 0},
        {"Weather=99999", &DedicatedServerSettings::mWeather, 99999},
        {"FuelUsage=-7", &DedicatedServerSettings::mFuelUsage, -7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        Parsed parsed;
        std::vector<std::string> notes;
        // The list collects one text for each value that was changed to fit its range, so the loop
        // below can count them.
        ParseDedicatedSettings(std::string(c.line) + "\n", parsed.settings, parsed.tracks, &notes);
        EXPECT_EQ(parsed.settings.*c.member, c.kept);
        const std::string written = FormatDedicatedSettings(parsed.settings, parsed.tracks);
        // The key is cut out with its equals sign: "MaxPlayers=99999" gives "MaxPlayers=", and the
        // written text must then hold "MaxPlayers=105" on a line of its own. The newline on either
        // side keeps a longer key or a longer number from matching.
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find('=') + 1);
        EXPECT_NE(written.find("\n" + key + std::to_string(c.kept) + "\n"), std::string::npos) << written;
        // Three lines of the table bring no note. An upload speed below 1 turns into 22 silently,
        // as a 0 does, and the Weather and FuelUsage values are kept as written because they are
        // not limited here.
        const bool noted = std::string(c.line) != "UploadSpeed=-5" && c.kept != 99999 && c.kept != -7;
        ASSERT_EQ(notes.size(), noted ? 1u : 0u);
        if (noted)
        {
            // The note opens with the line as the operator wrote it, so the refused value can be
            // found in the file.
            EXPECT_EQ(notes[0].find(c.line), 0u) << notes[0];
        }
    }

    test::TempDir folder;
    // Both values lie outside their ranges, so one read has two things to say, in the order of the
    // lines.
    const std::string path = folder.Write(DedicatedServerSettings::kFileName, "MaxPlayers=300\nStartHour=40\n");
    DedicatedServerSettings settings;
    std::vector<std::string> tracks;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ReadDedicatedSettings(path, settings, tracks));
    // Reading the same file again must add nothing to stderr; the exact comparison below would
    // fail on a repeated line.
    ASSERT_TRUE(ReadDedicatedSettings(path, settings, tracks));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "\"" + path + "\": MaxPlayers=300 lies outside 2 to 105: 105 is used.\n\"" + path +
                        "\": StartHour=40 lies outside 0 to 23: 23 is used.\n");
}

TEST(DedicatedServerSettings, ReadThenWriteKeepsEveryValue)
{
    // The fields are given values that can be told apart, such as 11 to 15 for the session
    // lengths, so two keys swapped between writer and reader would be noticed.
    DedicatedServerSettings original;
    original.mDSFM = 4;
    original.mGameDatabase = "Other.gdb";
    original.mConnectionType = 5;
    original.mUploadSpeed = 205;
    original.mMaxPlayers = 12;
    original.mMaxAiPlayers = 6;
    // The name holds a comment marker and quotes of its own. The writer sets it between outer
    // quotes, and the reader must neither cut it at the marker nor end it at the first inner
    // quote.
    original.mRaceName = "Night // \"Cup\"";
    original.mPassword = "s3cret";
    original.mFlagRules = 2;
    original.mFuelUsage = 3;
    original.mTireUsage = 0;
    original.mMechFailures = 2;
    original.mWeather = 4;
    // One half is exact in binary and is written as 0.500000, so it comes back as the same number.
    original.mRainAmount = 0.5f;
    original.mAllowDupVehicles = true;
    original.mForceCockpit = true;
    original.mAllowAIControl = false;
    original.mDamageMultiplier = 50;
    original.mStartHour = 18;
    original.mLobbyBroadcast = false;
    original.mLiveReporting = true;
    original.mLivePeriod = "5";
    original.mLiveUpdates = true;
    original.mLiveUpdatePeriod = "30";
    original.mSessionPractice1 = false;
    original.mSessionPractice2 = true;
    original.mSessionQualify1 = true;
    original.mSessionRace = true;
    original.mSessionSecondRace = false;
    original.mSessionPractice1Mins = 11;
    original.mSessionPractice2Mins = 12;
    original.mSessionQualify1Mins = 13;
    original.mSessionRaceMins = 14;
    original.mSessionRaceLaps = 15;
    original.mSkipFormation = 0;
    original.mDifficultyMode = 2;
    original.mEnableCollisions = false;
    original.mSessionRepairMins = 7;
    original.mSessionResultsMins = 8;
    const std::vector<std::string> tracks = {"Eastmoor 300", "2006_Eastmoor"};

    const std::string text = FormatDedicatedSettings(original, tracks);
    // The comment header, the tag and the first key are compared as one piece, which fixes their
    // order and the blank line between them.
    EXPECT_TRUE(text.starts_with("//\n// Dedicated Server configuration file\n//\n\n[SETTINGS]\nDSFM=4\n"));
    EXPECT_NE(text.find("RainAmount=0.500000\n"), std::string::npos);
    // The last two keys, the blank line and the tracks must follow each other directly. The events
    // have to come last, since everything after the tag is read as an event name.
    EXPECT_NE(text.find("SessionRepairMins=7\nSessionResultsMins=8\n\n[TRACKS]\nEastmoor 300\n2006_Eastmoor\n"),
              std::string::npos);
    const Parsed back = Parse(text);
    // Formatting the parsed result again compares all written keys at once. A key that the reader
    // missed would come back at its default and change the text wherever that differs from the
    // value set above.
    EXPECT_EQ(FormatDedicatedSettings(back.settings, back.tracks), text);
    EXPECT_EQ(back.settings.mRaceName, original.mRaceName);
    EXPECT_EQ(back.settings.mSessionRepairMins, 7);
    EXPECT_EQ(back.settings.mSessionResultsMins, 8);
    EXPECT_EQ(back.tracks, tracks);
}

TEST(DedicatedServerSettings, TheFileIsItsOwnersAloneAndAMissingOneChangesNothing)
{
    test::TempDir folder;
    const std::string path = folder / DedicatedServerSettings::kFileName;
    DedicatedServerSettings settings;
    std::vector<std::string> tracks;
    // A missing file is reported by the return value alone; the settings keep what they held
    // before the call.
    EXPECT_FALSE(ReadDedicatedSettings(path, settings, tracks));
    EXPECT_EQ(settings.mUploadSpeed, 22);

    settings.mPassword = "hidden";
    // The password is stored in the file as readable text, which is why only its owner may read or
    // write it.
    ASSERT_TRUE(WriteDedicatedSettings(path, settings, {"A"}));
    struct stat info = {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that stat puts in the same field, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // An old file readable by others is narrowed when it is written again.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // Writing over an existing file must also set its mode; a mode given only on creation would
    // leave 0644 in place.
    ASSERT_TRUE(WriteDedicatedSettings(path, settings, {"A"}));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A fresh object is read into, so the password checked below can only have come from the file.
    DedicatedServerSettings read;
    EXPECT_TRUE(ReadDedicatedSettings(path, read, tracks));
    EXPECT_EQ(read.mPassword, "hidden");
    EXPECT_EQ(tracks, std::vector<std::string>{"A"});
}

TEST(DedicatedServerSettings, ConnectionTypes)
{
    // Types 0 to 4 are answered without regard to a speed that would say otherwise, and types
    // outside the table, such as -1 and 9, give 1. Type 5 decides by the upload speed: up to 50
    // gives 1, from 51 gives 2, from 153 gives 3 and from 10000 gives 4. The pairs on both sides
    // of each step guard its exact place.
    const struct
    {
        int32_t type, upload, expected;
    } cases[] = {{0, 22, 1},  {1, 22, 2},   {2, 22, 2},   {3, 22, 3},    {4, 22, 4},   {9, 22, 1},
                 {-1, 22, 1}, {5, 50, 1},   {5, 51, 2},   {5, 152, 2},   {5, 153, 3},  {5, 9999, 3},
                 {5, 10000, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(NetConnectionType(c.type, c.upload), c.expected) << c.type << " " << c.upload;
}

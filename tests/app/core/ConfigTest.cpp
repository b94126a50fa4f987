/*
 * Checks the whole life of the configuration file: the defaults, reading it line by line, and
 * writing it back with only the changed values replaced. Load() fills the Config and also the
 * global gAutoLaunchControl, and Save() writes both into the same file, so tests that depend on
 * the launch settings have to mind what an earlier load left there. Load(nullptr) and
 * Save(nullptr) use the name from GetFileName(), which the command line or MoveToUserFolder() may
 * change beforehand. A file holding lines that are no settings is still loaded, but Save() then
 * refuses to touch it.
 */
#include "app/core/Config.h"
#include "app/shell/AutoLaunchControl.h"
#include "engine/util/SmartFile.h"
#include "support/BoxProbe.h"
#include "support/FailingWrite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using qorv::Config;
using qorv::gAutoLaunchControl;

namespace
{

// Must be an absolute path, because the tests open the fixtures after SetUp() has moved the
// current directory.
const std::string kFixtures = std::string(CHICANE_FIXTURES_DIR) + "/app/config/";

// Runs a test inside a fresh installation folder: the configuration's relative folders
// and its own name resolve there.
class ConfigTest : public ::testing::Test
{
protected:
    // The current directory belongs to the whole process, so the old one is remembered here and
    // restored in TearDown(), which runs before mInstall is destroyed.
    void SetUp() override
    {
        mPrevious = std::filesystem::current_path();
        std::filesystem::current_path(mInstall.Path());
    }
    void TearDown() override { std::filesystem::current_path(mPrevious); }

    test::TempDir mInstall;
    std::filesystem::path mPrevious;
};

} // namespace

TEST_F(ConfigTest, DefaultsBeforeAnyFile)
{
    // Nothing is loaded here, so the Config values below come from construction alone. They are
    // also what a key falls back to when it is missing or has no usable value.
    Config config;
    EXPECT_EQ("Config.ini", config.GetFileName());
    EXPECT_STREQ("GameData\\", config.GetFolder(qorv::CONFIG_SEASONDIR));
    EXPECT_STREQ("UserData\\Log\\", config.GetFolder(qorv::CONFIG_LOGDIR));
    // Empty means that no installation folder is set; PrependInstallFolder() then returns false
    // and leaves the name alone.
    EXPECT_STREQ("", config.GetFolder(qorv::CONFIG_INSTALLFROM));
    EXPECT_EQ(50, config.mGridSize);
    EXPECT_EQ(1, config.mCpuRating);
    EXPECT_TRUE(config.mRunBenchmarks);
    EXPECT_FALSE(config.mWindowedMode);
    EXPECT_FLOAT_EQ(-1.0f, config.mVersion);
    EXPECT_EQ(600, gAutoLaunchControl.GetLaunchTime());
}

TEST_F(ConfigTest, ReadsEveryKey)
{
    Config config;
    ASSERT_TRUE(config.Load((kFixtures + "full.ini").c_str()));
    // Unquoted values come upper-cased out of the line normaliser; quoted ones keep their case.
    EXPECT_STREQ("GAMEDATA\\", config.GetFolder(qorv::CONFIG_SEASONDIR));
    EXPECT_STREQ("Championships\\Official Races\\", config.GetFolder(qorv::CONFIG_CHAMPIONSHIPOFFICIALDIR));
    EXPECT_STREQ("CHAMPIONSHIPS\\MINE\\", config.GetFolder(qorv::CONFIG_CHAMPIONSHIPCUSTOMDIR));
    EXPECT_STREQ("GAMEDATA\\SOUNDS\\CARS\\", config.GetFolder(qorv::CONFIG_VEHICLESOUND));
    EXPECT_STREQ("UIData\\", config.GetFolder(qorv::CONFIG_OPTIONSDIR));
    EXPECT_STREQ("/MEDIA/CDROM\\", config.GetFolder(qorv::CONFIG_INSTALLFROM));
    // A folder that already ends in a slash gets no backslash added, unlike the CD-ROM folder
    // above, which is given one.
    EXPECT_STREQ("/opt/Chicane/", config.GetFolder(qorv::CONFIG_INSTALLTO));
    EXPECT_EQ("{D7B71E3E-4340-11CF-B063-282AAEC2C835}", config.mVideoGuid);
    // Held as read, although more than 16 is not used; the limit comes with GetGridSize() and
    // Save().
    EXPECT_EQ(100, config.mGridSize);
    EXPECT_EQ(3, config.mCpuRating);
    EXPECT_EQ(2048, config.mSystemRam);
    EXPECT_EQ(256, config.mVideoRam);
    EXPECT_EQ(2, config.mObjDetail);
    EXPECT_EQ(0, config.mTexDetail);
    EXPECT_EQ(1, config.mVideoDriver);
    EXPECT_EQ(7, config.mVideoMode);
    EXPECT_EQ(60, config.mVideoRefresh);
    EXPECT_TRUE(config.mWindowedMode);
    EXPECT_FALSE(config.mRunBenchmarks);
    EXPECT_TRUE(config.mVSync);
    EXPECT_EQ(4, config.mFsaa);
    EXPECT_EQ(3, config.mShaderLevel);
    EXPECT_EQ(1, config.mLanguageIndex);
    EXPECT_FLOAT_EQ(1.25f, config.mVersion);
    EXPECT_EQ(qorv::ALM_QUICKRACE, gAutoLaunchControl.GetMode());
    EXPECT_EQ(120, gAutoLaunchControl.GetLaunchTime());
    ASSERT_EQ(2u, gAutoLaunchControl.GetVCRFiles().size());
    EXPECT_EQ("ReplayData\\Demo One.Vcr", gAutoLaunchControl.GetVCRFiles()[0]);
    EXPECT_EQ("192.0.2.7:34297", gAutoLaunchControl.GetIP());
}

TEST_F(ConfigTest, GridSizeIsReadWideButUsedAndWrittenNarrow)
{
    // Each pair is the text in the file and the value held after loading. Reading limits to
    // 0..104, so 200 becomes 104 and -3 becomes 0, and "x" has no number and leaves the default of
    // 50.
    const std::string cases[][2] = {{"100", "100"}, {"200", "104"}, {"-3", "0"}, {"12", "12"}, {"x", "50"}};
    for (const auto& c : cases)
    {
        mInstall.Write("Config.ini", "[COMPONENTS]\nGRIDSIZE=" + c[0] + "\n");
        Config config;
        ASSERT_TRUE(config.Load(nullptr));
        EXPECT_EQ(std::stoi(c[1]), config.mGridSize) << c[0];
        // The getter limits once more to 16: for 200 the member holds 104 and the getter gives 16,
        // while 12 passes through both unchanged.
        EXPECT_EQ(std::min(std::stoi(c[1]), 16), config.GetGridSize()) << c[0];
    }
    mInstall.Write("Config.ini", "[COMPONENTS]\nGRIDSIZE=100\n");
    Config config;
    ASSERT_TRUE(config.Load(nullptr));
    ASSERT_TRUE(config.Save(nullptr));
    EXPECT_NE(std::string::npos, test::TempDir::Read(mInstall / "Config.ini").find("\nGRIDSIZE=16\n"));
    // Save() lowers the member too, so the object and the file agree afterwards.
    EXPECT_EQ(16, config.mGridSize);
}

// Numbers read as everywhere else in the program: saturated, never wrapped, and a value
// without a number keeps the default.
TEST_F(ConfigTest, NumbersSaturateAndTextWithoutANumberKeepsTheDefault)
{
    // Each value goes into two keys with different defaults, 0 for the language and 1 for the CPU
    // rating, so a kept default cannot be mistaken for a number that was read. 4294967301 is 2^32
    // + 5 and would come out as 5 if it wrapped; it has to stop at INT32_MAX. "nan" counts as text
    // without a number.
    const struct
    {
        const char* value;
        int32_t language;
        int32_t cpu;
    } cases[] = {{"2147483647", INT32_MAX, INT32_MAX},
                 {"4294967301", INT32_MAX, INT32_MAX},
                 {"-99999999999", INT32_MIN, INT32_MIN},
                 {"(3)", 3, 3},
                 {"1e3", 1000, 1000},
                 {"nan", 0, 1}};
    for (const auto& c : cases)
    {
        mInstall.Write("Config.ini", std::string("[COMPONENTS]\nLANGUAGEINDEX=") + c.value +
                                         "\nCPURATING=" + c.value + "\n");
        Config config;
        ASSERT_TRUE(config.Load(nullptr));
        EXPECT_EQ(c.language, config.mLanguageIndex) << c.value;
        EXPECT_EQ(c.cpu, config.mCpuRating) << c.value;
    }
}

TEST_F(ConfigTest, SectionsEndAtAnEmptyOrCommentLine)
{
    // The first MOVIEDIR stands before any section and is ignored. The comment closes the first
    // [COMPONENTS], so TRACKSDIR is lost, and the second header opens the same section again for
    // PITSDIR.
    mInstall.Write("Config.ini", "MOVIEDIR=Outside\\\n"
                                 "[COMPONENTS]\n"
                                 "MOVIEDIR=Inside\n"
                                 "// a comment ends the section\n"
                                 "TRACKSDIR=Skipped\\\n"
                                 "[COMPONENTS]\n"
                                 "PITSDIR=P\n"
                                 "[INSTALL]\n"
                                 "INSTALLFROM=swallowed\n"
                                 "VIDEOMODE=abc\n"
                                 "CPURATING=9\n");
    Config config;
    ASSERT_TRUE(config.Load(nullptr));
    EXPECT_STREQ("INSIDE\\", config.GetFolder(qorv::CONFIG_MOVIEDIR));
    // Still the default, because "Skipped" stood outside a section.
    EXPECT_STREQ("Locations\\", config.GetFolder(qorv::CONFIG_TRACKSDIR));
    EXPECT_STREQ("P\\", config.GetFolder(qorv::CONFIG_PITSDIR));
    // No blank line before [INSTALL]: its header and keys belong to [COMPONENTS] and are skipped.
    EXPECT_STREQ("", config.GetFolder(qorv::CONFIG_INSTALLFROM));
    // "abc" has no number, so the default 0 stays, and the rating after it shows that neither this
    // line nor the [INSTALL] header ended the section.
    EXPECT_EQ(0, config.mVideoMode);
    EXPECT_EQ(9, config.mCpuRating);
}

TEST_F(ConfigTest, AnOverlongLineIsSkippedWhole)
{
    // The long line ends in "=PITSDIR=Bad". If a reader cut it into pieces and took the rest for a
    // new line, that tail could set PITSDIR; both folders must keep their defaults, and reading
    // must pick up again at TRACKSDIR.
    mInstall.Write("Config.ini", "[COMPONENTS]\nMOVIEDIR=" + std::string(600, 'a') + "=" + "PITSDIR=Bad\n" +
                                     "TRACKSDIR=Good\n");
    Config config;
    ASSERT_TRUE(config.Load(nullptr));
    EXPECT_STREQ("MovieFiles\\", config.GetFolder(qorv::CONFIG_MOVIEDIR));
    EXPECT_STREQ("Scripts\\", config.GetFolder(qorv::CONFIG_PITSDIR));
    EXPECT_STREQ("GOOD\\", config.GetFolder(qorv::CONFIG_TRACKSDIR));
}

TEST_F(ConfigTest, SavingOverTheFileReadRewritesOnlyWhatChanged)
{
    Config config;
    ASSERT_TRUE(config.Load((kFixtures + "full.ini").c_str()));
    // Saving under another name still starts from the lines that were loaded, so the result can be
    // compared byte for byte with the fixture. A change to the values in full.ini or to how they
    // are written needs the same change in written.ini.
    ASSERT_TRUE(config.Save((mInstall / "written.ini").c_str()));
    // The grid size was limited; every other line, comments and unknown keys included, stays.
    EXPECT_EQ(test::TempDir::Read(kFixtures + "written.ini"), test::TempDir::Read(mInstall / "written.ini"));
    for (const auto& entry : std::filesystem::directory_iterator(mInstall.Path()))
        EXPECT_EQ("written.ini", entry.path().filename()) << "a work file was left over";

    // What was written reads back to the same values, the championship folders and the
    // replay and address settings included.
    gAutoLaunchControl = qorv::AutoLaunchControl();
    Config again;
    // The global was replaced by a fresh one just before, so the mode, launch time, replays and
    // address checked below can only come from written.ini and not from the first load.
    ASSERT_TRUE(again.Load((mInstall / "written.ini").c_str()));
    EXPECT_STREQ("Championships\\Official Races\\", again.GetFolder(qorv::CONFIG_CHAMPIONSHIPOFFICIALDIR));
    EXPECT_STREQ("CHAMPIONSHIPS\\MINE\\", again.GetFolder(qorv::CONFIG_CHAMPIONSHIPCUSTOMDIR));
    EXPECT_EQ(16, again.mGridSize);
    EXPECT_EQ(config.mVideoGuid, again.mVideoGuid);
    EXPECT_FLOAT_EQ(1.25f, again.mVersion);
    EXPECT_EQ(qorv::ALM_QUICKRACE, gAutoLaunchControl.GetMode());
    EXPECT_EQ(120, gAutoLaunchControl.GetLaunchTime());
    ASSERT_EQ(2u, gAutoLaunchControl.GetVCRFiles().size());
    EXPECT_EQ("ReplayData\\Demo One.Vcr", gAutoLaunchControl.GetVCRFiles()[0]);
    EXPECT_EQ("192.0.2.7:34297", gAutoLaunchControl.GetIP());
    // From then on the file stays the same.
    ASSERT_TRUE(again.Save((mInstall / "again.ini").c_str()));
    EXPECT_EQ(test::TempDir::Read(mInstall / "written.ini"), test::TempDir::Read(mInstall / "again.ini"));
}

TEST_F(ConfigTest, WithoutAFileReadTheWholeLayoutIsWritten)
{
    Config config;
    // Without a Load() there are no old lines to keep, so every section and key is written with
    // its default. A new key or a changed default must therefore go into defaults.ini as well.
    ASSERT_TRUE(config.Save((mInstall / "Config.ini").c_str()));
    EXPECT_EQ(test::TempDir::Read(kFixtures + "defaults.ini"), test::TempDir::Read(mInstall / "Config.ini"));
}

TEST_F(ConfigTest, CommentsUnknownKeysAndEmptyValuesStay)
{
    const std::string text = "// Chicane settings, edited by hand\n"
                             "[COMPONENTS]\n"
                             "SEASONDIR=GameData\\\n"
                             "MyOwnKey=kept as it is\n"
                             "VIDEOGUID=\n"
                             "CPURATING=2\n"
                             "\n"
                             "// the auto-launch settings\n"
                             "[AUTOLAUNCH]\n"
                             "MODE=Off\n"
                             "LAUNCHTIME=600\n"
                             "VCRFILE=\n"
                             "IPADDRESS=\n"
                             "\n"
                             "[EXTRA]\n"
                             "SOMETHING=else\n";
    mInstall.Write("Config.ini", text);
    Config config;
    ASSERT_TRUE(config.Load(nullptr));
    // One change is made in the Config and the next in the global launch control, to show that a
    // single Save() picks up both.
    config.mCpuRating = 5;
    gAutoLaunchControl.SetLaunchTime(90);
    ASSERT_TRUE(config.Save(nullptr));
    const std::string written = test::TempDir::Read(mInstall / "Config.ini");
    // The two changed values in their own lines; the keys the file lacked at the end of their
    // sections; the missing sections after everything else.
    std::string expected = text;
    // The counts 11 and 14 are the lengths of the old settings being replaced. The new launch time
    // is one character shorter, so the lines after it have to move up.
    expected.replace(expected.find("CPURATING=2"), 11, "CPURATING=5");
    expected.replace(expected.find("LAUNCHTIME=600"), 14, "LAUNCHTIME=90");
    // Only the start is compared, up to and including the line break after "CPURATING=5" (12
    // characters), because the keys the file lacked are added right after it.
    EXPECT_EQ(0u, written.find(expected.substr(0, expected.find("CPURATING=5\n") + 12))) << written;
    EXPECT_NE(std::string::npos,
              written.find("MyOwnKey=kept as it is\nVIDEOGUID=\nCPURATING=5\nCHAMPIONSHIPOFFICIALDIR="));
    // The blank line before each added section is needed: a header that follows a setting directly
    // would be read as part of the section above. The unknown [EXTRA] keeps its place ahead of
    // them, and the version is the default -1 with six decimals.
    EXPECT_NE(std::string::npos,
              written.find("// the auto-launch settings\n[AUTOLAUNCH]\nMODE=Off\n"
                           "LAUNCHTIME=90\nVCRFILE=\nIPADDRESS=\n\n[EXTRA]\nSOMETHING=else\n"
                           "\n[INSTALL]\nINSTALLFROM=\nINSTALLTO=\n\n[VERSION]\n"
                           "VERSION=-1.000000"))
        << written;
    EXPECT_EQ(std::string::npos, written.find("SEASONDIR=", written.find("SEASONDIR=") + 1))
        << "written twice";
}

TEST_F(ConfigTest, QuotedValuesStayByteForByteOverEverySave)
{
    // Values with stray, doubled or unclosed quotes, and with a backslash before the last quote.
    // Each goes into a folder, a plain text and the launch address, so all three ways of holding a
    // value must return it unchanged.
    for (const char* value : {"\"\"\"x", "\"x", "\"Mixed Case\\\"", "\"\"", "\"a\"b\"", "\"UIData\\\""})
    {
        const std::string text = std::string("[COMPONENTS]\nOPTIONSDIR=") + value + "\nVIDEOGUID=" + value +
                                 "\n\n[AUTOLAUNCH]\nIPADDRESS=" + value + "\n";
        mInstall.Write("Config.ini", text);
        std::string first;
        for (int save = 0; save < 3; ++save)
        {
            // A new Config for each round makes every save start from what the previous one put on
            // disk, so quotes that were lost or added each time would show up.
            Config config;
            ASSERT_TRUE(config.Load(nullptr));
            ASSERT_TRUE(config.Save(nullptr));
            const std::string written = test::TempDir::Read(mInstall / "Config.ini");
            // The part before the first blank line is the [COMPONENTS] text as given; what Save()
            // adds comes after it.
            EXPECT_EQ(0u, written.find(text.substr(0, text.find("\n\n")))) << value << " save " << save;
            // The first save adds the missing keys, so the later ones are compared with its result
            // and not with the original text.
            if (save == 0)
                first = written;
            EXPECT_EQ(first, written) << value << " save " << save;
        }
    }
}

TEST_F(ConfigTest, LaunchTimeIsAWholeNumberWrittenBackAsRead)
{
    struct Case
    {
        const char* text;
        int32_t seconds;
    };
    // Negative times are held as 0 and a text without a number keeps the default of 600.
    for (const Case& c : {Case{"120", 120}, Case{"2147483647", 2147483647}, Case{"0", 0}, Case{"-5", 0},
                          Case{"(45)", 45}, Case{"soon", 600}})
    {
        // Without a fresh control, "soon" would keep the 45 of the case before it instead of the
        // default 600.
        gAutoLaunchControl = qorv::AutoLaunchControl();
        const std::string text = std::string("[AUTOLAUNCH]\nMODE=QuickRace\nLAUNCHTIME=") + c.text + "\n";
        mInstall.Write("Config.ini", text);
        Config config;
        ASSERT_TRUE(config.Load(nullptr));
        EXPECT_EQ(c.seconds, gAutoLaunchControl.GetLaunchTime()) << c.text;
        ASSERT_TRUE(config.Save(nullptr));
        // The setting keeps its own spelling as long as the value was not changed after loading:
        // "-5" is held as 0 and "(45)" as 45, yet the file still says "-5" and "(45)". The missing
        // sections follow, hence the comparison of the start only.
        EXPECT_EQ(0u, test::TempDir::Read(mInstall / "Config.ini").find(text)) << c.text;
    }
}

TEST_F(ConfigTest, AFileThatIsNoConfigurationIsNeverWrittenOver)
{
    // Notes with a line that looks like a setting, a binary file with an unclosed header, a header
    // without brackets, and an empty file: none has a real section. The binary text needs its
    // length of 22, as it would otherwise end at the first zero byte, and its literal is split so
    // that the E of "ELF" is not read as part of the hex escape.
    const std::string cases[] = {
        "Meeting notes\nCPURATING=9\nbuy milk\n",
        std::string("\x7f"
                    "ELF\x02\x01\x01\0\0\0[COMPONENTS\x01",
                    22),
        "COMPONENTS\nSEASONDIR=Elsewhere\\\n",
        "",
    };
    for (const std::string& text : cases)
    {
        const std::string path = mInstall.Write("notes.txt", text);
        Config config;
        config.ParseCommandLine(qorv::CommandLine("config=notes.txt"));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(config.Load(nullptr)); // the program goes on with the defaults
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find("\"notes.txt\" is no configuration file")) << said;
        // This is the answer a caller can ask for before trying; Save() below refuses for the same
        // file and leaves its bytes alone.
        EXPECT_FALSE(config.MayWriteBack());
        // The notes hold "CPURATING=9", but outside a section it is not taken.
        EXPECT_EQ(1, config.mCpuRating);
        EXPECT_STREQ("GameData\\", config.GetFolder(qorv::CONFIG_SEASONDIR));
        EXPECT_FALSE(config.Save(nullptr));
        EXPECT_EQ(text, test::TempDir::Read(path));
    }
}

// A file with sections that also holds lines of another kind (notes that mention a section,
// a line too long to read) is read, but never written over.
TEST_F(ConfigTest, AFileWithALineThatIsNoSettingIsReadButNeverWrittenOver)
{
    struct Case
    {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"Remember to read the [INSTALL] chapter first.\n\n[COMPONENTS]\nCPURATING=3\n", "line 1 "},
        {"[COMPONENTS]\nCPURATING=3\n\nRemember to read the [INSTALL] chapter first.\n", "line 4 "},
        {"[COMPONENTS]\nCPURATING=3\nsee the notes = below\n", "line 3 "},
        {"[COMPONENTS]\nCPURATING=3\n[INSTALL] and more\n", "line 3 "},
        {"[COMPONENTS]\nCPURATING=3\nNOTES " + std::string(600, 'x') + "\n", "line 3 "},
    };
    for (const Case& c : cases)
    {
        const std::string path = mInstall.Write("notes.txt", c.text);
        Config config;
        config.ParseCommandLine(qorv::CommandLine("config=notes.txt"));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(config.Load(nullptr));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find("\"notes.txt\" is no configuration file")) << said;
        EXPECT_NE(std::string::npos, said.find(c.why)) << said;
        // The proper setting in the same file is still used, whether the odd line comes before or
        // after it.
        EXPECT_EQ(3, config.mCpuRating) << c.text;
        EXPECT_FALSE(config.Save(nullptr));
        EXPECT_EQ(c.text, test::TempDir::Read(path));
    }
}

// A large file is read and written back whole; one larger than any configuration file is
// read in part and left as it is.
TEST_F(ConfigTest, ALargeFileIsKeptWhole)
{
    std::string comments;
    // Each comment line is 80 bytes, so the loop stops just past 2 MiB, after 26215 lines.
    while (comments.size() < (2u << 20))
        comments += "// " + std::string(76, 'c') + "\n";
    const std::string text = "[COMPONENTS]\nCPURATING=2\n" + comments + "\n[VERSION]\nVERSION=1.000000";
    mInstall.Write("Config.ini", text);
    Config config;
    ASSERT_TRUE(config.Load(nullptr));
    config.mCpuRating = 4;
    ASSERT_TRUE(config.Save(nullptr));
    // Every line read is written back; the keys the file lacked come after its own.
    const std::string written = test::TempDir::Read(mInstall / "Config.ini");
    EXPECT_EQ(0u, written.find("[COMPONENTS]\nCPURATING=4\n"));
    // Searched for apart from the start of the file, because the keys missing from [COMPONENTS]
    // may be put between its last setting and the comments, which end the section.
    EXPECT_NE(std::string::npos, written.find("\n" + comments + "\n[VERSION]\nVERSION=1.000000"));

    std::string huge = comments;
    // Three doublings of 2097200 bytes give 16777600, only 384 bytes more than 16 MiB, so this
    // also holds the limit to about that size.
    while (huge.size() <= (16u << 20))
        huge += huge;
    const std::string big = "[COMPONENTS]\nCPURATING=2\n" + huge;
    mInstall.Write("Config.ini", big);
    Config tooLarge;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(tooLarge.Load(nullptr));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("larger than"));
    EXPECT_FALSE(tooLarge.Save(nullptr));
    // As only part of the file was read, writing it back would cut off the rest; the size shows
    // that nothing was lost.
    EXPECT_EQ(big.size(), std::filesystem::file_size(mInstall / "Config.ini"));
}

TEST_F(ConfigTest, AFailedSaveLeavesTheOldFile)
{
    Config config;
    // Save() fails when the folder is missing and does not create it.
    EXPECT_FALSE(config.Save((mInstall / "missing/Config.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(mInstall / "missing"));

    // A long comment makes the file larger than one write, and the disk fills up in the middle.
    const std::string text =
        "// " + std::string(3 * AtomicFile::kBufferSize, '-') + "\n\n[COMPONENTS]\nCPURATING=2\n";
    mInstall.Write("Config.ini", text);
    // The comment line is far longer than a setting may be, but as a comment it does not stop the
    // file from being written back, as the last save here shows.
    ASSERT_TRUE(config.Load(nullptr));
    config.mCpuRating = 4;
    {
        // The failure lasts until the end of this block, so the save after it can succeed.
        test::FailingWrite failure(2);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(config.Save(nullptr));
        // One plain line names the file, and no assertion comes before it.
        EXPECT_EQ("Could not save \"Config.ini\"; its old content is kept.\n",
                  testing::internal::GetCapturedStderr());
    }
    EXPECT_EQ(text, test::TempDir::Read(mInstall / "Config.ini"));
    for (const auto& entry : std::filesystem::directory_iterator(mInstall.Path()))
        EXPECT_EQ("Config.ini", entry.path().filename()) << "a work file was left over";
    // A failed save leaves the Config usable: the changed rating is still held and the next
    // attempt writes it.
    ASSERT_TRUE(config.Save(nullptr));
    EXPECT_NE(std::string::npos, test::TempDir::Read(mInstall / "Config.ini").find("\nCPURATING=4\n"));
}

TEST_F(ConfigTest, AMissingFileSaysWhatToDo)
{
    test::BoxProbe probe(platform::BOX_RESULT_OK);
    Config config;
    // Only a missing file makes Load() fail here; a file that is no configuration loads with the
    // defaults and returns true.
    EXPECT_FALSE(config.Load(nullptr));
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ("Error", probe.Boxes()[0].caption);
    EXPECT_NE(std::string::npos, probe.LastText().find("\"Config.ini\""));
    EXPECT_NE(std::string::npos, probe.LastText().find("must hold a Config.ini"));
}

TEST_F(ConfigTest, CommandLineNamesTheFile)
{
    mInstall.Write("Other Config.ini", "[COMPONENTS]\nCPURATING=4\n");
    Config config;
    // The text after "+name" is a player's name, whatever it looks like, so the file name stays at
    // its default.
    config.ParseCommandLine(qorv::CommandLine("+name \"config=evil.ini\" trace=1"));
    EXPECT_EQ("Config.ini", config.GetFileName());
    config.ParseCommandLine(qorv::CommandLine("trace=1 config=\"Other Config.ini\""));
    EXPECT_EQ("Other Config.ini", config.GetFileName());
    ASSERT_TRUE(config.Load(nullptr));
    EXPECT_EQ(4, config.mCpuRating);
}

TEST_F(ConfigTest, NonAdministratorsWorkInTheirDocumentsFolder)
{
    // Replays, logs and saves are folders the user writes to and get moved; TRACKSDIR is the
    // counterexample that has to stay in the installation.
    mInstall.Write("Config.ini", "[COMPONENTS]\nREPLAYDIR=ReplayData\\\nLOGDIR=UserData\\Log\\\n"
                                 "SAVEDIR=UserData\\\nTRACKSDIR=Locations\\\n");
    mInstall.Write("ReplayData/one.Vcr", "replay");
    mInstall.Write("ReplayData/sub/deep.Vcr", "not copied");
    mInstall.Write("UserData/Player/Player.PLR", "not copied");
    mInstall.Write("UserData/loose.txt", "copied");
    test::TempDir documents;

    Config config;
    // Comes before Load(), because it changes the name of the file that Load(nullptr) opens to the
    // copy in the user's folder.
    ASSERT_TRUE(config.MoveToUserFolder(documents.Path()));
    ASSERT_TRUE(config.Load(nullptr));
    const std::string user = documents / "QVF/";
    EXPECT_EQ(user, config.GetUserFolder());
    EXPECT_EQ(user + "Config.ini", config.GetFileName());
    // The folders joined to the user folder take one separator throughout.
    std::string userWritten = user;
    std::replace(userWritten.begin(), userWritten.end(), '/', '\\');
    // On the first start the moved folders keep their mixed case, while TRACKSDIR, read from an
    // unquoted line, comes out in upper case.
    EXPECT_EQ(userWritten + "ReplayData\\", config.GetFolder(qorv::CONFIG_REPLAYDIR));
    EXPECT_EQ(userWritten + "UserData\\Log\\", config.GetFolder(qorv::CONFIG_LOGDIR));
    EXPECT_EQ(userWritten + "UserData\\", config.GetFolder(qorv::CONFIG_SAVEDIR));
    EXPECT_STREQ("LOCATIONS\\", config.GetFolder(qorv::CONFIG_TRACKSDIR));
    // Only the files directly in a moved folder are copied; its subfolders are left out.
    EXPECT_EQ("replay", test::TempDir::Read(documents / "QVF/ReplayData/one.Vcr"));
    EXPECT_EQ("copied", test::TempDir::Read(documents / "QVF/UserData/loose.txt"));
    EXPECT_FALSE(std::filesystem::exists(documents / "QVF/ReplayData/sub"));
    EXPECT_FALSE(std::filesystem::exists(documents / "QVF/UserData/Player"));
    // The installation has no log folder to copy, yet the user's one must exist for the program to
    // write into.
    EXPECT_TRUE(std::filesystem::is_directory(documents / "QVF/UserData/Log"));
    // The installation's file is untouched; the user's copy holds the moved folders.
    EXPECT_EQ(std::string::npos, test::TempDir::Read(mInstall / "Config.ini").find("QVF"));
    const std::string written = test::TempDir::Read(documents / "QVF/Config.ini");
    EXPECT_NE(std::string::npos, written.find("REPLAYDIR=" + userWritten + "ReplayData\\\n"));

    // The second start finds the folders and takes the absolute ones its file holds.
    mInstall.Write("ReplayData/two.Vcr", "later");
    Config second;
    ASSERT_TRUE(second.MoveToUserFolder(documents.Path()));
    ASSERT_TRUE(second.Load(nullptr));
    std::string upper = userWritten + "REPLAYDATA\\";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The absolute path was written without quotes, so reading it back gives it in upper case.
    EXPECT_EQ(upper, second.GetFolder(qorv::CONFIG_REPLAYDIR));
    // Files are copied only when the user's folder is first made, so a replay added to the
    // installation later does not appear there.
    EXPECT_FALSE(std::filesystem::exists(documents / "QVF/ReplayData/two.Vcr"));
}

TEST_F(ConfigTest, NoDocumentsFolderKeepsTheInstallation)
{
    Config config;
    // An empty documents path is refused before anything changes: the file name stays relative to
    // the installation.
    EXPECT_FALSE(config.MoveToUserFolder(""));
    EXPECT_FALSE(config.IsMoved());
    EXPECT_EQ("Config.ini", config.GetFileName());
    // Root and ordinary users alike may write into their own temporary folder.
    EXPECT_TRUE(Config::IsAdministrator());
}

TEST_F(ConfigTest, PrependInstallFolderNeverOverruns)
{
    Config config;
    // Sixteen bytes hold the first result, "/cd" plus a backslash plus "Movie.bik", which is 13
    // characters and the ending zero.
    char buffer[16] = "Movie.bik";
    EXPECT_FALSE(config.PrependInstallFolder(buffer, sizeof(buffer)));
    EXPECT_FALSE(config.PrependInstallFolder(nullptr, 16));
    config.SetFolder(qorv::CONFIG_INSTALLFROM, "/cd");
    EXPECT_TRUE(config.PrependInstallFolder(buffer, sizeof(buffer)));
    EXPECT_STREQ("/cd\\Movie.bik", buffer);

    test::BoxProbe probe;
    // Putting the folder in front a second time would need 17 characters and the zero, 18 bytes in
    // all. The call must refuse before it writes, so the buffer keeps its old text.
    EXPECT_FALSE(config.PrependInstallFolder(buffer, sizeof(buffer)));
    EXPECT_STREQ("/cd\\Movie.bik", buffer);
    // The box quotes the assertion's own expression, so rewording that assertion means changing
    // this text too.
    EXPECT_EQ(
        test::AssertBoxText(
            "(strlen(relativePathBuffer) < bufferSize) && \"Filename too long for path concatenation\""),
        probe.LastText());
}

TEST_F(ConfigTest, TheSampleConfigurationWritesBackUnchanged)
{
    const std::string sample = test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/Config.ini");
    ASSERT_FALSE(sample.empty());
    mInstall.Write("Config.ini", sample);
    Config config;
    ASSERT_TRUE(config.Load(nullptr));
    EXPECT_TRUE(config.mWindowedMode);
    // Save() adds keys that a file lacks and limits the grid size to 16, so the sample stays
    // unchanged only if it lists every key and keeps within that limit. A new key in Config has to
    // be added to the sample too.
    ASSERT_TRUE(config.Save(nullptr));
    EXPECT_EQ(sample, test::TempDir::Read(mInstall / "Config.ini"));
}

// An installation folder whose name ends like a device ("/opt/falcon") is the player's own
// path: the game finds its files there, with or without a separator after the folder.
TEST_F(ConfigTest, TheInstallationFolderKeepsItsName)
{
    struct Case
    {
        const char* folder;
        const char* separator;
    };
    // Two names end in a device name and the third is one entirely. The last has no separator, so
    // one must be put between the folder and the file name.
    const Case cases[] = {{"xcon", "/"}, {"telecom1", "\\"}, {"lpt2", ""}};
    for (const Case& c : cases)
    {
        test::TempDir elsewhere;
        const std::string install = elsewhere / c.folder;
        elsewhere.Write(std::string(c.folder) + "/Intro.txt", "movie");
        // Quoted, because an unquoted path would be upper-cased and not be found where file names
        // are case-sensitive.
        mInstall.Write("Config.ini", "[INSTALL]\nINSTALLFROM=\"" + install + c.separator + "\"\n");
        Config config;
        ASSERT_TRUE(config.Load(nullptr)) << c.folder;
        char name[1024] = "Intro.txt";
        ASSERT_TRUE(config.PrependInstallFolder(name, sizeof(name))) << c.folder;
        SmartFile file;
        // Opening the file proves more than comparing the name: the joined path may mix slashes
        // and backslashes and must still lead to the file written above.
        EXPECT_TRUE(file.ReadOpen(name, SFMODE_BINARY)) << name;
    }
}

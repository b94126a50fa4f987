// The built program on a copy of the sample content, interrupted like Ctrl+C.
#include "app/support/GameProgram.h"
#include "app/support/LifeCycleTrace.h"

#include "app/effects/SpecialFX.h"
#include "app/track/HTree.h"
#include "platform/ChildProcess.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace
{

// Waits until the file holds text; false after the time limit.
bool WaitForText(const std::string& file, const std::string& text)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit)
    {
        if (test::TempDir::Read(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A telemetry block of the run's own: a test that reads the program's whole standard error
// must not meet another run's block "in use" under the default name.
std::string OwnTelemetryWord(const test::TempDir& dir)
{
    return "telemetry=/qvf2-" + std::filesystem::path(dir.Path()).filename().string();
}

// A copy of the sample content in dir, or in its own folder of dir when a name is given,
// without a trace an earlier run of the sample content left (it must not read as this run's).
std::string CopyContent(const test::TempDir& dir, const std::string& name = "")
{
    const std::string folder = name.empty() ? dir.Path() : dir / name;
    std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", folder,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder + "/UserData/Log/trace.txt");
    return folder;
}

TEST(ProgramRun, SkipOptionsRunsOneSessionUntilInterruptedAndLeavesCleanly)
{
    const std::string program = test::GameProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    test::TempDir dir;
    const std::string trace = CopyContent(dir) + "/UserData/Log/trace.txt";

    platform::ChildProcess child;
    // "skipoptions" runs one session without menus; nothing ends it but the interrupt.
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions"}, dir.Path()));
    // The first frame restarts the session: from then on the session loop runs.
    ASSERT_TRUE(WaitForText(trace, "Entered Reflections::Restart()"));
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0);

    const std::vector<std::string> expected =
        test::Joined({test::kEnterSteps, test::kSetupSteps, test::kInitSteps, test::kRestartSteps,
                      test::kPostSteps, test::kQuittingSetupSteps, test::kExitSteps});
    EXPECT_EQ(test::EnteredSteps(test::TempDir::Read(trace)), expected);
}

// The session stands on the sample circuit's track scene, which the engine loads on the null
// device: the height tree of its ground is the shipped cache's, and race control finds its
// trigger polygons and lights in it.
TEST(ProgramRun, TheSessionLoadsTheSampleTrackSceneOnTheNullDevice)
{
    const std::string program = test::GameProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    test::TempDir dir;
    const std::string trace = CopyContent(dir) + "/UserData/Log/trace.txt";
    // SDL's video without a display chooses the null device.
    platform::ChildOptions options;
    options.environment = {"SDL_VIDEODRIVER=dummy"};
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions", OwnTelemetryWord(dir)}, dir.Path(), options));
    ASSERT_TRUE(WaitForText(trace, "Entered Reflections::Restart()"));
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0);

    std::string text = test::TempDir::Read(trace);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* line : {"GRAPHICS ENGINE STARTED ON THE NULL DEVICE", "2006_EASTMOOR.TRK LOADED"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The shipped cache read over the sample terrains: asphalt and kerbs, then grass.
    std::vector<qorv::TerrainMaterial> terrains(2);
    terrains[0].mPatterns = "ASPHALT,KERB";
    terrains[0].mDryGrip = 1.0f;
    terrains[0].mLegal = 1;
    terrains[1].mPatterns = "GRASS";
    terrains[1].mDryGrip = 0.6f;
    qorv::gSpecialFX.SetTerrains(terrains);
    qorv::HTree shipped;
    ASSERT_EQ(shipped.ReadCache(std::string(CHICANE_SOURCE_DIR) + "/content/UserData/Log/HAT/2006_Eastmoor.hat"), 0);
    char checksum[64];
    std::snprintf(checksum, sizeof checksum, "GEOMETRY CHECKSUM 0X%08X", shipped.GetGeometryChecksum());
    EXPECT_NE(text.find(checksum), std::string::npos) << checksum;
    qorv::gSpecialFX.SetTerrains({});
    for (const char* missing : {"NO PIT-IN POLY FOUND", "NO PIT-OUT POLY FOUND", "NO FINISH POLY FOUND",
                                "NO SECTOR 1 POLY FOUND", "NO SECTOR 2 POLY FOUND", "COULD NOT FIND LIGHT",
                                "ZELK ERROR"})
        EXPECT_EQ(text.find(missing), std::string::npos) << missing;
}

// A time limit signals the program and then its group: the second request must not cut the
// close path short, which saves the profile and the configuration.
TEST(ProgramRun, ATerminationSentTwiceStillLeavesThroughTheClosePath)
{
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string trace = CopyContent(dir) + "/UserData/Log/trace.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions"}, dir.Path()));
    ASSERT_TRUE(WaitForText(trace, "Entered Reflections::Restart()"));
    ASSERT_TRUE(child.Terminate());
    ASSERT_TRUE(child.Terminate());
    EXPECT_EQ(child.Wait(), 0);
    const std::vector<std::string> steps = test::EnteredSteps(test::TempDir::Read(trace));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), test::kExitSteps.back());
}

// Frames made slow on purpose: every physics tick takes 100 ms longer, so a frame that catches
// up its 200 ticks takes 20 s. A termination is answered within seconds all the same, through
// the close path, which saves the profile; it waited for the frame's end.
TEST(ProgramRun, ATerminationDuringASlowFrameIsAnsweredWithinSeconds)
{
    namespace fs = std::filesystem;
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string install = CopyContent(dir);
    const std::string trace = install + "/UserData/Log/trace.txt";
    const std::string profile = install + "/UserData/PlayerNameNeverUsed/PlayerNameNeverUsed.PLR";
    platform::ChildOptions options;
    options.environment = {"CHICANE_SLOW_TICK_MS=100"};
    options.errorFile = dir / "stderr.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions", OwnTelemetryWord(dir)}, install, options));
    ASSERT_TRUE(WaitForText(trace, "Entered Reflections::Restart()"));
    // The frames grow to their longest within a few: the second catches up the first's time.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(fs::exists(profile));
    const fs::file_time_type sent = fs::file_time_type::clock::now();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.Terminate());
    const int32_t status = child.Wait();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status, 0) << test::TempDir::Read(options.errorFile);
    EXPECT_LT(took, std::chrono::seconds(8));
    EXPECT_GE(fs::last_write_time(profile), sent);
    const std::vector<std::string> steps = test::EnteredSteps(test::TempDir::Read(trace));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), test::kExitSteps.back());
}

// A time limit that keeps signalling: once the close path has ended, the requests that come
// while the program finishes are ignored, and it ends with its own status rather than 143.
TEST(ProgramRun, TerminationsDuringAndAfterTheClosePathLeaveWithTheProgramsStatus)
{
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string trace = CopyContent(dir) + "/UserData/Log/trace.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions"}, dir.Path()));
    ASSERT_TRUE(WaitForText(trace, "Entered Reflections::Restart()"));
    std::atomic<bool> signalling{true};
    // A child that has ended but is not yet waited for still takes a signal, harmlessly.
    std::thread sender(
        [&]
        {
            while (signalling)
            {
                child.Terminate();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    const bool closed = WaitForText(trace, "Entered " + test::kExitSteps.back());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    signalling = false;
    sender.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(child.Wait(), 0);
}

// A named pipe in place of a content file: every reader opens regular files only, so the
// program never waits on one, names each, and runs on with what it could read.
TEST(ProgramRun, PipesInTheContentAreNamedAndNeverWaitedOn)
{
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string trace = CopyContent(dir) + "/UserData/Log/trace.txt";
    const std::string teams = "GameData/Teams/KVLS_2006/";
    const std::vector<std::string> pipes = {
        "UIData/GAME.DIC",
        "GameData/SIM_OFFICIAL.gdb",
        "GameData/Locations/Eastmoor/2006_Eastmoor.gdb",
        "GameData/Locations/Eastmoor/2006_Eastmoor.AIW",
        "GameData/Talent/Works/Kai_Brandt.rcd",
        "GameData/Pits/Touring.pit",
        "GameData/Settings.DDB",
        teams + "Dunmore/Dunmore_Privateers/DM_99.car",
        teams + "Kestrel.tyr",
        teams + "ST_Touring.ENG",
        teams + "Aurel/Aurel_Works/AW_12.HDC",
    };
    for (const std::string& pipe : pipes)
    {
        std::filesystem::remove(dir / pipe);
        ASSERT_TRUE(test::MakeFifo(dir / pipe)) << pipe;
    }
    platform::ChildOptions options;
    options.errorFile = dir / "stderr.txt";
    // Under a sanitizer build the leak checker's own tracer has failed now and then at this run's
    // interrupted exit on a loaded machine (a fatal error of the checker, not a leak); leaks are
    // checked by the other program runs.
    options.environment = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=0"};
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions"}, dir.Path(), options));
    const bool running = WaitForText(trace, "Entered Reflections::Restart()");
    if (!running)
    {
        // A reader blocked in an open goes on once a writer comes.
        for (const std::string& pipe : pipes)
            test::UnblockFifoReaders(dir / pipe);
    }
    EXPECT_TRUE(running);
    ASSERT_TRUE(child.Interrupt());
    const int32_t status = child.Wait();
    const std::string printed = test::TempDir::Read(options.errorFile);
    EXPECT_EQ(status, 0) << printed;
    for (const std::string& pipe : pipes)
    {
        const std::string name = std::filesystem::path(pipe).filename().string();
        EXPECT_NE(printed.find(name + "\" is not a regular file"), std::string::npos) << pipe;
    }
}

// A pipe for the configuration or the one track: the program says so and ends with a failure.
// A pipe for the track's effects (without which the track has no ground) fails the session's
// load: the program, launched into it, says so and ends with a failure too.
TEST(ProgramRun, APipeForTheConfigurationOrTheTrackEndsTheRunWithAFailure)
{
    const std::string program = test::GameProgramPath();
    struct Case
    {
        const char* pipe;
        bool failure;
    };
    for (const Case& c : {Case{"Config.ini", true}, Case{"GameData/Locations/Eastmoor/2006_Eastmoor.trk", true},
                          Case{"GameData/Locations/specialfx.tec", true}})
    {
        const std::string pipe = c.pipe;
        test::TempDir dir;
        CopyContent(dir);
        std::filesystem::remove(dir / pipe);
        ASSERT_TRUE(test::MakeFifo(dir / pipe));
        platform::ChildOptions options;
        options.errorFile = dir / "stderr.txt";
        platform::ChildProcess child;
        ASSERT_TRUE(child.Start(program, {"skipoptions"}, dir.Path(), options));
        EXPECT_EQ(c.failure, child.Wait() != 0) << pipe;
        const std::string printed = test::TempDir::Read(options.errorFile);
        EXPECT_NE(printed.find("\" is not a regular file"), std::string::npos) << pipe << ": " << printed;
    }
}

// A track scene file that is cut, empty or not a scene at all loads as a scene without
// objects, view or finish line: the session is not started on it, one plain line says which
// file and why, without assertion boxes, and the program launched into it ends with status 1.
TEST(ProgramRun, ATrackSceneThatCannotBeRacedOnFailsTheSessionPlainly)
{
    const std::string program = test::GameProgramPath();
    const std::string scene = "GameData/Locations/Eastmoor/2006_Eastmoor.trk";
    const std::string whole = test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/" + scene);
    ASSERT_FALSE(whole.empty());
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // Cut inside its lights, before its first object.
        {"cut", whole.substr(0, whole.find("LIGHT=NIGHTLIGHT02"))},
        {"empty", ""},
        {"garbage", std::string("\x7f\x01\x00garbage\xff\xfe not a scene\n", 28)},
    };
    for (const Case& c : cases)
    {
        test::TempDir dir;
        CopyContent(dir);
        dir.Write(scene, c.bytes);
        platform::ChildOptions options;
        options.errorFile = dir / "stderr.txt";
        platform::ChildProcess child;
        ASSERT_TRUE(child.Start(program, {"skipoptions", OwnTelemetryWord(dir)}, dir.Path(), options));
        EXPECT_EQ(child.Wait(), 1) << c.name;
        const std::string printed = test::TempDir::Read(options.errorFile);
        std::string upper = printed;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(upper.find("2006_EASTMOOR.TRK\" CANNOT BE RACED ON: "), std::string::npos) << c.name << ": " << printed;
        EXPECT_EQ(printed.find("Assert"), std::string::npos) << c.name << ": " << printed;
    }
}

// A race whose results folder the player cannot write, its last results file writable: the
// new file cannot be put in place, so the race's cars were added to the last race's file under
// the report that nothing is written to it. The last file stays as it was.
TEST(ProgramRun, AResultsFileThatCannotBeReplacedIsNotAddedTo)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    std::string why;
    const std::string program = test::GameProgramForAnyUser(dir, &why);
    ASSERT_FALSE(program.empty()) << why;
    const std::string install = CopyContent(dir, "install");
    dir.Write("install/UserData/Racer/Racer.PLR",
              "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\nSettings Type=\"2\"\n");
    const std::string results = install + "/UserData/Log/Results";
    const std::string last = "[Header]\nGame=Chicane\n\n[Slot000]\nDriver=Last Race\n\n";
    dir.Write("install/UserData/Log/Results/raceresults.txt", last);
    // Run as an unprivileged user by root: everything open to it but the results folder.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(install))
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(install, fs::perms::all, fs::perm_options::add);
    fs::permissions(results, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    platform::ChildOptions options;
    options.withoutPrivileges = true;
    options.errorFile = dir / "stderr.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions", OwnTelemetryWord(dir)}, install, options));
    const std::string trace = install + "/UserData/Log/trace.txt";
    ASSERT_TRUE(WaitForText(trace, "Entered Reflections::Restart()"));
    // The leave writes the session's cars.
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0) << test::TempDir::Read(options.errorFile);
    EXPECT_EQ(test::TempDir::Read(results + "/raceresults.txt"), last);
    EXPECT_NE(test::TempDir::Read(trace).find("raceresults_running.txt\" cannot be opened; nothing is written to it"),
              std::string::npos);
}

// A misspelt switch does nothing, and the player is told which word it was.
TEST(ProgramRun, UnknownWordsOnTheCommandLineAreNamedOnStandardError)
{
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string install = CopyContent(dir, "install");
    platform::ChildOptions options;
    options.errorFile = dir / "stderr.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"skipoption", "trace=2", "+name", "Fast Driver", OwnTelemetryWord(dir)}, install, options));
    ASSERT_TRUE(WaitForText(options.errorFile, "\n"));
    // The interrupt is taken as a request to leave once the program has entered its managers.
    ASSERT_TRUE(WaitForText(install + "/UserData/Log/trace.txt", "Entered VidMan::Enter()"));
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0) << test::TempDir::Read(options.errorFile);
    EXPECT_EQ(test::TempDir::Read(options.errorFile),
              "Unknown word on the command line, ignored: skipoption\n");
}

// A profile that cannot be written at start-up (a plain file stands where the new profile's
// folder goes, as a full disk would refuse it): the program names the file it could not save,
// says that the game stops and why, and ends with a failure.
TEST(ProgramRun, AProfileThatCannotBeSavedAtStartUpEndsTheRunWithAFailure)
{
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string install = CopyContent(dir, "install");
    dir.Write("install/UserData/PlayerNameNeverUsed", "not a folder");
    platform::ChildOptions options;
    options.errorFile = dir / "stderr.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"skipoptions"}, install, options));
    EXPECT_NE(child.Wait(), 0);
    const std::string printed = test::TempDir::Read(options.errorFile);
    EXPECT_NE(printed.find("Could not save \""), std::string::npos) << printed;
    EXPECT_NE(printed.find("PlayerNameNeverUsed.PLR\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("The game stops: its profile \""), std::string::npos) << printed;
    EXPECT_NE(printed.find("cannot be saved (the disk may be full"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Assert"), std::string::npos) << printed;
}

// A profile the player may not read (mode 000, the program run as another user) is said
// plainly and never saved over: the start goes on with a new profile of another name.
TEST(ProgramRun, AProfileThatCannotBeReadIsSaidAndKept)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    std::string why;
    const std::string program = test::GameProgramForAnyUser(dir, &why);
    ASSERT_FALSE(program.empty()) << why;
    const std::string install = CopyContent(dir, "install");
    const std::string profile = dir.Write("install/UserData/Demo/Demo.PLR", "Write Shared Memory=\"1\"\n");
    // The copy is the unprivileged player's to write, all but his profile.
    fs::permissions(install, fs::perms::all, fs::perm_options::add);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(install))
    {
        const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : readWrite, fs::perm_options::add);
    }
    fs::permissions(profile, fs::perms::none, fs::perm_options::replace);
    platform::ChildOptions options;
    options.withoutPrivileges = true;
    options.errorFile = dir / "stderr.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions", OwnTelemetryWord(dir)}, install, options));
    ASSERT_TRUE(WaitForText(install + "/UserData/Log/trace.txt", "Entered Reflections::Restart()"));
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0) << test::TempDir::Read(options.errorFile);
    const std::string printed = test::TempDir::Read(options.errorFile);
    EXPECT_NE(printed.find("The profile \"USERDATA\\Demo\\Demo.PLR\" cannot be read (Permission denied); it is left "
                           "as it is, and nothing is saved over it.\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("The game goes on with a new profile, \"PlayerNameNeverUsed\""), std::string::npos) << printed;
    EXPECT_EQ(fs::status(profile).permissions(), fs::perms::none);
    EXPECT_EQ(test::TempDir::Read(profile), "Write Shared Memory=\"1\"\n");
    EXPECT_TRUE(fs::exists(install + "/UserData/PlayerNameNeverUsed/PlayerNameNeverUsed.PLR"));
}

// The one track's scene file the player may not read: the start says which file could not
// be read, and why, without assertion boxes, and ends with a failure.
TEST(ProgramRun, ATrackSceneThatCannotBeReadIsNamed)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    std::string why;
    const std::string program = test::GameProgramForAnyUser(dir, &why);
    ASSERT_FALSE(program.empty()) << why;
    const std::string install = CopyContent(dir, "install");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(install))
    {
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    }
    fs::permissions(install, fs::perms::all, fs::perm_options::add);
    fs::permissions(install + "/GameData/Locations/Eastmoor/2006_Eastmoor.trk", fs::perms::none,
                    fs::perm_options::replace);
    platform::ChildOptions options;
    options.withoutPrivileges = true;
    options.errorFile = dir / "stderr.txt";
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"skipoptions", OwnTelemetryWord(dir)}, install, options));
    EXPECT_EQ(child.Wait(), 1);
    const std::string printed = test::TempDir::Read(options.errorFile);
    EXPECT_NE(printed.find("2006_Eastmoor.trk\" cannot be read (Permission denied): the track is left out.\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("The game data cannot be read: no track file in the folder \""), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Assert"), std::string::npos) << printed;
}

// An installation the player cannot write keeps his files in his documents folder; when no
// folder can be made there either, the program says where it looked and ends with an error,
// and a folder left empty by such a start does not stand in the way of the next one.
TEST(ProgramRun, AReadOnlyInstallationNeedsAFolderOfThePlayers)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    std::string why;
    const std::string program = test::GameProgramForAnyUser(dir, &why);
    ASSERT_FALSE(program.empty()) << why;
    const std::string install = CopyContent(dir, "install");
    const std::string locked = dir / "locked";
    fs::create_directories(locked);
    // Run as an unprivileged user by root, and read-only for everyone else.
    fs::permissions(install, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    platform::ChildOptions options;
    options.withoutPrivileges = true;
    options.errorFile = dir / "stderr.txt";
    options.environment = {"HOME=" + locked, "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"};
    {
        platform::ChildProcess child;
        ASSERT_TRUE(child.Start(program, {"skipoptions"}, install, options));
        EXPECT_NE(child.Wait(), 0);
        const std::string printed = test::TempDir::Read(options.errorFile);
        EXPECT_NE(printed.find("[Error] "), std::string::npos) << printed;
        EXPECT_NE(printed.find("\"" + locked + "/QVF/\""), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Assert"), std::string::npos) << printed;
        EXPECT_EQ(printed.find('\r'), std::string::npos) << printed;
    }

    // The home folder now exists, with an empty user folder in it that anyone may write.
    const std::string home = dir / "home";
    fs::create_directories(home + "/QVF");
    fs::permissions(home + "/QVF", fs::perms::all);
    options.environment = {"HOME=" + home, "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME"};
    platform::ChildProcess child;
    ASSERT_TRUE(child.Start(program, {"trace=2", "skipoptions", OwnTelemetryWord(dir)}, install, options));
    ASSERT_TRUE(WaitForText(home + "/QVF/UserData/Log/trace.txt", "Entered Reflections::Restart()"));
    ASSERT_TRUE(child.Interrupt());
    EXPECT_EQ(child.Wait(), 0) << test::TempDir::Read(options.errorFile);
    EXPECT_TRUE(fs::exists(home + "/QVF/Config.ini"));
    EXPECT_EQ(test::TempDir::Read(options.errorFile), "");
}

} // namespace

// A main menu file that is empty or missing: the program says so naming the file and ends
// with status 1, where it used to wait on a blank screen.
TEST(ProgramRun, AMainMenuFileThatShowsNoPageEndsTheProgramWithStatusOne)
{
    const std::string program = test::GameProgramPath();
    const struct
    {
        bool missing;
        const char* said;
    } cases[] = {
        {false, "MainMenus.mnu\" shows no page"},
        {true, "MainMenus.mnu\" cannot be opened"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.said);
        test::TempDir dir;
        const std::string install = CopyContent(dir);
        if (c.missing)
            std::filesystem::remove(install + "/UIData/MainMenus.mnu");
        else
            dir.Write("UIData/MainMenus.mnu", "");
        platform::ChildOptions options;
        options.environment = {"SDL_VIDEODRIVER=dummy", "CHICANE_AUTOLAUNCH=0"};
        options.errorFile = dir / "stderr.txt";
        platform::ChildProcess child;
        ASSERT_TRUE(child.Start(program, {OwnTelemetryWord(dir)}, install, options));
        // A program that waits on its blank menus is ended after the time limit.
        const bool said = WaitForText(options.errorFile, "the game cannot show its menus and stops");
        if (!said)
            child.Terminate();
        EXPECT_EQ(child.Wait(), 1);
        const std::string printed = test::TempDir::Read(options.errorFile);
        EXPECT_TRUE(said) << printed;
        EXPECT_NE(printed.find(c.said), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Assert"), std::string::npos) << printed;
    }
}

// A second game on a user folder in use is told so (the two would save over each other's
// files); the first one is not disturbed and both end as usual.
TEST(ProgramRun, ASecondGameOnAUserFolderInUseIsToldSo)
{
    const std::string program = test::GameProgramPath();
    test::TempDir dir;
    const std::string install = CopyContent(dir);
    platform::ChildOptions first;
    first.errorFile = dir / "first.txt";
    platform::ChildProcess running;
    ASSERT_TRUE(running.Start(program, {"trace=2", "skipoptions", OwnTelemetryWord(dir)}, install, first));
    ASSERT_TRUE(WaitForText(install + "/UserData/Log/trace.txt", "Entered Game::Init()"));
    platform::ChildOptions second;
    second.errorFile = dir / "second.txt";
    platform::ChildProcess another;
    ASSERT_TRUE(another.Start(program, {"skipoptions", "telemetry=/qvf2-second-" +
                                                           std::filesystem::path(dir.Path()).filename().string()},
                              install, second));
    EXPECT_TRUE(WaitForText(second.errorFile, "is in use by another running game"))
        << test::TempDir::Read(second.errorFile);
    another.Interrupt();
    another.Wait();
    running.Interrupt();
    EXPECT_EQ(running.Wait(), 0);
    EXPECT_EQ(test::TempDir::Read(first.errorFile).find("in use by another running game"), std::string::npos);
}

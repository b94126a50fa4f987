/*
 * Runs the whole game inside a gtest fixture, against a temporary copy of the content. SetUp makes
 * the copy once, and PrepareRun then points process-wide globals at the fixture's own devices and
 * script. NextRun repeats only that wiring, so files written by one run are there for the next.
 * The global input manager is given the address of a member, so it is detached before that member
 * is replaced or destroyed.
 */
#include "app/support/ScriptedGameRun.h"

#include "app/support/ProgramLifeCycle.h"

#include "app/core/CommandLine.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SimClock.h"
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/shell/SharedMemory.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/BlowFishFile.h"
#include "framework/GameGlobal.h"

#include <ctime>
#include <filesystem>
#include <string>

namespace test
{

void ScriptedGameRun::SetUp()
{
    namespace fs = std::filesystem;
    fs::copy(std::string(CHICANE_SOURCE_DIR) + "/content", mDir.Path(), fs::copy_options::recursive);
    // A log copied along with the content would pass for this run's own; if there is none, remove
    // just returns false.
    fs::remove(mDir / "UserData/Log/trace.txt");
    mCurrent = std::make_unique<CurrentFolder>(mDir.Path());
    PrepareRun();
}

void ScriptedGameRun::PrepareRun()
{
    namespace fs = std::filesystem;
    // A telemetry block of the run's own: other games may run beside the test.
    qorv::gSharedMemory.ParseCommandLine(
        qorv::CommandLine(("telemetry=/qvf2-" + fs::path(mDir.Path()).filename().string()).c_str()));
    zelkFileLocator::Reset();
    qorv::gHWInput.SetDevices(&mDevices);
    mScript.Attach(mDevices);
}

void ScriptedGameRun::NextRun()
{
    // Detached first, because mDevices is overwritten in place below and PrepareRun hands over the
    // same address again.
    qorv::gHWInput.SetDevices(nullptr);
    qorv::RebuildGameGlobals();
    mDevices = qorv::ScriptedInputDevices{};
    mScript = MenuScript{};
    PrepareRun();
}

void ScriptedGameRun::TearDown()
{
    RealTimeAgain();
    qorv::gHWInput.SetDevices(nullptr);
    zelkFileLocator::Reset();
    mCurrent.reset();
}

void ScriptedGameRun::DriveInFixedFrames()
{
    qorv::gVidMan.SetFixedFrameTime(1.0 / 40.0);
}

void ScriptedGameRun::RealTimeAgain()
{
    qorv::gVidMan.SetFixedFrameTime(0.0);
    // DriveInFixedFrames leaves the time scale alone; it is reset here in case a test changed it.
    qorv::gSimClock.mTimeScale = 1.0;
}

MenuScript& ScriptedGameRun::StartTestDay()
{
    // Returns the fixture's own script, so a test can chain further steps after the last wait.
    return mScript.Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("PRACTICE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("EASTMOOR")
        .Click("START")
        .WaitForPage("MONITOR_SINGLE", 3000)
        .WaitFor("the test day", 2, [] { return qorv::gGameState.mSession == qorv::GSESS_TESTDAY; });
}

void ScriptedGameRun::StartAsQuickRacePlayer(const std::string& moreOptions)
{
    mDir.Write("UserData/Evening/Evening.PLR", "Settings Type=\"2\"\n"
                                               "Difficulty=\"0\"\n" +
                                                   moreOptions);
    mScript.SkipIntro();
}

bool ScriptedGameRun::RunGame(const std::function<void()>& afterLifeCycle)
{
    using namespace qorv;
    const std::clock_t start = std::clock();
    // A failed load skips the callback, the cipher's destruction and the recorded property.
    if (!RunProgramLifeCycle(mDir / "Config.ini"))
        return false;
    if (afterLifeCycle)
        afterLifeCycle();
    BlowFishFile::DestroyCipher();
    // Processor time, callback included: 2,500,000 ticks at 1,000,000 a second give 2.5.
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // The program's own reckoning of its cost, for the test list's budget.
    RecordProperty("cpu_seconds", std::to_string(seconds));
    return true;
}

} // namespace test

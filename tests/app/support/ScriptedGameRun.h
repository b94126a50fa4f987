// The whole program's life cycle in the test's process, on the null device and a copy of the
// sample content in a temporary folder made current, played by a menu script through the
// scripted input devices. A test writes its profile below the copy's "UserData", builds its
// script and calls RunGame; NextRun readies the program's next run on the same copy, as a player
// starts it again (what is kept over a restart), with a script of its own.
#pragma once

#include "app/support/MenuScript.h"

#include "platform/ScriptedInputDevices.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace test
{

class ScriptedGameRun : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // What the program's entry does before the life cycle, on the copy's configuration, then
    // the life cycle and what the test reads after it while the game's cipher still exists
    // (the profile the exit saved); false when the configuration does not load. The CPU
    // seconds it took go into the test's "cpu_seconds" property.
    bool RunGame(const std::function<void()>& afterLifeCycle = {});
    // After a run: the game's globals as the program starts them, the copy as the run left it
    // (its profiles, setups, results), and mScript a new script, attached; the last run's script
    // is gone, so a test reads it first.
    void NextRun();
    // While a car is driven (once a frame, or once before): every session frame counts as 1/40 s
    // of the simulation (the step the pilots are made for) whatever its real length, so a drive
    // is the same on a quick machine and a loaded one. RealTimeAgain (and TearDown) go back to
    // the real time.
    static void DriveInFixedFrames();
    static void RealTimeAgain();
    // Adds to the script the main menu's way to a test day on the sample circuit: RACE,
    // PRACTICE, EASTMOOR, START, until the session is loaded and its monitor shows.
    MenuScript& StartTestDay();
    // The profile most journeys start from: "Evening", on the quick race at the easiest level,
    // with moreOptions (profile lines) after those, and the intro skipped.
    void StartAsQuickRacePlayer(const std::string& moreOptions = "");

    TempDir mDir;
    std::unique_ptr<CurrentFolder> mCurrent;
    qorv::ScriptedInputDevices mDevices;
    MenuScript mScript;

private:
    // The devices and the script wired to the game, for a run.
    void PrepareRun();
};

} // namespace test

// A race on a copy of the sample content without graphics, started the way the program
// starts its one session with "skipoptions": the race test and the race benchmark drive it.
// The profile asks for a quick race in the player's car; the field of computer-driven cars
// is put into the slots, the session puts it on the grid, goes green and runs the simulation
// part of each frame on a simulated clock of its own. The player's detailed car is driven by
// its computer driver through the driving controls, as a device would drive it: the driver's
// decisions at the start of each frame, the detailed model's automatic gears.
#pragma once

#include "engine/util/Vector3.h"
#include "support/SteppedCounter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform
{
class GraphicsDriver;
}

namespace qorv
{
struct DrivingControls;
}

namespace test
{

// The player's car is driven by its computer driver through the input layer, as a device
// would drive it: the decisions of a computer driver's tick (traffic, speed plan, line, the
// start, steering and pedals) from the car's place at the end of the last frame, handed to
// the driving controls the detailed model reads. Gears and clutch are the detailed model's
// automatic ones. Once a frame, before the frame's physics.
void PilotPlayerCar();
// The decisions PilotPlayerCar hands the controls, for the player's car as it stands; false
// (and nothing decided) while the car is not the player's.
bool PlayerDriverWish(qorv::DrivingControls& wish);

class SampleRace
{
public:
    // Restores the working folder and leaves the game if Start got that far.
    ~SampleRace();

    // Copies content/ into folder, enters the game there, asks for a quick race of cars
    // (the player's car 34 in slot 0 on the detailed model, the sample's other racing cars
    // in turn in the rest; the grid in slot order) and loads the session. The random tables
    // are filled from the seed in CHICANE_RACE_SEED, or 1, in place of the clock. False with
    // Error() set when a step fails.
    bool Start(const std::string& folder, int32_t cars);
    // The same in another game mode ("Settings Type", a quick race for Start).
    bool Start(const std::string& folder, int32_t cars, int32_t settingsType);
    // Enters the game again in the folder of an earlier Start, reads the state file the
    // game saved there and loads the session it names, as restoring a saved game does; the
    // next frames put the saved session in place (Frame). False with Error() set when a step
    // fails.
    bool Resume(const std::string& folder);
    // One frame of the game's saved-state manager and, unless the game is paused, the
    // simulation, of frameSeconds.
    void Frame(double frameSeconds = 1.0 / 40.0);
    // Starts a race afresh (no car carries the condition the last one left it in) with the
    // game's random generators at seed: the countdown on the grid, then the green flag.
    void RestartAndGoGreen(uint32_t seed);
    // Starts a race afresh with the game's random generators at seed and leaves its start to
    // race control: the start mode the game database names, its formation lap and lights.
    void RestartRace(uint32_t seed);
    // Starts a test day, practice, qualifying or warm-up afresh with the game's random
    // generators at seed, the cars in their garages, and runs it until its green light.
    void RestartTimedSession(uint32_t seed, int32_t session);
    // Runs frames of frameSeconds of simulated time until seconds more have passed; frames
    // of 1/40 s meet the computer drivers' tick once each.
    void Run(double seconds, double frameSeconds = 1.0 / 40.0);
    // Runs frames as Run does until the race is over (RaceOver) or seconds more have passed.
    // True when the race is over.
    bool RunToFinish(double seconds, double frameSeconds = 1.0 / 40.0);
    // Leaves the session and the game.
    void Stop();

    // Simulated seconds since the green flag.
    double Now() const;
    // The chequered flag is out and every car of the race has finished or retired.
    bool RaceOver() const;
    // The cars of the session, in slot order.
    int32_t CarCount() const;
    // The lap length of the track's waypoints, metres.
    float LapLength() const;
    const std::string& Error() const { return mError; }

    // Start's profile changes of a test (options the race needs), made before the profile is
    // saved for the session.
    std::function<void()> mProfileOptions;
    // The content Start copies: the sample's unless a benchmark compares another.
    std::string mContent = std::string(CHICANE_SOURCE_DIR) + "/content";
    // Start's last step before the session loads, after the game's setup and the field: what
    // the menus set as they leave (the replay browser's file and mode).
    std::function<void()> mBeforeLoad;
    // Each frame also runs the replay manager's recording step, where the game's frame runs it
    // (after the cars' location events, before the queue is processed); the replay clock then
    // steps with the simulated frames, so that a recording's sampling repeats from run to run.
    bool mRecordsReplay = false;
    SteppedCounter& ReplayClock() { return mReplayClock; }
    // The thread's CPU time of one frame's two steps around the recording: the cars' location
    // events made (GenerateLocations) and the replay's recording step (UpdateRecording), s.
    struct RecordingFrame
    {
        double locations = 0.0;
        double recording = 0.0;
    };
    // When set, each frame that records appends its RecordingFrame here.
    std::vector<RecordingFrame>* mRecordingFrames = nullptr;
    // The player's car is driven by its computer driver through the driving controls; a test
    // that sets the controls itself turns this off.
    bool mPilotPlayerCar = true;
    // The player's car starts from the back of the grid, not from pole: a race that measures
    // the computer cars' racing is then not led round by the one car they follow.
    bool mPlayerStartsLast = false;
    // Start's changes of a test to the copied content (the folder given), made before the
    // game enters it.
    std::function<void(const std::string&)> mContentEdits;
    // The driver the game's graphics engine draws through (a headless OpenGL one, which
    // outlives the race); null: the null device.
    platform::GraphicsDriver* mGraphicsDriver = nullptr;

private:
    bool Fail(const std::string& what);
    // The session afresh at seed, its clock and ticks from 0, no car carrying its condition.
    void RestartSession(uint32_t seed, int32_t session);
    // The entry routine's steps in folder, and the game's entry.
    bool Enter(const std::string& folder);

    // One simulation frame of frameSeconds.
    void Step(double frameSeconds);
    // Run's frames, ending early once the race is over when asked.
    void RunFrames(double seconds, double frameSeconds, bool untilRaceOver);

    std::string mError;
    std::string mOldWorkingFolder;
    SteppedCounter mReplayClock;
    double mGreenTime = 0.0;
    bool mEntered = false;
    bool mInSession = false;
};

} // namespace test

/*
 * Measures how closely a replay reproduces the race it was recorded from. Record runs one
 * SampleRace and samples its poses, Play starts a second on a copy of the saved file, and
 * PlayForward and JumpBack set the played time to those same moments and keep the largest
 * differences. The order matters: Play needs the file Record saved, and both comparisons need the
 * session Play opened. All stages work through the global replay manager, whose counter, clock and
 * wait the destructor puts back.
 */
#include "app/support/ReplayedRace.h"

#include "app/core/Config.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/PoseError.h"
#include "app/support/ReplayRecording.h"
#include "platform/DataPath.h"

#include <chrono>
#include <filesystem>

namespace test
{

using namespace qorv;

namespace
{

// The run's poses are kept this often, s, and the playback's frames are this long.
constexpr double kPoseInterval = 0.5;
constexpr double kPlaybackFrame = 1.0 / 40.0;
// kPoseInterval over kPlaybackFrame: 0.5 s at 40 frames a second is 20, so the three constants
// must change together.
constexpr int32_t kFramesPerPose = 20;
// The sample circuit's track name, as the replay's name takes it.
constexpr const char* kReplayFile = "Eastmoor Park_061022_1530.Vcr";

// One frame of the playback at time: the played time set and applied, then the cars' frame.
void PlaybackFrame(ReplayFileImpl& impl, float time)
{
    impl.SetET(time);
    impl.ApplyTime();
    gDynMan.Update();
}

} // namespace

FieldPose FieldPoseNow(double time, int32_t cars, bool shown)
{
    FieldPose pose;
    pose.time = time;
    for (int32_t id = 0; id < cars; ++id)
    {
        Vehicle& car = gDynMan.PAbsoluteSlot(id)->mVehicle;
        // A played car is shown where its graphics are put. A computer car's physics step ends
        // a little before the clock: the run's car at the clock's time is its state carried on
        // by its velocities, as the recorder samples it and the game shows it.
        if (!shown)
            car.ExtrapolateGraphicsPose(static_cast<float>(time));
        // Both cases read the graphics pose, in slot order, so CompareWithShown can pair the cars
        // by index.
        pose.positions.push_back(car.mGraphics.mPosition);
        pose.orientations.push_back(car.mGraphics.mOrientation);
    }
    return pose;
}

void CompareWithShown(const FieldPose& pose, PoseErrors& errors)
{
    // The recorded pose sets the number of slots read, whatever field Play was given.
    const FieldPose shown = FieldPoseNow(pose.time, static_cast<int32_t>(pose.positions.size()), true);
    for (size_t id = 0; id < pose.positions.size(); ++id)
    {
        errors.Add(static_cast<int32_t>(id), pose.time, (shown.positions[id] - pose.positions[id]).Length(),
                   AngleBetween(shown.orientations[id], pose.orientations[id]));
    }
}

bool ReplayedRace::Played(const FieldPose& pose) const
{
    const ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    // Narrowed to float as the playback narrows it, so the window is tested against the very time
    // that will be played.
    const auto time = static_cast<float>(pose.time);
    return time >= impl.mETWindowStart && time <= impl.mETWindowEnd;
}

void PoseErrors::Add(int32_t car, double time, float distance, float turned)
{
    ++compared;
    // Strictly greater: the first of equal distances keeps its car and time, and if none exceeds
    // zero the car stays -1.
    if (distance > position)
    {
        position = distance;
        positionCar = car;
        positionTime = time;
    }
    if (turned > angle)
    {
        angle = turned;
        angleCar = car;
        angleTime = time;
    }
}

ReplayedRace::~ReplayedRace()
{
    Stop();
    gReplayMan.mFile.Impl().SetFrameCounter(SystemHiResCounter());
    gReplayMan.SetLocalClock(&platform::LocalNow);
    // The wait Play installs captures this object, so it must not stay behind in the global
    // manager.
    gReplayMan.SetWait(&platform::SleepMs);
}

bool ReplayedRace::Fail(const std::string& what)
{
    mError = what;
    return false;
}

bool ReplayedRace::Record(const std::string& folder, int32_t cars, int32_t fidelity, uint32_t seed, double seconds,
                          const std::function<void()>& beforeEnd)
{
    mFolder = folder;
    mPoses.clear();
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    // Fixes the date in the replay's name, the 061022_1530 that kReplayFile expects.
    gReplayMan.SetLocalClock(ReplayNamingTime);
    SampleRace race;
    // Start runs this just before it saves and reloads the profile, so the session loads with this
    // fidelity.
    race.mProfileOptions = [fidelity] { gPlrFile.GAMEOPT_replay_fidelity.Set(fidelity); };
    if (!race.Start(folder + "/race", cars))
        return Fail(race.Error());
    mReplayName = std::string(gConfig.GetFolder(CONFIG_REPLAYDIR)) + kReplayFile;
    impl.SetFrameCounter(race.ReplayClock());
    // Set before the restart, so the countdown's frames pass through the recorder too.
    race.mRecordsReplay = true;
    race.RestartAndGoGreen(seed);
    if (impl.mRecordingState != RECSTATE_RECORDING || impl.mFidelity != fidelity)
        return Fail("the race is not recorded at fidelity " + std::to_string(fidelity));
    // A part interval is run whole: 1.2 s gives poses 0.5, 1.0 and 1.5 s after green. The margin
    // keeps a rounding error in seconds from adding another.
    for (double t = 0.0; t < seconds - 1e-9; t += kPoseInterval)
    {
        race.Run(kPoseInterval);
        mPoses.push_back(FieldPoseNow(gSimClock.mTime, cars, false));
    }
    if (beforeEnd)
        beforeEnd();
    race.Stop();
    impl.SetFrameCounter(SystemHiResCounter());
    if (impl.HasWriteFailed())
        return Fail("the recording's temporary file was not written whole");
    // Stop has put the working folder back, so the race's folder must precede the name.
    mSaved = platform::ResolveDataPath(folder + "/race/" + mReplayName);
    if (!std::filesystem::exists(mSaved))
        return Fail("no replay saved at the session's end: " + mSaved);
    return true;
}

bool ReplayedRace::Play(int32_t cars)
{
    mWaited = 0;
    // Adds up the milliseconds asked for instead of sleeping.
    gReplayMan.SetWait([this](uint32_t milliseconds) { mWaited += milliseconds; });
    // Start calls this after copying the content and loading the configuration but before loading
    // the session, which therefore finds the file and the playback mode in place.
    mPlayback.mBeforeLoad = [this]
    {
        const std::string copy = platform::ResolveDataPath(mFolder + "/playback/" + mReplayName);
        std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
        std::filesystem::copy_file(mSaved, copy, std::filesystem::copy_options::overwrite_existing);
        gReplayMan.SetPlaybackFile(mReplayName.c_str());
        gReplayMan.SetMode(kReplayPlayback);
    };
    if (!mPlayback.Start(mFolder + "/playback", cars, SETTING_REPLAY_PLAYBACK))
        return Fail(mPlayback.Error());
    if (gReplayMan.GetMode() != kReplayPlayback)
        return Fail("the session does not play the replay back");
    return true;
}

PoseErrors ReplayedRace::PlayForward()
{
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    PoseErrors errors;
    mForwardSeconds = 0.0;
    mForwardFrames = 0;
    for (const FieldPose& pose : mPoses)
    {
        if (!Played(pose))
            continue;
        // Frames up to the next pose; the last pose is the last frame.
        const int32_t frames = &pose == &mPoses.back() ? 1 : kFramesPerPose;
        for (int32_t frame = 0; frame < frames; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            // Counted from the pose's own time, so rounding does not build up; the 20 frames end
            // 0.475 s after it.
            PlaybackFrame(impl, static_cast<float>(pose.time + frame * kPlaybackFrame));
            mForwardSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++mForwardFrames;
            if (frame == 0)
                CompareWithShown(pose, errors);
        }
    }
    return errors;
}

PoseErrors ReplayedRace::JumpBack()
{
    ReplayFileImpl& impl = gReplayMan.mFile.Impl();
    PoseErrors errors;
    for (auto pose = mPoses.rbegin(); pose != mPoses.rend(); ++pose)
    {
        if (!Played(*pose))
            continue;
        // Replaces the SetET of PlaybackFrame; the rest of the frame is the same.
        impl.JumpTo(static_cast<float>(pose->time));
        impl.ApplyTime();
        gDynMan.Update();
        CompareWithShown(*pose, errors);
    }
    return errors;
}

void ReplayedRace::Stop()
{
    // A repeated call does nothing more, since SampleRace::Stop clears its session flags.
    mPlayback.Stop();
}

} // namespace test

// The sample race recorded as the game records it, with every car's pose kept each half second
// of the run, saved at the session's end and opened again in the replay studio's mode: how far
// each car the playback shows stands from where the run had it, played forward at frames of
// 1/40 s and reached by jumps from the end backwards. The replay race test and the replay
// digest benchmark share it.
#pragma once

#include "app/support/SampleRace.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace test
{

// Every car's position and orientation at one time of the run (the simulation clock).
struct FieldPose
{
    double time = 0.0;
    std::vector<Vector3> positions;
    std::vector<Matrix3> orientations;
};

// The largest distance (m) and angle (rad) between a shown car and the run's, each with the
// car and time it was found at, over the poses compared.
struct PoseErrors
{
    float position = 0.0f;
    int32_t positionCar = -1;
    double positionTime = 0.0;
    float angle = 0.0f;
    int32_t angleCar = -1;
    double angleTime = 0.0;
    int32_t compared = 0;

    void Add(int32_t car, double time, float distance, float turned);
};

// Every car's pose now, slots 0 .. cars - 1: a played car where its graphics are put; a car
// the game runs (shown false) carried on by its velocities from its physics step to time, as
// the recorder samples it and the game shows it.
FieldPose FieldPoseNow(double time, int32_t cars, bool shown);
// Adds how far every car the playback shows now stands from the run's pose.
void CompareWithShown(const FieldPose& pose, PoseErrors& errors);

class ReplayedRace
{
public:
    // Puts back the replay manager's clocks and wait and leaves the playback's session.
    ~ReplayedRace();

    // In folder/race: the sample race of cars at fidelity, recorded from its green flag (seed)
    // for seconds, each car's pose kept every half second. beforeEnd runs before the session
    // ends and the replay is saved. False with Error() set when a step fails.
    bool Record(const std::string& folder, int32_t cars, int32_t fidelity, uint32_t seed, double seconds,
                const std::function<void()>& beforeEnd = nullptr);
    // In folder/playback: the saved replay opened as the replay browser opens it, in a session
    // set up with cars of its own (the file's fill the slots). False with Error() set.
    bool Play(int32_t cars);
    // From the first kept pose to the last at frames of 1/40 s, compared at every kept pose.
    PoseErrors PlayForward();
    // A jump to every kept pose from the last to the first, compared after its first frame.
    PoseErrors JumpBack();
    // Leaves the playback's session.
    void Stop();

    const std::string& Error() const { return mError; }
    // The replay's name in the replay folder, and the saved file.
    const std::string& ReplayName() const { return mReplayName; }
    const std::string& SavedFile() const { return mSaved; }
    // The run's poses, in time order.
    const std::vector<FieldPose>& Poses() const { return mPoses; }
    // The replay manager's waits while the playback opened, ms.
    uint32_t Waited() const { return mWaited; }
    // Seconds the playback's frames took in PlayForward, and how many there were.
    double ForwardSeconds() const { return mForwardSeconds; }
    int32_t ForwardFrames() const { return mForwardFrames; }

private:
    bool Fail(const std::string& what);
    // The pose lies in the played file's time window (a replay wraps round its ends).
    bool Played(const FieldPose& pose) const;

    std::string mFolder;
    std::string mError;
    std::string mReplayName;
    std::string mSaved;
    std::vector<FieldPose> mPoses;
    SampleRace mPlayback;
    uint32_t mWaited = 0;
    double mForwardSeconds = 0.0;
    int32_t mForwardFrames = 0;
};

} // namespace test

// The driving school (game mode 9): a lesson is a short piece of track that a recorded
// instructor drives. The pupil watches the instructor (observe), drives with the instructor's
// line painted on the track (training), or drives against the instructor's car and the clock
// (attempt). A lesson's ".ds" file holds its settings and its ghost line, the instructor's
// path with speed, gear and pedals at each point; its ".DSI" replay drives the instructor's
// car. The school paints the line, places a goal post at its end, watches the pupil's car
// (start, progress along the line, collisions, track violations, time against the line) and
// grades an attempt as failed, silver or gold.
#pragma once

#include "app/replay/DrivingSchoolInstructor.h"
#include "engine/util/Vector3.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

class zelkInstance;

namespace qorv
{

class Vehicle;
struct MarkPoint;

// One point of the ghost line.
struct GhostNode
{
    Vector3 mPosition;
    // Across the track; the painted line reaches twice this to each side.
    Vector3 mPerpendicular;
    Vector3 mOrientation;
    // Each 0..1 as read.
    float mPedals[2] = {};
    int32_t mGear = 0;
    float mSpeed = 0.0f;
    // Seconds from the start of the recording.
    float mTime = 0.0f;
};

// The lesson's settings, each at its default before a lesson file is read.
struct LessonParameters
{
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kTrackNameSize = 256;

    float mLineTimeTolerance = 0.0f;
    char mVehicleName[kNameSize] = {};
    char mTeamName[kNameSize] = {};
    char mTrackName[kTrackNameSize] = {};
    float mGhostRelativeTime = 0.0f;
    // Kelvin.
    double mTyreSurfaceTemp = 0.0;
    // Below 1 the lesson starts standing.
    float mStartSpeed = 0.0f;
    float mGoalXOffset = 0.0f;
    float mGoalYOffset = 0.0f;
    // 0: not watched.
    float mMaxGhostImpulse = 0.0f;
    float mMaxTrackImpulse = 0.0f;
    // 0 none, 1 coloured, 2 green.
    int32_t mGhostLineStyle = 1;
    int32_t mSuggestedStats = 1;
    bool mObserveDisabled = false;
};

// What the driving school's update answers; the frame step ignores it.
enum DrivingSchoolUpdate : int32_t
{
    DSU_IDLE = 0,
    DSU_RUNNING = 1,
    DSU_FAILED = 2,
    DSU_SILVER = 3,
    DSU_GOLD = 4,
    DSU_VIOLATION = 5,
    DSU_FALSE_START = 6,
    DSU_OBSERVED = 7,
    DSU_COLLISION = 8,
};

class DrivingSchool
{
public:
    // Modes of a lesson.
    static constexpr uint8_t kObserve = 0;
    static constexpr uint8_t kTraining = 1;
    static constexpr uint8_t kAttempt = 2;
    // Last results.
    static constexpr uint8_t kResultFailed = 2;
    static constexpr uint8_t kResultSilver = 3;
    static constexpr uint8_t kResultGold = 4;
    static constexpr uint8_t kResultObserved = 7;
    // Nodes farther than this from the car are never current, m.
    static constexpr float kNearestRange = 100.0f;
    // The nodes searched from the current one.
    static constexpr int32_t kNearestSearch = 15;
    // A standing start's clock starts this long after the lesson's first frame, s.
    static constexpr float kCountdown = 4.0f;
    // A rolling start's clock starts at the first node this far into the recording, s.
    static constexpr float kRollingStartTime = 6.0f;
    // A move this far from the first node before a standing start is a false start, m.
    static constexpr float kFalseStartDistance = 0.2f;
    // A result shows this long before the driving view is left, s.
    static constexpr float kResultSeconds = 10.0f;
    // A ribbon edge this far off the line through the centre and the other edge is mirrored, m.
    static constexpr float kRibbonTolerance = 0.35f;

    DrivingSchool() = default;
    DrivingSchool(const DrivingSchool&) = delete;
    DrivingSchool& operator=(const DrivingSchool&) = delete;

    // Session load, frame and end; nothing outside the driving school.
    void Init();
    int32_t Update();
    void Post();

    // The menus' mode buttons: the mode, told in the message centre.
    void SetObserveMode();
    void SetTrainingMode();
    void SetAttemptMode();
    // The start of the profile's lesson (name with its extension, as the player sees it):
    // the lesson file of that name in the track's lesson folder, as StartLessonFile.
    bool StartChosenLesson(const char* fileName);
    // The lesson page's start of a lesson: file, the lesson file as it lies in the track's
    // lesson folder (a sub-folder in front where it lies below it), extension included; key,
    // the name its results are kept under ("DrivingSchool Lesson"). Settings, the race
    // entered, the lesson started. False, starting nothing, when the file does not open.
    bool StartLessonFile(const std::string& file, const char* key);
    // The lesson's "DisableObserve"; true (and told) when its file does not open.
    bool IsObserveDisabled(const char* lesson);
    // The escape menu's restart of a loaded lesson.
    bool RequestRestart();
    // Driving from the menus and back: the best result of the entry starts afresh.
    void BeginAttempt();
    void EndAttempt();
    // The scoring's driving-standard violation while an attempt runs.
    void ReportTrackViolation();
    // The pupil's car's collisions with the instructor's car and with anything else.
    void NoteGhostImpulse(float impulse);
    void NoteTrackImpulse(float impulse);
    float GetLargestGhostImpulse() const { return mLargestGhostImpulse; }
    float GetLargestTrackImpulse() const { return mLargestTrackImpulse; }
    void RememberCamera();
    void RestoreCamera(bool force);
    // The current node's gear and speed, 0 without one; the time margin and the seconds the
    // standing start's countdown still runs.
    int32_t GetSuggestedGear() const;
    float GetSuggestedSpeed() const;
    float GetTimeMargin() const { return mTimeMargin; }
    float GetCountdown() const { return mTimer; }

    // The lessons' files in the current track's folder: DRIVINGSCHOOLDIR, then the scene
    // file's folder name between backslashes.
    static std::string GetTrackFolder();
    // Reads the lesson's settings (weather, setup, time of day); false, told, when its file
    // does not open.
    bool LoadLessonSettings(const char* lesson, bool restart);
    // Reads the lesson file at path: every parameter from its default, then the file's
    // values and its nodes. False, told, when it does not open; else whether a node exists.
    bool LoadGhostLine(const char* path);
    void ClearGhostLine();
    // Starts the named lesson (no extension) in the current mode.
    void StartLesson(const char* lesson);
    // Paints the ghost line as marks of the race-line reaction; the goal post to its end.
    void DrawGhostLine(bool standingStart);
    // The ribbon's centre and half-width at a node, laid on the track surface.
    void PlaceRibbonPoint(const GhostNode& node, MarkPoint& point) const;
    // The node nearest to the car among the next ones, within 100 m; the current node.
    const GhostNode* FindNearestNode(const Vehicle* vehicle);
    // Whether the lesson is over: a violation, or the last node reached.
    bool UpdateProgress(const Vehicle* vehicle);

    // The lesson.
    LessonParameters mLesson;
    std::vector<GhostNode> mNodes;
    int32_t mCurrentNode = -1;
    float mDistanceFromLine = 0.0f;
    std::string mPendingLesson;
    std::string mCurrentLesson;
    DrivingSchoolInstructor mInstructor;
    // The pupil's car follows the instructor's recording this much later, s (the lesson's
    // start offset).
    float mInstructorOffset = 0.0f;
    // Seconds of the day the lesson is driven in.
    float mTimeOfDay = 43200.0f;
    int32_t mWeatherMode = 1;
    std::string mSetupFile;

    // The attempt.
    bool mViolation = false;
    float mStartTime = 0.0f;
    float mEndTime = 0.0f;
    bool mRunning = false;
    bool mFinished = false;
    float mGhostOffset = 0.0f;
    float mTimeMargin = 0.0f;
    bool mStandingStart = false;
    float mCountdownStart = 0.0f;
    // Elapsed session seconds at the lesson's first frame.
    float mLessonStart = 0.0f;
    bool mRestartRequested = false;
    // The profile's lesson of a session launched without menus has been started.
    bool mSkipLessonStarted = false;
    bool mJustStarted = false;
    float mAttemptTime = 0.0f;
    uint8_t mBestGrade = 0;
    float mBestTime = FLT_MAX;
    bool mIdle = true;
    int32_t mOnboardMode = 0;
    // Set while a rolling start drives the pupil's car onto the line; the HUD clears it when it
    // hands the pupil's camera back.
    bool mRollingHandOver = false;
    float mResultTime = 0.0f;
    zelkInstance* mGoalPost = nullptr;
    float mLargestGhostImpulse = 0.0f;
    float mLargestTrackImpulse = 0.0f;

    // What the other subsystems read. The lesson's mode (0 observe, 1 training, 2 attempt) and
    // last result (0 none, 2 failed, 3 silver, 4 gold, 7 observe run finished).
    uint8_t mLessonKind = kAttempt;
    uint8_t mLessonResult = 0;
    // A lesson over with its result keeps the escape menu open: only its retry and quit
    // lead on.
    bool HoldsEscapeMenu() const { return mLessonResult != 0; }
    // 1 when the cameras may take the pupil's car back (training and attempt), 0 while the
    // instructor is watched.
    uint8_t mViewFlag = 0;
    // 1 while the rolling start hands the car over on the tracking camera: the player's
    // camera controls do nothing.
    uint8_t mCameraFlag = 0;
    // 2 while the pupil drives a lesson, and the seconds its countdown still runs; the ghost
    // fades by distance only once it is over.
    uint8_t mState = 0;
    float mTimer = 0.0f;

private:
    // The lesson is over: the result shown, the instructor's car handed to its driver.
    int32_t EndLesson(int32_t code, uint8_t result, float now);
    void ShowResultPage(float now);
    void StopInstructor();
    void LoadGoalPost();
    void RemoveGoalPost();
    void PlaceGoalPost();
    void SetMode(uint8_t mode, const char* message);
};

extern DrivingSchool gDrivingSchool;

} // namespace qorv

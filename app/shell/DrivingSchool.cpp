/*
 * Takes a driving-school lesson from the choice of its file to its grade. StartLessonFile checks
 * the file, loads the settings and calls StartLesson, which reads the ghost line, loads the
 * instructor's recording and puts the pupil's car at the first node. From then on Update carries
 * the lesson frame by frame: it starts the clock, measures the time margin, looks for collisions,
 * false starts and the finish, and closes through EndLesson. The flags mIdle, mRunning and
 * mFinished say which of these steps apply, and a restart is merely noted by the menu and carried
 * out inside Update.
 */
#include "app/shell/DrivingSchool.h"

#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/SmartFile.h"
#include "framework/GameGlobal.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace qorv
{

DrivingSchool gDrivingSchool;
GAME_GLOBAL(gDrivingSchool);

namespace
{

constexpr int32_t kSchoolMessagePriority = 3;
constexpr float kSchoolMessageSeconds = 5.0f;
constexpr int32_t kNoLimit = 99999;
// The escape menu's pages of the modes' results.
constexpr int32_t kObservePage = 100;
constexpr int32_t kObserveEndPage = 101;
constexpr int32_t kTrainingPage = 200;
constexpr int32_t kAttemptPage = 300;
// The interface sounds of the three grades.
constexpr int32_t kFailedSound = 0;
constexpr int32_t kSilverSound = 1;
constexpr int32_t kGoldSound = 2;
constexpr uint32_t kGoalPostFlags = 16;
constexpr int32_t kArchiveList = 1;
constexpr uint8_t kLessonDriven = 2;

bool InSchool()
{
    return gPlrFile.GAMEOPT_settings_type.Get() == SETTING_DRIVINGSCHOOL;
}

float Elapsed()
{
    return static_cast<float>(gSimClock.mTime);
}

// Null while no player car exists, so callers test it before use.
Slot* Pupil()
{
    return gDynMan.PPlayerOrNull();
}

// A lesson's files and its instructor's car load in the running frame, whose state word allows
// no trace: while one of these lives, the game stands in the restart state a session's reload
// traces in.
class LoadingInFrame
{
public:
    // The state is changed only when it was GSTATE_DYN. A nested guard, as when Update calls
    // StartChosenLesson under its own, finds GSTATE_RESTART, does nothing at either end and leaves
    // the restoring to the outer one.
    LoadingInFrame() : mRunning(gGameState.GetState() == GSTATE_DYN)
    {
        if (mRunning)
            gGameState.SetState(GSTATE_RESTART);
    }
    ~LoadingInFrame()
    {
        if (mRunning)
            gGameState.SetState(GSTATE_DYN);
    }
    // A copy would put the running state back a second time, possibly while files are still
    // loading.
    LoadingInFrame(const LoadingInFrame&) = delete;
    LoadingInFrame& operator=(const LoadingInFrame&) = delete;

private:
    const bool mRunning;
};

// The pupil's car is handed to its driver, the steering where the computer left it.
void GivePupilControl(Slot& pupil)
{
    if (pupil.mVehicle.GetControl() == CONTROL_PLAYER)
        return;
    pupil.mVehicle.SetControl(CONTROL_PLAYER, true);
    // The input takes over the car's present steering, so the wheels do not jump to an old input
    // value at the hand-over.
    gHWInput.mDriving.mSteering = pupil.mVehicle.mSteering;
}

} // namespace

void DrivingSchool::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DrivingSchool::Init()");
    if (!InSchool())
        return;
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(1);
    mInstructor.mFile.SetInstructorKind();
}

void DrivingSchool::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered DrivingSchool::Post()");
    if (!InSchool())
        return;
    mInstructor.Unload();
}

void DrivingSchool::SetMode(uint8_t mode, const char* message)
{
    mLessonKind = mode;
    gMessageCenter.PostMessage(gDictionary.Translate(message), kSchoolMessagePriority, MSG_DEFAULT_COLOUR,
                               kSchoolMessageSeconds);
}

void DrivingSchool::SetObserveMode()
{
    SetMode(kObserve, "driving school: Observe mode");
}

void DrivingSchool::SetTrainingMode()
{
    SetMode(kTraining, "driving school: Training mode");
}

void DrivingSchool::SetAttemptMode()
{
    SetMode(kAttempt, "driving school: Attempt mode");
}

bool DrivingSchool::StartChosenLesson(const char* fileName)
{
    char encoded[SmartFile::kEncodedNameSize];
    // The encoded name finds the file on disk, while the plain name stays the key stored in the
    // profile.
    if (fileName == nullptr || !SmartFile::EncodeFileSafeName(fileName, encoded, sizeof encoded))
        return false;
    return StartLessonFile(encoded, fileName);
}

bool DrivingSchool::StartLessonFile(const std::string& file, const char* key)
{
    if (file.empty() || key == nullptr)
        return false;
    // Opened just to prove that the file is there, before the profile, the race or the running
    // lesson is touched.
    SmartFile probe;
    if (!probe.ReadOpen((GetTrackFolder() + file).c_str(), SFMODE_ASCII))
        return false;
    probe.Close();
    gPlrFile.GAMEOPT_drivingschool_lesson.Set(key);
    // The lesson's files are named by the file's name without its extension.
    std::string lesson = file;
    // A dot counts as the extension's only when no folder separator follows it: "sub\lap.1.ds"
    // becomes "sub\lap.1", but "a.b\lap" stays whole.
    const size_t dot = lesson.rfind('.');
    if (dot != std::string::npos && lesson.find_first_of("\\/", dot) == std::string::npos)
        lesson.resize(dot);
    // Lives to the end of the function, so it covers the settings as well as the files StartLesson
    // loads.
    const LoadingInFrame loading;
    LoadLessonSettings(lesson.c_str(), false);
    gOptions.EnterRace();
    // Has to come before StartLesson, which may switch to the tracking camera.
    RememberCamera();
    StartLesson(lesson.c_str());
    return true;
}

bool DrivingSchool::RequestRestart()
{
    if (mCurrentLesson.empty())
        return false;
    // Nothing is reloaded here; the next Update in the school does the work at a fixed place in
    // its frame.
    mRestartRequested = true;
    return true;
}

void DrivingSchool::BeginAttempt()
{
    // Update leaves early while this is set; StartLesson clears it once a ghost line has loaded.
    mIdle = true;
    mBestGrade = 0;
    // The largest float lets the first graded time win the std::min in Update.
    mBestTime = FLT_MAX;
    gReplayMan.RestartRecording();
}

void DrivingSchool::EndAttempt()
{
    gReplayMan.RestartRecording();
}

void DrivingSchool::ReportTrackViolation()
{
    // Violations before the clock starts or after the lesson has ended do not count.
    if (mRunning)
        mViolation = true;
}

void DrivingSchool::NoteGhostImpulse(float impulse)
{
    // The peak is kept, not the latest value, so a hard hit followed by a light one is still seen
    // by the next Update. A limit of 0 leaves the peak at 0.
    if (mLesson.mMaxGhostImpulse != 0.0f && impulse > mLargestGhostImpulse)
        mLargestGhostImpulse = impulse;
}

void DrivingSchool::NoteTrackImpulse(float impulse)
{
    if (mLesson.mMaxTrackImpulse != 0.0f && impulse > mLargestTrackImpulse)
        mLargestTrackImpulse = impulse;
}

void DrivingSchool::RememberCamera()
{
    // The tracking camera is the one the school selects itself, so it must not replace the pupil's
    // own choice.
    if (gCamMan.GetActiveType() == VCAM_TRACKING)
        return;
    const int32_t mode = gCamMan.GetOnboardMode();
    if (mode >= 0 && mode <= 3)
        mOnboardMode = mode;
}

void DrivingSchool::RestoreCamera(bool force)
{
    // The onboard modes are the onboard camera types.
    if (force || mStandingStart || gCamMan.GetActiveType() == VCAM_TRACKING)
        gCamMan.SelectCamera(mOnboardMode, 0);
    mCameraFlag = 0;
}

int32_t DrivingSchool::GetSuggestedGear() const
{
    // -1 stands for no current node and must be caught before the cast, which would turn it into a
    // huge index.
    return mCurrentNode < 0 ? 0 : mNodes[static_cast<size_t>(mCurrentNode)].mGear;
}

float DrivingSchool::GetSuggestedSpeed() const
{
    return mCurrentNode < 0 ? 0.0f : mNodes[static_cast<size_t>(mCurrentNode)].mSpeed;
}

void DrivingSchool::LoadGoalPost()
{
    zelkScene* scene = gVidMan.GetTrackScene();
    // The post is kept from one lesson to the next, so a second call does nothing until
    // RemoveGoalPost has cleared the pointer.
    if (mGoalPost != nullptr || scene == nullptr)
        return;
    const std::string folder = gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR);
    const std::string archiveName = folder + "DrivingSchool.qvf";
    zelkMASFile* archive = nullptr;
    if (ZelkOpenMASFile(this, &archive, archiveName.c_str(), kArchiveList) != 0)
        archive = nullptr;
    zelkInstance* post = nullptr;
    // A goal post that does not load leaves the lesson without one.
    if (scene->CreateInstanceFromMesh(&post, "DSGOAL", (folder + "GOALPOST.hvx").c_str(), kGoalPostFlags) ==
        0)
        mGoalPost = post;
    // Closed only after the mesh has been created, with the same list number as it was opened
    // with.
    if (archive != nullptr)
        ZelkCloseMASFile(this, archive, kArchiveList);
}

void DrivingSchool::RemoveGoalPost()
{
    if (mGoalPost != nullptr)
        ZelkDestroyInstance(mGoalPost);
    mGoalPost = nullptr;
}

void DrivingSchool::StopInstructor()
{
    mInstructor.Unload();
    Slot& car = *gDynMan.PAbsoluteSlot(DrivingSchoolInstructor::kSlot);
    // With the recording unloaded the computer drives the car on; a slot without control is left
    // alone.
    if (car.mVehicle.GetControl() != CONTROL_NONE)
        car.mVehicle.SetControl(CONTROL_AI, true);
}

void DrivingSchool::StartLesson(const char* lesson)
{
    mLessonResult = 0;
    LoadGoalPost();
    // Peaks left from the last attempt could otherwise end this one as a collision in its first
    // frames.
    mLargestGhostImpulse = 0.0f;
    mLargestTrackImpulse = 0.0f;
    mCurrentLesson = lesson;
    gSound.StopCommentary();
    gDynMan.PAbsoluteSlot(DrivingSchoolInstructor::kSlot)->mInstructor = 1;
    Slot* pupil = Pupil();
    const int32_t page = mLessonKind == kObserve    ? kObservePage
                         : mLessonKind == kTraining ? kTrainingPage
                                                    : kAttemptPage;
    // False also covers a file without nodes, which is why mNodes.front() below needs no test of
    // its own. The menu opens on the page of the current mode and mIdle stays as it was.
    if (!LoadGhostLine((GetTrackFolder() + lesson + ".ds").c_str()))
    {
        gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
        gOnScreen.mEscapeMenuItem = page;
        return;
    }
    mIdle = false;
    mResultTime = 0.0f;
    mStandingStart = mLesson.mStartSpeed < 1.0f;
    DrawGhostLine(mStandingStart);
    mInstructor.mFile.Save(false, nullptr);
    mInstructorOffset = mLesson.mGhostRelativeTime;
    // The playback is shifted by the 4 s countdown: a relative time of 1.5 gives an offset of
    // -2.5. Observing has no countdown, so the offset stays as read.
    if (mStandingStart && mLessonKind != kObserve)
        mInstructorOffset -= kCountdown;
    mInstructor.LoadFile((GetTrackFolder() + lesson + ".DSI").c_str(), mInstructorOffset, 0);
    gCamMan.ViewVehicle(mLessonKind == kObserve ? DrivingSchoolInstructor::kSlot : 0);
    mViewFlag = mLessonKind == kObserve ? 0 : 1;
    mFinished = false;
    mViolation = false;
    // Training shows the painted line without the instructor's car.
    gDynMan.PAbsoluteSlot(DrivingSchoolInstructor::kSlot)->SetActive(mLessonKind != kTraining);
    if (pupil == nullptr)
        return;
    // The pupil's car just waits at its start position. The lesson counts as running at once, so
    // Update neither counts down nor hands over control.
    if (mLessonKind == kObserve)
    {
        pupil->ResetToStartPosition(true, false);
        pupil->mVehicle.SetControl(CONTROL_PLAYER, false);
        mRunning = true;
        mState = 0;
        return;
    }
    // Tread and gas are set to the lesson's temperature, so each try begins on equally warm tyres
    // whatever was driven before.
    for (HDWheel& wheel : gHDVehicle.mWheel)
    {
        for (double& tread : wheel.mTireSurfaceTemp)
            tread = mLesson.mTyreSurfaceTemp;
        wheel.mTireGasTemp = mLesson.mTyreSurfaceTemp;
    }
    const GhostNode& first = mNodes.front();
    pupil->mVehicle.SetPosition(first.mPosition, first.mOrientation);
    // The car left its garage for the line: on the track, where the pit aid does not take it
    // down the pit lane.
    pupil->mVehicle.mPitModel.StartOnTrack();
    // Left false so that Update starts the clock, after the countdown or at the rolling start's
    // node.
    mRunning = false;
    mRollingHandOver = false;
    gHDVehicle.SetPitLimiter(false, true);
    pupil->mDriver.SetSpeedLimit(kNoLimit);
    if (mStandingStart)
    {
        // The limit of 0 stands until Update lifts it together with the start of the clock.
        pupil->mDriver.SetSpeedLimit(0);
        GivePupilControl(*pupil);
        RestoreCamera(true);
    }
    else
    {
        // The car sets off at the recorded speed under computer control, and Update gives it to
        // the pupil when the clock starts. The cast drops the fraction: 27.8 becomes a limit of
        // 27.
        pupil->mVehicle.PushAlongHeading(first.mSpeed);
        pupil->mDriver.SetSpeedLimit(static_cast<int32_t>(first.mSpeed));
        pupil->mVehicle.SetControl(CONTROL_TIMETRIAL, false);
        mRollingHandOver = true;
        mCameraFlag = 1;
        gCamMan.SelectCamera(VCAM_TRACKING, 0);
    }
    gHDVehicle.SetPitLimiter(false, true);
    // Makes the next Update take the start times from the session clock and leave the playback
    // alone for that one frame.
    mJustStarted = true;
    mState = kLessonDriven;
}

void DrivingSchool::ShowResultPage(float now)
{
    gCamMan.SelectCamera(VCAM_TRACKING, 0);
    gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
    gOnScreen.mEscapeMenuItem = mLessonKind == kTraining ? kTrainingPage : kAttemptPage;
    // Starts the wait of kResultSeconds after which Update leaves the driving view; 0 means no
    // result is showing.
    mResultTime = now;
}

// Hands the code straight back so that Update can return it. Clearing mRunning also stops
// ReportTrackViolation from counting.
int32_t DrivingSchool::EndLesson(int32_t code, uint8_t result, float now)
{
    mRunning = false;
    ShowResultPage(now);
    mLessonResult = result;
    mState = 0;
    return code;
}

int32_t DrivingSchool::Update()
{
    if (!InSchool())
        return DSU_IDLE;
    const float now = Elapsed();
    if (mJustStarted)
    {
        if (mStandingStart)
            mCountdownStart = now;
        mLessonStart = now;
        mJustStarted = false;
    }
    else
    {
        mInstructor.UpdatePlayback();
    }
    // Launched without menus, the session starts the profile's lesson as the lesson page does.
    if (gOptions.SkipsMenus() && !mSkipLessonStarted)
    {
        // Set before the try, so a lesson that does not start is not tried again every frame.
        mSkipLessonStarted = true;
        const LoadingInFrame loading;
        StartChosenLesson(gPlrFile.GAMEOPT_drivingschool_lesson.Get().c_str());
    }
    if (mRestartRequested)
    {
        if (Slot* pupil = Pupil())
            pupil->mVehicle.SetControl(CONTROL_PLAYER, false);
        // The name is kept aside across the restart, and the block below starts the lesson in this
        // same frame.
        mPendingLesson = mCurrentLesson;
        gGame.Restart(1, true);
        // Must come before the guard, which switches to the restart state only when it finds
        // GSTATE_DYN.
        gGameState.SetState(GSTATE_DYN);
        mRestartRequested = false;
        const LoadingInFrame loading;
        if (!LoadLessonSettings(mPendingLesson.c_str(), true))
            mPendingLesson.clear();
    }
    if (!mPendingLesson.empty())
    {
        // Copied and cleared first, so the request is used up whatever StartLesson does.
        const std::string lesson = mPendingLesson;
        mPendingLesson.clear();
        const LoadingInFrame loading;
        StartLesson(lesson.c_str());
    }
    // Stands after the start blocks because StartLesson is what clears mIdle.
    if (mIdle)
        return DSU_IDLE;
    Slot* pupil = Pupil();
    // With the countdown begun at 100 s, a frame at 101.5 s shows 2.5 s left; rolling starts and
    // running lessons show 0.
    mTimer =
        mStandingStart && !mRunning && !mFinished ? std::max(0.0f, mCountdownStart + kCountdown - now) : 0.0f;

    // The clock starts at the first node 6 s into the recording, or 4 s after a standing start.
    if (mCurrentNode >= 0 && !mRunning && !mFinished &&
        ((!mStandingStart && mNodes[static_cast<size_t>(mCurrentNode)].mTime >= kRollingStartTime) ||
         (mStandingStart && now >= mCountdownStart + kCountdown)))
    {
        mStartTime = now;
        // The part of the recording that was driven before the clock started, which the margin
        // below must leave out.
        mGhostOffset = mStandingStart ? 0.0f : mNodes[static_cast<size_t>(mCurrentNode)].mTime;
        mRunning = true;
        if (!mStandingStart && pupil != nullptr)
        {
            GivePupilControl(*pupil);
            gHDVehicle.SetPitLimiter(false, true);
        }
        if (mLessonKind == kAttempt)
            gDynMan.PAbsoluteSlot(DrivingSchoolInstructor::kSlot)
                ->RefreshNetFlag(mLesson.mMaxGhostImpulse > 0.0f);
        if (pupil != nullptr)
            pupil->mDriver.SetSpeedLimit(kNoLimit);
    }
    if (mRunning && !mNodes.empty())
    {
        // Time left against the line. A last node at 66 s with an offset of 6 s gives 60 s; after
        // 58 s of driving 2 s remain, and a tolerance of 3 s raises the margin to 5.
        float margin = (mNodes.back().mTime - mGhostOffset) - (now - mStartTime);
        // A relative time other than 0 replaces the tolerance and is taken off, so 1.5 would turn
        // those 2 s into 0.5.
        margin +=
            mLesson.mGhostRelativeTime == 0.0f ? mLesson.mLineTimeTolerance : -mLesson.mGhostRelativeTime;
        mTimeMargin = std::max(0.0f, margin);
    }
    // At the recording's end an attempt merely gives the instructor's car to the computer and goes
    // on, while an observed lesson is finished.
    if (mLessonKind != kTraining && mRunning && !mFinished && mInstructor.mMode == 2 &&
        mInstructor.mFile.GetWindowEnd() <= mInstructor.mFile.GetET())
    {
        StopInstructor();
        if (mLessonKind == kObserve)
        {
            mFinished = true;
            gCamMan.SelectCamera(VCAM_TRACKING, 0);
            gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
            gOnScreen.mEscapeMenuItem = kObserveEndPage;
            mResultTime = now;
            mLessonResult = kResultObserved;
            return DSU_OBSERVED;
        }
    }
    RememberCamera();
    if (mResultTime > 0.0f && now - mResultTime > kResultSeconds)
    {
        RemoveGoalPost();
        gSound.StopCommentary();
        gOptions.SetLeaveCode(1);
        // Back to 0 so that the view is left once for each result.
        mResultTime = 0.0f;
    }

    // An impulse equal to the limit still passes, and a limit of 0 turns its test off.
    const bool collision =
        (mLesson.mMaxTrackImpulse != 0.0f && mLargestTrackImpulse > mLesson.mMaxTrackImpulse) ||
        (mLesson.mMaxGhostImpulse != 0.0f && mLargestGhostImpulse > mLesson.mMaxGhostImpulse);
    bool falseStart = false;
    if (mStandingStart && !mRunning && !mNodes.empty() && pupil != nullptr)
    {
        const float moved = kFalseStartDistance;
        // Compared as squares, 0.04 for 0.2 m, which saves the root. A move in any direction
        // counts.
        falseStart = (pupil->mVehicle.mPosition - mNodes.front().mPosition).LengthSquared() >= moved * moved;
    }
    if ((collision || falseStart) && !mFinished)
    {
        gReplayMan.SetActivation(1);
        if (mLessonKind == kAttempt)
            StopInstructor();
        mFinished = true;
        // When both happen in one frame the collision is the one reported.
        return EndLesson(collision ? DSU_COLLISION : DSU_FALSE_START, kResultFailed, now);
    }

    // An observed lesson ends with its recording, not with the pupil's progress.
    if (mLessonKind == kObserve || pupil == nullptr)
        return DSU_RUNNING;
    const bool over = UpdateProgress(&pupil->mVehicle);
    // Once the time left against the line has run out no finish can pass: the attempt ends
    // failed there, not only at the goal.
    const bool outOfTime = mRunning && mTimeMargin <= 0.0f;
    if ((!over && !outOfTime) || mFinished)
        return DSU_RUNNING;

    mAttemptTime = now - mStartTime;
    gReplayMan.SetActivation(1);
    if (mLessonKind == kAttempt)
        StopInstructor();
    mEndTime = now;
    mFinished = true;
    // The computer drives the car on behind the result page; its driver state is reset only when
    // control really changes.
    if (pupil->mVehicle.GetControl() != CONTROL_AI)
    {
        pupil->mVehicle.SetControl(CONTROL_AI, true);
        pupil->mDriver.ResetState();
    }
    gHDVehicle.SetPitLimiter(false, true);
    pupil->mDriver.SetSpeedLimit(kNoLimit);
    // Tested before the time, so a violation fails even a gold run and leaves the best result
    // alone.
    if (mViolation)
        return EndLesson(DSU_VIOLATION, kResultFailed, now);
    // Training runs are graded and enter the best result too; only the sounds are kept for
    // attempts.
    const bool attempt = mLessonKind == kAttempt;
    if (mTimeMargin <= 0.0f)
    {
        if (attempt)
            gSound.PlaySchoolSound(kFailedSound, 1.0f);
        return EndLesson(DSU_FAILED, kResultFailed, now);
    }
    // With a relative time of 0, a margin up to the tolerance means the pupil was no faster than
    // the line. At 3 s tolerance, finishing 1 s behind leaves 2 and earns silver, 2 s ahead gives
    // 5 and gold, and 3 s behind fails.
    if (mTimeMargin <= mLesson.mLineTimeTolerance)
    {
        if (attempt)
            gSound.PlaySchoolSound(kSilverSound, 1.0f);
        // A later silver does not lower a gold already won, though its time may still become the
        // best.
        if (mBestGrade != kResultGold)
            mBestGrade = kResultSilver;
        mBestTime = std::min(mBestTime, mAttemptTime);
        return EndLesson(DSU_SILVER, kResultSilver, now);
    }
    if (attempt)
        gSound.PlaySchoolSound(kGoldSound, 1.0f);
    mBestGrade = kResultGold;
    mBestTime = std::min(mBestTime, mAttemptTime);
    return EndLesson(DSU_GOLD, kResultGold, now);
}

} // namespace qorv

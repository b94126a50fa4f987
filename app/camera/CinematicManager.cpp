/*
 * Runs a cinematic script as a state machine: a script file is loaded, one script is selected,
 * Start notes the camera, viewed car and TV page, and Update steps the events until one has to
 * wait. A single CinematicEvent is reused, so moving on overwrites the event before. Reset gives
 * up camera control, goes back to the last noted camera and the saved car, and drops the scripts,
 * so another run needs loading and selecting again. A snapshot carries the progress; restoring it
 * replays the lasting effects of earlier events.
 */
#include "app/camera/CinematicManager.h"

#include "app/camera/CamMan.h"
#include "app/camera/CameraTarget.h"
#include "app/hud/TvOverlayMan.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "app/slots/DynMan.h"
#include "engine/util/DataNode.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <string>

namespace qorv
{

namespace
{

// The TV page left alone by a Reset: none was saved by a Start.
constexpr int32_t kCinematicNoSavedPage = -2;

bool CinematicStatusDefined(int32_t status)
{
    return status >= CINEMATIC_FAILED && status <= CINEMATIC_ENDED;
}

void ReportUndefinedStatus()
{
    ReportFailure("Assert", "!\"Uh oh... this is bad... Cinematic Manager has an undefined status!\"");
}

} // namespace

CinematicManager::CinematicManager() = default;
CinematicManager::~CinematicManager() = default;

bool CinematicManager::LoadScripts(const char* fileName)
{
    if (fileName == nullptr)
        return false;
    mScriptFile = fileName;
    return mScripts.Load(fileName, nullptr);
}

bool CinematicManager::LoadTrackScripts()
{
    std::string file = gPlrFile.SCENE_file.Get().c_str();
    // The scene file's extension is swapped, so "track.scn" becomes "track.grd"; a name without a
    // dot just gains the ending.
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos)
        file.erase(dot);
    file += ".grd";
    return LoadScripts(file.c_str());
}

// An unknown name leaves the manager idle, a script without a readable first event leaves it
// failed; both return false.
bool CinematicManager::SelectScript(const char* name)
{
    if (mEvent != nullptr)
        mEvent->Clear();
    mScript = name != nullptr ? mScripts.Find(name) : nullptr;
    if (mScript == nullptr)
    {
        mStatus = CINEMATIC_IDLE;
        return false;
    }
    // Has to come before FirstEvent, which refuses to work while the status is below selected.
    mStatus = CINEMATIC_SELECTED;
    if (FirstEvent())
        return true;
    mStatus = CINEMATIC_FAILED;
    return false;
}

bool CinematicManager::StatusAllowsEvents()
{
    if (!CinematicStatusDefined(mStatus))
    {
        ReportUndefinedStatus();
        mStatus = CINEMATIC_FAILED;
        return false;
    }
    return mStatus >= CINEMATIC_SELECTED;
}

// The index counts all children of the script, so entries ahead of the first event are included.
int32_t CinematicManager::FirstEventChild() const
{
    if (mScript == nullptr)
        return -1;
    const int32_t count = mScript->CountChildren();
    for (int32_t i = 0; i < count; ++i)
    {
        if (StrIEqual(mScript->GetChild(i)->GetName(), "CinematicEvent"))
            return i;
    }
    return -1;
}

bool CinematicManager::FirstEvent()
{
    if (!StatusAllowsEvents())
        return false;
    if (mEvent == nullptr)
        mEvent = std::make_unique<CinematicEvent>(this);
    const int32_t first = FirstEventChild();
    mEventChild = first;
    if (first >= 0 && mEvent->Parse(mScript->GetChild(first)))
    {
        mTotalTime = mSinceLast = 0.0f;
        mStatus = CINEMATIC_SELECTED;
        return true;
    }
    mStatus = CINEMATIC_FAILED;
    return false;
}

// Takes the next child whatever its name, unlike FirstEventChild. At the end of the script, or at
// a child without a "Type" key, it returns false and Update sets the status to failed; a script
// reaches the ended status through SCRIPT_END.
bool CinematicManager::NextEvent()
{
    if (mScript == nullptr || mEvent == nullptr || mEventChild < 0 || mEventChild + 1 >= mScript->CountChildren())
        return false;
    ++mEventChild;
    return mEvent->Parse(mScript->GetChild(mEventChild));
}

int32_t CinematicManager::GetEventIndex() const
{
    const int32_t first = FirstEventChild();
    if (mEvent == nullptr || first < 0 || mEventChild < first)
        return 0;
    // Counted from the first event, as RestoreState expects: child 3 with the first event at child
    // 1 gives 2.
    return mEventChild - first;
}

float CinematicManager::GetTriggerTime(int32_t index) const
{
    if (index < 0 || index >= GetTriggerCount())
        return 0.0f;
    return mTriggerTimes[static_cast<size_t>(index)];
}

// A call while already running returns true and saves nothing, so the camera, car and page noted
// by the first call are not overwritten.
bool CinematicManager::Start()
{
    if (!CinematicStatusDefined(mStatus))
    {
        ReportUndefinedStatus();
        mStatus = CINEMATIC_FAILED;
        return false;
    }
    if (mStatus == CINEMATIC_SELECTED || mStatus == CINEMATIC_ARMED)
    {
        mStartCamera.Hold(gCamMan.GetActiveCamera());
        // Until a CAMERA_SET_LAST event changes it, the camera to end on is the one the run
        // started from.
        mLastCamera = mStartCamera;
        // -1 means there is no current slot to return to, and Reset then leaves the slot alone.
        mSavedIndex = gDynMan.PCurrentOrNull() != nullptr ? gDynMan.GetCurrentIndex() : -1;
        mSavedPage = gTvOverlayMan.GetShownPage();
        mStatus = CINEMATIC_RUNNING;
        // A trigger from before the run must not let its first WAIT_TRIGGER pass.
        mTriggerFired = 0;
        return true;
    }
    return mStatus == CINEMATIC_RUNNING;
}

CameraDef* CinematicManager::FindCamera(const char* target) const
{
    if (target == nullptr)
        return nullptr;
    if (StrIEqual(target, "<player>"))
        return gCamMan.GetPreferredCamera();
    if (StrIEqual(target, "<original>"))
        return mStartCamera.Get();
    if (StrIEqual(target, "<last>"))
        return mLastCamera.Get();
    // These names stand for no camera, so Parse marks an event that uses them as done.
    if (StrIEqual(target, "<any trackside>") || StrIEqual(target, "<none>"))
        return nullptr;
    return gCamMan.FindCamera(target);
}

// Returns true once the event has acted and is marked done. False leaves it armed, so the next
// Update tries it again. status changes at a script end alone, which is how Update tells an end
// from a wait.
bool CinematicManager::FireEvent(int32_t& status)
{
    CinematicEvent& event = *mEvent;
    switch (event.mType)
    {
    case CINEVT_CAMERA_ACQUIRE_CONTROL:
        gCamMan.SetLocked(true);
        mHoldsControl = 1;
        break;
    case CINEVT_CAMERA_RELEASE_CONTROL:
        // Unlocks if this script took the lock, and otherwise leaves the lock as it is.
        if (mHoldsControl != 0)
        {
            gCamMan.SetLocked(false);
            mHoldsControl = 0;
        }
        break;
    case CINEVT_CAMERA_SELECT:
        gCamMan.ActivateCamera(event.mCamera.Get(), true);
        break;
    case CINEVT_CAMERA_TARGET_SELECT:
        gDynMan.SetCurrentSlot(event.mParameter);
        break;
    case CINEVT_CAMERA_SET_LAST:
        mLastCamera = event.mCamera;
        break;
    case CINEVT_COMMENTARY_STOP:
        // Holds the script until it is stopped.
        return false;
    case CINEVT_GRIDWALK:
        // The walk advances by one call per Update and holds the script as long as it returns 0.
        if (mGridWalk.Update() == 0)
            return false;
        break;
    case CINEVT_WAIT_TRIGGER:
        if (mTriggerFired == 0)
            return false;
        break;
    case CINEVT_SCRIPT_END:
        mStatus = CINEMATIC_ENDED;
        if (CameraDef* last = mLastCamera.Get())
        {
            gCamMan.ActivateCamera(last, true);
            // Cleared after use, so that a following Reset does not activate the camera a second
            // time.
            mLastCamera.Clear();
        }
        status = mStatus;
        return false;
    case CINEVT_TV_OVERLAY_START:
    case CINEVT_TV_OVERLAY_STOP:
        gTvOverlayMan.ShowPage(event.mParameter, 1);
        break;
    default: // commentary, fly-over, wait: only their timing counts
        break;
    }
    event.mStatus = CINEVT_DONE;
    return true;
}

// Moves the current event from ready to armed to done and on to the next one, one change per loop
// step. Several events can pass in one call; the loop ends when one is not due or holds the
// script. kMaxStepsPerUpdate bounds the work of a frame, and what is left goes on in the next
// call.
int32_t CinematicManager::Update()
{
    if (mStatus != CINEMATIC_RUNNING)
        return mStatus;
    const float dt = CameraGameFrameTime();
    mTotalTime += dt;
    mSinceLast += dt;
    if (mEvent == nullptr)
    {
        mStatus = CINEMATIC_FAILED;
        return mStatus;
    }
    int32_t status = mStatus;
    for (int32_t step = 0; step < kMaxStepsPerUpdate; ++step)
    {
        CinematicEvent& event = *mEvent;
        bool goOn = true;
        switch (event.mStatus)
        {
        case CINEVT_READY:
            if (event.mIterations > 0)
            {
                // The presentation's own generator, in [0, 1): a probability of 1 always fires.
                const float draw = static_cast<float>(PresentationRand()) / 32768.0f;
                // Drawn anew for each pass: with 3 iterations and a probability of 0.5, each pass
                // has its own even chance.
                if (draw < event.mProbability)
                {
                    if (event.mType == CINEVT_GRIDWALK)
                        mGridWalk.Reset();
                    event.mStatus = CINEVT_ARMED;
                }
                else
                    event.mStatus = CINEVT_DONE;
                // A pass is used up even when the draw fails, so an unlikely event cannot be
                // retried without end.
                event.mIterations = std::max(event.mIterations - 1, 0);
            }
            else
                event.mStatus = CINEVT_DONE;
            break;
        case CINEVT_ARMED:
            // The time is tested first, so an event with a time of 2 has no effect until
            // mSinceLast reaches 2.
            goOn = event.mTime <= mSinceLast && FireEvent(status);
            if (status == CINEMATIC_ENDED)
                return status;
            break;
        case CINEVT_DONE:
            if (event.mType == CINEVT_GRIDWALK)
                mGridWalk.End();
            // Later times count from here: "+2" after a waited event means 2 s after it. After an
            // event with Wait "no" the clock runs on, so "+2" counts from the waited event before
            // that.
            if (event.mWait != 0)
                mSinceLast = 0.0f;
            if (event.mIterations > 0)
                event.mStatus = CINEVT_READY;
            else if (!NextEvent())
            {
                mStatus = CINEMATIC_FAILED;
                goOn = false;
            }
            break;
        default:
            goOn = false;
            break;
        }
        if (!goOn)
            break;
    }
    return mStatus;
}

void CinematicManager::Stop()
{
    // Ended ahead of Reset, which clears the event and with it the type tested here.
    if (mEvent != nullptr && mEvent->mType == CINEVT_GRIDWALK)
        mGridWalk.End();
    gTvOverlayMan.ShowPage(kTvNoPage, 1);
    Reset();
}

void CinematicManager::Reset()
{
    mStatus = CINEMATIC_IDLE;
    // The script was found in mScripts, so the pointer is dropped before that is cleared below.
    mScript = nullptr;
    mEventChild = -1;
    mTotalTime = mSinceLast = 0.0f;
    // The lock is given back if this script holds it, so an interrupted script does not leave the
    // cameras locked.
    if (mHoldsControl != 0)
    {
        gCamMan.SetLocked(false);
        mHoldsControl = 0;
    }
    if (CameraDef* last = mLastCamera.Get())
        gCamMan.ActivateCamera(last, true);
    if (mSavedIndex >= 0)
        gDynMan.SetCurrentIndex(mSavedIndex);
    mStartCamera.Clear();
    mLastCamera.Clear();
    mSavedIndex = -1;
    mScripts.Clear();
    mScriptFile.clear();
    if (mEvent == nullptr)
        mEvent = std::make_unique<CinematicEvent>(this);
    mEvent->Clear();
    mTriggerTimes.clear();
    mTriggerFired = 0;
    // Comes after Stop has shown no page, so the page noted by Start is the one that remains.
    if (mSavedPage != kCinematicNoSavedPage)
        gTvOverlayMan.ShowPage(mSavedPage, 1);
}

// Events read these times when they are parsed, so they have to be set before SelectScript for the
// first event to use them. A later call does not change an event already parsed.
void CinematicManager::SetTriggerTimes(int32_t count, const float* times)
{
    mTriggerTimes.clear();
    if (times == nullptr || count <= 0)
        return;
    mTriggerTimes.assign(times, times + std::min(count, CinematicSnapshot::kMaxTriggerTimes));
}

// Positive seconds turn the clocks back and delay the events: 5 s shifted by 2 reads 3.
void CinematicManager::ShiftTimers(float seconds)
{
    mTotalTime -= seconds;
    mSinceLast -= seconds;
}

void CinematicManager::SaveState(CinematicSnapshot& snapshot) const
{
    snapshot = CinematicSnapshot{};
    snapshot.status = mStatus;
    snapshot.eventIndex = mScript != nullptr ? GetEventIndex() : 0;
    snapshot.totalTime = mTotalTime;
    snapshot.sinceLast = mSinceLast;
    snapshot.holdsControl = mHoldsControl;
    snapshot.triggerCount = GetTriggerCount();
    // The copy has no check of its own; it relies on SetTriggerTimes and RestoreState both capping
    // the list at kMaxTriggerTimes.
    std::copy(mTriggerTimes.begin(), mTriggerTimes.end(), snapshot.triggerTimes);
    snapshot.triggerFired = mTriggerFired;
}

// Repeats for a skipped event what would outlast it: the camera lock, the active camera, the
// viewed car and the last camera. Waits, grid walks and overlays are passed over.
void CinematicManager::ApplyLastingEffect(const CinematicEvent& event)
{
    switch (event.mType)
    {
    case CINEVT_CAMERA_ACQUIRE_CONTROL:
        gCamMan.SetLocked(true);
        break;
    case CINEVT_CAMERA_RELEASE_CONTROL:
        gCamMan.SetLocked(false);
        break;
    case CINEVT_CAMERA_SELECT:
        gCamMan.ActivateCamera(event.mCamera.Get(), true);
        break;
    case CINEVT_CAMERA_TARGET_SELECT:
        // An event whose car was not found is done after Parse and holds -1, which must not be set
        // as the current slot.
        if (event.mStatus != CINEVT_DONE)
            gDynMan.SetCurrentSlot(event.mParameter);
        break;
    case CINEVT_CAMERA_SET_LAST:
        mLastCamera = event.mCamera;
        break;
    default:
        break;
    }
}

// The script has to be loaded and selected first; without it the triggers, status and clocks are
// restored, but no event is.
void CinematicManager::RestoreState(const CinematicSnapshot& snapshot)
{
    const int32_t count = std::clamp(snapshot.triggerCount, 0, CinematicSnapshot::kMaxTriggerTimes);
    // Restored ahead of the walk, because Parse looks up TimeTrigger in this list.
    mTriggerTimes.assign(snapshot.triggerTimes, snapshot.triggerTimes + count);
    mTriggerFired = snapshot.triggerFired != 0 ? 1 : 0;
    const int32_t first = FirstEventChild();
    if (mScript != nullptr && mEvent != nullptr && first >= 0)
    {
        // The walk stops at the script's last event, whatever index the snapshot names.
        const int32_t last = mScript->CountChildren() - 1;
        // With the first event at child 1, an index of 2 and 5 as the last child, the target is 3:
        // children 1 and 2 are replayed and child 3 becomes the current event.
        const int32_t target = std::clamp(first + std::max(snapshot.eventIndex, 0), first, last);
        for (int32_t child = first; child < target; ++child)
        {
            mEvent->Parse(mScript->GetChild(child));
            ApplyLastingEffect(*mEvent);
        }
        mEventChild = target;
        // The target is parsed but not applied, so it starts again as ready with all its passes
        // and a new draw.
        mEvent->Parse(mScript->GetChild(target));
    }
    mStatus = CinematicStatusDefined(snapshot.status) ? snapshot.status : CINEMATIC_FAILED;
    mTotalTime = snapshot.totalTime;
    mSinceLast = snapshot.sinceLast;
    mHoldsControl = snapshot.holdsControl != 0 ? 1 : 0;
}

} // namespace qorv

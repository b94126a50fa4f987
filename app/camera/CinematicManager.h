// The player of cinematic scripts: timed sequences of events that take the camera over,
// choose cameras and the viewed car, run the grid walk, wait for the owner's triggers and
// show TV pages. Race control holds one for the track's "PreRacePresentation"; each car's pit
// model one for "Pitstop". The owner loads a script file, selects a script, starts it, steps
// it once a frame and stops or resets it; a reset gives back the camera, the viewed car and
// the TV page the script found.
#pragma once

#include "app/camera/CinematicEvent.h"
#include "app/camera/GridWalkMan.h"
#include "engine/util/DataTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

enum CinematicStatus : int32_t
{
    CINEMATIC_FAILED = -1,
    CINEMATIC_BUILT = 0,
    CINEMATIC_IDLE = 1,
    CINEMATIC_SELECTED = 2,
    CINEMATIC_ARMED = 3, // accepted like 2 and 4; nothing sets it
    CINEMATIC_RUNNING = 4,
    CINEMATIC_ENDED = 5,
};

// The manager's state as the pit model's instant replay keeps it.
struct CinematicSnapshot
{
    static constexpr int32_t kMaxTriggerTimes = 16;

    int32_t status = CINEMATIC_BUILT;
    // The number of events before the current one.
    int32_t eventIndex = 0;
    float totalTime = 0.0f;
    float sinceLast = 0.0f;
    uint8_t holdsControl = 0;
    int32_t triggerCount = 0;
    float triggerTimes[kMaxTriggerTimes] = {};
    uint8_t triggerFired = 0;
};

class CinematicManager
{
public:
    static constexpr int32_t kMaxStepsPerUpdate = 10;

    CinematicManager();
    ~CinematicManager();
    CinematicManager(const CinematicManager&) = delete;
    CinematicManager& operator=(const CinematicManager&) = delete;

    // Loads a script file into the scripts; true when anything was read.
    bool LoadScripts(const char* fileName);
    // The script file last loaded, which reports name; "" after a reset.
    const std::string& GetScriptFile() const { return mScriptFile; }
    // The track's scripts: the player's "Track File" with the extension ".grd".
    bool LoadTrackScripts();
    // Selects the named script and readies its first event (status 2); false when there is
    // no such script or it has no usable first event (status -1).
    bool SelectScript(const char* name);
    // Runs the selected script, keeping the camera, viewed car and TV page to give back.
    bool Start();
    // One frame of the script; the status.
    int32_t Update();
    // Ends a grid walk in progress, hides the TV pages, then Reset.
    void Stop();
    // Back to idle: the camera control, the last camera, the viewed car and the TV page the
    // script found are given back, and the loaded scripts dropped.
    void Reset();
    bool IsActive() const { return mStatus == CINEMATIC_ARMED || mStatus == CINEMATIC_RUNNING; }
    // At most 16 times are kept; the owner's events then fire at them (TimeTrigger).
    void SetTriggerTimes(int32_t count, const float* times);
    // The owner's clock was corrected by seconds.
    void ShiftTimers(float seconds);
    void SaveState(CinematicSnapshot& snapshot) const;
    void RestoreState(const CinematicSnapshot& snapshot);
    // A script's camera target: "<player>", "<original>", "<last>", "<any trackside>" and
    // "<none>", or a camera's name (any case). Null when there is no such camera.
    CameraDef* FindCamera(const char* target) const;
    // Raised by the owner: a WAIT_TRIGGER event goes on.
    void SetTriggerFired(bool fired) { mTriggerFired = fired ? 1 : 0; }

    int32_t GetStatus() const { return mStatus; }
    const CinematicEvent* GetEvent() const { return mEvent.get(); }
    int32_t GetEventIndex() const;
    float GetTotalTime() const { return mTotalTime; }
    float GetSinceLast() const { return mSinceLast; }
    bool HoldsControl() const { return mHoldsControl != 0; }
    int32_t GetTriggerCount() const { return static_cast<int32_t>(mTriggerTimes.size()); }
    float GetTriggerTime(int32_t index) const;
    CameraDef* GetStartCamera() const { return mStartCamera.Get(); }
    CameraDef* GetLastCamera() const { return mLastCamera.Get(); }
    int32_t GetSavedIndex() const { return mSavedIndex; }
    int32_t GetSavedPage() const { return mSavedPage; }
    GridWalkMan& GetGridWalk() { return mGridWalk; }

private:
    // Checks the status a first event may be read in.
    bool StatusAllowsEvents();
    bool FirstEvent();
    bool NextEvent();
    // The child index of the script's first "CinematicEvent", -1 when none.
    int32_t FirstEventChild() const;
    // Carries out an armed event's action; false when the script stops stepping this frame.
    bool FireEvent(int32_t& status);
    // The part of an event that stays once it has fired, as a restore repeats it.
    void ApplyLastingEffect(const CinematicEvent& event);

    int32_t mStatus = CINEMATIC_BUILT;
    GridWalkMan mGridWalk;
    DataTree mScripts;
    std::string mScriptFile;
    DataNode* mScript = nullptr;
    std::unique_ptr<CinematicEvent> mEvent;
    // The child index of the current event's node in the script.
    int32_t mEventChild = -1;
    HeldCamera mStartCamera;
    HeldCamera mLastCamera;
    // The viewed car's mapped index at Start, -1 when none; the TV page shown then, -2 none.
    int32_t mSavedIndex = -1;
    int32_t mSavedPage = -2;
    float mTotalTime = 0.0f;
    float mSinceLast = 0.0f;
    uint8_t mHoldsControl = 0;
    std::vector<float> mTriggerTimes;
    uint8_t mTriggerFired = 0;
};

} // namespace qorv

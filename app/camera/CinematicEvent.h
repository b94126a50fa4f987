// One event of a cinematic script: its type, timing, chance and passes, read from the
// script's event node, and the camera, car, commentary or TV page it acts on. A cinematic
// manager keeps one and parses each event of its script into it in turn.
#pragma once

#include <cstdint>

class DataNode;

namespace qorv
{

class CameraDef;
class CinematicManager;

enum CINEVT_TYPE : int32_t
{
    CINEVT_NONE = 0,
    CINEVT_CAMERA_ACQUIRE_CONTROL = 2,
    CINEVT_CAMERA_RELEASE_CONTROL = 3,
    CINEVT_CAMERA_SELECT = 4,
    CINEVT_CAMERA_TARGET_SELECT = 5,
    CINEVT_CAMERA_SET_LAST = 6,
    CINEVT_COMMENTARY_START = 7,
    CINEVT_COMMENTARY_STOP = 8,
    CINEVT_FLY_OVER = 9,
    CINEVT_GRIDWALK = 10,
    CINEVT_WAIT = 11,
    CINEVT_WAIT_TRIGGER = 12,
    CINEVT_SCRIPT_END = 13,
    CINEVT_TV_OVERLAY_START = 14,
    CINEVT_TV_OVERLAY_STOP = 15,
};

// An event's progress: a pass may start (ready), it fires when due (armed), it is over (done).
enum CinematicEventStatus : int32_t
{
    CINEVT_INVALID = -1,
    CINEVT_CLEARED = 1,
    CINEVT_READY = 2,
    CINEVT_ARMED = 3,
    CINEVT_DONE = 4,
};

// A camera of the session's camera manager, kept with the cameras' generation it was found
// in: once the cameras are destroyed or made again it reads as none.
class HeldCamera
{
public:
    void Hold(CameraDef* camera);
    void Clear() { mCamera = nullptr; }
    CameraDef* Get() const;

private:
    CameraDef* mCamera = nullptr;
    int32_t mGeneration = 0;
};

// The type of a script keyword, compared without regard to case; CINEVT_NONE when unknown.
int32_t CinematicEventType(const char* keyword);

class CinematicEvent
{
public:
    explicit CinematicEvent(CinematicManager* owner) : mOwner(owner) {}

    // Reads the event node: false without a node or a "Type" key (the event then stays
    // cleared and invalid). An event that can't act (unknown type, camera or car not found)
    // is done at once with no passes left.
    bool Parse(DataNode* node);
    void Clear();

    CinematicManager* mOwner;
    DataNode* mNode = nullptr;
    float mProbability = 0.0f;
    float mTime = 0.0f; // s after the last waited event
    int32_t mTimingMode = 0; // 1 absolute, 2 relative
    int32_t mIterations = 0;
    uint8_t mWait = 0;
    int32_t mType = CINEVT_NONE;
    int32_t mStatus = CINEVT_INVALID;
    // The slot ID (CAMERA_TARGET_SELECT), commentary index or TV page.
    int32_t mParameter = 0;
    // The camera of CAMERA_SELECT and CAMERA_SET_LAST.
    HeldCamera mCamera;
};

} // namespace qorv

// The camera manager: the main view, onboard, static, tracking and pit-stop cameras and mirrors. Its own work
// comes with its subsystem; until then it keeps which camera type is active and the onboard mode, which the
// vehicle graphics' view mode of the viewed car follows, and each step writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

// The game-wide camera types.
enum CameraType : int32_t
{
    VCAM_NOSECAM = 0,
    VCAM_COCKPIT = 1,
    VCAM_TVCOCKPIT = 2,
    VCAM_SWINGMAN = 3,
    VCAM_ONBOARD = 4,
    VCAM_TRACKING = 5,
    VCAM_2SEATER = 7,
    VCAM_3SEATER = 8,
    VCAM_LEFT_OF_PITS = 9,
    VCAM_RIGHT_OF_PITS = 10,
    VCAM_STATIC = 11,
};

class CamMan
{
public:
    void Init();
    void Restart();
    void Post();
    void Update();

    // Makes type active: 0 when done, 1 for type 6 or a type outside 0..11 (nothing
    // changes). The onboard types set the onboard mode; the camera managers that move the
    // view come with the cameras.
    int32_t SelectCamera(int32_t type, int32_t cycle);
    // The type the player-file option "Starting View" asks for; nothing on a dedicated
    // server.
    void SelectPreferredCamera();
    // The graphics view mode of the viewed car that the active type implies: 3 (not drawn)
    // from the nose, 1 from the cockpit, 1 or 0 from the TV cockpit by "Shadows In TV
    // Cockpit", 0 from outside.
    int32_t GetViewedCarViewMode() const;

    // A car set a session best at the line or a split: the director may cut to it once the
    // cameras move. The last such car is kept, -1 before any.
    void OnNewBestSplit(int32_t slotID, int32_t) { mBestSplitSlot = slotID; }
    int32_t GetBestSplitSlot() const { return mBestSplitSlot; }

    // The player's car left the pit lane: the director may cut away from the pits once the
    // cameras move; until then the exits are counted.
    void OnPitLaneExit() { ++mPitLaneExits; }
    int32_t GetPitLaneExits() const { return mPitLaneExits; }

    int32_t GetActiveType() const { return mActiveType; }
    int32_t GetOnboardMode() const { return mOnboardMode; }

private:
    int32_t mActiveType = VCAM_TVCOCKPIT;
    int32_t mOnboardMode = VCAM_TVCOCKPIT;
    int32_t mBestSplitSlot = -1;
    int32_t mPitLaneExits = 0;
};

extern CamMan gCamMan;

} // namespace qorv

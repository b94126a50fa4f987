// The replay viewer's controls: the transport, bookmark, camera and swing-camera buttons, the
// position slider with its bookmark marks, and the read-outs of the playback mode, the position,
// the length, the viewed driver and the split times. They act on the replay manager's file and
// on the cameras; with no replay loaded its window is empty and they show and do nothing.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_StaticPicture.h"
#include "app/ui/Options_Text.h"
#include "app/ui/Options_ValueSlider.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Options_Gizmo;
class ReplayFile;
class Score;
class Slot;

// The kinds of the replay controls by type index.
enum ReplayControlKind : int32_t
{
    REPLAYCTL_MINIMIZE = 166,
    REPLAYCTL_CHANGE_VEHICLE = 167,
    REPLAYCTL_RECHANGE_VEHICLE = 168,
    REPLAYCTL_CHANGE_CAMERA = 169,
    REPLAYCTL_TO_BEGINNING = 170,
    REPLAYCTL_REWIND = 171,
    REPLAYCTL_STOP = 172,
    REPLAYCTL_PLAY = 173,
    REPLAYCTL_FAST_FORWARD = 174,
    REPLAYCTL_TO_END = 175,
    REPLAYCTL_DROP_BOOKMARK = 176,
    REPLAYCTL_REMOVE_BOOKMARK = 177,
    REPLAYCTL_REMOVE_ALL_BOOKMARKS = 178,
    REPLAYCTL_SAVE_BOOKMARKS = 179,
    REPLAYCTL_NEXT_BOOKMARK = 180,
    REPLAYCTL_PREVIOUS_BOOKMARK = 181,
    REPLAYCTL_TV_CAMERA = 655,
    REPLAYCTL_ZOOM_IN = 716,
    REPLAYCTL_ZOOM_OUT = 717,
    REPLAYCTL_PAN_LEFT = 718,
    REPLAYCTL_PAN_RIGHT = 719,
    REPLAYCTL_PAN_UP = 720,
    REPLAYCTL_PAN_DOWN = 721,
    REPLAYCTL_RESET_SWINGMAN = 722,
    REPLAYCTL_TOGGLE_OVERLAY = 1001,
};

// One button of the replay viewer, its kind its type index. A release does the kind's work
// and, except for Minimize and the overlay toggle, keeps the button's menu actions from
// running. The transport buttons show their look pressed while held in the state they set;
// the swing-camera buttons move the camera every frame they are held. The button fades in
// over 0.88 s after its page shows.
class Options_ReplayControlButton : public APP_Button_Multiline
{
public:
    static constexpr float kFadeInSeconds = 0.88f;

    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_ReplayControlButton(int32_t typeIndex);

    void OnPageEnter() override;
    int32_t PreClick() override;
    int32_t PreRelease() override;
    int32_t OnLostFocus() override;
    int32_t OnUpdate() override;
    void GetCornerColours(uint32_t& colour1, uint32_t& colour2, uint32_t& colour3, uint32_t& colour4) override;

    // The kind's work on a release; whether the menu actions run (0) or not (-1).
    int32_t Act();

    int32_t mKind;
    uint8_t mHeld = 0;
    float mPageTime = 0.0f;

private:
    bool ShowsState(int32_t state) const;
};

// The replay's position within its window, 0..1, following the played time; moving the knob
// (a press, a drag, a held press, the wheel or the arrow keys) jumps the replay there. Each
// bookmark is marked on the track by three one-pixel lines.
class Options_ReplayPositionSlider : public Options_ValueSlider
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    Options_ReplayPositionSlider() : Options_ValueSlider(false, 0, 1) {}

    void* GetBoundValue() override { return &mValue; }
    // The value from the played time, then the knob placed by it.
    void Update() override;
    // The knob moved by the player: the replay jumps to its place.
    void OnPosChanged() override;
    int32_t OnHeld() override;
    // The bookmarks' marks, drawn under the knob.
    void DrawOverlay() override;

    // The played time's share of the window; 0 for a window of no length.
    static float PositionOf(const ReplayFile& file);

    float mValue = 0.0f;

private:
    void JumpToKnob();
    // Set while Update places the knob: that move is no jump.
    bool mFollowing = false;
};

// The read-outs: 565 the playback mode's name, 566 the seconds into the window, 567 the window's
// length, 568 the viewed driver, 656 the split times of the viewed car against the leader.
// Each frame's text replaces the caption only when it differs.
class Options_ReplayTextValue : public Options_Text
{
public:
    static constexpr int32_t kModeKind = 565;
    static constexpr int32_t kPositionKind = 566;
    static constexpr int32_t kLengthKind = 567;
    static constexpr int32_t kDriverKind = 568;
    static constexpr int32_t kSplitKind = 656;

    static Options_Gizmo* Create(int32_t typeIndex);
    explicit Options_ReplayTextValue(int32_t typeIndex);
    void Update() override;

    // This frame's text of the kind; false leaves the caption as it is.
    bool ComposeText(std::string& out) const;
    // The split read-out of the viewed car against the leader (null: none) at the elapsed
    // time now; "" when nothing is to show.
    std::string SplitText(const Slot& viewed, const Slot* leader, float now) const;

    int32_t mKind;
};

// "APP_Picture_ReplayDisplay": the running session's view drawn inside the picture's rectangle
// (in place of its own image), while a session runs with a car in view and the track scene has
// its main view. On its page the driving controls work; outside the replay studio the page's
// camera (caption 2) is chosen and the view follows the cars out on the circuit.
class Options_ReplayDisplayPicture : public Options_StaticPicture
{
public:
    static Options_Gizmo* Create(int32_t typeIndex);
    int32_t Draw() override;
    void OnPageEnter() override;
    void OnPageLeave() override;
    // Whether the view is drawn this frame.
    static bool CanShowView();
    // The view moves to the player's car, else the first car in the session's order, once it
    // is out on the circuit and the car in view is not.
    static void FollowCars();
};

} // namespace qorv

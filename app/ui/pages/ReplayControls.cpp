/*
 * Runs the replay viewer's widgets: buttons that command playback and the cameras, a position
 * slider with bookmark marks, text read-outs and the picture that draws the live view. The
 * buttons, slider and most read-outs share the one replay file of gReplayMan; the driver and split
 * read-outs take the viewed car from gDynMan instead. A button notes a press, acts on release and
 * repeats its camera nudges from OnUpdate while held. The slider works both ways: playback moves
 * the knob each update, and a move by the player makes the file jump. The picture narrows the main
 * view to its own rectangle, renders, and then restores the full screen.
 */
#include "app/ui/pages/ReplayControls.h"

#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/camera/CameraManager.h"
#include "app/camera/OnboardCameraManager.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/effects/SpecialFX.h"
#include "app/hud/OnScreen.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/core/SimClock.h"
#include "app/race/PitModel.h"
#include "app/render/Reflections.h"
#include "app/render/Render.h"
#include "app/replay/ReplayMan.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Canvas.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qorv
{

namespace
{

// The cameras the viewer's buttons choose: the onboard group, the swing camera, the TV cameras.
constexpr int32_t kReplayOnboardCameras = 4;
constexpr int32_t kReplaySwingCamera = 3;
constexpr int32_t kReplayTvCameras = 5;
// The replay file's command that no version handles: bookmarks are written back with the
// played file when its playback ends, so there is nothing to save on its own.
constexpr int32_t kSaveBookmarksCommand = 14;

// The onboard swing camera's nudge of each held button: zoom, vertical, horizontal.
struct ReplaySwingNudge
{
    int32_t kind;
    int32_t zoom;
    int32_t vertical;
    int32_t horizontal;
};
// OnUpdate looks its button up here while it is held. The reset button has no row, since OnUpdate
// deals with it before the search.
constexpr ReplaySwingNudge kSwingNudges[] = {
    {REPLAYCTL_ZOOM_IN, -1, 0, 0},  {REPLAYCTL_ZOOM_OUT, 1, 0, 0}, {REPLAYCTL_PAN_LEFT, 0, 0, -1},
    {REPLAYCTL_PAN_RIGHT, 0, 0, 1}, {REPLAYCTL_PAN_UP, 0, -1, 0},  {REPLAYCTL_PAN_DOWN, 0, 1, 0},
};

// A range test, so it depends on the swing-camera kinds staying together in the enumeration; a
// kind inserted between these two would be treated as one of them.
bool IsSwingCameraKind(int32_t kind)
{
    return kind >= REPLAYCTL_ZOOM_IN && kind <= REPLAYCTL_RESET_SWINGMAN;
}

ReplayFile& ViewedReplayFile()
{
    return gReplayMan.mFile;
}

// The mode read-out's names of the playback states and the two bookmark commands.
constexpr const char* kReplayModeTexts[] = {
    "Begin", "End",  "Reverse scan fast", "Reverse scan",      "PlayBackwards",   "Stop",
    "Play",  "Forward scan", "Forward scan fast", "Drop bookmark", "Remove bookmark",
};

// Minutes and seconds of a time, both of its size.
void SplitTimeMinutes(float t, int32_t& minutes, float& seconds)
{
    // The sign is dropped from both parts, so the caller has to print it: -75.5 gives 1 minute and
    // 15.5 seconds.
    minutes = std::abs(static_cast<int32_t>(t / 60.0f));
    seconds = std::fabs(std::fmod(t, 60.0f));
}

// Puts the leader's time and the signed gap behind the label. With "SECTOR1", 83.25 and -1.5 the
// text is "SECTOR1   01:23.250   -00:01.500"; a gap of exactly zero gets a plus.
std::string ReplaySplitGapText(const char* label, float leaderTime, float gap)
{
    int32_t lm = 0;
    float ls = 0.0f;
    int32_t gm = 0;
    float gs = 0.0f;
    SplitTimeMinutes(leaderTime, lm, ls);
    SplitTimeMinutes(gap, gm, gs);
    char text[128];
    FormatOut(text, sizeof text, "%s   %02d:%06.3f   %c%02d:%06.3f", label, lm, ls, gap >= 0.0f ? '+' : '-', gm, gs);
    return text;
}

// The first mapped car in first place; null when none is.
const Slot* ReplayLeader()
{
    for (int32_t i = 0; i < gDynMan.NumVehicles(); ++i)
    {
        const Slot* slot = gDynMan.PSlot(i);
        if (slot != nullptr && slot->mScore.mPlace == 1)
            return slot;
    }
    return nullptr;
}

const char* ViewedDriverName(const Slot& slot)
{
    // Any driver number other than 1 falls back to entry 0, so an odd value cannot index past the
    // second entry.
    return slot.mDriverInfo[slot.mCurrentDriver == 1 ? 1 : 0].mName;
}

} // namespace

// The buttons.

Options_Gizmo* Options_ReplayControlButton::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_ReplayControlButton(typeIndex);
}

Options_ReplayControlButton::Options_ReplayControlButton(int32_t typeIndex) : mKind(typeIndex)
{
    mTypeIndex = typeIndex;
}

void Options_ReplayControlButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    // Restarts the fade-in that GetCornerColours derives from this time.
    mPageTime = 0.0f;
}

// A press only marks the button as held; the command itself waits for PreRelease. The swing-camera
// buttons are the exception, as they need their camera while they are down.
int32_t Options_ReplayControlButton::PreClick()
{
    mHeld = 1;
    if (IsSwingCameraKind(mKind))
        gCamMan.SelectCamera(kReplaySwingCamera, 1);
    return 0;
}

int32_t Options_ReplayControlButton::PreRelease()
{
    mHeld = 0;
    return Act();
}

// Carries out the button's command on release. The result is 0 for minimize and the overlay toggle
// and -1 for every other kind, including kinds without a case.
int32_t Options_ReplayControlButton::Act()
{
    ReplayFile& file = ViewedReplayFile();
    switch (mKind)
    {
    case REPLAYCTL_MINIMIZE:
        return 0;
    case REPLAYCTL_CHANGE_VEHICLE:
    case REPLAYCTL_RECHANGE_VEHICLE:
        // The viewed car changes before the onboard group is selected. The two kinds share this
        // path and differ only in the flag passed.
        gCamMan.ViewNextVehicle(mKind == REPLAYCTL_RECHANGE_VEHICLE);
        gCamMan.SelectCamera(kReplayOnboardCameras, 0);
        return -1;
    case REPLAYCTL_CHANGE_CAMERA:
        gCamMan.SelectCamera(kReplayOnboardCameras, 1);
        return -1;
    case REPLAYCTL_TV_CAMERA:
        gCamMan.SelectCamera(kReplayTvCameras, 1);
        return -1;
    case REPLAYCTL_TO_BEGINNING:
    case REPLAYCTL_STOP:
    case REPLAYCTL_TO_END:
        // The PLAYBACK_ values serve both as commands to the file and as the states it reports,
        // which is why the cases below can compare the state with the command they are about to
        // give.
        file.ExecuteCommand(mKind == REPLAYCTL_TO_BEGINNING ? PLAYBACK_GO_TO_START
                            : mKind == REPLAYCTL_STOP      ? PLAYBACK_PAUSED
                                                           : PLAYBACK_GO_TO_END);
        // Silences what was still sounding at the moment being left or paused.
        gSound.StopAll();
        return -1;
    case REPLAYCTL_REWIND:
        // Pressing again while rewinding switches to the fast rewind, and a further press returns
        // to the normal one, since every state but PLAYBACK_REWIND leads there. Fast forward below
        // alternates in the same way.
        file.ExecuteCommand(file.GetPlaybackState() == PLAYBACK_REWIND ? PLAYBACK_REWIND_FAST : PLAYBACK_REWIND);
        return -1;
    case REPLAYCTL_PLAY:
        file.ExecuteCommand(PLAYBACK_PLAY);
        return -1;
    case REPLAYCTL_FAST_FORWARD:
        file.ExecuteCommand(file.GetPlaybackState() == PLAYBACK_PLAY_FAST ? PLAYBACK_PLAY_FASTER : PLAYBACK_PLAY_FAST);
        return -1;
    case REPLAYCTL_DROP_BOOKMARK:
    case REPLAYCTL_REMOVE_BOOKMARK:
    case REPLAYCTL_REMOVE_ALL_BOOKMARKS:
        // Maps the three kinds onto consecutive commands from 9, so they must stay adjacent and in
        // this order in the enumeration. Dropping a bookmark gives 9 and removing one 10, the same
        // numbers under which kReplayModeTexts lists them.
        file.ExecuteCommand(9 + (mKind - REPLAYCTL_DROP_BOOKMARK));
        return -1;
    case REPLAYCTL_SAVE_BOOKMARKS:
        file.ExecuteCommand(kSaveBookmarksCommand);
        return -1;
    case REPLAYCTL_NEXT_BOOKMARK:
        file.ExecuteCommand(12);
        return -1;
    case REPLAYCTL_PREVIOUS_BOOKMARK:
        file.ExecuteCommand(13);
        return -1;
    case REPLAYCTL_TOGGLE_OVERLAY:
        gReplayMan.mShowOverlay = gReplayMan.mShowOverlay != 0 ? 0 : 1;
        return 0;
    default:
        // The swing-camera buttons act while held; anything else is no control.
        return -1;
    }
}

int32_t Options_ReplayControlButton::OnLostFocus()
{
    // Losing focus ends the hold without calling Act: a button left while pressed stops nudging
    // the camera and its command is not given.
    mHeld = 0;
    return APP_Button_Multiline::OnLostFocus();
}

// Tells whether a playback state belongs to this button. OnUpdate asks only for the kinds from
// rewind to fast forward, so the default case stands for fast forward.
bool Options_ReplayControlButton::ShowsState(int32_t state) const
{
    switch (mKind)
    {
    case REPLAYCTL_REWIND:
        return state == PLAYBACK_REWIND_FAST || state == PLAYBACK_REWIND;
    case REPLAYCTL_STOP:
        return state == PLAYBACK_PAUSED;
    case REPLAYCTL_PLAY:
        return state == PLAYBACK_PLAY;
    default:
        return state == PLAYBACK_PLAY_FAST || state == PLAYBACK_PLAY_FASTER;
    }
}

int32_t Options_ReplayControlButton::OnUpdate()
{
    // The time advances before the held test, so the fade-in also runs for buttons nobody is
    // pressing.
    if (mParentOptionsScreens != nullptr)
        mPageTime += mParentOptionsScreens->GetFrameTime();
    if (mHeld == 0)
        return 0;
    if (mKind >= REPLAYCTL_REWIND && mKind <= REPLAYCTL_FAST_FORWARD)
    {
        // While held, the look follows what the file is doing and not the press itself.
        SetVisualState(ShowsState(ViewedReplayFile().GetPlaybackState()) ? GIZMO_DOWN : GIZMO_NORMAL);
        return 0;
    }
    if (!IsSwingCameraKind(mKind))
        return 0;
    // Selected again on every update of the hold, so that the swing camera is chosen before the
    // nudge, which acts on whichever camera is current.
    gCamMan.SelectCamera(kReplaySwingCamera, 1);
    OnboardCameraManager* onboard = gCamMan.GetOnboard();
    // Without an onboard camera manager there is nothing to turn, and the hold has no effect.
    if (onboard == nullptr)
        return 0;
    if (mKind == REPLAYCTL_RESET_SWINGMAN)
    {
        onboard->ResetSwingmanOrientation();
        return 0;
    }
    // Kinds are unique in the table, so at most one row matches. Each update passes one whole
    // step, without the frame time.
    for (const ReplaySwingNudge& nudge : kSwingNudges)
    {
        if (nudge.kind == mKind)
            onboard->NudgeCurrentCamera(nudge.zoom, nudge.vertical, nudge.horizontal);
    }
    return 0;
}

// Gives white corners that differ only in the alpha of the top byte: 170 for corners 1 and 4, 68
// for corners 2 and 3.
void Options_ReplayControlButton::GetCornerColours(uint32_t& colour1, uint32_t& colour2, uint32_t& colour3,
                                                   uint32_t& colour4)
{
    uint32_t a = 170;
    uint32_t b = 68;
    if (mPageTime < kFadeInSeconds)
    {
        // The factor is 1 / 0.88, so x reaches 1 after 0.88 seconds; kFadeInSeconds has to agree
        // with it or the alpha jumps when the fade ends. Squaring makes the start slow: at 0.44
        // seconds x is 0.5 and the first alpha is 42 of 170.
        const float x = mPageTime * 1.1363636f;
        a = static_cast<uint32_t>(static_cast<int32_t>(170.0f * x * x));
        b = static_cast<uint32_t>(static_cast<int32_t>(68.0f * x * x));
    }
    colour1 = (a << 24) | 0xFFFFFFu;
    colour4 = colour1;
    colour2 = (b << 24) | 0xFFFFFFu;
    colour3 = colour2;
}

// The position slider.

Options_Gizmo* Options_ReplayPositionSlider::Create(int32_t)
{
    return new (std::nothrow) Options_ReplayPositionSlider();
}

// The playback time as a share of the file's window: with a start of 30, a length of 120 and a
// time of 60 the result is 0.25. The clamp keeps the knob on its track even if the assertion below
// does not hold.
float Options_ReplayPositionSlider::PositionOf(const ReplayFile& file)
{
    const float length = file.GetWindowLength();
    // An empty window puts the knob at the left end and avoids the division by zero.
    if (length <= 0.0f)
        return 0.0f;
    const float replayPos = file.GetET() - file.GetWindowStart();
    const float replayRange = length;
    // clang-format off
    DIALOG_ASSERT(( replayPos <= replayRange ) && "Replay position should not be higher than the replay range");
    // clang-format on
    return std::clamp(replayPos / replayRange, 0.0f, 1.0f);
}

void Options_ReplayPositionSlider::Update()
{
    mValue = PositionOf(ViewedReplayFile());
    // The base update moves the knob to mValue, and the flag lets OnPosChanged tell that move from
    // the player's. Without it playback would make the file jump to its own position over and
    // over.
    mFollowing = true;
    Options_ValueSlider::Update();
    mFollowing = false;
}

void Options_ReplayPositionSlider::OnPosChanged()
{
    // Every move of the knob by the player comes here: a press and a drag (the held press
    // drags), the wheel and the arrow keys. The jump is made once for each move, never twice
    // in a frame to the same place: a second jump there would settle the first before it was
    // shown.
    if (!mFollowing)
        JumpToKnob();
}

int32_t Options_ReplayPositionSlider::OnHeld()
{
    // The held press's drag has moved the knob (and so jumped) already.
    return 0;
}

// The inverse of PositionOf, over the same window: a knob at 0.25 with a start of 30 and a length
// of 120 jumps to time 60. Both must use the same start and length, or the knob would not stay
// where it was put.
void Options_ReplayPositionSlider::JumpToKnob()
{
    ReplayFile& file = ViewedReplayFile();
    const float x = std::clamp(GetNormalizedSliderPos(), 0.0f, 1.0f);
    file.JumpTo(file.GetWindowStart() + file.GetWindowLength() * x);
}

// Draws one upright mark for each bookmark, placed by its time within the window.
void Options_ReplayPositionSlider::DrawOverlay()
{
    const ReplayFile& file = ViewedReplayFile();
    const int32_t count = file.GetNumBookmarks();
    const float start = file.GetWindowStart();
    const float span = file.GetWindowEnd() - start;
    // The span is a divisor below, so an empty window has to leave here, just as a file without
    // bookmarks does.
    if (count < 1 || span <= 0.0f)
        return;
    zelkSurface* screen = gOptionsCanvas.GetScreenSurface();
    float sx = 1.0f;
    float sy = 1.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    const int32_t height = mBottom - mTop;
    // The marks leave a tenth of the height free above and below: a slider from 100 to 120 gets
    // marks from 102 to 118. These are menu coordinates, scaled to pixels just after.
    const int32_t y0 = static_cast<int32_t>(static_cast<float>(mTop) + 0.1f * static_cast<float>(height));
    const int32_t y1 = static_cast<int32_t>(static_cast<float>(mTop) + 0.9f * static_cast<float>(height));
    const int32_t py0 = static_cast<int32_t>(std::lround(static_cast<float>(y0) * sy));
    const int32_t py1 = static_cast<int32_t>(std::lround(static_cast<float>(y1) * sy));
    static constexpr uint32_t kMarkColours[3] = {0xFFFF3366u, 0xFFAA2255u, 0xFF442222u};
    for (int32_t i = 0; i < count; ++i)
    {
        const float normalizedPos = (file.GetBookmarkTime(i) - start) / span;
        // clang-format off
        DIALOG_ASSERT(( normalizedPos >= 0.0F ) && ( normalizedPos <= 1.0F ) && "Invalid normalized bookmark tick position for replay slider");
        // clang-format on
        const int32_t x =
            static_cast<int32_t>(std::clamp(normalizedPos, 0.0f, 1.0f) * static_cast<float>(mRight - mLeft) +
                                 static_cast<float>(mLeft));
        // Three neighbouring columns, one colour each, make up a mark. The offset is added in menu
        // coordinates, before the scaling.
        for (int32_t d = -1; d <= 1; ++d)
        {
            const int32_t px = static_cast<int32_t>(std::lround(static_cast<float>(x + d) * sx));
            gOptionsCanvas.DrawLine(px, py0, px, py1, kMarkColours[d + 1], screen);
        }
    }
}

// The read-outs.

Options_Gizmo* Options_ReplayTextValue::Create(int32_t typeIndex)
{
    return new (std::nothrow) Options_ReplayTextValue(typeIndex);
}

// The order in which the texts are added is the index under which they are fetched later. The mode
// texts must follow the values of the playback states; of the split texts, 0 to 2 go with the
// car's current sector and 3 is the fastest lap.
Options_ReplayTextValue::Options_ReplayTextValue(int32_t typeIndex) : Options_Text(1, -1), mKind(typeIndex)
{
    mTypeIndex = typeIndex;
    if (mKind == kModeKind)
    {
        for (const char* text : kReplayModeTexts)
            AddValueText(text, 0);
    }
    else if (mKind == kSplitKind)
    {
        for (const char* key : {"FINISH  ", "SECTOR1", "SECTOR2", "NEW FASTEST LAP"})
            AddValueText(gDictionary.Translate(key), 0);
    }
}

void Options_ReplayTextValue::Update()
{
    std::string text;
    // A false result leaves the old caption standing, while an empty text clears it.
    if (ComposeText(text))
        SetCaptionIfChanged(text.c_str());
}

// Builds the caption for this kind. It returns false when there is nothing new to say: for an
// unknown kind, or for a car without a place in the driver read-out of an ordinary replay.
bool Options_ReplayTextValue::ComposeText(std::string& out) const
{
    const ReplayFile& file = ViewedReplayFile();
    char text[128];
    switch (mKind)
    {
    case kModeKind:
    {
        out = GetValueText(file.GetPlaybackState());
        return true;
    }
    case kPositionKind:
        FormatOut(text, sizeof text, "%1.3f", file.GetET() - file.GetWindowStart());
        out = text;
        return true;
    case kLengthKind:
        FormatOut(text, sizeof text, "%1.3f", file.GetWindowLength());
        out = text;
        return true;
    case kDriverKind:
    {
        const Slot* viewed = gDynMan.PCurrentOrNull();
        if (viewed == nullptr)
        {
            out = "---";
            return true;
        }
        // The marker decides the wording only in the hot lap and school views, which are tested
        // before the place. In an ordinary replay a car in third place reads "P 3" and the
        // driver's name.
        const bool ghost = CarriesGhostMarker(*viewed);
        if (gReplayMan.IsHotLapView())
            FormatOut(text, sizeof text, "%s  %s", gDictionary.Translate(ghost ? "TTG" : "TTP"),
                      ViewedDriverName(*viewed));
        else if (gReplayMan.IsSchoolView())
            FormatOut(text, sizeof text, "%s", ghost ? gDictionary.Translate("Instructor") : ViewedDriverName(*viewed));
        else if (viewed->mScore.mPlace > 0)
            FormatOut(text, sizeof text, "P %d  %s", viewed->mScore.mPlace, ViewedDriverName(*viewed));
        else
            return false;
        out = text;
        return true;
    }
    case kSplitKind:
    {
        const Slot* viewed = gDynMan.PCurrentOrNull();
        // Without a viewed car the text is empty but still counts as composed, so the last split
        // does not linger on the screen.
        out = viewed != nullptr && gDynMan.NumVehicles() > 0
                  ? SplitText(*viewed, ReplayLeader(), static_cast<float>(gSimClock.mTime))
                  : std::string();
        return true;
    }
    default:
        return false;
    }
}

// Shows one of two things: for about four seconds after a timing line, the split just set against
// the leader's; after that, the leader's time for the next sector beside the viewed car's running
// lap time.
std::string Options_ReplayTextValue::SplitText(const Slot& viewed, const Slot* leader, float now) const
{
    const Score& score = viewed.mScore;
    // Keeps the sector usable as a text index, as GetValueText(s) and the choice of the next
    // sector rely on 0 to 2.
    const int32_t s = std::clamp(score.mSector, 0, 2);
    const bool requestedPit = viewed.mVehicle.mPitModel.mState == PITSTATE_REQUESTED;
    // A requested pit stop hides the splits, except in sector 0, where the finish of the lap just
    // driven may still be shown.
    if ((requestedPit && s != 0) || score.mPlace <= 0)
        return std::string();
    const int32_t next = s == 2 ? 0 : s + 1;
    // No leader, or a negative time, becomes 0, which the code below reads as no time to compare
    // with.
    const float nextLeader = leader != nullptr ? std::max(0.0f, leader->mScore.GetSectorTime(next)) : 0.0f;
    const float elapsed = now - score.mLapStartET;
    float value = score.GetSectorValue(s);
    // Sector 0 begins at the finish line, so the split to show there is the whole previous lap, or
    // -1 when no lap is complete.
    if (s == 0)
        value = score.mLaps > 0 ? score.GetLapTime(score.mLaps - 1) : -1.0f;
    const float leaderTime = leader != nullptr ? leader->mScore.GetSectorTime(s) : 0.0f;
    const char* label = GetValueText(s);
    // A sector time of 31.2 is shown from just after 31.2 until 35.2 seconds into the lap. The
    // second test serves the finish line: the lap clock has restarted there, so a previous lap of
    // 92 seconds would not pass the first test at 2 seconds.
    if ((value < elapsed && elapsed < value + 4.0f) || elapsed < 4.0f)
    {
        // When the leader has no time for the next sector, the car's own time takes the place of
        // the gap.
        const float gap = nextLeader > 0.0f ? value - leaderTime : value;
        // No gap at the finish line means that the lap equals the leader's time, and it is
        // announced as the fastest: 92.5 for both gives "NEW FASTEST LAP  01:32.500".
        if (gap != 0.0f || s != 0)
            return ReplaySplitGapText(label, leaderTime, gap);
        int32_t vm = 0;
        float vs = 0.0f;
        SplitTimeMinutes(value, vm, vs);
        char text[128];
        const char* fastest = GetValueText(3);
        FormatOut(text, sizeof text, "%s  %02d:%06.3f", fastest, vm, vs);
        return text;
    }
    // This also catches the pit request let through in sector 0: once the finish has been shown,
    // the text goes blank.
    if (score.mTimingState != 2 || requestedPit)
        return std::string();
    int32_t nm = 0;
    float ns = 0.0f;
    int32_t em = 0;
    float es = 0.0f;
    SplitTimeMinutes(nextLeader, nm, ns);
    SplitTimeMinutes(elapsed, em, es);
    char text[128];
    const char* nextLabel = GetValueText(next);
    // In sector 1, with a leader time of 58.25 for sector 2 and 41.375 seconds driven, this reads
    // "SECTOR2   00:58.250    00:41.375".
    FormatOut(text, sizeof text, "%s   %02d:%06.3f    %02d:%06.3f", nextLabel, nm, ns,
              em, es);
    return text;
}

// The live view.

Options_Gizmo* Options_ReplayDisplayPicture::Create(int32_t)
{
    return new (std::nothrow) Options_ReplayDisplayPicture();
}

// Draw relies on this test: it uses the main view without checking it again. The null check on the
// car has to come first, since the next condition reads through it.
bool Options_ReplayDisplayPicture::CanShowView()
{
    const Slot* viewed = gDynMan.PCurrentOrNull();
    return viewed != nullptr && viewed->mVehicle.GetControl() != CONTROL_NONE &&
           gGameState.GetState() == GSTATE_DYN && FindMainView() != nullptr;
}

void Options_ReplayDisplayPicture::FollowCars()
{
    // The player's car first; without it out on the circuit the first car that is.
    gCamMan.FollowVehicleInMenus(gDynMan.GetPlayerSlotID(), false);
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gCamMan.FollowVehicleInMenus(gDynMan.PSlot(index)->ID(), false);
}

int32_t Options_ReplayDisplayPicture::Draw()
{
    // The viewport is computed from the picture's edges, so a pending layout must be settled
    // before anything is drawn.
    if (IsLayoutDirty())
        UpdateLayout();
    if (!IsVisible() || !CanShowView())
        return 0;
    const bool studio = gPlrFile.GAMEOPT_settings_type.Get() == SETTING_REPLAY_PLAYBACK;
    if (!studio)
        FollowCars();
    zelkView* view = FindMainView();
    // The replay's HUD over the studio's view; a session's monitor shows the bare view, its
    // pages standing where the HUD's boxes would.
    if (studio)
        gOnScreen.Update();
    // Turns the edges from the 1024 by 768 menu space into fractions of the screen: a picture from
    // 256 to 768 across starts at 0.25 and is 0.5 wide. It has to be set before the render below,
    // which would otherwise cover the whole screen.
    view->SetViewport(static_cast<float>(mLeft) / 1024.0f, static_cast<float>(mTop) / 768.0f,
                      static_cast<float>(mRight - mLeft) / 1024.0f, static_cast<float>(mBottom - mTop) / 768.0f,
                      ZELK_VIEW_FRACTIONS);
    gReflections.Update();
    gSpecialFX.Update();
    gRender.Update();
    // Gives the view back its full area and applies it at once, so that what is drawn after the
    // picture is not confined to its rectangle.
    view->SetViewport(0.0f, 0.0f, 1.0f, 1.0f, ZELK_VIEW_FRACTIONS);
    view->Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION | ZELK_APPLY_VIEWPORT | ZELK_APPLY_TARGET |
                ZELK_APPLY_CONSTANTS);
    return 0;
}

void Options_ReplayDisplayPicture::OnPageEnter()
{
    Options_StaticPicture::OnPageEnter();
    gHWInput.ApplyAxisSettings();
    gHWInput.LoadBindings();
    gHWInput.RebuildKeyModes();
    // The second caption carries the name of the camera to start with. An empty one keeps the
    // present camera, and replay playback ignores it.
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_REPLAY_PLAYBACK && mCaption2.c_str()[0] != '\0')
        gCamMan.SelectCameraByName(mCaption2.c_str(), true);
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_REPLAY_PLAYBACK)
    {
        // Comes after the selection by name, so the reset applies to the camera just chosen. The
        // menu follow switched on next lasts until OnPageLeave.
        gCamMan.ResetActiveCamera();
        gCamMan.SetMenuFollow(true);
    }
}

void Options_ReplayDisplayPicture::OnPageLeave()
{
    Options_StaticPicture::OnPageLeave();
    // Switched off whatever the mode, although only modes other than replay playback switch it on
    // when the page is entered.
    gCamMan.SetMenuFollow(false);
    if (mParentOptionsScreens != nullptr)
        mParentOptionsScreens->OnEnterMenus();
}

} // namespace qorv

/*
 * Keeps the scene list's current scene, the track stored in the player file and what the gizmos
 * show in step. A click or a step first makes a scene current in gSceneList and then stores it,
 * because the store takes whichever scene is current at that moment. Buttons and the spin box read
 * this shared state again as they update, so they pick up a change made elsewhere without being
 * told. The track list moves the current scene while it fills its rows, and so has to bring back
 * the stored track at the end.
 */
#include "app/ui/pages/TrackChoice.h"

#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/replay/TimeTrial.h"
#include "app/ui/APP_Button_AdvanceToRealTime.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Font.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/pages/TrackLocks.h"
#include "engine/util/DataNode.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

namespace qorv
{

namespace
{

// Indexed by the duel result's Difficulty, 0 to 3, with 0 as the not-yet-won entry; the range test
// in Options_SelectDuelButton::OnPageEnter has to change with the number of entries.
constexpr const char* kDuelStatusKeys[] = {Options_SelectDuelButton::kNotYetWon, "DUEL WON IN NOVICE!",
                                           "DUEL WON IN SEMI-PRO!", "DUEL WON IN SIMULATION!"};

// Also bounds the text: just under this limit a time has 16666 minutes, five digits, which fits
// the buffer in FormatDuelLapTime with room to spare.
constexpr float kMaxLapSeconds = 1.0e6f;

int32_t TrackPageGameMode()
{
    return gPlrFile.GAMEOPT_settings_type.Get();
}

// A frame font's name, null when the frame has none by that index.
const char* FrameFont(const Options_Gizmo& gizmo, int32_t index)
{
    const Options_Frame* frame = gizmo.GetFrame();
    if (frame == nullptr)
        return nullptr;
    const char* name = frame->GetFont(index);
    // An empty name becomes null, so that drawAt in DrawContents can skip the text with a single
    // null test.
    return name[0] != '\0' ? name : nullptr;
}

// Caption 3 without the part from its last ".".
} // namespace

// Works in whole milliseconds: 83.4567 s becomes 83457 ms, which is 1 minute and 23457 ms, shown
// as "01:23.457". The tests are written as negated comparisons so that a NaN, for which both
// comparisons are false, also ends up as the dashes.
String FormatDuelLapTime(float seconds)
{
    // None, or nothing a lap could take (a damaged career file).
    if (!(seconds > 0.0f) || !(seconds < kMaxLapSeconds))
        return String("--:--.---");
    // Rounded to the millisecond first, so that 59.9996 s shows as a whole minute.
    const long long milliseconds = std::llround(static_cast<double>(seconds) * 1000.0);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%06.3f", milliseconds / 60000,
                  static_cast<double>(milliseconds % 60000) / 1000.0);
    return String(text);
}

// The track button.

Options_Gizmo* Options_SelectTrackButton::Create(int32_t)
{
    // Gives null instead of throwing when memory runs out, as do the other Create functions here.
    return new (std::nothrow) Options_SelectTrackButton();
}

void Options_SelectTrackButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    FindScene();
}

// Runs at page entry, so the index matches the scene list as it stands then. An index of -1 also
// makes OnUpdate leave the selection alone and SelectTrack return before it touches the list.
void Options_SelectTrackButton::FindScene()
{
    const char* file = mCaption3.c_str();
    DIALOG_ASSERT(std::strlen(file) != 0);
    mSceneIndex = gSceneList.FindIndexByFile(file);
    if (mSceneIndex == -1)
        SetDisabled(true);
}

int32_t Options_SelectTrackButton::GetCurrentSceneIndex() const
{
    return gSceneList.GetCurrentIndex();
}

// The selection is worked out from the current scene at each update, not set by the click, so a
// button loses its mark when another gizmo changes the track.
int32_t Options_SelectTrackButton::OnUpdate()
{
    if (mSceneIndex != -1)
        ApplySelection(GetCurrentSceneIndex() == mSceneIndex);
    return 0;
}

int32_t Options_SelectTrackButton::PreRelease()
{
    if (!IsDisabled())
        SelectTrack();
    return 0;
}

void Options_SelectTrackButton::SelectTrack()
{
    if (mSceneIndex == -1)
        return;
    // The order matters: the store writes the current scene, so the scene must be set first, and
    // the lookup reads the description that the store has just written. The list thus ends on the
    // scene the player file names.
    gSceneList.SetCurrent(mSceneIndex);
    gSceneList.StoreCurrentInPlayerFile(nullptr);
    gSceneList.FindByDescription(gPlrFile.SCENE_desc.Get().c_str());
}

// The driver-duel track button.

Options_Gizmo* Options_SelectDuelButton::Create(int32_t)
{
    return new (std::nothrow) Options_SelectDuelButton();
}

// Calls the multiline button's page entry directly, bypassing the one of
// Options_SelectTrackButton, and therefore has to call FindScene itself. The caption without its
// extension is the key for both the duel result and the lap record.
void Options_SelectDuelButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    const char* file = mCaption3.c_str();
    DIALOG_ASSERT(std::strlen(file) != 0);
    const std::string track = WithoutExtension(file);
    const DuelStat* result = gPlrFile.mCareer.mStats.FindDuelStat(track.c_str());
    // No result, or a Difficulty outside 0 to 3, counts as 0 and keeps the index inside the table:
    // 2 gives "DUEL WON IN SEMI-PRO!", while 7 gives "DUEL NOT YET WON".
    const int32_t status = result != nullptr && result->Difficulty >= 0 && result->Difficulty <= 3 ? result->Difficulty : 0;
    // The untranslated key is kept beside the text because IsNotYetWon compares against it; a
    // comparison with the translated text would fail in another language.
    mStatusKey = kDuelStatusKeys[status];
    mStatus.SetKey(mStatusKey.c_str());
    mBestLap = FormatDuelLapTime(result != nullptr ? result->BestLapTime : 0.0f);
    const RecordsEntry* record = gReplayAux.mRecords.Load(track.c_str());
    mRecordLap = FormatDuelLapTime(record != nullptr ? record->mTime : 0.0f);
    FindScene();
}

// Returns -1 without drawing when there is no caption text, parent or frame, and 0 otherwise. The
// four bounds stay as the caller passed them.
int32_t Options_SelectDuelButton::DrawContents(int32_t&, int32_t&, int32_t&, int32_t&)
{
    OptionsScreens* menus = mParentOptionsScreens;
    const Options_Frame* frame = GetFrame();
    if (GetCaptionText()[0] == '\0' || menus == nullptr || frame == nullptr)
        return -1;
    // Declared at method level so that the dimming object lives until the return and spans the
    // draws below; an enabled button does not create one.
    std::optional<DimmedFonts> dimmed;
    if (mDisabled != 0)
        dimmed.emplace(*menus, *frame);
    // A missing font or point drops just that one text, so a frame may define fewer points than
    // the nine used here.
    auto drawAt = [this, menus](int32_t point, const char* font, const char* text)
    {
        int32_t x = 0;
        int32_t y = 0;
        if (font == nullptr || !GetPoint(point, &x, &y))
            return;
        menus->SetFont(font);
        menus->DrawTextCentered(text, y, y, x);
    };
    const char* font1 = FrameFont(*this, 0);
    const char* font2 = FrameFont(*this, 1);
    drawAt(0, font1, gDictionary.Translate("TRACK"));
    drawAt(1, font1, gDictionary.Translate("RECORD HOLDER"));
    drawAt(2, font1, gDictionary.Translate("RECORD LAP TIME"));
    drawAt(3, font2, mCaption1.c_str());
    drawAt(4, font2, mCaption2.c_str());
    drawAt(5, font2, mRecordLap.c_str());
    drawAt(6, font2, mBestLap.c_str());
    if (Options_Font* status = menus->FindFont(FrameFont(*this, 2)))
    {
        // The font object is shared with whatever else draws in it, so its colour and scales are
        // saved, changed for this one text and put back. Without the restore the scale would
        // shrink at each draw, to 0.8, then 0.64, and so on.
        const uint32_t colour = status->mColour;
        const float scaleX = status->mScaleX;
        const float scaleY = status->mScaleY;
        status->mColour = IsNotYetWon() ? kNotYetWonColour : kWonColour;
        status->mScaleX = scaleX * kStatusScale;
        status->mScaleY = scaleY * kStatusScale;
        drawAt(7, FrameFont(*this, 2), mStatus.c_str());
        status->mColour = colour;
        status->mScaleX = scaleX;
        status->mScaleY = scaleY;
    }
    drawAt(8, FrameFont(*this, 3), gDictionary.Translate("YOUR BEST LAP"));
    return 0;
}

// The track list.

Options_Gizmo* Options_TrackSelectBox::Create(int32_t)
{
    return new (std::nothrow) Options_TrackSelectBox();
}

// Works on the list's current scene, so the caller has to select the scene before the call.
void Options_TrackSelectBox::AddCurrentScene()
{
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    if (scene == nullptr)
        return;
    if (TrackPageGameMode() == SETTING_MULTIPLAYER)
    {
        // In multiplayer a scene whose season entry has a "NonMP" child gets no row; the mere
        // presence of the child decides, not its value.
        const DataNode* entry = gSceneList.GetSeasonRaceEntry(nullptr);
        if (entry != nullptr && entry->FindChild("NonMP") != nullptr)
            return;
    }
    const char* font = IsCurrentTrackLocked() ? FrameFont(*this, 2) : FrameFont(*this, 0);
    char venue[kVenueNameSize] = "";
    gSceneList.GetVenueName(venue, sizeof venue);
    AddRow(venue, nullptr, font, gDictionary.Translate(scene->mDescription), false, nullptr, -1, -1, -1, -1,
           nullptr);
}

// Goes by the player file, not by the scene that happens to be current, which is what lets
// OnPageEnter move through the scenes freely beforehand.
void Options_TrackSelectBox::SelectStoredTrack()
{
    gSceneList.SelectByFile(gPlrFile.SCENE_file.Get().c_str());
    char venue[kVenueNameSize] = "";
    gSceneList.GetVenueName(venue, sizeof venue);
    int32_t row = -1;
    // The stored track may have no row, for example when multiplayer left it out; the selection is
    // then cleared and the scroll position stays.
    if (!FindItem(venue, &row))
    {
        SetSelectedIndex(-1);
        return;
    }
    SetSelectedIndex(row);
    // Set before the layout and thumb calls, so that both work from the new first row.
    mFirstRow = row;
    UpdateLayout();
    ThumbFromFirstRow();
}

// Takes its scenes from the database's "SceneOrder" in an endurance event, and otherwise, or when
// that node is missing, from the filtered scene list. Since the rows are sorted by text
// afterwards, "SceneOrder" decides which tracks appear but not their order.
void Options_TrackSelectBox::OnPageEnter()
{
    Options_SelectBox::OnPageEnter();
    gSceneList.SelectByFile(gPlrFile.SCENE_file.Get().c_str());
    RemoveAllItems();
    mScenes.Clear();
    mScenes.SetFilter("");
    const DataNode* order = gGameDatabase.Find("SceneOrder");
    if (order != nullptr && gPlrFile.GAMEOPT_endurance_event.Get() != 0)
    {
        for (int32_t i = 0; i < order->CountChildren() && gSceneList.NumScenes() > 0; ++i)
        {
            const char* name = order->GetChild(i)->GetName();
            // A result other than 0 means that no scene has this description; on 0 the scene found
            // is the current one, as AddCurrentScene needs.
            if (gSceneList.FindByDescription(name) != 0)
            {
                // The insert succeeds just the first time for a name, and the set outlives the
                // page visit, so entering the page again does not repeat the message.
                if (mReportedNames.insert(name).second)
                    TRACE_LINE(TRACE_ERROR, "\"SceneOrder\" names %s, which is no scene: left out", name);
                continue;
            }
            AddCurrentScene();
        }
    }
    else
    {
        for (int32_t position = 0; position < mScenes.Count(); ++position)
        {
            const FilteredScene* entry = mScenes.PeekAt(position);
            if (entry == nullptr || gSceneList.GetEntry(entry->mSceneIndex) == nullptr)
                continue;
            gSceneList.SetCurrent(entry->mSceneIndex);
            AddCurrentScene();
        }
    }
    // Sorting has to come before the selection, because SelectStoredTrack looks up a row number
    // that sorting would make stale.
    SortItems(SORT_TEXT_UP, -1);
    SelectStoredTrack();
}

// Ends by reading the stored track back, so the highlighted row shows what was really stored.
void Options_TrackSelectBox::OnSelectionChanged(const char*, const char*, const char*, const char* key)
{
    gSceneList.FindByDescription(key);
    gSceneList.StoreCurrentInPlayerFile(nullptr);
    SelectStoredTrack();
}

// The track spin box.

Options_Gizmo* Options_TrackSelectSpinBox::Create(int32_t)
{
    return new (std::nothrow) Options_TrackSelectSpinBox();
}

// Prefers the value text of the index, then the current scene's venue name, then its description.
// The last two depend on the list's current scene, so callers set that first.
void Options_TrackSelectSpinBox::ShowValue()
{
    const char* value = GetValueText(mValueIndex);
    if (value != nullptr && value[0] != '\0')
    {
        SetTextIfChanged(gDictionary.Translate(value));
        return;
    }
    char venue[Options_TrackSelectBox::kVenueNameSize] = "";
    if (gSceneList.GetVenueName(venue, sizeof venue) != 0)
    {
        const SceneEntry* scene = gSceneList.GetCurrentEntry();
        CopyOut(venue, sizeof venue, scene != nullptr ? scene->mDescription : "");
    }
    SetTextIfChanged(venue);
}

// Looks up the stored description at each call, which also makes that scene current again. On a
// change the time is set to 0 and the same call adds the frame time, so with frames of 0.02 s it
// reads 0.02 on return.
void Options_TrackSelectSpinBox::RefreshValue()
{
    gSceneList.FindByDescription(gPlrFile.SCENE_desc.Get().c_str());
    const int32_t current = gSceneList.GetCurrentIndex();
    if (mValueIndex != current)
    {
        mValueIndex = current;
        const SceneEntry* scene = gSceneList.GetCurrentEntry();
        mShownPath.Assign(scene != nullptr ? scene->mPath : "");
        mChangeTime = 0.0f;
        ShowValue();
    }
    if (mChangeTime >= 0.0f && mParentOptionsScreens != nullptr)
        mChangeTime += mParentOptionsScreens->GetFrameTime();
}

void Options_TrackSelectSpinBox::Step(bool increase)
{
    const int32_t count = gSceneList.NumScenes();
    if (count <= 0)
        return;
    const int32_t from = mValueIndex >= 0 && mValueIndex < count ? mValueIndex : 0;
    // Stepping down adds count - 1, since -1 % count would be negative in C++. With 10 scenes, 0
    // goes down to 9 and 9 goes up to 0. An index outside the list steps as if from 0.
    OnValueChanged((from + (increase ? 1 : count - 1)) % count);
}

void Options_TrackSelectSpinBox::OnValueChanged(int32_t index)
{
    gSceneList.SetCurrent(index);
    gSceneList.StoreCurrentInPlayerFile(nullptr);
    // Recorded here so that the next RefreshValue finds the index unchanged and does not restart
    // the change time. The index is not checked, so the caller must pass one inside the scene
    // list, as Step does.
    mValueIndex = index;
    const SceneEntry* scene = gSceneList.GetCurrentEntry();
    mShownPath.Assign(scene != nullptr ? scene->mPath : "");
    mChangeTime = 0.0f;
    ShowValue();
}

// The circuit select button.

Options_Gizmo* Options_CircuitSelectButton::Create(int32_t)
{
    return new (std::nothrow) Options_CircuitSelectButton();
}

// Visibility and lock are compared with the present state first, so the setters run just on a
// change.
int32_t Options_CircuitSelectButton::OnUpdate()
{
    const bool visible = TrackPageGameMode() != SETTING_CHAMPIONSHIP;
    if (visible != IsVisible())
        SetVisible(visible);
    const bool locked = IsCurrentTrackLocked();
    if (locked != IsDisabled())
        SetDisabled(locked);
    return 0;
}

int32_t Options_CircuitSelectButton::PreRelease()
{
    return APP_Button_AdvanceToRealTime::StartChosenTrack(*this);
}

// The team driver button.

Options_Gizmo* Options_TeamDriverButton::Create(int32_t)
{
    return new (std::nothrow) Options_TeamDriverButton();
}

int32_t Options_TeamDriverButton::PreRelease()
{
    switch (TrackPageGameMode())
    {
    case SETTING_TESTDAY:
    case SETTING_QUICKRACE:
    case SETTING_RACE:
        GoToPage(kTrackPage);
        return -1;
    case SETTING_CHAMPIONSHIP:
    case SETTING_MULTIPLAYER:
        // Returns -1 although no page is changed, because 0 would let the menu file's actions run.
        return -1;
    default:
        // The negated string literal is false, so reaching this line fires the assert with that
        // text.
        DIALOG_ASSERT(!"Unknown settings type in playerfile");
        return 0;
    }
}

} // namespace qorv

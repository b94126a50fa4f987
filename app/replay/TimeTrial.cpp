/*
 * Records the player's laps in time trials and driver duels and plays a recording back as a ghost
 * car. StartAttempt opens the attempt recording and Update or RecordAttemptFrame feeds it.
 * ReplayNewAttempt turns that recording into the ghost, LoadExistingFile does so with a stored
 * file, and UpdateGhostPlayback then moves the ghost on. The methods share two flags: mRecording
 * is 1 while an attempt takes frames, and mMode is 2 while a ghost is loaded. Init has to run
 * before file names are built, since it sets their folders, and Post ends the session and deletes
 * the working files.
 */
#include "app/replay/TimeTrial.h"

#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/hud/MessageCenter.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayFileCopy.h"
#include "app/replay/ReplayFileNames.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "framework/GameGlobal.h"

#include <cstring>
#include <vector>

namespace qorv
{

TimeTrial gReplayAux;
GAME_GLOBAL(gReplayAux);

namespace
{

constexpr int32_t kAnnouncePriority = 3;
constexpr float kAnnounceSeconds = 5.0f;
// A won driver duel opens its page this long after the lap, s.
constexpr float kDuelEndDelay = 3.0f;
// The sampling of an attempt: the finest fidelity, the smallest ring.
constexpr int32_t kAttemptFidelity = 4;
constexpr int32_t kAttemptSizeSetting = 0;
// A time trial's ghost from a file drives in slot 2 and a replayed attempt in slot 1. A driver
// duel puts its file ghost in slot 1 as well.
constexpr int32_t kFileSlot = 2;
constexpr int32_t kAttemptSlot = 1;
// A scene file name in a ghost's header is at most this long.
constexpr int32_t kMaxSceneName = 1024;

int32_t Mode()
{
    return gPlrFile.GAMEOPT_settings_type.Get();
}

bool IsRecordMode()
{
    return Mode() == SETTING_TIMETRIAL || Mode() == SETTING_DRIVERDUEL;
}

const char* SceneDescription()
{
    return gPlrFile.SCENE_desc.Get().c_str();
}

// The match is exact, letter case included, and null entries of the list are passed over.
bool SceneHasSeasonEntry(const char* description)
{
    for (int32_t i = 0; i < gSceneList.NumScenes(); ++i)
    {
        const SceneEntry* scene = gSceneList.GetEntry(i);
        if (scene != nullptr && std::strcmp(scene->mDescription, description) == 0)
            return true;
    }
    return false;
}

void DeactivateSlot(int32_t slotID)
{
    Slot* slot = gDynMan.PAbsoluteSlot(slotID);
    slot->RefreshNetFlag(false);
    slot->SetActive(false);
}

void ActivateSlot(int32_t slotID)
{
    Slot* slot = gDynMan.PAbsoluteSlot(slotID);
    slot->RefreshNetFlag(false);
    slot->SetActive(true);
}

} // namespace

// The ghost kind makes ReplayFileImpl name a memory file as the temporary file, so MakeTempFile
// creates none on disk for either recording.
TimeTrial::TimeTrial()
{
    mGhost.Impl().mKind = REPLAY_KIND_GHOST;
    mAttempt.Impl().mKind = REPLAY_KIND_GHOST;
}

// The scene's description is turned into a file name component first, and the folder is the one
// Init stored.
std::string TimeTrial::DriverDuelGhostName() const
{
    return mDriverDuelFolder + FileNameComponent(SceneDescription()) + ".ddg";
}

// The file name is the same for every scene; only mTimeTrialFolder, chosen in Init, varies.
// SanitizeFileName works on the array in place, hence the writable copy, and when the encoding
// fails the sanitized name is used as it stands.
std::string TimeTrial::WinRecordName() const
{
    char name[] = "DriverDuelRecord";
    SanitizeFileName(name);
    char encoded[SmartFile::kEncodedNameSize];
    if (!SmartFile::EncodeFileSafeName(name, encoded, sizeof encoded))
        CopyOut(encoded, sizeof encoded, name);
    return mTimeTrialFolder + encoded + ".ta";
}

void TimeTrial::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered TimeTrial::Init()");
    if (!IsRecordMode())
        return;
    CreateTimeAttackFolders();
    const char* description = SceneDescription();
    // A scene in the scene list has its records in a folder made from its description; any other
    // scene uses the general time attack folder.
    mTimeTrialFolder = SceneHasSeasonEntry(description)
                           ? TimeAttackFolder(description)
                           : std::string(gConfig.GetFolder(CONFIG_TIMEATTACKDIR));
    mDriverDuelFolder = gConfig.GetFolder(CONFIG_DRIVERDUELDIR);
    // An attempt file left from before would make HasAttemptFile answer true with no lap driven in
    // this session.
    DeleteWorkingFile(kAttemptFile);
    mMode = 0;
    mRecording = 0;
    mAnnounce = false;
    mDuelEndTime = 0.0f;
}

// mMarksCleared is 0 once the marks are cleared, and Post sets it to -1 for the next session.
// StartAttempt clears again only on -1, EnterRace on any value but 0.
void TimeTrial::ClearGhostMarks()
{
    gSpecialFX.ClearReactionMarks(kGhostMarks);
    mMarksCleared = 0;
}

void TimeTrial::EnterRace()
{
    if (Slot* player = gDynMan.PPlayerOrNull())
        player->mScore.ResetForSession();
    if (IsRecordMode())
        gSteward.RollingRaceStart();
    if (mMarksCleared != 0)
        ClearGhostMarks();
    // Arms the start message, which the next StartAttempt(true) in a record mode posts once.
    mAnnounce = true;
}

// Opens a new attempt recording in both cases. With announce true it then at most posts the start
// message and leaves; with false it also readies the ghost: a duel loads its challenge, a menu
// parks both ghost slots, and otherwise a loaded ghost starts from the beginning of its time
// window.
void TimeTrial::StartAttempt(bool announce)
{
    if (!IsRecordMode())
        return;
    if (mMarksCleared == -1)
        ClearGhostMarks();
    ReplayFileImpl& attempt = mAttempt.Impl();
    const bool opened = attempt.Open(kAttemptFile, true);
    DIALOG_ASSERT_TEXT(opened, "( ret ) && \"Could not open VCR File\"");
    if (opened)
    {
        mRecording = 1;
        attempt.mSizeSetting = kAttemptSizeSetting;
        attempt.Reset();
        attempt.SetFidelity(kAttemptFidelity);
        // 24 samples a second, one about every 0.042 s; a lap of 90 s spans some 2160 intervals.
        attempt.mSampleInterval = 1.0f / 24.0f;
        // The recording begins paused although mRecording is already 1, so Update hands it frames
        // in this state too; SetRecordingPaused changes it.
        attempt.mRecordingPaused = 1;
    }
    else
    {
        mRecording = 0;
    }
    ReplayFileImpl& ghost = mGhost.Impl();
    if (announce)
    {
        if (mAnnounce)
        {
            const char* text = Mode() == SETTING_TIMETRIAL ? "Time Trial started" : "Driver Duel started";
            if (Mode() == SETTING_DRIVERDUEL)
                ActivateSlot(ghost.mGhostSlot);
            gMessageCenter.PostMessage(gDictionary.Translate(text), kAnnouncePriority, MSG_DEFAULT_COLOUR,
                                       kAnnounceSeconds);
            mAnnounce = false;
        }
        return;
    }
    if (Mode() == SETTING_DRIVERDUEL)
        LoadDriverDuelGhost();
    if (gGameState.IsMenuMode())
    {
        ghost.mGhostSlot = kAttemptSlot;
        if (Mode() == SETTING_TIMETRIAL)
        {
            ghost.UpdateGhostParticipant();
            ghost.ApplyParticipants();
        }
        DeactivateSlot(1);
        DeactivateSlot(2);
        ghost.mForceUpdate = 1;
        return;
    }
    gSteward.RollingRaceStart();
    // Has no effect unless a ghost is loaded, as StartGhost returns at once when mMode is not 2.
    StartGhost(0.0f);
    // The input's steering takes over the value the car already has, so the two agree when driving
    // begins.
    if (Slot* player = gDynMan.PPlayerOrNull())
        gHWInput.mDriving.mSteering = player->mVehicle.mSteering;
    ghost.mForceUpdate = 1;
}

void TimeTrial::UpdateGhostPlayback()
{
    if (mMode != 2)
        return;
    mGhost.Impl().StepPlayback();
    mGhost.Impl().ApplyTime();
}

void TimeTrial::Update()
{
    if (!IsRecordMode())
        return;
    const float now = static_cast<float>(gSimClock.mTime);
    if (mRecording == 1 && gGameState.mPaused == 0)
        mAttempt.Impl().RecordFrame(&gMainQueue, &GameSlotTable(), now, false);
    // A due time of 0 means no win page is pending. With 98.0 the page opens in the first update
    // at 98.0 s or later, and resetting the time first keeps it from opening again on the next
    // one.
    if (Mode() == SETTING_DRIVERDUEL && mDuelEndTime > 0.0f && now >= mDuelEndTime)
    {
        mDuelEndTime = 0.0f;
        gHWInput.ShowMouseCursor();
        gOptions.SetMenuMode(true);
        gOptions.GoToPage("DRIVERDUEL_WIN");
        if (gGameState.mPaused == 0)
            gGame.SetPaused(true);
        if (HasAttemptFile())
            SaveAttempt(WinRecordName().c_str());
    }
}

void TimeTrial::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered TimeTrial::Post()");
    if (!IsRecordMode())
        return;
    Slot* player = gDynMan.PPlayerOrNull();
    if (Mode() == SETTING_DRIVERDUEL && player != nullptr)
    {
        const float best = player->mScore.mBest[0];
        // A best of -1 or 0 is no lap time and must not reach the career statistics.
        if (best != -1.0f && best > 0.0f)
        {
            DuelStat* stat = gPlrFile.mCareer.mStats.FindOrAddDuelStat(SceneDescription());
            DIALOG_ASSERT_TEXT(stat != nullptr, "ds != 0");
            // A stored 0 means no best yet. A first lap of 92.4 s is stored, a later 93.0 s is
            // not, and 91.8 s replaces it.
            if (stat != nullptr && (stat->BestLapTime == 0.0f || best < stat->BestLapTime))
                stat->BestLapTime = best;
        }
    }
    mAttempt.Save(false, nullptr);
    mGhost.Save(false, nullptr);
    // Both working files last only for the session; a lap worth keeping must have gone through
    // SaveAttempt before this.
    DeleteWorkingFile(kAttemptFile);
    DeleteWorkingFile(kPlayedCopy);
    mMode = 0;
    mRecording = 0;
    mGhostFromFile = false;
    gSpecialFX.ClearReactionMarks(kGhostMarks);
    mMarksCleared = -1;
}

void TimeTrial::SetRecordingPaused(bool paused)
{
    mAttempt.Impl().SetRecordingPaused(paused);
}

// Unlike Update, this passes no event queue and takes the time from the caller. It does not test
// for a pause of the game, but records nothing in the driving school's menu.
void TimeTrial::RecordAttemptFrame(float t)
{
    if (mRecording != 1 || (Mode() == SETTING_DRIVINGSCHOOL && gGameState.IsMenuMode()))
        return;
    mAttempt.Impl().RecordFrame(nullptr, &GameSlotTable(), t, true);
}

// The caller must have opened the ghost's file and set mGhostSlot, since the sector times come
// from the recording's hot lap. Setting mMode to 2 here is what lets UpdateGhostPlayback and
// StartGhost act.
void TimeTrial::StartGhostSlot(bool fromFile)
{
    ReplayFileImpl& ghost = mGhost.Impl();
    Score& score = gDynMan.PAbsoluteSlot(ghost.mGhostSlot)->mScore;
    for (int32_t sector = 0; sector < NUM_SECTORS; ++sector)
    {
        score.SetSectorValue(sector, ghost.mHotLap.mSectorTimes[sector]);
        score.SetSectorTime(sector, ghost.mHotLap.mSectorTimes[sector]);
    }
    score.mLaps = 0;
    score.mSector = 0;
    ActivateSlot(ghost.mGhostSlot);
    mMode = 2;
    mGhostFromFile = fromFile;
    // The last time and the current one both start at the beginning of the window, so the first
    // step does not see a jump.
    ghost.mLastET = ghost.mETWindowStart;
    ghost.SetET(ghost.mETWindowStart);
}

// Plays the attempt file itself in slot 1, while LoadExistingFile plays a working copy. The ghost
// is left paused until StartGhost sets it playing.
bool TimeTrial::ReplayNewAttempt()
{
    ReplayFileImpl& ghost = mGhost.Impl();
    ghost.mGhostSlot = kAttemptSlot;
    ghost.mPlaybackFileName = kAttemptFile;
    DeactivateSlot(kFileSlot);
    const bool opened = ghost.Open(kAttemptFile, false);
    if (opened)
    {
        ghost.mPlaybackState = PLAYBACK_PAUSED;
        ghost.mForceUpdate = 1;
        StartGhostSlot(false);
    }
    else
    {
        mMode = 0;
        mGhostFromFile = false;
    }
    ClearGhostMarks();
    return opened;
}

bool TimeTrial::LoadExistingFile(const char* file)
{
    DIALOG_ASSERT_TEXT(file != nullptr,
                       "( file != 0 ) && \"NULL string ptr passed to TimeTrial::LoadExistingFile()\"");
    ReplayFileImpl& ghost = mGhost.Impl();
    bool loaded = false;
    if (file != nullptr)
    {
        // Keeps the name of the file asked for, not of the working copy; GhostPlaysAttempt
        // compares this name with the attempt file's.
        ghost.mPlaybackFileName = file;
        ghost.SaveReplay(false, nullptr);
        if (Mode() == SETTING_DRIVERDUEL)
        {
            ghost.mGhostSlot = kAttemptSlot;
        }
        else
        {
            ghost.mGhostSlot = kFileSlot;
            // Parks a replayed attempt, so that a time trial does not show it beside the ghost
            // from the file.
            DeactivateSlot(kAttemptSlot);
        }
        if (Slot* player = gDynMan.PPlayerOrNull())
            player->mScore.ResetSectorTimes();
        loaded = OpenWorkingCopy(ghost, file, kPlayedCopy);
        if (loaded)
        {
            ghost.mPlaybackState = PLAYBACK_PLAY;
            ghost.mForceUpdate = 1;
            // The participants are applied before StartGhostSlot activates the slot, so the car
            // does not appear before it has been set up.
            ghost.ApplyParticipants();
            StartGhostSlot(true);
        }
    }
    if (!loaded)
    {
        // With mMode at 0 the later playback calls do nothing, even though mPlaybackFileName
        // already names the file that failed.
        mMode = 0;
        mGhostFromFile = false;
    }
    ClearGhostMarks();
    return loaded;
}

bool TimeTrial::GhostPlaysAttempt() const
{
    // The name alone is not enough: it stays set after the ghost has ended.
    return mMode == 2 && mGhost.Impl().mPlaybackFileName == kAttemptFile;
}

// A ghost playing the attempt is ended for the copy and opened again afterwards, so it is back at
// its start and paused. The result tells only whether the copy succeeded; a null target gives
// false.
bool TimeTrial::SaveAttempt(const char* target)
{
    const bool reopen = GhostPlaysAttempt();
    if (reopen)
        mGhost.Save(false, nullptr);
    // The copy replaces the old record only once it is whole.
    const bool saved = target != nullptr && CopyWholeFile(kAttemptFile, target, SFCOMPRESS_LEVEL4);
    if (reopen)
        ReplayNewAttempt();
    return saved;
}

bool TimeTrial::LoadDriverDuelGhost()
{
    const char* description = SceneDescription();
    DIALOG_ASSERT_TEXT(description[0] != '\0', "gPlrFile.SCENE_desc.Get() != \"\"");
    const std::string name = DriverDuelGhostName();
    SmartFile probe;
    // Probing first means a missing challenge leaves the present ghost untouched, as
    // LoadExistingFile would already have ended it.
    const bool found = description[0] != '\0' && probe.ReadOpen(name.c_str(), SFMODE_BINARY);
    probe.Close();
    // A track without its challenge is missing data, not a fault of the program: said once, by
    // the file's name, and the duel runs without a ghost.
    if (!found)
    {
        SayDataErrorOnce("Driver duel: the challenge " + name + " does not open; the duel runs without a ghost");
        return false;
    }
    LoadExistingFile(name.c_str());
    if (const RecordsEntry* record = mRecords.FindOrLoad(description); record != nullptr)
        SetGhostLapTime(record->mTime);
    // LoadExistingFile may still fail after the probe, so mMode decides whether there are sector
    // times to copy.
    if (mMode == 2)
        mGhost.Impl().CopyGhostSectorTimes();
    gPlrFile.GAMEOPT_timetrial_persistent.Set(1);
    return true;
}

void TimeTrial::SetGhostLapTime(float time)
{
    ReplayFileImpl& ghost = mGhost.Impl();
    // No record time, or a ghost of no lap, keeps the ghost as recorded.
    if (!(time > 0.0f) || !(ghost.mGhostLapTime > 0.0f))
        return;
    // A record of 90 s over a ghost lap of 100 s gives a factor of 0.9.
    ghost.ScaleTimes(time / ghost.mGhostLapTime);
}

void TimeTrial::StartGhost(float offset)
{
    if (mMode != 2)
        return;
    ReplayFileImpl& ghost = mGhost.Impl();
    ghost.mForceUpdate = 1;
    // The offset counts from the start of the recorded window: with a window from 12.0 s, an
    // offset of 0.5 starts the ghost at 12.5 s.
    ghost.SetET(ghost.mETWindowStart + offset);
    ghost.mPlaybackState = PLAYBACK_PLAY;
    Slot* slot = gDynMan.PAbsoluteSlot(ghost.mGhostSlot);
    slot->SetActive(true);
    // The ghost takes over the player's lap count, so both cars count from the same lap.
    if (const Slot* player = gDynMan.PPlayerOrNull())
        slot->mScore.mLaps = player->mScore.mLaps;
    slot->mScore.mSector = 0;
}

void TimeTrial::ClearGhost()
{
    mAttempt.Save(false, nullptr);
    mGhost.Save(false, nullptr);
    StartAttempt(false);
    if (Mode() == SETTING_TIMETRIAL)
    {
        mGhost.Impl().UpdateGhostParticipant();
        mGhost.Impl().ApplyParticipants();
    }
    // Has to follow StartAttempt, which in a duel loads the challenge and activates its slot
    // again; the slots and mMode are therefore reset after it.
    DeactivateSlot(1);
    DeactivateSlot(2);
    DeleteWorkingFile(kAttemptFile);
    DeleteWorkingFile(kPlayedCopy);
    mMode = 0;
    mGhostFromFile = false;
    if (Slot* player = gDynMan.PPlayerOrNull())
        player->mScore.ResetSectorTimes();
    gDynMan.PAbsoluteSlot(1)->mScore.ResetSectorTimes();
    ClearGhostMarks();
    gCamMan.ViewPlayerVehicle();
}

bool TimeTrial::HasAttemptFile()
{
    // A ghost playing the attempt file proves that it exists, so the file is not opened a second
    // time.
    if (GhostPlaysAttempt())
        return true;
    SmartFile file;
    const bool open = file.ReadOpen(kAttemptFile, SFMODE_BINARY);
    file.Close();
    return open;
}

bool TimeTrial::ReadFileInfo(const char* file, HotLapRecord& record)
{
    SmartFile in;
    if (file == nullptr || !in.ReadOpen(file, SFMODE_BINARY))
        return false;
    // The lists read many headers each refill: only as far as the record.
    ReplayFileImpl reader;
    reader.mKind = REPLAY_KIND_GHOST;
    // A reader of its own keeps the loaded ghost unchanged, and the caller's record is written
    // only when the header was read.
    const bool read = reader.ReadHotLapHeader(in);
    if (read)
        record = reader.mHotLap;
    return read;
}

bool TimeTrial::IsForCurrentScene(const char* file)
{
    SmartFile in;
    if (file == nullptr || !in.ReadOpen(file, SFMODE_BINARY))
        return false;
    ReplayFileImpl checker;
    checker.mKind = REPLAY_KIND_GHOST;
    // A result of 0 refuses the file. Otherwise the scene's name follows where the header reading
    // stopped: four bytes of length, then that many characters without a terminator.
    if (checker.ReadHeaderInfo(in) == 0.0f)
        return false;
    uint8_t word[4];
    if (in.Read(word, 4) != 4)
        return false;
    const int32_t length = GetInt(word, 0);
    // The name's length is held to what a scene file name can be; a short read refuses.
    if (length < 0 || length > kMaxSceneName)
        return false;
    // The length is signed, so the range test has to come before this cast, where -1 would become
    // a huge size.
    std::vector<char> name(static_cast<size_t>(length));
    if (length > 0 && in.Read(name.data(), length) != length)
        return false;
    // Scene files are named in any letter case (the scene list and a profile may differ).
    const char* current = PathFileName(gPlrFile.SCENE_file.Get().c_str());
    // Only the file name counts, not its folders: a stored "Oval.SCN" of length 8 matches a
    // profile path ending in "oval.scn".
    return platform::EqualsNoCase(std::string(name.begin(), name.end()), current);
}

} // namespace qorv

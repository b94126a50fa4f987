/*
 * Runs a dedicated server as a state machine that moves at most one step per timed pass. Each pass
 * gathers interrupts and console input, turns commands into a new mState or a direct call on the
 * world, and then lets Step act on that state. Commands, passed votes and the automatic advance
 * therefore only request a load or a session change by setting mState; the work happens in a later
 * switch of Step. The settings and track list are read before the first pass and written back
 * after the last one. The world and the console are held by reference and must outlive the server.
 */
#include "app/net/DedicatedServer.h"

#include "app/net/DedicatedWorld.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qorv
{

DedicatedServer* gDedicatedServer = nullptr;
GAME_GLOBAL(gDedicatedServer);

namespace
{

// The text is cut to 255 characters by the fixed buffer, so a long name shortens the line instead
// of overrunning it. The values go through C varargs, which is why strings must be passed as
// c_str().
template <typename... Values> std::string Format(const char* format, Values... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Session 7, the repair session, lies between the two races and does not count as one.
bool IsRace(int32_t session)
{
    return session == 6 || session == 8;
}

} // namespace

DedicatedServer::DedicatedServer(DedicatedWorld& world, DedicatedConsole& console, const std::string& settingsPath,
                                 HiResCounter& counter)
    : mWorld(world), mConsole(console), mSettingsPath(settingsPath), mPassTimer(counter), mSessionTimer(counter),
      mButtonTimer(counter), mStatusTimer(counter), mVote(counter)
{
    // Each timer is switched to the counter passed in, so all four measure with the same time
    // source.
    for (HiResTimer* timer : {&mPassTimer, &mSessionTimer, &mButtonTimer, &mStatusTimer})
        timer->Init(HiResTimer::kUseCounter);
}

bool DedicatedServer::Run()
{
    // The settings come before the console begins, and the pass timer is reset after both, so the
    // time they take is not counted as overdue passes.
    ReadSettings();
    mConsole.Begin(mControls);
    mPassTimer.Reset();
    double remainder = 0.0;
    for (;;)
    {
        // The remainder carries the time by which the last pass was late. If a pass starts at t =
        // 0.020 s, about 0.003 s is carried over and the next one is due some 0.013 s later, which
        // keeps the average at 60 passes a second.
        const double t = mPassTimer.GetElapsedSeconds() + remainder;
        if (t < kPassTime)
        {
            // Asleep until the next pass is due, instead of spinning.
            mWorld.Sleep(kPassTime - t);
            continue;
        }
        // The cap limits catching up after a long stall, such as an event load: at most half a
        // second, about 30 passes, is made up and the rest is dropped.
        remainder = std::min(t - kPassTime, 0.5);
        mPassTimer.Reset();
        if (!Pass())
            break;
        // This sleep falls after the timer's reset, so it counts towards the wait for the next
        // pass and does not slow the pass rate.
        if (mWorld.VehicleCount() == 0)
            mWorld.Sleep(kEmptySleep);
    }
    WriteSettings();
    return true;
}

bool DedicatedServer::Pass()
{
    // An interrupt becomes a stop request before Step runs, so the same pass can already act on
    // it.
    if (mWorld.TakeInterrupt())
        mControls.RequestStop(DEDICATED_STOP_SIGNAL);
    mConsole.Poll(mControls);
    ProcessCommands();
    return Step();
}

void DedicatedServer::ReadSettings()
{
    // Cleared first so that an empty list after the reading means the file named no event. The
    // fallback to all available scenes is then part of mTrackList, and WriteSettings hands it on
    // like a list the file had named.
    mTrackList.clear();
    ReadDedicatedSettings(mSettingsPath, mSettings, mTrackList);
    const std::vector<std::string> available = mWorld.SceneDescriptions();
    mConsole.ShowAvailableEvents(available);
    if (mTrackList.empty())
        mTrackList = available;
    mTrackCursor = 0;
    mLastLoaded = 0;
    mConsole.ShowEvents(mTrackList);
    // The flag keeps the message to one even if the settings are read again.
    if (mTrackList.empty() && !mEmptyListReported)
    {
        // Nothing to load: the server stays up and idle (it does not start), and says why once.
        mEmptyListReported = true;
        const std::string line = "The dedicated server has no event to run: \"" + mSettingsPath +
                                 "\" names none and the game database allows no scene.";
        std::fprintf(stderr, "%s\n", line.c_str());
        mWorld.Trace(line);
    }
}

// Setting lines go straight into mSettings, while chosen events replace the track list only if at
// least one of them is known. Order and duplicates are kept, so an event chosen twice runs twice
// in a round.
void DedicatedServer::TakeForms()
{
    for (const std::string& line : mControls.TakeSettingLines())
    {
        // Event names found in a setting line land here and are dropped; the track list changes
        // only through TakeEvents below.
        std::vector<std::string> none;
        std::vector<std::string> notes;
        ParseDedicatedSettings(line, mSettings, none, &notes);
        for (const std::string& note : notes)
            mConsole.ShowNotice(note);
    }
    std::vector<std::string> events;
    if (!mControls.TakeEvents(events))
        return;
    std::vector<std::string> known;
    for (const std::string& event : events)
    {
        if (mWorld.IsEvent(event))
            known.push_back(event);
        else
            mConsole.ShowNotice("No such event, left out: " + event);
    }
    if (known.empty())
        mConsole.ShowNotice("The events stay as they were: none of those chosen exists.");
    else
    {
        // Both indices are reset with the list, because positions in the old list mean nothing in
        // the new one.
        mTrackList = known;
        mTrackCursor = 0;
        mLastLoaded = 0;
    }
    mConsole.ShowEvents(mTrackList);
}

void DedicatedServer::WriteSettings()
{
    WriteDedicatedSettings(mSettingsPath, mSettings, mTrackList);
}

// Takes the queued commands, then the boots, then the chat. Commands that change the session only
// set mState, so when several arrive in one pass the last one decides what Step does.
void DedicatedServer::ProcessCommands()
{
    const std::vector<int32_t> codes = mControls.TakeCommands();
    for (const int32_t code : codes)
    {
        switch (code)
        {
        case DEDICATED_NEXT_SESSION:
            mState = DEDICATED_NEXT_SESSION_DUE;
            mButtons.nextSession = false;
            break;
        case DEDICATED_NEXT_EVENT:
            mState = DEDICATED_LOAD_NEXT_EVENT;
            mButtons.nextEvent = false;
            break;
        case DEDICATED_START_CLIENTS:
            SendServerChat(kStartClients, NODEID_UNKNOWN);
            break;
        case DEDICATED_START:
            // The forms are taken in before the state is looked at, so both a first start and a
            // reconfiguration of a running server use the new values.
            TakeForms();
            if (mState == DEDICATED_IDLE)
                mState = DEDICATED_STARTING;
            else
                ApplySettings();
            break;
        default:
            // The profiler's reset and log: there is no profiler to reset or log.
            break;
        }
    }
    // Forced, so the console shows the effect of a command at once instead of waiting for the
    // button period.
    if (!codes.empty())
        UpdateButtons(true);
    for (const int32_t slot : mControls.TakeBoots())
    {
        NetPlayer record;
        NODEID node = NODEID_UNKNOWN;
        // The server has a player record of its own; the flag test keeps the operator from booting
        // it.
        if (mWorld.PlayerForSlot(slot, record, node) && !record.TestFlags(NetPlayer::kFlagServer))
            mWorld.KickNode(node, 0);
    }
    const std::string chat = mControls.TakeChat();
    if (!chat.empty())
    {
        // The players receive the text cut by SendServerChat, while the console's own line keeps
        // its full length.
        SendServerChat(chat, NODEID_UNKNOWN);
        mConsole.AddChatLine("[Server]: " + chat);
    }
}

bool DedicatedServer::Step()
{
    ++mPassCounter;
    const int32_t stop = mControls.PeekStop();
    // A stop is acted on only while idle or running. In the other states the pass first finishes
    // its start, load or session change, and the server is not torn down halfway through.
    if ((stop == DEDICATED_STOP_CONSOLE || stop == DEDICATED_STOP_SIGNAL) &&
        (mState == DEDICATED_IDLE || mState == DEDICATED_RUNNING))
        mState = DEDICATED_STOPPING;
    UpdateStatus();
    if (mButtonTimer.GetElapsedSeconds() >= kButtonPeriod)
        UpdateButtons(false);
    switch (mState)
    {
    case DEDICATED_STARTING:
        // Without an event to run the server hosts nothing and stays idle; the reading of
        // the settings said why.
        if (mTrackList.empty())
        {
            mState = DEDICATED_IDLE;
            break;
        }
        // Checked before anything is hosted or announced, so a server with nothing to run never
        // appears to players.
        if (!HasKnownEvent())
        {
            Fail("None of the events named in \"" + mSettingsPath +
                 "\" is a scene the game database allows: the dedicated server stops");
            break;
        }
        // Set before StartSequence, because a failure must be able to replace it: Fail sets the
        // stopping state, which would be lost if this line came afterwards.
        mState = DEDICATED_LOAD_NEXT_EVENT;
        if (!StartSequence())
            Fail("");
        break;
    case DEDICATED_LOAD_NEXT_EVENT:
    case DEDICATED_LOAD_EVENT_AGAIN:
        // The state tells the two loads apart: the next event moves on through the list, the other
        // repeats the last one loaded. Any open vote is cleared after a successful load, since it
        // concerned the event just left.
        if (LoadEvent(mState == DEDICATED_LOAD_NEXT_EVENT))
        {
            mVote.ClearIssue();
            mState = DEDICATED_RUNNING;
        }
        else
            mState = DEDICATED_STOPPING;
        break;
    case DEDICATED_NEXT_SESSION_DUE:
        NextSession();
        mVote.ClearIssue();
        mState = DEDICATED_RUNNING;
        break;
    case DEDICATED_RUNNING:
        // Votes are updated before the frame and the advance check after it, so AutoAdvance judges
        // the session as the frame left it. A state set by either is handled in the next pass.
        mVote.Update(*this);
        mWorld.RunFrame();
        AutoAdvance();
        break;
    case DEDICATED_STOPPING:
        // False is returned only here; it ends Run's loop, after which the settings are written.
        mWorld.PostGame();
        if (mBroadcasting)
        {
            mWorld.LobbyWithdraw();
            mBroadcasting = false;
        }
        return false;
    default:
        break;
    }
    return true;
}

// Logs in to the lobby before hosting but announces only after Host has succeeded. If Host fails,
// mBroadcasting may already be true, and the stopping step then withdraws from the lobby.
bool DedicatedServer::StartSequence()
{
    mBroadcasting = false;
    if (mSettings.mLobbyBroadcast)
    {
        const int32_t login = mWorld.LobbyLogin(mSettings.mRaceName.empty() ? "Unnamed server" : mSettings.mRaceName);
        if (login == 0)
            mBroadcasting = true;
        else if (login == 1)
            mWorld.ShowNotice(TranslatedCopy("Could not connect to the server!  Cannot Broadcast to Lobby."));
    }
    if (!mWorld.Host(mSettings))
        return false;
    ApplySettings();
    // The flag is set only on success, so a later start may try again but never launches a second
    // reporter. A failure here does not stop the server.
    if (mSettings.mLiveUpdates && !mReporterStarted)
    {
        if (mWorld.StartReporter(ReporterArguments(mSettings, mWorld.SessionName(), mWorld.DictionaryFolder())))
            mReporterStarted = true;
        else
        {
            mWorld.Trace("The live-updates reporter could not be started");
            mConsole.ShowNotice(kNoReporterNotice);
        }
    }
    if (mBroadcasting)
    {
        // The first event of the list is the one the server starts with.
        mCurrentEvent = mTrackList.front();
        // Step has already made sure the list is not empty, so front() is valid. Should this first
        // event be an unknown one, LoadEvent skips it and sets the lobby's track to the one it
        // really loads.
        mWorld.LobbyAnnounce(Announcement(mSettings, mCurrentEvent));
    }
    return true;
}

LobbyAnnouncement DedicatedServer::Announcement(const DedicatedServerSettings& settings, const std::string& track)
{
    // The password itself is not announced, only whether there is one.
    LobbyAnnouncement a;
    a.hostKind = 1;
    a.raceName = settings.mRaceName.empty() ? "Unnamed server" : settings.mRaceName;
    a.trackName = track;
    a.raceMinutes = settings.mSessionRaceMins;
    a.raceLaps = settings.mSessionRaceLaps;
    a.collisions = settings.mEnableCollisions;
    a.damageMultiplier = settings.mDamageMultiplier;
    a.maxPlayers = settings.mMaxPlayers;
    a.password = !settings.mPassword.empty();
    a.connectionType = settings.mConnectionType;
    a.weather = settings.mWeather;
    a.tyreWear = settings.mTireUsage;
    a.fuelUse = settings.mFuelUsage;
    a.flagRules = settings.mFlagRules;
    a.mechanicalFailures = settings.mMechFailures != 0;
    a.unused = 1;
    a.difficulty = settings.mDifficultyMode;
    a.qualifying = settings.mSessionQualify1;
    a.practice2 = settings.mSessionPractice2;
    a.cockpitForced = settings.mForceCockpit;
    return a;
}

bool DedicatedServer::HasKnownEvent()
{
    return std::any_of(mTrackList.begin(), mTrackList.end(),
                       [this](const std::string& event) { return mWorld.IsEvent(event); });
}

// An empty line stops the server silently but still marks it as failed. This keeps a cause that
// was already reported, or that has no text here, from printing an empty message.
void DedicatedServer::Fail(const std::string& line)
{
    if (!line.empty())
    {
        std::fprintf(stderr, "%s.\n", line.c_str());
        mWorld.Trace(line);
    }
    mFailed = true;
    mState = DEDICATED_STOPPING;
}

// Picks the event, tells the lobby, moves the cursor on and only then loads. With three events and
// the cursor at 2, it loads the third, sets mLastLoaded to 2 and wraps the cursor to 0; a repeat
// goes back to index 2.
bool DedicatedServer::LoadEvent(bool advance)
{
    if (mTrackList.empty())
    {
        Fail("");
        return false;
    }
    if (!advance)
        mTrackCursor = mLastLoaded;
    if (mTrackCursor >= mTrackList.size())
        mTrackCursor = 0;
    // An event the game does not know is skipped for the next one, said once each; the file
    // keeps it as it was written.
    for (size_t tried = 0; !mWorld.IsEvent(mTrackList[mTrackCursor]); mTrackCursor = (mTrackCursor + 1) % mTrackList.size())
    {
        const std::string& unknown = mTrackList[mTrackCursor];
        if (std::find(mSkippedEvents.begin(), mSkippedEvents.end(), unknown) == mSkippedEvents.end())
        {
            mSkippedEvents.push_back(unknown);
            const std::string line = "The event \"" + unknown + "\" named in \"" + mSettingsPath +
                                     "\" is no scene the game database allows; it is skipped";
            std::fprintf(stderr, "%s.\n", line.c_str());
            mWorld.Trace(line);
        }
        // Ends the search once as many unknown events have been passed as the list holds; without
        // this count a list of unknown names would loop for ever.
        if (++tried == mTrackList.size())
        {
            Fail("None of the events named in \"" + mSettingsPath +
                 "\" is a scene the game database allows: the dedicated server stops");
            return false;
        }
    }
    const std::string event = mTrackList[mTrackCursor];
    if (mBroadcasting)
        mWorld.SetLobbyTrack(event);
    mLastLoaded = mTrackCursor;
    mTrackCursor = (mTrackCursor + 1) % mTrackList.size();
    // Called before the load so the console shows "Loading..." while the load is under way.
    UpdateStatus();
    if (!mWorld.LoadEvent(event))
    {
        // A load broken off by an interrupt is a requested stop, not a failure: Step goes on to
        // the stopping state without mFailed being set.
        if (mWorld.TakeInterrupt())
            return false;
        Fail("The dedicated server could not load the event \"" + event + "\" named in \"" + mSettingsPath +
             "\": it stops");
        return false;
    }
    mCurrentEvent = event;
    // Players voted off are remembered for one event, so the lists are emptied only once a new
    // load has succeeded.
    mVote.ClearEventLists();
    mSessionTimer.Reset();
    return true;
}

// Returns the first enabled session after the current one, relying on the table's ascending order.
// From 1 with practice 2 off and qualifying on, the result is 3; from 6 it is 7; from 7 it is 8
// with a second race and 9 without. Session 9 wraps to 1, and a value outside 1 to 9 gives 10.
int32_t DedicatedServer::NextSessionType(int32_t session, const DedicatedServerSettings& settings)
{
    struct Candidate
    {
        int32_t session;
        bool enabled;
    };
    // Qualifying 2 and the warm-up are never run; the repair session always is.
    const Candidate order[] = {{2, settings.mSessionPractice2}, {3, settings.mSessionQualify1}, {4, false},
                               {5, false},  {6, settings.mSessionRace}, {7, true},
                               {8, settings.mSessionSecondRace}};
    switch (session)
    {
    case 5:
    {
        // After a warm-up both races come before the repair session, so this order is not
        // ascending and needs a table of its own.
        const Candidate afterWarmup[] = {{6, settings.mSessionRace}, {8, settings.mSessionSecondRace}, {7, true}};
        for (const Candidate& next : afterWarmup)
        {
            if (next.enabled)
                return next.session;
        }
        return 9;
    }
    case 8:
        return 9;
    case 9:
        return 1;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
        for (const Candidate& next : order)
        {
            if (next.session > session && next.enabled)
                return next.session;
        }
        return 9;
    default:
        return 10;
    }
}

void DedicatedServer::NextSession()
{
    const int32_t session = mWorld.SessionType();
    const int32_t next = NextSessionType(session, mSettings);
    mWorld.NextSession(next, !(session == 3 && next == 4));
}

// Decides after each running frame whether the session is over. A completed session is held for a
// while, 120 seconds for a race and 60 for others, before the state changes; a race that has just
// emptied moves on at once.
void DedicatedServer::AutoAdvance()
{
    const int32_t count = mWorld.VehicleCount();
    mWorld.SetPaused(count < 1);
    int32_t session = mWorld.SessionType();
    // A session goes on while cars are present. Only a race ends early, when its last car has
    // just left: an empty grid cannot race. A practice, qualifying or warm-up whose last car
    // leaves waits, paused, for the next to join, and ends by its time as any other.
    const bool emptiedRace = mPreviousCount >= 1 && count == 0 && IsRace(session);
    if (!IsSessionComplete() && !emptiedRace)
    {
        // Starting again from zero means the hold must be one unbroken stretch: if the session
        // stops being complete, for example when a car joins, the wait begins anew.
        mAutoAdvanceTimer = 0.0f;
        mPreviousCount = count;
        return;
    }
    mAutoAdvanceTimer += mWorld.FrameTime();
    const float limit = IsRace(session) ? 120.0f : 60.0f;
    // Swaps the number only to choose a case below. An emptied first race with a second one to
    // come becomes 8 and so asks for the next session; without a second race it stays 6 and the
    // same event is loaded again. An emptied second race becomes 6 and, while the setting is on,
    // also asks for the next session.
    if (emptiedRace)
        session = mSettings.mSessionSecondRace && session == 6 ? 8 : 6;
    else if (mAutoAdvanceTimer <= limit)
    {
        mPreviousCount = count;
        return;
    }
    mWorld.Trace(Format("Auto-changing session, vlp=%d, nv=%d", mPreviousCount, count));
    mAutoAdvanceTimer = 0.0f;
    switch (session)
    {
    case 6:
        mState = mSettings.mSessionSecondRace ? DEDICATED_NEXT_SESSION_DUE : DEDICATED_LOAD_EVENT_AGAIN;
        break;
    case 9:
        mState = DEDICATED_LOAD_NEXT_EVENT;
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
        mState = DEDICATED_NEXT_SESSION_DUE;
        break;
    default:
        mWorld.Trace(Format("Unknown game session %d", session));
        break;
    }
    mPreviousCount = count;
}

// A race is complete when all its vehicles have finished. Other sessions end when their time is
// over with at least one car present, or when no car is left and joins are closed; an empty
// session that still accepts joins is not complete.
bool DedicatedServer::IsSessionComplete()
{
    const int32_t session = mWorld.SessionType();
    if (IsRace(session))
        return mWorld.AllVehiclesFinished();
    if (session < 1 || session > 9)
    {
        mWorld.Trace(Format("Unknown game session %d", session));
        return false;
    }
    const int32_t count = mWorld.VehicleCount();
    if (mWorld.SessionTimeOver() && count >= 1)
        return true;
    return !mWorld.IsAcceptingJoins() && count == 0;
}

void DedicatedServer::ApplySettings()
{
    mWorld.ApplySettings(mSettings);
    // From idle this leads to the starting state, so hosting comes first; in any other state the
    // next event is loaded, which brings the new settings into play. The file is written at once,
    // not just at the end of the run.
    mState = mState != DEDICATED_IDLE ? DEDICATED_LOAD_NEXT_EVENT : DEDICATED_STARTING;
    WriteSettings();
}

std::string DedicatedServer::ConnectionName(int32_t kbps)
{
    // Between the reference speeds 22 (modem), 51 (ISDN) and 102 kbit/s.
    if (kbps < (22 + 51) / 2)
        return TranslatedCopy("Modem");
    if (kbps < (51 + 102) / 2)
        return TranslatedCopy("ISDN");
    if (kbps > 9999)
        return TranslatedCopy("LAN");
    return TranslatedCopy("Broadband");
}

std::vector<std::string> DedicatedServer::ReporterArguments(const DedicatedServerSettings& settings,
                                                            const std::string& sessionName, const std::string& folder)
{
    // Going through atoi reduces the period to a plain number: "30s" becomes "30", and text
    // without a leading number becomes "0".
    return {std::to_string(std::atoi(settings.mLiveUpdatePeriod.c_str())), sessionName, folder};
}

int32_t DedicatedServer::LiveResultsInterval(const DedicatedServerSettings& settings)
{
    // A negative or non-numeric period gives 0, the same value as reporting switched off.
    return settings.mLiveReporting ? std::max(0, std::atoi(settings.mLivePeriod.c_str())) : 0;
}

std::string DedicatedServer::SessionText()
{
    static const char* const kSessions[] = {"Testing", "Practice 1", "Practice 2", "Qualifying", "Qualifying 2",
                                            "Warmup",  "Race",       "Repair",     "SecondRace", "Results"};
    static const char* const kPhases[] = {" - Before",    " - Reconnaissance", " - Walkthrough",
                                          " - Formation", " - Countdown",      " - Green",
                                          " - Yellow",    " - Red",            " - Checkered"};
    const int32_t session = mWorld.SessionType();
    // Index 0 also serves as the fallback for a session out of range, as it does for the phase
    // below. Session 6 in phase 5 gives "Race - Green", which is translated as one phrase.
    std::string text = session >= 1 && session <= 9 ? kSessions[session] : kSessions[0];
    // Qualifying 2 is never run here, so the first qualifying is plain "Qualifying".
    if (IsRace(session))
    {
        const int32_t phase = mWorld.RacePhase();
        text += phase >= 1 && phase <= 8 ? kPhases[phase] : kPhases[0];
    }
    return TranslatedCopy(text.c_str());
}

void DedicatedServer::ShowTrack(DedicatedStatus& status)
{
    status.track = mWorld.TrackName().substr(0, 79);
    status.event = mWorld.EventName().substr(0, 79);
}

// While starting or loading, the short status is shown on every call. In a running session a full
// refresh happens once more than 0.9 seconds have passed, and the idle and stopping states leave
// the last status standing.
void DedicatedServer::UpdateStatus()
{
    switch (mState)
    {
    case DEDICATED_STARTING:
    case DEDICATED_LOAD_NEXT_EVENT:
    case DEDICATED_LOAD_EVENT_AGAIN:
        if (mState == DEDICATED_STARTING)
        {
            mStatus.game = TranslatedCopy("Starting server...");
            mStatus.track.clear();
            mStatus.event.clear();
        }
        else
        {
            mStatus.game = TranslatedCopy("Loading...");
            ShowTrack(mStatus);
        }
        mStatus.session.clear();
        mStatus.uptime.clear();
        mStatus.vote.clear();
        mStatus.clientsEnabled = false;
        mConsole.ShowStatus(mStatus);
        return;
    case DEDICATED_NEXT_SESSION_DUE:
    case DEDICATED_RUNNING:
    case 6:
    case 7:
        break;
    default:
        return;
    }
    const double seconds = mStatusTimer.GetElapsedSeconds();
    if (seconds <= kStatusPeriod)
        return;
    mStatusTimer.Reset();
    const int32_t vehicles = mWorld.VehicleCount();
    mStatus.clientsEnabled = true;
    mStatus.game = mWorld.SessionName();
    mStatus.version = Format("%.3f", 0.1);
    mStatus.connection = Format("%s (%d kbps)", ConnectionName(mSettings.mUploadSpeed).c_str(), mSettings.mUploadSpeed);
    // Step counts one per pass, so 60 passes in 1.0 second show as "60 fps". The counter is reset
    // right after, keeping each figure to its own interval.
    mStatus.frameRate = vehicles > 0 ? Format("%d fps", static_cast<int32_t>(mPassCounter / seconds)) : TranslatedCopy("N/A");
    mPassCounter = 0;
    const int32_t players = mWorld.PlayerCount();
    // The server's own record is one of the players, once the transport has told the layer of it.
    mStatus.players = Format("%d / %d", std::max(players - 1, 0), mSettings.mMaxPlayers - 1);
    ShowTrack(mStatus);
    mStatus.session = SessionText();
    mStatus.difficulty = mWorld.DifficultyName();
    // Adds the measured interval, not the nominal period, so late refreshes do not make the uptime
    // lag. At 3725 seconds the text is "1:02:05".
    mUptime += static_cast<float>(seconds);
    const int32_t uptime = static_cast<int32_t>(mUptime);
    mStatus.uptime = Format("%d:%.02d:%.02d", uptime / 3600, uptime / 60 % 60, uptime % 60);
    if (mVote.IsActive())
    {
        const char* issue = mVote.GetIssue() == VOTE_NEXT_SESSION ? "Next Session"
                            : mVote.GetIssue() == VOTE_NEXT_EVENT ? "Next Event"
                                                                  : "";
        mStatus.vote = Format("%s - %s", TranslatedCopy(issue).c_str(),
                              Format("%d/%d (%d)", mVote.GetYes(), mVote.GetNo(), mVote.GetNeeded()).c_str());
    }
    else
        mStatus.vote = TranslatedCopy("No vote in progress");
    // The casts match %lld on platforms where int64_t is a plain long.
    mStatus.drops = Format("drops: transport %lld, layer %lld", static_cast<long long>(mWorld.TransportDrops()),
                           static_cast<long long>(mWorld.LayerDrops()));
    if (!mRefusalsSaid && mWorld.RefusedConnections() > 0)
    {
        mRefusalsSaid = true;
        mConsole.ShowNotice(kRefusedNotice);
    }
    // Needs at least one player besides the server, all of them ready, and ready slots for
    // everyone but the server: with 4 players, 4 must be ready and at least 3 slots.
    mStatus.startClients = mWorld.ReadyPlayerCount() == players && players > 1 &&
                           mWorld.ReadySlotCount() > players - 2;
    mConsole.ShowStatus(mStatus);
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
    {
        const std::string driver = mWorld.DriverName(slot);
        const std::string line = driver.empty() ? std::string() : Format("%s (id: %d)", driver.c_str(), slot);
        // Only changed lines go to the console. A slot whose driver has left yields an empty line,
        // which is sent once and replaces the old name.
        if (line != mClientLines[slot])
        {
            mClientLines[slot] = line;
            mConsole.ShowClient(slot, line);
        }
    }
}

void DedicatedServer::UpdateButtons(bool force)
{
    if (!force && mButtonTimer.GetElapsedSeconds() < kButtonPeriod)
        return;
    mButtonTimer.Reset();
    // Built from the type's defaults each time, so nothing enabled in an earlier state carries
    // over; only the button's text is kept when the server is not running.
    DedicatedButtons buttons;
    buttons.bootClient = mState == DEDICATED_RUNNING;
    if (mState == DEDICATED_RUNNING)
    {
        const int32_t session = mWorld.SessionType();
        buttons.nextSession = mWorld.VehicleCount() > 0;
        buttons.nextEvent = true;
        buttons.reconfigure = true;
        const bool restart = session == 8 || (session == 6 && !mSettings.mSessionSecondRace);
        buttons.nextSessionText = TranslatedCopy(restart ? "Restart Race" : "Next Session");
    }
    else
        buttons.nextSessionText = mButtons.nextSessionText;
    mButtons = buttons;
    mConsole.ShowButtons(mButtons);
}

// Chat only reaches the vote here; the command's outcome is up to mVote, and true means the text
// was recognised, not that the vote was accepted. The console line, sender included, is cut to 255
// characters.
bool DedicatedServer::HandleChatCommand(const std::string& text, const std::string& senderName, NODEID sender)
{
    const VoteCommand command = ParseVoteCommand(text);
    switch (command.kind)
    {
    case VoteCommand::kYes:
    case VoteCommand::kNo:
        mVote.CastVote(*this, sender, command.kind == VoteCommand::kYes);
        break;
    case VoteCommand::kCallNextSession:
        mVote.CallVote(*this, VOTE_NEXT_SESSION, sender, -1);
        break;
    case VoteCommand::kCallNextEvent:
        mVote.CallVote(*this, VOTE_NEXT_EVENT, sender, -1);
        break;
    case VoteCommand::kCallKick:
        mVote.CallVote(*this, VOTE_KICK, sender, command.slot);
        break;
    case VoteCommand::kNone:
        break;
    }
    mConsole.AddChatLine((senderName + ": " + text).substr(0, 255));
    return command.kind != VoteCommand::kNone;
}

int32_t DedicatedServer::VoteNodeCount()
{
    return mWorld.NodeCount();
}

bool DedicatedServer::VotePlayerForNode(NODEID node, NetPlayer& record)
{
    return mWorld.PlayerForNode(node, record);
}

bool DedicatedServer::VotePlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node)
{
    return mWorld.PlayerForSlot(slot, record, node);
}

int32_t DedicatedServer::VoteSessionType()
{
    return mWorld.SessionType();
}

std::string DedicatedServer::VoteDriverName(int32_t slot)
{
    return mWorld.DriverName(slot);
}

void DedicatedServer::SendServerChat(const std::string& text, NODEID node)
{
    if (!text.empty())
        mWorld.SendChat(text.substr(0, 159), node);
}

// Sets the state just as the operator's commands do, leaving the work to Step. Other issues change
// nothing here; a kick goes through VoteKickNode instead.
void DedicatedServer::VotePassed(int32_t issue)
{
    if (issue == VOTE_NEXT_SESSION)
    {
        mState = DEDICATED_NEXT_SESSION_DUE;
        mButtons.nextSession = false;
    }
    else if (issue == VOTE_NEXT_EVENT)
    {
        mState = DEDICATED_LOAD_NEXT_EVENT;
        mButtons.nextEvent = false;
    }
}

void DedicatedServer::VoteKickNode(NODEID node)
{
    mWorld.KickNode(node, 0);
}

} // namespace qorv

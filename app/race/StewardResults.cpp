// The results files: an ini-like text of a header, the session's settings, one section per
// car and an end marker, written for the player and for server operators.
#include "app/race/Steward.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SessionName.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/SmartFile.h"
#include "engine/util/StringUtil.h"
#include "framework/FileHandle.h"
#include "platform/DataPath.h"
#include "platform/FolderEntry.h"
#include "platform/FolderLookBurst.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qorv
{

namespace
{

constexpr const char* kResultsGameName = "Chicane";
constexpr double kResultsVersion = 0.1;
// The last finished race, and a race on its way, written beside it until it has finished.
constexpr const char* kRaceResultsName = "raceresults.txt";
constexpr const char* kRunningResultsName = "raceresults_running.txt";
// The driving aids of the header's "Aids" line, in the line's order.
constexpr int32_t kResultsAidOrder[] = {5, 8, 2, 7, 9, 4, 3, 1, 0};
// A server name longer than this is cut in file names.
constexpr size_t kResultsServerNameLength = 64;

std::string ResultsFolder()
{
    return std::string(gConfig.GetFolder(CONFIG_LOGDIR)) + "Results\\";
}

// A name or an option as one line's value: without control characters, which would end the
// line early, and without the leading "[" that would start a section.
std::string ResultsValue(const char* text)
{
    const std::string value = WithoutControls(text != nullptr ? text : "");
    const size_t start = value.find_first_not_of('[');
    return start == std::string::npos ? std::string() : value.substr(start);
}

// The server's name as one file-name component: no separators, dots or control characters.
std::string ServerNameComponent()
{
    std::string name = WithoutControls(gNetComm.mServerName).substr(0, kResultsServerNameLength);
    SanitizeFileName(name.data());
    return name;
}

// Whole milliseconds, so that 59.9996 s reads 1:00.000 and never 0:60.000; a negative or
// non-finite time reads 0.
int64_t ResultsMilliseconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0.0 ? std::llround(seconds * 1000.0) : 0;
}

// "m:ss.sss".
std::string MinutesText(double seconds)
{
    const int64_t ms = ResultsMilliseconds(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%06.3f", static_cast<long long>(ms / 60000),
                  static_cast<double>(ms % 60000) / 1000.0);
    return text;
}

// "h:mm:ss.sss".
std::string HoursText(double seconds)
{
    const int64_t ms = ResultsMilliseconds(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%02lld:%06.3f", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms % 3600000 / 60000), static_cast<double>(ms % 60000) / 1000.0);
    return text;
}

std::string DatedName(const platform::LocalDateTime& t, const char* session, bool live)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%s%s.txt", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, live ? "Live_" : "", session);
    return text;
}

void MakeResultsFolder()
{
    const std::string logFolder = gConfig.GetFolder(CONFIG_LOGDIR);
    if (!logFolder.empty())
        platform::CreateFolder(platform::ResolveDataPath(logFolder));
    platform::CreateFolder(platform::ResolveDataPath(ResultsFolder()));
}

} // namespace

bool Steward::GetResultsPath(std::string& out, bool make, bool live)
{
    if (!make)
    {
        out = live ? mLiveResultsFile : mResultsFile;
        return !out.empty();
    }
    const bool dedicated = gNetComm.IsDedicated();
    // The live file is a dedicated server's only; without "Extra Stats" only races are kept.
    if (live ? !dedicated
             : !dedicated && gPlrFile.GAMEOPT_extra_stats.Get() == 0 && !gGameState.IsRaceSession())
        return false;
    MakeResultsFolder();
    const std::string session = GetSessionName(gGameState.mSession, false, true);
    if (live && !mLiveResultsFile.empty() && session == mLiveResultsSession)
    {
        out = mLiveResultsFile;
        return true;
    }
    std::string name;
    if (dedicated)
        name = ServerNameComponent() + "_" + DatedName(mLocalClock(), session.c_str(), live);
    else if (gPlrFile.GAMEOPT_extra_stats.Get() != 0)
        name = DatedName(mLocalClock(), session.c_str(), false);
    else
        name = kRunningResultsName;
    out = ResultsFolder() + name;
    if (live)
    {
        mLiveResultsFile = out;
        mLiveResultsSession = session;
        return true;
    }
    mResultsFile = out;
    mLiveResultsFile.clear();
    mLiveResultsSession.clear();
    mLiveResultsTime = -1;
    return true;
}

namespace
{

// The file can be opened for appending, as the smart file names it: tried first, so that a
// file that cannot be opened is a trace line and not the smart file's assertion box on every
// write of a live or final file.
bool CanAppendResults(const std::string& path)
{
    char encoded[SmartFile::kEncodedNameSize];
    if (!SmartFile::EncodeFileSafeName(path.c_str(), encoded, sizeof encoded))
        return false;
    FileHandle* handle = FileHandle_Open(encoded, "ab");
    if (handle == nullptr)
        return false;
    FileHandle_Close(handle);
    return true;
}

// Opens a results file for writing from empty or for appending; a file that cannot be opened
// is reported once. A file whose header could not be written still holds an earlier session's
// results (its folder closed, the file itself writable): this session's cars are not added to
// it, as the report says.
bool OpenResultsFile(SmartFile& file, const std::string& path, bool append, std::string& failedPath)
{
    if (append && failedPath == path)
        return false;
    const bool opened = CanAppendResults(path) &&
                        (append ? file.AppendOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true)
                                : file.WriteOpen(path.c_str(), SFCOMPRESS_OFF, SFMODE_ASCII, true, false));
    if (opened)
    {
        if (!append && failedPath == path)
            failedPath.clear();
        return true;
    }
    if (failedPath != path)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "The results file \"%s\" cannot be opened; nothing is written to it",
                                   path.c_str());
        failedPath = path;
    }
    return false;
}

void CloseResultsFile(SmartFile& file, const std::string& path)
{
    if (!file.Close())
        TRACE_LINE(TRACE_ERROR, "The results file \"%s\" could not be written whole", path.c_str());
}

} // namespace

void Steward::WriteResultsHeader(bool live)
{
    std::string path;
    if (!GetResultsPath(path, true, live))
    {
        if (!live)
            mResultsFile.clear();
        return;
    }
    if (!live)
    {
        mResultsWritten.reset();
        mResultsEnded = false;
    }
    SmartFile file;
    if (!OpenResultsFile(file, path, false, mResultsOpenFailed))
        return;
    const platform::LocalDateTime t = mLocalClock();
    char aids[sizeof kResultsAidOrder / sizeof kResultsAidOrder[0] * 2];
    size_t length = 0;
    for (const int32_t aid : kResultsAidOrder)
    {
        if (length > 0)
            aids[length++] = ',';
        aids[length++] = gPlrFile.IsAidOn(aid) ? '1' : '0';
    }
    aids[length] = '\0';
    file.FPrintf("[Header]\n");
    file.FPrintf("Game=%s\n", kResultsGameName);
    file.FPrintf("Version=%.3f\n", kResultsVersion);
    file.FPrintf("TimeString=%d/%02d/%02d %02d:%02d:%02d\n", t.year, t.month, t.day, t.hour, t.minute,
                 t.second);
    file.FPrintf("Aids=%s\n", aids);
    file.FPrintf("\n");
    file.FPrintf("[Race]\n");
    file.FPrintf("RaceMode=%d\n", static_cast<int32_t>(gPlrFile.GAMEOPT_settings_type.Get()));
    file.FPrintf("Scene=%s\n", ResultsValue(gPlrFile.SCENE_file.Get().c_str()).c_str());
    file.FPrintf("AIDB=%s\n", ResultsValue(gPlrFile.SCENE_ai_database_file.Get().c_str()).c_str());
    file.FPrintf("Race Length=%.3f\n",
                 static_cast<double>(gPlrFile.GAMEOPT_race_length[SETTING_CURRENT].Get()));
    file.FPrintf("Track Length=%.4f\n", static_cast<double>(gAIDatabase.mLapLength));
    file.FPrintf("\n");
    CloseResultsFile(file, path);
}

void Steward::WriteRaceResults(int32_t slotIndex, bool live, bool force)
{
    if (slotIndex < 0 || slotIndex >= kMaxRaceVehicles)
    {
        TRACE_LINE(TRACE_ERROR, "No results for slot %d outside the race slots", slotIndex);
        return;
    }
    // A slot not built yet holds no car.
    const Slot* built = gSlots.IfBuilt(slotIndex);
    if (built == nullptr)
        return;
    const Slot& slot = *built;
    const Score& score = slot.mScore;
    const std::string& path = live ? mLiveResultsFile : mResultsFile;
    if (slot.mVehicle.GetControl() == CONTROL_NONE || path.empty())
        return;
    if (!live &&
        ((!force && !(score.mBest[0] > 0.0f)) || mResultsWritten.test(static_cast<size_t>(slotIndex))))
        return;
    SmartFile file;
    if (!OpenResultsFile(file, path, true, mResultsOpenFailed))
        return;
    if (!live)
        mResultsWritten.set(static_cast<size_t>(slotIndex));
    const int32_t driver = slot.mCurrentDriver == 1 ? 1 : 0;
    file.FPrintf("[Slot%03d]\n", slotIndex);
    file.FPrintf("Driver=%s\n", ResultsValue(slot.mDriverInfo[driver].mName).c_str());
    if (gNetComm.mLobbyLoggedIn)
        file.FPrintf("Lobby Username=%s\n", ResultsValue(slot.mLobbyName).c_str());
    file.FPrintf("Vehicle=%s\n", ResultsValue(slot.mVehicleName).c_str());
    file.FPrintf("Team=%s\n", ResultsValue(slot.mTeamName).c_str());
    if (!gNetComm.IsActive() || (!gNetComm.IsDedicated() && !gNetComm.IsServerDedicated()))
        file.FPrintf("Penalty=%.f\n", static_cast<double>(slot.mVehicle.mWeightPenalty));
    if (score.mStartTime > 0.0f)
        file.FPrintf("QualTime=%s\n", MinutesText(score.mStartTime).c_str());
    file.FPrintf("Laps=%d\n", score.mLaps);
    if (gPlrFile.GAMEOPT_extra_stats.Get() != 0 || gNetComm.IsDedicated())
    {
        for (int32_t lap = 0; lap < score.mLaps; ++lap)
        {
            const float time = score.GetLapTime(lap);
            if (time > 0.0f)
                file.FPrintf("Lap=(%d, %.3f, %s)\n", lap, static_cast<double>(score.GetLapStartTime(lap)),
                             MinutesText(time).c_str());
        }
    }
    file.FPrintf("LapDistanceTravelled=%f\n", static_cast<double>(score.mLapDistTravelled));
    if (score.mBest[0] > 0.0f)
        file.FPrintf("BestLap=%s\n", MinutesText(score.mBest[0]).c_str());
    switch (score.mFinishStatus)
    {
    case FINISH_FINISHED:
        file.FPrintf("RaceTime=%s\n", HoursText(score.mRaceTime).c_str());
        break;
    case FINISH_DQ:
        file.FPrintf("RaceTime=DQ\n");
        break;
    case FINISH_RUNNING:
    case FINISH_DNF:
        file.FPrintf("RaceTime=DNF\n");
        file.FPrintf("Reason=%d\n", score.mDnfReason);
        break;
    default:
        break;
    }
    if (score.mFines > 0.0f)
        file.FPrintf("Total Fines=%.1f\n", static_cast<double>(score.mFines));
    file.FPrintf("\n");
    CloseResultsFile(file, path);
}

void Steward::WriteResultsEnd()
{
    if (mResultsFile.empty() || mResultsEnded)
        return;
    SmartFile file;
    if (!OpenResultsFile(file, mResultsFile, true, mResultsOpenFailed))
        return;
    mResultsEnded = true;
    file.FPrintf("[END]\n");
    CloseResultsFile(file, mResultsFile);
    KeepFinishedRace();
}

void Steward::KeepFinishedRace()
{
    const std::string running = ResultsFolder() + kRunningResultsName;
    if (mResultsFile != running)
        return;
    // A race left before its winner took the flag stays beside the last finished one.
    bool finished = false;
    for (int32_t index = 0; index < kMaxRaceVehicles && !finished; ++index)
    {
        const Slot* slot = gSlots.IfBuilt(index);
        finished = slot != nullptr && slot->mVehicle.GetControl() != CONTROL_NONE &&
                   slot->mScore.mFinishStatus == FINISH_FINISHED;
    }
    if (!finished)
        return;
    const std::string kept = ResultsFolder() + kRaceResultsName;
    std::error_code failed;
    std::filesystem::rename(platform::ResolveDataPath(running), platform::ResolveDataPath(kept), failed);
    platform::NoteFolderChange();
    if (failed)
    {
        TRACE_LINE(TRACE_ERROR, "The finished race's results stay in \"%s\": \"%s\" cannot be replaced (%s)",
                   running.c_str(), kept.c_str(), failed.message().c_str());
        return;
    }
    mResultsFile = kept;
}

void Steward::WriteSessionResults(bool force, bool end)
{
    for (int32_t index = 0; index < kMaxRaceVehicles; ++index)
        WriteRaceResults(index, false, force);
    if (end)
        WriteResultsEnd();
}

void Steward::UpdateLiveResults()
{
    const int32_t interval = gNetComm.mLiveResultsInterval;
    if (!gNetComm.IsDedicated() || interval <= 0)
        return;
    const double now = gSimClock.mTime;
    if (mLiveResultsTime >= 0 && !(now - mLiveResultsTime > interval))
        return;
    mLiveResultsTime = static_cast<int32_t>(now);
    WriteResultsHeader(true);
    for (int32_t index = 0; index < kMaxRaceVehicles; ++index)
        WriteRaceResults(index, true, false);
}

} // namespace qorv

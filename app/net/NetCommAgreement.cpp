// File and scene agreement. A client checksums the data files with the server's seeds once
// its track is open and reports the values; the server compares them with its own list and
// announces every file that differs. Every 12.5 s a client adopts the session's difficulty
// and, one check after it first differs, the session's scene.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/hud/MessageCenter.h"
#include "app/net/NetCommMessages.h"
#include "app/net/NetSessionInfo.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/shell/Options.h"
#include "app/track/HTree.h"
#include "app/ui/OptionsScreens.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <string>

namespace qorv
{

namespace
{

// "Report Mismatches" bit that adds the track geometry.
constexpr int32_t kReportTrackGeometry = 2;
constexpr size_t kDatabasePathSize = 80;

// The track's geometry checksum mixed with both seeds, to 8 bits; both sides use the same.
uint16_t TrackGeometryByte(uint8_t first, uint8_t second)
{
    // The two seeds form one 16-bit number, so their order matters: 0x12 and 0x34 give 0x1234,
    // swapped they give 0x3412. The product is taken before the XOR and wraps in 32 bits, which
    // unsigned arithmetic allows.
    uint32_t mixed = gHTree.GetGeometryChecksum() ^ (static_cast<uint32_t>(first) << 8 | second) * 0x9E3779B1u;
    // Folding the upper half down before and after the multiplication lets high bits of the
    // checksum reach the one byte that is kept.
    mixed ^= mixed >> 16;
    mixed *= 0x45D9F3Bu;
    mixed ^= mixed >> 16;
    return static_cast<uint16_t>(mixed & 0xFFu);
}

// The special-effects value: the seeded sum offset by the value the effects keep for the
// track.
int32_t EffectsValue(uint32_t checksum)
{
    // The sum is formed unsigned so that overflow wraps; both the reported and the compared value
    // pass through here, so the signed result matches on both sides.
    return static_cast<int32_t>(checksum + static_cast<uint32_t>(gSpecialFX.mFileChecksum));
}

std::string ReplaceExtension(const std::string& path, const char* extension)
{
    const size_t dot = path.find_last_of('.');
    const size_t separator = path.find_last_of("\\/");
    // A dot counts only behind the last separator. "a.b/track.scn" becomes "a.b/track.gdb", while
    // "a.b/track" has no extension of its own and just gets one appended.
    const std::string stem =
        dot != std::string::npos && (separator == std::string::npos || dot > separator) ? path.substr(0, dot) : path;
    return stem + extension;
}

// The current game database, "%s%s" of the game-data folder and "GDB".
std::string GameDatabasePath()
{
    char path[kDatabasePathSize];
    FormatOut(path, sizeof path, "%s%s", gConfig.GetFolder(CONFIG_SEASONDIR), gPlrFile.GAMEOPT_gdb.Get().c_str());
    return path;
}

} // namespace

// Without a parent or session information the answer is true, so callers take an unknown session
// as agreeing. The optional out parameter is filled only when the information was obtained.
bool NetCommImpl::IsOnSessionScene(NetSessionInfo* session) const
{
    NetSessionInfo info;
    if (mParent == nullptr || !mParent->GetSessionInfo(info))
        return true;
    if (session != nullptr)
        *session = info;
    const std::string scene = info.GetText(NetSessionInfo::kFieldScene);
    return gSceneList.FindIndexByFile(scene.c_str()) == gSceneList.GetCurrentIndex();
}

bool NetCommImpl::BuildFileAgreement(FileAgreement& out) const
{
    // Nothing is built until the track is open, its countdown has run below zero and the local
    // scene is the session's; otherwise the checksums would be taken from another track's files.
    if (mTrackOpen == 0 || mTrackOpenCountdown >= 0.0f || !IsOnSessionScene(nullptr))
        return false;
    out = FileAgreement();
    // Runs from 0 to 255 and starts over; CheckFileAgreement does not look at it.
    out.mFiller = static_cast<uint16_t>(mFillerCount++ & 0xFFu);
    out.mTrackGeometry = TrackGeometryByte(mChecksums.mFirstSeed, mChecksums.mSecondSeed);
    char effects[512];
    SpecialFX::GetFilePath(effects, sizeof effects);
    uint32_t checksum = 0;
    // A file that cannot be checksummed leaves its field at the FileAgreement default, and the
    // report still goes out.
    if (mChecksums.Checksum(effects, false, checksum))
        out.mSpecialEffects = EffectsValue(checksum);
    if (mChecksums.Checksum(ReplaceExtension(gPlrFile.SCENE_file.Get().c_str(), ".gdb").c_str(), true, checksum))
        out.mTrackDatabase = static_cast<int32_t>(checksum);
    // Only the low byte is sent, so 0x1234 travels as 0x34; the comparison in CheckFileAgreement
    // masks its own checksum the same way.
    if (mChecksums.Checksum(GameDatabasePath().c_str(), true, checksum))
        out.mGameDatabase = static_cast<uint16_t>(checksum & 0xFFu);
    return true;
}

// False means either that there was nothing to report yet or that the send failed. The server test
// comes before BuildFileAgreement, so a server neither computes checksums here nor advances the
// filler count.
bool NetCommImpl::ReportFileAgreement()
{
    FileAgreement agreement;
    if (mParent == nullptr || mParent->IsServer() || !BuildFileAgreement(agreement))
        return false;
    Event event;
    MakeFileAgreement(event, agreement, NetClock());
    return mParent->SendEvent(event, NET_RELIABILITY_AT_ONCE, NODEID_UNKNOWN, 0xFFFF);
}

bool NetComm::SendFileAgreement()
{
    return !IsServer() && IsActive() && mImpl->ReportFileAgreement();
}

// Returns one kDiffer bit for each value that disagrees, or 0 when all match. A file without a
// checksum in the server's own list counts as differing. The result is meaningful only if the
// client used the same two seeds.
uint32_t NetCommImpl::CheckFileAgreement(const FileAgreement& report) const
{
    uint32_t differ = 0;
    if (TrackGeometryByte(mChecksums.mFirstSeed, mChecksums.mSecondSeed) != report.mTrackGeometry)
        differ |= kDifferTrackGeometry;
    uint32_t checksum = 0;
    if (!mChecksums.Find("specialfx.tec", checksum) || EffectsValue(checksum) != report.mSpecialEffects)
        differ |= kDifferSpecialEffects;
    NetSessionInfo session;
    // Starts as false so that a missing session, an unlisted scene or an absent checksum all end
    // as a difference.
    bool trackAgrees = false;
    if (mParent != nullptr && mParent->GetSessionInfo(session))
    {
        // The scene comes from the session information, not from the local player file, and the
        // null test below must precede the use of its path.
        const SceneEntry* scene =
            gSceneList.GetEntry(gSceneList.FindIndexByFile(session.GetText(NetSessionInfo::kFieldScene).c_str()));
        trackAgrees = scene != nullptr &&
                      mChecksums.Find(ReplaceExtension(PathFileName(scene->mPath), ".gdb").c_str(), checksum) &&
                      static_cast<int32_t>(checksum) == report.mTrackDatabase;
    }
    if (!trackAgrees)
        differ |= kDifferTrackDatabase;
    if (!mChecksums.Find(GameDatabasePath().c_str(), checksum) || (checksum & 0xFFu) != report.mGameDatabase)
        differ |= kDifferGameDatabase;
    return differ;
}

bool NetCommImpl::HandleChecksumSeeds(const Event& event)
{
    uint8_t first = 0;
    uint8_t second = 0;
    if (!ReadChecksumSeeds(event, first, second))
        return Drop(NetDropReason::Malformed);
    // The seeds have to be stored before the report, which mixes them into the geometry byte. If
    // the track is not ready, the report is skipped but the seeds stay for a later
    // SendFileAgreement.
    mChecksums.mFirstSeed = first;
    mChecksums.mSecondSeed = second;
    ReportFileAgreement();
    return false;
}

bool NetCommImpl::HandleFileAgreement(const Event& event)
{
    FileAgreement report;
    if (!ReadFileAgreement(event, report))
        return Drop(NetDropReason::Malformed);
    const uint32_t differ = CheckFileAgreement(report);
    if (differ == 0)
        return false;
    const std::string name = GetNameForNode(static_cast<NODEID>(event.mNode));
    std::vector<std::string> items;
    // Geometry differences are listed only when the player file's option has this bit set; the
    // other three kinds are listed regardless. With nothing listed, the loop below announces
    // nothing.
    if ((differ & kDifferTrackGeometry) != 0 && (gPlrFile.MULTI_report_mismatches.Get() & kReportTrackGeometry) != 0)
        items.emplace_back(gDictionary.Translate("Track Geometry"));
    if ((differ & kDifferSpecialEffects) != 0)
        items.emplace_back("specialfx.tec");
    if ((differ & kDifferTrackDatabase) != 0)
        items.push_back(ReplaceExtension(PathFileName(gPlrFile.SCENE_file.Get().c_str()), ".gdb"));
    if ((differ & kDifferGameDatabase) != 0)
        items.push_back(GameDatabasePath());
    for (const std::string& item : items)
    {
        // Gives a line such as: Name "specialfx.tec" mismatch, with the last word translated.
        const std::string line = name + " \"" + item + "\" " + gDictionary.Translate("mismatch");
        AppendChatLine(line);
        gMessageCenter.PostMessage(line.c_str(), 3, MSG_DEFAULT_COLOUR, 5.0f);
        Event chat;
        MakeChat(chat, line.c_str(), NetClock());
        // The owner is the server's slot, or kNoOwner if it has none, which is what
        // IsServersOwnLine looks for on a client. Unlike SendChat, this path leaves mSinceLastChat
        // alone, so announcements do not delay the quick chat.
        chat.SetOwner(static_cast<uint32_t>(OwnChatOwner()));
        mParent->SendEvent(chat, NET_RELIABILITY_PLAIN, NODEID_UNKNOWN, 0xFFFF);
    }
    return false;
}

void NetCommImpl::EnsureSceneAgreement(float frameTime)
{
    mSceneCheckTimer -= frameTime;
    if (mSceneCheckTimer >= 0.0f)
        return;
    // Restarted before the session is read, so a failed lookup is logged and retried after a full
    // delay instead of on every frame.
    mSceneCheckTimer = kSceneCheckDelay;
    NetSessionInfo session;
    if (mParent == nullptr || !mParent->GetSessionInfo(session))
    {
        TRACE_REPORT(TRACE_ERROR, "EnsureSceneAgreement: Could not get local session description");
        return;
    }
    const int32_t difficulty = static_cast<int32_t>(session.Get(NetSessionInfo::kFieldDifficultyType));
    if (difficulty != gPlrFile.GAMEOPT_difficulty_type.Get())
    {
        gPlrFile.SetDifficultyType(difficulty);
        gPlrFile.ApplyAidRestrictions(false);
    }
    // Tested ahead of the scene comparison, so a difference found in one check is acted on in the
    // next. The scene is not compared again at that point: once pending, the change is carried
    // out.
    if (mNextTrackPending)
    {
        session.ApplyToPlayerFile();
        mStats.Reset(false);
        gSceneList.StoreCurrentInPlayerFile(nullptr);
        if (!gGameState.IsMenuMode())
            gOptions.PrepareSession();
        if (gOptionsObjectPtr != nullptr)
            gOptionsObjectPtr->GoToPageByName(gGameState.mSession == GSESS_REPAIR ? "REPAIRPAGE_MPCLIENT"
                                                                                 : "MONITOR_MPCLIENT",
                                              0);
        // Cleared once the scene is adopted, which lets UpdateClock send sync requests again.
        mNextTrackPending = false;
    }
    else if (!IsOnSessionScene(nullptr))
    {
        // Only marks the change; until the next check adopts it, UpdateClock holds back its sync
        // requests.
        mNextTrackPending = true;
    }
}

} // namespace qorv

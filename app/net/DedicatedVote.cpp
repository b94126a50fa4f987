/*
 * Runs one vote at a time from a chat line to its result. ParseVoteCommand only reads the text,
 * CallVote opens a vote with the caller as its first yes, and CastVote adds to the tallies. Update
 * then carries the vote out or gives it up, so a vote with enough yeses still waits for the next
 * update. mIssue says whether a vote is open, while mVoteTimer runs on through the vote and the
 * rest after it.
 */
#include "app/net/DedicatedVote.h"

#include "app/core/Dictionary.h"
#include "app/slots/SlotLimits.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <charconv>

namespace qorv
{

namespace
{

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && platform::EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::string TranslatedCopy(const char* text)
{
    return gDictionary.Translate(text);
}

VoteCommand ParseVoteCommand(std::string_view text)
{
    static constexpr std::string_view kKickPrefix = "/callvote kickplayer ";
    VoteCommand command;
    if (StartsWithNoCase(text, "/vote yes"))
        command.kind = VoteCommand::kYes;
    else if (StartsWithNoCase(text, "/vote no"))
        command.kind = VoteCommand::kNo;
    else if (StartsWithNoCase(text, "/callvote nextsession"))
        command.kind = VoteCommand::kCallNextSession;
    else if (StartsWithNoCase(text, "/callvote nextevent"))
        command.kind = VoteCommand::kCallNextEvent;
    else if (StartsWithNoCase(text, kKickPrefix))
    {
        command.kind = VoteCommand::kCallKick;
        // Only a race slot's number names a player: no digits, a sign or a number past the
        // slots names none.
        const std::string_view number = text.substr(kKickPrefix.size());
        // from_chars takes no leading blanks and stops at the first character that is not a digit:
        // "7 now" gives slot 7, while a second blank before the 7 gives none. A number too big for
        // int64_t sets the error and leaves slot at -1.
        int64_t slot = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), slot);
        if (end != number.data() && error == std::errc() && slot >= 0 && slot < kMaxRaceVehicles)
            command.slot = static_cast<int32_t>(slot);
    }
    return command;
}

DedicatedVote::DedicatedVote(HiResCounter& counter) : mUpdateTimer(counter)
{
    mUpdateTimer.Init(HiResTimer::kUseCounter);
}

void DedicatedVote::Answer(VoteHost& host, NODEID node, const char* reason)
{
    host.SendServerChat(TranslatedCopy("Cannot call vote:") + " " + reason, node);
}

void DedicatedVote::CallVote(VoteHost& host, int32_t issue, NODEID caller, int32_t target)
{
    if (mIssue != VOTE_NONE)
    {
        Answer(host, caller, "There is a vote in progress.");
        return;
    }
    if (mVoteTimer > kRestTime)
    {
        // The 16 is the 15 seconds of rest below zero plus one, so the cut to whole seconds never
        // announces a wait of 0: a timer of -5.5 gives 10, one of -14.9 gives 1.
        const int32_t wait = static_cast<int32_t>(mVoteTimer + 16.0f);
        Answer(host, caller, ("Vote just ended.  Wait " + std::to_string(wait) + " seconds.").c_str());
        return;
    }
    NetPlayer callerRecord;
    const bool callerKnown = host.VotePlayerForNode(caller, callerRecord);
    if (issue == VOTE_KICK)
    {
        NetPlayer targetRecord;
        NODEID targetNode = NODEID_UNKNOWN;
        if (target < 0 || target >= kMaxRaceVehicles || !host.VotePlayerForSlot(target, targetRecord, targetNode))
        {
            Answer(host, caller, "There is no player in that slot.");
            return;
        }
        // The identity is remembered and not the node, so a new node number alone does not give a
        // player a second kick call. It is stored only after the target was found, so a mistyped
        // slot does not use up the call.
        const std::string identity = callerKnown ? callerRecord.GetText(NetPlayer::kIdentity) : std::string();
        if (std::find(mKickCallers.begin(), mKickCallers.end(), identity) != mKickCallers.end())
        {
            Answer(host, caller, "Cannot Kick more than once per game.");
            return;
        }
        mKickCallers.push_back(identity);
    }
    if (issue == VOTE_NEXT_SESSION && host.VoteSessionType() == 9)
    {
        Answer(host, caller, "Cannot advance session past session.");
        return;
    }
    ++mVotesCalled;
    mVoteTimer = kVoteTime;
    mIssue = issue;
    mVoters = host.VoteNodeCount();
    // Cut to a whole number this is more than half of the nodes: 2 voters need 2, 3 need 2, 4 need
    // 3, 10 need 6. A lone caller needs 1 and has it already, so that vote passes at the next
    // update.
    mNeeded = static_cast<int32_t>(static_cast<float>(mVoters) * 0.51f + 1.0f);
    mNo = 0;
    mVoterList.assign(1, caller);
    mYes = 1;
    mTarget = target;
    const std::string name = !callerKnown ? std::string()
                             : callerRecord.TestFlags(NetPlayer::kFlagServer)
                                 ? std::string("SERVER")
                                 : callerRecord.GetText(NetPlayer::kName);
    // Must come after mIssue and mTarget are set, since IssueText reads both.
    host.SendServerChat("\"" + IssueText(host) + "\"" + TranslatedCopy(" proposed by ") + name + "." + TranslatedCopy(" Vote needs ") +
                            std::to_string(mNeeded - mYes) + TranslatedCopy(" to pass."),
                        NODEID_UNKNOWN);
}

void DedicatedVote::CastVote(VoteHost& host, NODEID voter, bool yes)
{
    if (mIssue == VOTE_NONE)
    {
        host.SendServerChat(TranslatedCopy("Vote ignored: There is no vote in progress."), voter);
        return;
    }
    // Every counted vote has one entry, so the first mYes + mNo entries are the nodes that have
    // voted. The minimum keeps the end inside the list.
    const auto counted = mVoterList.begin() + std::min<size_t>(mVoterList.size(), static_cast<size_t>(mYes + mNo));
    if (std::find(mVoterList.begin(), counted, voter) != counted)
    {
        host.SendServerChat(TranslatedCopy("Vote ignored: You can only vote once per issue."), voter);
        return;
    }
    mVoterList.push_back(voter);
    ++(yes ? mYes : mNo);
    // The vote is already counted at this point; a voter without a record only goes unannounced.
    NetPlayer record;
    if (!host.VotePlayerForNode(voter, record))
        return;
    std::string line = record.GetText(NetPlayer::kName) + TranslatedCopy(yes ? " voted YES to " : " voted NO to ") +
                       IssueText(host) + ".";
    if (mYes < mNeeded)
    {
        const int32_t left = mNeeded - mYes;
        line += TranslatedCopy(" Issue needs ") + std::to_string(left) +
                TranslatedCopy(left == 1 ? " vote to pass." : " votes to pass.");
    }
    else
        line += TranslatedCopy(" Vote passed.");
    host.SendServerChat(line, NODEID_UNKNOWN);
}

void DedicatedVote::Update(VoteHost& host)
{
    // The timer is reset only when an update really runs, so the time of skipped calls adds up and
    // is taken off in one piece.
    const double elapsed = mUpdateTimer.GetElapsedSeconds();
    if (elapsed < kUpdatePeriod)
        return;
    mUpdateTimer.Reset();
    const float before = mVoteTimer;
    mVoteTimer = std::clamp(mVoteTimer - static_cast<float>(elapsed), kRestTime, kVoteTime);
    if (mIssue == VOTE_NONE)
        return;
    // Tested before the time limit, so a vote that reached its number wins even if this same
    // update runs the clock out.
    if (mYes >= mNeeded)
    {
        if (mIssue == VOTE_KICK)
        {
            NetPlayer record;
            NODEID node = NODEID_UNKNOWN;
            // A target gone meanwhile is not kicked; the vote still passed.
            if (host.VotePlayerForSlot(mTarget, record, node))
            {
                mKicked.push_back(record.GetText(NetPlayer::kIdentity));
                host.VoteKickNode(node);
            }
        }
        else
            host.VotePassed(mIssue);
        // One second until a new vote may be called.
        mVoteTimer = kRestTime + 1.0f;
        mIssue = VOTE_NONE;
        return;
    }
    // Gives up once the remaining nodes cannot reach mNeeded: with 10 voters and 6 needed, the
    // fifth no leaves only five. The timer test catches the one step across zero. From 0 the rest
    // lasts 15 seconds, against one second after a passed vote.
    if (mNo > mVoters - mNeeded || (before > 0.0f && mVoteTimer <= 0.0f))
    {
        mVoteTimer = 0.0f;
        mIssue = VOTE_NONE;
    }
}

void DedicatedVote::ClearEventLists()
{
    mKickCallers.clear();
    mKicked.clear();
}

bool DedicatedVote::IsVotedOff(const std::string& identity) const
{
    return std::find(mKicked.begin(), mKicked.end(), identity) != mKicked.end();
}

std::string DedicatedVote::IssueText(VoteHost& host) const
{
    switch (mIssue)
    {
    case VOTE_NEXT_SESSION:
        return TranslatedCopy("advance to next session");
    case VOTE_NEXT_EVENT:
        return TranslatedCopy("advance to next event");
    case VOTE_KICK:
        return TranslatedCopy("kick player") + " " + host.VoteDriverName(mTarget);
    default:
        return "<no issue>";
    }
}

} // namespace qorv

// The players' votes on a dedicated server: to move to the next session, to the next event,
// or to kick a player. Called and cast with chat commands, announced as server chat lines,
// counted here and carried out by the dedicated server when they pass.
#pragma once

#include "app/net/NetPlayer.h"
#include "engine/network/NodeId.h"
#include "engine/util/HiResTimer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qorv
{

// The dictionary's translation of text, kept: the dictionary hands every translation back in
// one buffer that the next overwrites.
std::string TranslatedCopy(const char* text);

enum VoteIssue : int32_t
{
    VOTE_NONE = 0,
    VOTE_NEXT_SESSION = 1,
    VOTE_NEXT_EVENT = 2,
    VOTE_KICK = 3,
};

// A chat text read as a vote command: the command (compared as a prefix in any case; the
// first of the list that matches), and for a kick the slot that follows it: -1 when the text
// holds no number or one outside the race slots.
struct VoteCommand
{
    enum Kind : int32_t
    {
        kNone,
        kYes,
        kNo,
        kCallNextSession,
        kCallNextEvent,
        kCallKick,
    };
    Kind kind = kNone;
    int32_t slot = -1;
};
VoteCommand ParseVoteCommand(std::string_view text);

// What a vote needs of the server it runs on.
class VoteHost
{
public:
    virtual ~VoteHost() = default;
    virtual int32_t VoteNodeCount() = 0;
    virtual bool VotePlayerForNode(NODEID node, NetPlayer& record) = 0;
    virtual bool VotePlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node) = 0;
    // The current session type (9 the results).
    virtual int32_t VoteSessionType() = 0;
    virtual std::string VoteDriverName(int32_t slot) = 0;
    // A line from the server to one node, or to every node with -1.
    virtual void SendServerChat(const std::string& text, NODEID node) = 0;
    // A passed vote for the next session or the next event.
    virtual void VotePassed(int32_t issue) = 0;
    // Removes a node voted off ("You have been booted").
    virtual void VoteKickNode(NODEID node) = 0;
};

class DedicatedVote
{
public:
    // Seconds a vote runs; after it the timer goes on down to kRestTime, and a new vote may
    // be called only once it is there.
    static constexpr float kVoteTime = 45.0f;
    static constexpr float kRestTime = -15.0f;
    // Seconds between updates.
    static constexpr double kUpdatePeriod = 0.334;

    explicit DedicatedVote(HiResCounter& counter = SystemHiResCounter());

    void CallVote(VoteHost& host, int32_t issue, NODEID caller, int32_t target);
    void CastVote(VoteHost& host, NODEID voter, bool yes);
    // Once per pass of the running server: counts the time down and carries out a vote that
    // has passed or ends one that can no longer pass.
    void Update(VoteHost& host);

    bool IsActive() const { return mVoteTimer > 0.0f; }
    // A session or event change ends the vote in progress; the timer goes on.
    void ClearIssue() { mIssue = VOTE_NONE; }
    // A new event: every player may call a kick again and the players voted off may return.
    void ClearEventLists();
    // The identity text of a player voted off in this event.
    bool IsVotedOff(const std::string& identity) const;

    int32_t GetIssue() const { return mIssue; }
    int32_t GetTarget() const { return mTarget; }
    int32_t GetYes() const { return mYes; }
    int32_t GetNo() const { return mNo; }
    int32_t GetNeeded() const { return mNeeded; }
    int32_t GetVotesCalled() const { return mVotesCalled; }
    float GetVoteTimer() const { return mVoteTimer; }

private:
    std::string IssueText(VoteHost& host) const;
    void Answer(VoteHost& host, NODEID node, const char* reason);

    HiResTimer mUpdateTimer;
    float mVoteTimer = kRestTime;
    int32_t mVotesCalled = 0;
    int32_t mNeeded = 0;
    int32_t mVoters = 0;
    int32_t mIssue = VOTE_NONE;
    int32_t mTarget = -1;
    // In the order of voting, the caller first.
    std::vector<NODEID> mVoterList;
    int32_t mYes = 0;
    int32_t mNo = 0;
    // Identity texts, compared byte for byte.
    std::vector<std::string> mKickCallers;
    std::vector<std::string> mKicked;
};

} // namespace qorv

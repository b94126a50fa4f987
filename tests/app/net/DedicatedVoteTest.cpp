/*
 * Checks how chat text turns into votes on a dedicated server and how those votes are counted,
 * announced, timed out and carried out. A chat line is parsed, then handed to the vote as a call
 * or a ballot; the vote asks a fake host about players and answers through it, and the host
 * records chat, passed issues and kicks for the tests to compare. Time moves only when a test
 * advances the stepped counter, and a passed issue reaches the host at the next update, not at the
 * deciding ballot.
 */
#include "app/net/DedicatedVote.h"

#include "support/SteppedCounter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qorv;

namespace
{

// Nodes 1.. drive slots 0..; node 1 is the server's own record.
class FakeVoteHost : public VoteHost
{
public:
    // Slots are one below node numbers and identities follow the node, so node 4 sits in slot 3
    // with identity "id4". Tests that mix up the two numbers fail instead of passing by chance.
    explicit FakeVoteHost(int32_t nodes)
    {
        for (int32_t node = 1; node <= nodes; ++node)
            Join(node, node - 1, "id" + std::to_string(node));
    }
    void Join(NODEID node, int32_t slot, const std::string& identity)
    {
        NetPlayer record;
        record.SetText(NetPlayer::kName, ("P" + std::to_string(node)).c_str());
        record.SetText(NetPlayer::kIdentity, identity.c_str());
        record.SetSlot(slot);
        // The flag is what sets node 1 apart: its proposal is announced as coming from SERVER,
        // while node 2 is announced as P2.
        if (node == 1)
            record.SetFlags(NetPlayer::kFlagServer);
        players[node] = record;
    }
    int32_t VoteNodeCount() override { return static_cast<int32_t>(players.size()); }
    bool VotePlayerForNode(NODEID node, NetPlayer& record) override
    {
        const auto found = players.find(node);
        if (found == players.end())
            return false;
        record = found->second;
        return true;
    }
    bool VotePlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node) override
    {
        // The map is keyed by node, so a slot has to be searched for. Both outputs are left
        // untouched when nobody holds the slot.
        for (const auto& [id, player] : players)
        {
            if (player.GetSlot() == slot)
            {
                record = player;
                node = id;
                return true;
            }
        }
        return false;
    }
    int32_t VoteSessionType() override { return session; }
    // Deliberately unlike the "P" names in the records, so a message shows which of the two
    // lookups it used.
    std::string VoteDriverName(int32_t slot) override { return "Driver" + std::to_string(slot); }
    void SendServerChat(const std::string& text, NODEID node) override { chat.emplace_back(node, text); }
    void VotePassed(int32_t issue) override { passed.push_back(issue); }
    // Removes the player as well as recording the kick, so later node counts and slot lookups no
    // longer see them.
    void VoteKickNode(NODEID node) override
    {
        kicked.push_back(node);
        players.erase(node);
    }
    // The empty check is needed because back() on an empty vector is undefined.
    std::string Last() const { return chat.empty() ? std::string() : chat.back().second; }

    std::map<NODEID, NetPlayer> players;
    int32_t session = 1;
    std::vector<std::pair<NODEID, std::string>> chat;
    std::vector<int32_t> passed;
    std::vector<NODEID> kicked;
};

struct VoteFixture
{
    // counter is declared before vote, so it is already constructed when vote receives it.
    explicit VoteFixture(int32_t nodes) : host(nodes), vote(counter) {}
    // One update after seconds have passed.
    void Pass(double seconds)
    {
        // The clock moves first so that the update sees the new time. However long the step, there
        // is one update.
        counter.AdvanceSeconds(seconds);
        vote.Update(host);
    }
    // Takes the path of a typed chat line: text that parses to no command does nothing, and a call
    // without a target passes -1 as its slot.
    void Chat(NODEID node, const char* text)
    {
        const VoteCommand command = ParseVoteCommand(text);
        switch (command.kind)
        {
        case VoteCommand::kYes:
        case VoteCommand::kNo:
            vote.CastVote(host, node, command.kind == VoteCommand::kYes);
            break;
        case VoteCommand::kCallNextSession:
            vote.CallVote(host, VOTE_NEXT_SESSION, node, -1);
            break;
        case VoteCommand::kCallNextEvent:
            vote.CallVote(host, VOTE_NEXT_EVENT, node, -1);
            break;
        case VoteCommand::kCallKick:
            vote.CallVote(host, VOTE_KICK, node, command.slot);
            break;
        case VoteCommand::kNone:
            break;
        }
    }

    test::SteppedCounter counter;
    FakeVoteHost host;
    DedicatedVote vote;
};

} // namespace

TEST(DedicatedVote, CommandsParseAsPrefixesInAnyCase)
{
    // Text after a complete command is ignored, but the command must start the line. Slots 0 to
    // 103 are kept; a negative, larger, overflowing or non-numeric one stays a kick call with slot
    // -1, so that the caller can still be told why it failed. Without the space after "kickplayer"
    // it is no command at all.
    const struct
    {
        const char* text;
        VoteCommand::Kind kind;
        int32_t slot;
    } cases[] = {
        {"/vote yes", VoteCommand::kYes, -1},
        {"/VOTE Yes please", VoteCommand::kYes, -1},
        {"/vote yesss", VoteCommand::kYes, -1},
        {"/vote no", VoteCommand::kNo, -1},
        {"/Callvote NextSession", VoteCommand::kCallNextSession, -1},
        {"/callvote nextevent now", VoteCommand::kCallNextEvent, -1},
        {"/callvote kickplayer 7", VoteCommand::kCallKick, 7},
        {"/callvote kickplayer 103", VoteCommand::kCallKick, 103},
        {"/callvote kickplayer 0", VoteCommand::kCallKick, 0},
        {"/callvote kickplayer -1", VoteCommand::kCallKick, -1},
        {"/callvote kickplayer 104", VoteCommand::kCallKick, -1},
        {"/callvote kickplayer 999999999999", VoteCommand::kCallKick, -1},
        {"/callvote kickplayer x", VoteCommand::kCallKick, -1},
        {"/callvote kickplayer ", VoteCommand::kCallKick, -1},
        {"/callvote kickplayer", VoteCommand::kNone, -1},
        {"/vote", VoteCommand::kNone, -1},
        {"hello /vote yes", VoteCommand::kNone, -1},
        {"", VoteCommand::kNone, -1},
    };
    for (const auto& c : cases)
    {
        const VoteCommand command = ParseVoteCommand(c.text);
        EXPECT_EQ(command.kind, c.kind) << c.text;
        EXPECT_EQ(command.slot, c.slot) << c.text;
    }
}

TEST(DedicatedVote, CountsAndOutcomes)
{
    struct Case
    {
        const char* name;
        int32_t nodes;
        std::vector<std::pair<NODEID, const char*>> chat;
        int32_t needed;
        std::vector<int32_t> passed; // after one update
        bool active;
    };
    // With 4 nodes and 3 needed, the call plus one yes makes 2 and the vote stays open. Two no
    // votes leave at most 2 possible yes votes, so it can no longer pass. The numbers in passed
    // are issue values: 1 for the session, 2 for the event.
    const Case cases[] = {
        {"4 nodes need 3, the caller counts", 4, {{2, "/callvote nextsession"}, {3, "/vote yes"}}, 3, {}, true},
        {"a third yes passes", 4, {{2, "/callvote nextevent"}, {3, "/vote yes"}, {4, "/VOTE YES!"}}, 3, {2}, false},
        {"two no fail it at once", 4, {{2, "/callvote nextsession"}, {3, "/vote no"}, {4, "/vote no"}}, 3, {}, false},
        {"1 node passes at the next update", 1, {{1, "/callvote nextsession"}}, 1, {1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VoteFixture f(c.nodes);
        for (const auto& [node, text] : c.chat)
            f.Chat(node, text);
        EXPECT_EQ(f.vote.GetNeeded(), c.needed);
        f.Pass(0.5);
        EXPECT_EQ(f.host.passed, c.passed);
        EXPECT_EQ(f.vote.GetIssue() != VOTE_NONE, c.active);
    }
}

TEST(DedicatedVote, AnnouncementsAndAnswers)
{
    VoteFixture f(4);
    f.Chat(1, "/vote yes");
    // Refusals go to the node that typed the line, whereas announcements are sent to node -1.
    EXPECT_EQ(f.host.chat.back(), std::make_pair(NODEID{1}, std::string("Vote ignored: There is no vote in progress.")));
    f.Chat(1, "/callvote nextsession");
    // Three votes are needed and the call already counts as the proposer's yes, which leaves 2.
    EXPECT_EQ(f.host.chat.back(),
              std::make_pair(NODEID{-1}, std::string("\"advance to next session\" proposed by SERVER. Vote needs 2 to pass.")));
    f.Chat(3, "/callvote nextevent");
    EXPECT_EQ(f.host.Last(), "Cannot call vote: There is a vote in progress.");
    f.Chat(1, "/vote yes");
    EXPECT_EQ(f.host.Last(), "Vote ignored: You can only vote once per issue.");
    f.Chat(2, "/vote yes");
    EXPECT_EQ(f.host.Last(), "P2 voted YES to advance to next session. Issue needs 1 vote to pass.");
    // A voter cannot change sides either: the second ballot is refused whatever it says.
    f.Chat(2, "/vote no");
    EXPECT_EQ(f.host.Last(), "Vote ignored: You can only vote once per issue.");
    f.Chat(3, "/vote yes");
    EXPECT_EQ(f.host.chat.back(), std::make_pair(NODEID{-1}, std::string("P3 voted YES to advance to next session. Vote passed.")));
    f.Pass(0.5);
    // The chat said "Vote passed." at the last ballot, but the host is told only by this update.
    EXPECT_EQ(f.host.passed, std::vector<int32_t>{VOTE_NEXT_SESSION});
    // Right after a passed vote the wait is 2 s.
    f.Chat(2, "/callvote nextevent");
    EXPECT_EQ(f.host.Last(), "Cannot call vote: Vote just ended.  Wait 2 seconds.");
    f.host.session = 9;
    // Lets the wait run out first, so the next refusal is about the session type and not the time.
    f.Pass(2.0);
    f.Chat(2, "/callvote nextsession");
    EXPECT_EQ(f.host.Last(), "Cannot call vote: Cannot advance session past session.");
}

TEST(DedicatedVote, AFailedVoteWaitsFifteenSeconds)
{
    VoteFixture f(4);
    f.Chat(2, "/callvote nextevent");
    // The vote runs out after 45 s without a message.
    for (int i = 0; i < 90; ++i)
        f.Pass(0.5);
    EXPECT_EQ(f.vote.GetIssue(), VOTE_NONE);
    EXPECT_TRUE(f.host.passed.empty());
    EXPECT_FALSE(f.vote.IsActive());
    // Remembered so that the refused call can be shown to add exactly one line.
    const size_t lines = f.host.chat.size();
    f.Pass(10.0);
    f.Chat(3, "/callvote nextevent");
    ASSERT_EQ(f.host.chat.size(), lines + 1);
    EXPECT_EQ(f.host.Last(), "Cannot call vote: Vote just ended.  Wait 6 seconds.");
    // Brings the time since the end to 16 s, past the 15 s wait.
    f.Pass(6.0);
    f.Chat(3, "/callvote nextevent");
    EXPECT_EQ(f.vote.GetIssue(), VOTE_NEXT_EVENT);
}

TEST(DedicatedVote, KicksAreRefusedForBadSlotsAndOncePerEventAndStayOut)
{
    VoteFixture f(4);
    // The first four reach the vote as slot -1, while 50 is a valid slot that nobody holds. None
    // of these refusals starts a wait or uses up the caller's one kick, since the same node's next
    // call succeeds.
    for (const char* text : {"/callvote kickplayer -1", "/callvote kickplayer 104",
                             "/callvote kickplayer 999999999999", "/callvote kickplayer x",
                             "/callvote kickplayer 50"})
    {
        f.Chat(2, text);
        EXPECT_EQ(f.host.Last(), "Cannot call vote: There is no player in that slot.") << text;
        EXPECT_EQ(f.vote.GetIssue(), VOTE_NONE) << text;
    }
    f.Chat(2, "/callvote kickplayer 3"); // node 4 drives slot 3
    EXPECT_EQ(f.host.Last(), "\"kick player Driver3\" proposed by P2. Vote needs 2 to pass.");
    f.Chat(1, "/vote yes");
    f.Chat(3, "/vote yes");
    f.Pass(0.5);
    // The proposal named slot 3, but the host is asked to kick by node, which is 4.
    EXPECT_EQ(f.host.kicked, std::vector<NODEID>{4});
    // The ban is held by identity, because the kicked player's record is already gone from the
    // host.
    EXPECT_TRUE(f.vote.IsVotedOff("id4"));
    EXPECT_FALSE(f.vote.IsVotedOff("id3"));
    // The same caller cannot call a second kick in this event.
    f.Pass(16.0);
    f.Chat(2, "/callvote kickplayer 2");
    EXPECT_EQ(f.host.Last(), "Cannot call vote: Cannot Kick more than once per game.");
    // A new event lets both back.
    f.vote.ClearEventLists();
    EXPECT_FALSE(f.vote.IsVotedOff("id4"));
    f.Chat(2, "/callvote kickplayer 2");
    EXPECT_EQ(f.vote.GetIssue(), VOTE_KICK);
    // The target is a slot: 2 is the seat of node 3, not the caller, who is node 2.
    EXPECT_EQ(f.vote.GetTarget(), 2);
}

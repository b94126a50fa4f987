// Fuzz target for the dedicated server's chat commands: any bytes as chat lines (one a line,
// the first byte naming the sender, node 1 to 4) read as vote commands and carried out on a
// vote of four players, with an update after each. A kick names a race slot or nothing, the
// counts never pass the voters, and every answer fits a chat line.
//
// The app tests include this file and run it over tests/fuzz/seeds/dedicatedchat and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/net/DedicatedVote.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

class FuzzVoteHost : public qorv::VoteHost
{
public:
    int32_t VoteNodeCount() override { return 4; }
    bool VotePlayerForNode(NODEID node, qorv::NetPlayer& record) override
    {
        if (node < 1 || node > 4)
            return false;
        record.Clear();
        record.SetText(qorv::NetPlayer::kName, "Player");
        record.SetText(qorv::NetPlayer::kIdentity, std::to_string(node).c_str());
        record.SetSlot(node - 1);
        return true;
    }
    bool VotePlayerForSlot(int32_t slot, qorv::NetPlayer& record, NODEID& node) override
    {
        if (slot < 0 || slot >= 104)
            std::abort();
        node = slot + 1;
        return VotePlayerForNode(node, record);
    }
    int32_t VoteSessionType() override { return 1; }
    std::string VoteDriverName(int32_t slot) override { return "Driver " + std::to_string(slot); }
    void SendServerChat(const std::string& text, NODEID) override
    {
        if (text.empty() || text.size() > 255)
            std::abort();
    }
    void VotePassed(int32_t issue) override
    {
        if (issue != qorv::VOTE_NEXT_SESSION && issue != qorv::VOTE_NEXT_EVENT)
            std::abort();
    }
    void VoteKickNode(NODEID node) override
    {
        if (node < 1 || node > 4)
            std::abort();
    }
};

// A clock that moves only when told.
class FuzzCounter : public HiResCounter
{
public:
    uint64_t Frequency() override { return 1000; }
    uint64_t Read() override { return now; }
    uint64_t now = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCounter counter;
    FuzzVoteHost host;
    qorv::DedicatedVote vote(counter);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty())
    {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty())
            continue;
        const NODEID node = 1 + static_cast<uint8_t>(line[0]) % 4;
        const qorv::VoteCommand command = qorv::ParseVoteCommand(line.substr(1));
        if (command.slot < -1 || command.slot >= 104 ||
            (command.kind != qorv::VoteCommand::kCallKick && command.slot != -1))
            std::abort();
        switch (command.kind)
        {
        case qorv::VoteCommand::kYes:
        case qorv::VoteCommand::kNo:
            vote.CastVote(host, node, command.kind == qorv::VoteCommand::kYes);
            break;
        case qorv::VoteCommand::kCallNextSession:
            vote.CallVote(host, qorv::VOTE_NEXT_SESSION, node, -1);
            break;
        case qorv::VoteCommand::kCallNextEvent:
            vote.CallVote(host, qorv::VOTE_NEXT_EVENT, node, -1);
            break;
        case qorv::VoteCommand::kCallKick:
            vote.CallVote(host, qorv::VOTE_KICK, node, command.slot);
            break;
        case qorv::VoteCommand::kNone:
            break;
        }
        if (vote.GetYes() + vote.GetNo() > 4 || vote.GetYes() < 0 || vote.GetNo() < 0)
            std::abort();
        // A third of a second and more between lines, so votes end and pass.
        counter.now += 400 + static_cast<uint8_t>(line[0]) * 40;
        vote.Update(host);
    }
    return 0;
}

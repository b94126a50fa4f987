// NetComm's reading of the multiplayer switches of the command line.
#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"
#include "framework/network/HostPort.h"

#include <algorithm>
#include <string>

namespace qorv
{
namespace
{

// The text after a switch that takes one; null when the switch is absent.
const std::string* SwitchText(const CommandLine& line, const char* name)
{
    // A negative index is Find's answer for an absent switch; a switch that stands first has index
    // 0 and counts as present.
    const int32_t index = line.Find(name);
    if (index < 0)
        return nullptr;
    // The word after the switch is taken as it stands, even if it looks like another switch. The
    // result points at the word that Word refers to and is no copy, so the callers cut or copy it
    // before storing it.
    return &line.Word(static_cast<size_t>(index) + 1);
}

// A decimal number of at most the player limit's digits, saturated; false for anything else.
bool ReadPlayerCount(const std::string& text, int32_t& out)
{
    // Without this test an empty text would skip the loop and pass as the number 0.
    if (text.empty())
        return false;
    int64_t value = 0;
    for (const char digit : text)
    {
        if (digit < '0' || digit > '9')
            return false;
        // The cap is applied after each digit, so the value stays at or under kMaxPlayers and a
        // very long row of digits cannot overflow. A sign is not a digit, so "-5" is refused at
        // its first character.
        value = std::min<int64_t>(value * 10 + (digit - '0'), NetCommandLine::kMaxPlayers);
    }
    // A number under kMinPlayers is raised to it, not refused. The caller's value is written here
    // alone, so refused text leaves it as it was.
    out = static_cast<int32_t>(std::clamp<int64_t>(value, NetCommandLine::kMinPlayers, NetCommandLine::kMaxPlayers));
    return true;
}

} // namespace

// The three roles exclude one another in a fixed order: +dedicated beats +host, and both beat
// +connect. The remaining switches are read whatever the role is. A switch that is absent leaves
// its setting untouched.
void NetComm::ParseCommandLine(const CommandLine& line)
{
    NetCommandLine& switches = mImpl->mCommandLine;
    TRACE_LINE(TRACE_ERROR, "NetComm checking command line: \"%s\"", line.Text().c_str());

    if (const std::string* password = SwitchText(line, "+password"))
    {
        switches.mPassword = password->substr(0, NetCommandLine::kMaxPassword);
        // The password itself stays out of the log.
        TRACE_LINE(TRACE_ERROR, "Game password set from the command line");
    }

    // Looked up before +host and +connect because both are ignored on a dedicated server.
    const bool dedicated = line.Find("+dedicated") >= 0;
    if (dedicated)
    {
        // The dedicated server's own object (its settings file and live results) comes with the
        // dedicated server; here the machine is marked as one and runs in a window.
        switches.mSavedWindowedMode = gConfig.mWindowedMode;
        // The user's own windowed setting was saved just above, as this line overwrites it.
        gConfig.mWindowedMode = true;
        switches.mDedicated = true;
        SetDedicated(true);
    }

    const bool host = line.Find("+host") >= 0;
    if (host && !dedicated)
    {
        switches.mAutoHost = true;
        TRACE_LINE(TRACE_ERROR, "NetComm activated autohost mode");
    }

    const std::string* connect = SwitchText(line, "+connect");
    if (connect != nullptr && !dedicated && !host)
    {
        // The text is cut before the colon is looked for, so a colon beyond kMaxAddress characters
        // counts as missing and autojoin stays off.
        const std::string address = connect->substr(0, NetCommandLine::kMaxAddress);
        const size_t colon = address.find(':');
        if (colon == std::string::npos)
        {
            TRACE_LINE(TRACE_ERROR, "No port specified for autojoin, will not enable the feature");
        }
        else
        {
            switches.mAutoJoin = true;
            // The address is stored as typed first; the branch below replaces it when the port
            // cannot be used.
            switches.mAutoJoinAddress = address;
            TRACE_LINE(TRACE_ERROR, "NetComm activated autojoin mode");
            std::string hostName;
            uint16_t port = 0;
            if (!network::splitHostPort(address, hostName, port) || port == 0 || port == NetCommandLine::kReservedPort)
            {
                const int32_t start = gPlrFile.MULTI_host_port_start.Get();
                // The part up to and including the first colon is kept and the player file's start
                // port is put after it. With "myhost:0" the colon is at 6, so the first 7
                // characters stay, and a start port of 5000 gives "myhost:5000".
                switches.mAutoJoinAddress = address.substr(0, colon + 1) + std::to_string(start);
                TRACE_LINE(TRACE_ERROR,
                           "*** Autojoin address specified port 0 (or other reserved port), assigning plrfile port of %d",
                           start);
                TRACE_LINE(TRACE_ERROR, "*** New address string = \"%s\"", switches.mAutoJoinAddress.c_str());
            }
        }
    }

    if (const std::string* gameName = SwitchText(line, "+gamename"))
    {
        // An empty word keeps the name set before, and the trace then shows that one.
        if (!gameName->empty())
            switches.mGameName = gameName->substr(0, NetCommandLine::kMaxGameName);
        TRACE_LINE(TRACE_ERROR, "Setting Game Name to: \"%s\"", switches.mGameName.c_str());
    }

    if (const std::string* name = SwitchText(line, "+name"))
    {
        if (!name->empty())
        {
            SetNetworkName(*name);
            TRACE_LINE(TRACE_ERROR, "NetComm set network name to \"%s\"", mNetworkName.c_str());
        }
    }

    if (const std::string* count = SwitchText(line, "+maxplayers"))
    {
        // On refusal mMaxPlayers keeps its earlier value, since ReadPlayerCount writes on success
        // alone.
        if (!ReadPlayerCount(*count, switches.mMaxPlayers))
            TRACE_LINE(TRACE_ERROR, "NetComm ignored \"+maxplayers %s\": not a number", count->c_str());
    }

    if (const std::string* passenger = SwitchText(line, "+passenger"))
    {
        // The word's content is not looked at: whatever non-empty text follows +passenger turns
        // the passenger role on.
        if (!passenger->empty())
            mPassenger = true;
        TRACE_LINE(TRACE_ERROR, "Setting Passenger Slot to Passenger");
    }
}

} // namespace qorv

// The multiplayer switches of the command line and what each leaves in NetComm.
#include "app/core/CommandLine.h"
#include "app/core/Config.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Parses each line into a fresh NetComm and compares the whole set of results, so a switch that
// also disturbs another one's member fails as well. Switch names match in any letter case, and a
// quoted value is taken as one piece.
TEST(NetCommCommandLine, SwitchesSetTheirMembers)
{
    struct Case
    {
        const char* line;
        // Cut to 16 characters: the nineteen of "0123456789abcdefXYZ" lose the last three.
        const char* password;
        // Wins over +host and +connect on the same line, leaving both automatic modes off and no
        // address.
        bool dedicated;
        bool autoHost;
        // Set only by a +connect address that has a port part, and given up when +host is also
        // present.
        bool autoJoin;
        // Port 0, port 6500 and a port that is no number are replaced by the player file's start
        // port, here 50000, while 6501 and 48942 are kept. Without a colon the whole address is
        // ignored.
        const char* address;
        const char* gameName;
        const char* name;
        // Stays -1 when the switch is absent or its value is no number. Numbers are held between 2
        // and 104, so 1 gives 2 and 500 gives 104; a number too large for an integer also ends at
        // 104.
        int32_t maxPlayers;
        // Any non-empty value sets it; an empty pair of quotes does not.
        bool passenger;
    };
    // "Host Port Start" is 50000 for every case.
    const Case cases[] = {
        {"", "", false, false, false, "", "", "", -1, false},
        {"+maxplayers 1", "", false, false, false, "", "", "", 2, false},
        {"+maxplayers 500", "", false, false, false, "", "", "", 104, false},
        {"+maxplayers 99999999999999999999", "", false, false, false, "", "", "", 104, false},
        {"+maxplayers 12", "", false, false, false, "", "", "", 12, false},
        {"+maxplayers many", "", false, false, false, "", "", "", -1, false},
        {"+connect 10.0.0.7", "", false, false, false, "", "", "", -1, false},
        {"+connect 10.0.0.7:0", "", false, false, true, "10.0.0.7:50000", "", "", -1, false},
        {"+connect 10.0.0.7:6500", "", false, false, true, "10.0.0.7:50000", "", "", -1, false},
        {"+connect 10.0.0.7:port", "", false, false, true, "10.0.0.7:50000", "", "", -1, false},
        {"+connect 10.0.0.7:6501", "", false, false, true, "10.0.0.7:6501", "", "", -1, false},
        {"+connect server.example.net:48942", "", false, false, true, "server.example.net:48942", "", "", -1, false},
        {"+connect 10.0.0.7:6501 +host", "", false, true, false, "", "", "", -1, false},
        {"+connect 10.0.0.7:6501 +dedicated", "", true, false, false, "", "", "", -1, false},
        {"+dedicated +host", "", true, false, false, "", "", "", -1, false},
        {"+HOST", "", false, true, false, "", "", "", -1, false},
        {"+Connect 10.0.0.7:6501 +MAXPLAYERS 8", "", false, false, true, "10.0.0.7:6501", "", "", 8, false},
        {"+name \"Kim the Quick\"", "", false, false, false, "", "", "Kim the Quick", -1, false},
        {"+name Kim the Quick", "", false, false, false, "", "", "Kim", -1, false},
        // A switch inside a quoted value is part of the value.
        {"+name \"+host +dedicated\"", "", false, false, false, "", "", "+host +dedicated", -1, false},
        {"+gamename \"Sunday +connect 1.2.3.4:5\"", "", false, false, false, "", "Sunday +connect 1.2.3.4:5", "", -1,
         false},
        {"+password \"0123456789abcdef\"", "0123456789abcdef", false, false, false, "", "", "", -1, false},
        {"+password \"0123456789abcdefXYZ\"", "0123456789abcdef", false, false, false, "", "", "", -1, false},
        {"+passenger \"yes\"", "", false, false, false, "", "", "", -1, true},
        {"+passenger \"\"", "", false, false, false, "", "", "", -1, false},
    };
    // The player file and the configuration are shared with other tests. The loop uses only EXPECT
    // checks, because a failed ASSERT would return before the values are put back.
    const int32_t savedStart = gPlrFile.MULTI_host_port_start.Get();
    const bool savedWindowed = gConfig.mWindowedMode;
    gPlrFile.MULTI_host_port_start.Set(50000);
    for (const Case& c : cases)
    {
        // A dedicated case switches windowed mode on, so it is turned off again before each line
        // for the next comparison to mean anything.
        gConfig.mWindowedMode = false;
        NetComm net;
        net.ParseCommandLine(CommandLine(c.line));
        const NetCommandLine& got = net.Impl().mCommandLine;
        EXPECT_EQ(got.mPassword, c.password) << c.line;
        EXPECT_EQ(got.mDedicated, c.dedicated) << c.line;
        EXPECT_EQ(net.IsDedicated(), c.dedicated) << c.line;
        EXPECT_EQ(gConfig.mWindowedMode, c.dedicated) << c.line;
        EXPECT_FALSE(got.mSavedWindowedMode) << c.line;
        EXPECT_EQ(got.mAutoHost, c.autoHost) << c.line;
        EXPECT_EQ(got.mAutoJoin, c.autoJoin) << c.line;
        EXPECT_EQ(got.mAutoJoinAddress, c.address) << c.line;
        EXPECT_EQ(got.mGameName, c.gameName) << c.line;
        EXPECT_EQ(net.GetCommandLineName(), c.name) << c.line;
        EXPECT_EQ(got.mMaxPlayers, c.maxPlayers) << c.line;
        EXPECT_EQ(net.mPassenger, c.passenger) << c.line;
    }
    gPlrFile.MULTI_host_port_start.Set(savedStart);
    gConfig.mWindowedMode = savedWindowed;
}

// The table above starts every line with windowed mode off and so cannot tell a saved value from a
// default. Starting with it on shows that +dedicated records the earlier setting before it forces
// the mode.
TEST(NetCommCommandLine, DedicatedKeepsTheWindowedModeItReplaced)
{
    const bool savedWindowed = gConfig.mWindowedMode;
    gConfig.mWindowedMode = true;
    NetComm net;
    net.ParseCommandLine(CommandLine("+dedicated"));
    EXPECT_TRUE(net.Impl().mCommandLine.mSavedWindowedMode);
    EXPECT_TRUE(gConfig.mWindowedMode);
    gConfig.mWindowedMode = savedWindowed;
}

} // namespace
} // namespace qorv

// A found server's answer read back for the server list, and the ports of a search by address.
#include "app/net/ServerQueryGlue.h"

#include "app/net/ServerQuery.h"
#include "app/net/ServerQueryFields.h"
#include "app/shell/ResourceFactories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// Builds a stored answer as a searcher would hold it. An empty game or state leaves its key out
// altogether, which is how the tests get an answer that lacks the field. The result is made from
// the C string, so it ends at the first zero and carries no padding.
std::string Answer(const std::string& game, const std::string& state)
{
    // Zero-filled, so the text stays terminated for the appends, which write at the first zero.
    char text[kServerAnswerSize] = {};
    std::strcpy(text, kServerReplyTag);
    AppendTextField(text, sizeof text, 1, "Sunday league");
    if (!game.empty())
        AppendTextField(text, sizeof text, 2, game.c_str());
    AppendIntField(text, sizeof text, 4, 48942);
    AppendTextField(text, sizeof text, 5, "Eastmoor GP");
    AppendIntField(text, sizeof text, 8, 4);
    AppendIntField(text, sizeof text, 10, 20);
    if (!state.empty())
        AppendTextField(text, sizeof text, 11, state.c_str());
    AppendIntField(text, sizeof text, 19, 1);
    AppendIntField(text, sizeof text, 28, 5);
    // Comes last, as in an answer stored by StoreServerAnswer. This is the address that
    // ReadServerResult passes to the ping callback.
    AppendTextField(text, sizeof text, kServerAddressKey, "10.0.0.7");
    return text;
}

// The game name compares without regard to case, and an answer without one is still shown. A
// staging state hides the server, again in any case, while "closedplaying" shows it and marks it
// closed. A missing state counts as open.
TEST(ServerQueryGlue, ResultsOfOtherGamesAndStagingServersAreSkipped)
{
    struct Case
    {
        const char* game;
        const char* state;
        bool shown;
        bool closed;
    };
    const Case cases[] = {
        {"Chicane", "openplaying", true, false}, {"CHICANE", "", true, false},
        {"", "openplaying", true, false},        {"Other Racer", "openplaying", false, false},
        {"Chicane", "openstaging", false, false}, {"Chicane", "OpenStaging", false, false},
        {"Chicane", "closedplaying", true, true},
    };
    for (const Case& c : cases)
    {
        NetSessionInfo record;
        // Kept smaller than the track name on purpose: 8 bytes hold 7 characters of "Eastmoor GP"
        // and the zero.
        char track[8];
        bool closed = false;
        std::string pinged;
        // The callback stands in for a real ping: it notes the address it was given and returns
        // 37, which must turn up in the record's ping field.
        const bool shown = ReadServerResult(Answer(c.game, c.state), record, track, sizeof track, closed,
                                            [&](const std::string& address) {
                                                pinged = address;
                                                return 37u;
                                            });
        EXPECT_EQ(shown, c.shown) << c.game << " " << c.state;
        // For a skipped result only the return value is checked; the record, the track and the
        // flag are not relied on.
        if (!shown)
            continue;
        EXPECT_EQ(closed, c.closed) << c.state;
        EXPECT_EQ(pinged, "10.0.0.7");
        EXPECT_EQ(record.GetText(NetSessionInfo::kFieldGameName), "Sunday league");
        EXPECT_EQ(record.Get(NetSessionInfo::kFieldPing), 37);
        EXPECT_EQ(record.Get(NetSessionInfo::kFieldPort), 48942);
        EXPECT_EQ(record.Get(NetSessionInfo::kFieldClientNodes), 4);
        EXPECT_EQ(record.Get(NetSessionInfo::kFieldMaxPlayers), 20);
        EXPECT_EQ(record.Get(NetSessionInfo::kFieldRunQualify), 1);
        EXPECT_EQ(record.Get(NetSessionInfo::kFieldWeather), 0); // absent keys read as 0
        EXPECT_STREQ(track, "Eastmoo");                           // cut to the buffer
    }
}

// The end is exclusive: port 50000 gives 50000 to 50001, a single port, and the default 48958 to
// 48974 covers 16. When the part after the colon is not a number, it is dropped from the host and
// the default range is used.
TEST(ServerQueryGlue, AnAddressWithAPortSearchesThatPortAlone)
{
    struct Case
    {
        const char* text;
        const char* host;
        int32_t first;
        int32_t end;
    };
    const Case cases[] = {
        {"10.0.0.7:50000", "10.0.0.7", 50000, 50001},
        {"10.0.0.7", "10.0.0.7", 48958, 48974},
        {"10.0.0.7:port", "10.0.0.7", 48958, 48974},
        {"server.example.net:48960", "server.example.net", 48960, 48961},
    };
    for (const Case& c : cases)
    {
        std::string host;
        int32_t first = 0;
        int32_t end = 0;
        SearchAddressRange(c.text, 48958, 48974, host, first, end);
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

// Runs the whole round: a session is turned into a reply through ProvideServerValue, and
// ReadServerResult turns that reply back into a session. A key that is changed on one side only
// fails here.
TEST(ServerQueryGlue, AServerAnswersItsSessionForEveryKey)
{
    struct Case
    {
        bool dedicated;
        bool accepting;
        // Who drives decides both numbers. With 3 clients and a limit of 20, a host who drives is
        // counted, giving 4 of 20. A dedicated server is not a player, so it reports 3 and takes
        // its own place off the limit, giving 19.
        int32_t players; // key 8
        int32_t limit;   // key 10
        const char* state;
    };
    const Case cases[] = {
        {false, true, 4, 20, "openplaying"}, // 3 clients and the host who drives
        {true, false, 3, 19, "closedplaying"},
    };
    RegisterResourceFactories();
    for (const Case& c : cases)
    {
        NetSessionInfo session;
        session.SetText(NetSessionInfo::kFieldGameName, "Sunday league");
        session.Set(NetSessionInfo::kFieldClientNodes, 3);
        session.Set(NetSessionInfo::kFieldMaxPlayers, 20);
        session.Set(NetSessionInfo::kFieldPort, 48942);
        session.Set(NetSessionInfo::kFieldRunQualify, 1);
        // The dedicated setting is held twice, in the session's flag and in the answer state, and
        // the test keeps the two equal.
        session.SetFlag(NetSessionInfo::kFlagDedicated, c.dedicated);
        ServerAnswerState state;
        state.dedicated = c.dedicated;
        state.acceptingJoins = c.accepting;
        state.passwordSet = true;
        state.trackName = "Eastmoor GP";
        state.raceLaps = 12;
        // ProvideServerValue stands on the left of the ||, so it still runs for every key after
        // one was refused, and a single refusal stays recorded.
        bool refused = false;
        ServerQuery query([&](ServerQuery& q) { refused = !ProvideServerValue(q, session, state) || refused; }, nullptr,
                          ServerQuerySettings());
        for (const int32_t key : kServerQueryKeys)
            query.AddKey(key);
        // A reply may not be longer than its request, so the request is padded with zeros to the
        // full answer size. The padding also supplies the zero that must follow the search text,
        // which the copy below leaves out.
        std::string request(kServerAnswerSize, '\0');
        std::memcpy(request.data(), kServerSearchText, std::strlen(kServerSearchText));
        char reply[kServerAnswerSize];
        // Called directly, with no socket: the source and the time are plain arguments. Each case
        // has a new query, so the limit on answers per source does not come into play.
        ASSERT_TRUE(query.BuildAnswer(reinterpret_cast<const uint8_t*>(request.data()), request.size(), "10.0.0.9:1",
                                      0.0, reply));
        // Checked only now, because the provider callback has to have run for the reply's fields
        // first.
        EXPECT_FALSE(refused);
        char value[kServerValueSize];
        EXPECT_EQ(ReadIntField(reply, sizeof reply, 8, -1), c.players);
        EXPECT_EQ(ReadIntField(reply, sizeof reply, 10, -1), c.limit);
        EXPECT_STREQ(ReadTextField(reply, sizeof reply, 11, "", value), c.state);
        EXPECT_EQ(ReadIntField(reply, sizeof reply, 38, -1), c.dedicated ? 1 : 0);

        // Read back as a searcher reads it.
        NetSessionInfo found;
        bool closed = false;
        // The reply does not name its own address. The receiving side appends it as text field 30,
        // and the test does the same by hand before reading the answer.
        const std::string answer = std::string(reply) + "\xFF" "2\xFE" "30\xFE" "10.0.0.7\xFF";
        char track[32];
        ASSERT_TRUE(ReadServerResult(answer, found, track, sizeof track, closed, [](const std::string&) { return 5u; }));
        // closed is the reverse of accepting joins, carried across by the state text in key 11.
        EXPECT_EQ(closed, !c.accepting);
        EXPECT_EQ(found.GetText(NetSessionInfo::kFieldGameName), "Sunday league");
        EXPECT_EQ(found.Get(NetSessionInfo::kFieldPort), 48942);
        EXPECT_EQ(found.Get(NetSessionInfo::kFieldRaceLaps), 12);
        EXPECT_TRUE(found.TestFlag(NetSessionInfo::kFlagPassword));
        EXPECT_EQ(found.TestFlag(NetSessionInfo::kFlagDedicated), c.dedicated);
        EXPECT_STREQ(track, "Eastmoor GP");
    }
}

} // namespace
} // namespace qorv

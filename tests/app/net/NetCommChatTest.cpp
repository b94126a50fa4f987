// Chat over the loopback transport: what a sent line carries, how it is shown here, and what
// a received one of every size becomes.
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/support/NetCommOnLoopback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

class NetCommChatTest : public test::NetCommOnLoopback
{
protected:
    void SetUp() override
    {
        test::NetCommOnLoopback::SetUp();
        gMessageCenter.Clear();
        Loopback().SetMyNodeID(41);
        mNet.SetMode(NETCOMM_MODE_CLIENT);
    }
    void TearDown() override
    {
        gMessageCenter.Clear();
        test::NetCommOnLoopback::TearDown();
    }
    NetCommImpl& Impl() { return mNet.Impl(); }
};

TEST_F(NetCommChatTest, ASentLineLeavesWithItsLengthAndNoTerminator)
{
    struct Case
    {
        size_t length;
        int32_t size;
    };
    const Case cases[] = {{1, 1}, {69, 69}, {159, 159}, {160, 159}, {200, 159}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        Impl().mSinceLastChat = 3.0f;
        EXPECT_TRUE(mNet.SendChat(text.c_str(), false));
        EXPECT_EQ(0.0f, Impl().mSinceLastChat);
        const auto sent = TakeSent();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(ETYPE_CHAT, sent[0].event.GetType());
        EXPECT_EQ(c.size, sent[0].event.GetSize());
        EXPECT_EQ(0, sent[0].event.GetOwner());
        EXPECT_EQ(Event::kHeaderSize + static_cast<size_t>(c.size), sent[0].body.size());
        EXPECT_EQ(text.substr(0, static_cast<size_t>(c.size)),
                  std::string(reinterpret_cast<const char*>(sent[0].body.data() + Event::kHeaderSize),
                              static_cast<size_t>(c.size)));
        EXPECT_EQ(NODEID_UNKNOWN, sent[0].to);
    }
    EXPECT_FALSE(test::ShownInMessageCenter("abc")) << "no echo asked for";
}

TEST_F(NetCommChatTest, AnEchoedLineIsShownHereUnderTheProfileName)
{
    char name[80];
    ASSERT_EQ(0, gPlrFile.GetProfileName(name, sizeof name));
    EXPECT_TRUE(mNet.SendChat("Good race", true));
    EXPECT_TRUE(test::ShownInMessageCenter(std::string(name) + ": Good race"));
    EXPECT_EQ(1u, TakeSent().size());
}

} // namespace
} // namespace qorv

// Chat over the loopback transport: what a sent line carries, how it is shown here, and what
// a received one of every size becomes.
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/core/GameState.h"
#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/support/NetSessionOnLoopback.h"
#include "engine/util/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// Sends and receives chat on one NetComm, which SetUp makes a client in slot 3 and some tests turn
// into a server. Outgoing lines are read back with TakeSent; incoming ones are built byte by byte
// in ArrivesChat, run through ReceiveMessages and read from the chat queue with Lines. A line's
// owner slot and sending node decide whose name it gets, and whether it may start the race. Menu
// mode and the in-car chat setting decide whether it also reaches the message center, so both are
// saved and restored around each test.
constexpr NODEID kChatClient = 41;
constexpr NODEID kChatOther = 42;

class NetCommChatTest : public test::NetSessionOnLoopback
{
protected:
    void SetUp() override
    {
        test::NetSessionOnLoopback::SetUp();
        gMessageCenter.Clear();
        mAllowInCar = gPlrFile.MULTI_allow_chat_in_car.Get();
        mMenuMode = gGameState.mMenuMode;
        // Received chat is not shown in the message center while the menus are up, so the tests
        // begin outside them.
        gGameState.mMenuMode = false;
        // A client (slot 3) of a server that drives slot 0, with another client in slot 5.
        Be(kChatClient, NETCOMM_MODE_CLIENT);
        Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
        Node(kChatClient, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann"));
        Node(kChatOther, Record(NETCOMM_PLAYER_PARTICIPANT, 5, NetPlayer::kFlagReady, "Bo"));
        Refresh();
    }
    void TearDown() override
    {
        gMessageCenter.Clear();
        gPlrFile.MULTI_allow_chat_in_car.Set(mAllowInCar);
        gGameState.mMenuMode = mMenuMode;
        test::NetSessionOnLoopback::TearDown();
    }
    // A chat body of size bytes (its first bytes the text) as it arrives from sender.
    void ArrivesChat(const std::string& bytes, int32_t owner, NODEID sender = kServerNode)
    {
        std::vector<uint8_t> body(Event::kHeaderSize + bytes.size());
        Event header;
        SetSysMessage(header, ETYPE_CHAT, 0, 1.0f, 0);
        header.SetOwner(static_cast<uint32_t>(owner));
        header.mSession = static_cast<uint32_t>(gGameState.mSession);
        // The size sits in ten bits of the header word from bit 8 up, so the old bits are cleared
        // and the new ones put in: 159 becomes 0x9F00. Writing it by hand allows sizes that
        // SendChat would cut, up to 1023.
        const uint32_t word = (header.mHeader & ~(1023u << 8)) | (static_cast<uint32_t>(bytes.size() & 1023u) << 8);
        PutU32(body.data(), 0, word);
        // The session's number follows the header word and the time comes after it, both ahead of
        // the text, which starts at kHeaderSize.
        PutU32(body.data(), 4, header.mSession);
        PutFloat(body.data(), 8, 1.0f);
        std::memcpy(body.data() + Event::kHeaderSize, bytes.data(), bytes.size());
        // Exactly the body's bytes, in a buffer of their own, so that the sanitizer sees any
        // read past them.
        Message* message = Loopback().CheckOutMessage();
        message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 0);
        message->SetBody(body.data(), static_cast<int32_t>(body.size()));
        message->SetSender(sender);
        Loopback().DispatchIncoming(message);
        // The queue is emptied before the message is processed, so Lines holds what this one line
        // produced.
        Impl().mChatQueue.clear();
        Impl().ReceiveMessages();
    }
    std::vector<std::string> Lines() const
    {
        return std::vector<std::string>(mNet.Impl().mChatQueue.begin(), mNet.Impl().mChatQueue.end());
    }
    bool mAllowInCar = true;
    bool mMenuMode = false;
};

TEST_F(NetCommChatTest, ASentLineLeavesWithItsLengthAndNoTerminator)
{
    struct Case
    {
        size_t length;
        int32_t size;
    };
    // A line is cut to 159 characters: 160 and 200 both leave with 159.
    const Case cases[] = {{1, 1}, {69, 69}, {159, 159}, {160, 159}, {200, 159}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        // A running alphabet shows a shifted or wrongly cut text, which a row of equal letters
        // would hide.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        Impl().mSinceLastChat = 3.0f;
        EXPECT_TRUE(mNet.SendChat(text.c_str(), false));
        EXPECT_EQ(0.0f, Impl().mSinceLastChat);
        const auto sent = TakeSent();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(ETYPE_CHAT, sent[0].event.GetType());
        EXPECT_EQ(c.size, sent[0].event.GetSize());
        // A client sends 0 as the owner; the server replaces it with the sender's slot when it
        // relays the line.
        EXPECT_EQ(0, sent[0].event.GetOwner());
        EXPECT_EQ(Event::kHeaderSize + static_cast<size_t>(c.size), sent[0].body.size());
        EXPECT_EQ(text.substr(0, static_cast<size_t>(c.size)),
                  std::string(reinterpret_cast<const char*>(sent[0].body.data() + Event::kHeaderSize),
                              static_cast<size_t>(c.size)));
        EXPECT_EQ(NODEID_UNKNOWN, sent[0].to);
    }
    // The longer texts begin with "abc", so an echo of any of them would be found here.
    EXPECT_FALSE(test::ShownInMessageCenter("abc")) << "no echo asked for";
}

TEST_F(NetCommChatTest, AnEchoedLineIsShownHereUnderTheProfileName)
{
    char name[80];
    // The name is read from the profile at run time, so the test does not depend on which profile
    // is loaded.
    ASSERT_EQ(0, gPlrFile.GetProfileName(name, sizeof name));
    EXPECT_TRUE(mNet.SendChat("Good race", true));
    EXPECT_TRUE(test::ShownInMessageCenter(std::string(name) + ": Good race"));
    EXPECT_EQ(1u, TakeSent().size());
}

TEST_F(NetCommChatTest, AReceivedLineIsReadExactlyToItsSize)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
        bool dropped;
    };
    // These are 23 bytes with a zero after the 21st, so the line has to stop at the zero although
    // its size goes on.
    std::string zeroAt21 = std::string(21, 'z') + '\0' + "x";
    const Case cases[] = {
        {"", {}, false},
        {"a", {"Bo: a"}, false},
        {std::string(159, 'q'), {"Bo: " + std::string(159, 'q')}, false},
        {zeroAt21, {"Bo: " + std::string(21, 'z')}, false},
        {std::string(160, 'q'), {}, true},
        {std::string(836, 'q'), {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes.size());
        // The drop count keeps growing over the cases, so each one is compared with the count just
        // before it.
        const uint32_t before = Impl().GetDropCounts().Get(NetDropReason::Malformed);
        // The owner is slot 5 while the sending node is the server, as for a relayed line, so the
        // name shown is "Bo". An empty line gives no output but is not counted as malformed; 160
        // bytes, one more than a sender may use, is.
        ArrivesChat(c.bytes, 5);
        EXPECT_EQ(c.lines, Lines());
        EXPECT_EQ(before + (c.dropped ? 1u : 0u), Impl().GetDropCounts().Get(NetDropReason::Malformed));
    }
}

TEST_F(NetCommChatTest, OnlyTheServersOwnStartClientLineStartsTheRace)
{
    struct Case
    {
        const char* what;
        std::string text;
        int32_t owner;
        NODEID sender;
        bool starts;
    };
    const Case cases[] = {
        {"the server's line from its own car", "/startclient", 0, kServerNode, true},
        {"the server's line of no car", "/startclient", 255, kServerNode, true},
        {"a longer line", "/startclient now", 0, kServerNode, false},
        {"a client's line the server relays", "/startclient", 5, kServerNode, false},
        {"a line from another node", "/startclient", 0, kChatOther, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The race start shows as menu mode going off, so it is switched on again for each case.
        gGameState.mMenuMode = true;
        // All three parts must fit: the exact text, the server's node as sender, and an owner that
        // is the server's slot or 255 for a server with no car. The last three cases each break
        // one of them.
        ArrivesChat(c.text, c.owner, c.sender);
        EXPECT_EQ(c.starts, !gGameState.mMenuMode);
        if (c.starts)
        {
            // The line that starts the race is taken as a command and does not appear as chat.
            EXPECT_TRUE(Lines().empty());
        }
    }
    // The server's own lines leave with its slot, a client's with 0 for the server to stamp.
    Be(kServerNode, NETCOMM_MODE_SERVER);
    Impl().ClearSlotsUsed();
    // The slot is tagged with the server's own node, and this is where the owner of its lines
    // comes from; once the tags are cleared below, the owner is 255.
    Impl().TagSlot(0, kServerNode);
    TakeSent();
    mNet.SendChat("/startclient", false);
    auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0, sent[0].event.GetOwner());
    Impl().ClearSlotsUsed();
    mNet.SendChat("/startclient", false);
    sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(255, sent[0].event.GetOwner()) << "a server driving no car";
}

TEST_F(NetCommChatTest, WhoSaidItAndWhereItShows)
{
    // An owner without a player falls back to the name "SERVER".
    ArrivesChat("hello", 7);
    EXPECT_EQ(std::vector<std::string>{"SERVER: hello"}, Lines()) << "slot 7 has no player";
    EXPECT_TRUE(test::ShownInMessageCenter("SERVER: hello"));
    gMessageCenter.Clear();
    gPlrFile.MULTI_allow_chat_in_car.Set(false);
    ArrivesChat("quiet", 5);
    // The setting affects the message center alone; the line still enters the chat queue.
    EXPECT_EQ(std::vector<std::string>{"Bo: quiet"}, Lines());
    EXPECT_FALSE(test::ShownInMessageCenter("quiet"));
    gPlrFile.MULTI_allow_chat_in_car.Set(true);
    gGameState.mMenuMode = true;
    ArrivesChat("menus", 5);
    EXPECT_FALSE(test::ShownInMessageCenter("menus")) << "the menus show their own list";
}

TEST_F(NetCommChatTest, QuickChatSendsOneLineInTwoThirdsOfASecond)
{
    const std::string saved = gPlrFile.CHAT_quick_chat[2].Get().c_str();
    gPlrFile.CHAT_quick_chat[2].Set("Sorry!");
    TakeSent();
    Impl().mSinceLastChat = 5.0f;
    // The control stays down through all three updates, so it is the time since the last line that
    // holds back a repeat.
    gHWInput.SetControl(CF_QUICK_CHAT_1 + 2, 1);
    Impl().UpdateQuickChat();
    // Sending set the time back to 0 and the test moves it by hand: at 0.5 s the second update
    // sends nothing, and at 0.7 s, past two thirds of a second, the third one does.
    Impl().mSinceLastChat += 0.5f;
    Impl().UpdateQuickChat();
    auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("Sorry!", std::string(reinterpret_cast<const char*>(sent[0].event.mPayload), 6));
    Impl().mSinceLastChat += 0.2f;
    Impl().UpdateQuickChat();
    EXPECT_EQ(1u, TakeSent().size()) << "0.7 s later the next one goes";
    // The input object is global, so the control is released for the tests that follow.
    gHWInput.SetControl(CF_QUICK_CHAT_1 + 2, 0);
    gPlrFile.CHAT_quick_chat[2].Set(saved.c_str());
}

TEST_F(NetCommChatTest, TheTypingLineSendsOnEnterAndDropsOnEscape)
{
    HWKeyboard& keyboard = gHWInput.mKeyboard;
    // The key mask is noted before typing begins, because typing replaces it with 4 and has to
    // give it back at the end.
    const uint32_t owners = keyboard.mEnabledKeyMask;
    TakeSent();
    Impl().BeginChatTyping();
    EXPECT_EQ(4u, keyboard.mEnabledKeyMask);
    // The text grows as "h", "hi", back to "h", then "hi" and "hii".
    keyboard.mPressedKeys = {0x23, 0x17, 0x0E, 0x17, 0x17}; // h i, backspace, i i
    Impl().UpdateChatTyping();
    EXPECT_EQ("hii", Impl().mTypedText);
    EXPECT_TRUE(test::ShownInMessageCenter("Chat: hii"));
    keyboard.mPressedKeys = {28};
    Impl().UpdateChatTyping();
    EXPECT_FALSE(Impl().mChatTyping);
    EXPECT_EQ(owners, keyboard.mEnabledKeyMask);
    auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    // The three typed letters are sent without the "Chat: " shown in front of them on screen.
    EXPECT_EQ(3, sent[0].event.GetSize());

    Impl().BeginChatTyping();
    keyboard.mPressedKeys = std::vector<uint16_t>(80, 0x1E); // 'a' beyond the line's length
    Impl().UpdateChatTyping();
    // Of the 80 key presses 69 are kept; the rest are ignored and the line stays open.
    EXPECT_EQ(69u, Impl().mTypedText.size());
    keyboard.mPressedKeys = {1};
    Impl().UpdateChatTyping();
    EXPECT_FALSE(Impl().mChatTyping);
    EXPECT_TRUE(TakeSent().empty());
    // Dropping the line also takes its prompt off the message center.
    EXPECT_FALSE(test::ShownInMessageCenter("Chat:"));
    keyboard.mPressedKeys.clear();
    keyboard.mEnabledKeyMask = owners;
}

TEST_F(NetCommChatTest, TheServerShowsAPlayersLineAndRelaysItToTheOthers)
{
    Be(kServerNode, NETCOMM_MODE_SERVER);
    Impl().ClearSlotsUsed();
    // These tags tie nodes to slots on the server, and a player's line is named and stamped from
    // the sender's tag.
    Impl().TagSlot(0, kServerNode);
    Impl().TagSlot(3, kChatClient);
    Impl().TagSlot(5, kChatOther);
    const bool throttling = gPlrFile.MULTI_throttling.Get();
    gPlrFile.MULTI_throttling.Set(false);
    TakeSent();
    // The event claims owner 0, the host's slot, yet the line appears as Ann's because her node is
    // tagged with slot 3.
    ArrivesChat("Hello all", 0, kChatClient);
    gPlrFile.MULTI_throttling.Set(throttling);
    EXPECT_EQ(std::vector<std::string>{"Ann: Hello all"}, Lines());
    const auto sent = TakeSent();
    // A single copy goes out, to the other client: neither the sender nor the server itself gets
    // the line back.
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kChatOther, sent[0].to);
    EXPECT_EQ(3, sent[0].event.GetOwner()) << "stamped with the sender's slot";
    EXPECT_EQ(9, sent[0].event.GetSize());
    // The incoming queue is global, so what is left in it is removed before the next test.
    gIncomingQueue.Clear();
}

} // namespace
} // namespace qorv

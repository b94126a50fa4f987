/*
 * Feeds encoded lobby events to a LobbyClient and checks what it reports and what it remembers.
 * The callbacks write each report as a line of text into the list returned by Calls(), so one
 * comparison covers the kind, content and order of the reports. That list is shared by the tests,
 * and they clear it between steps to look at one step alone. Stored state, such as players,
 * channel names and the private partner, is read from the client directly.
 */
#include "app/lobby/LobbyClient.h"

#include "support/LobbyRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lobbytest::Calls;
using namespace qorv;

namespace
{

class LobbyClientChatTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so anything recorded while the client is
    // constructed is cleared as well.
    LobbyClientChatTest() { Calls().clear(); }

    // Goes through the encoder and HandleMessage instead of setting client state, so each event is
    // also decoded from bytes as a received message would be.
    void Receive(uint32_t id, uint32_t value = 0, const std::string& text = "", const std::string& password = "")
    {
        LobbyEvent event;
        event.mId = id;
        event.mValue = value;
        event.mText = text;
        event.mPassword = password;
        const std::vector<uint8_t> payload = EncodeLobbyEvent(event);
        client.HandleMessage(payload.data(), static_cast<uint32_t>(payload.size()));
    }

    // Must stay declared before the client, which is constructed from it.
    LobbyCallbacks callbacks = lobbytest::RecordingCallbacks();
    LobbyClient client{callbacks};
};

} // namespace

TEST_F(LobbyClientChatTest, PrivateChatFromTheOpenPartnerShowsAtOnceAndOthersWait)
{
    Receive(LOBBYEVT_OWN_PLAYER_ID, 1);
    Receive(LOBBYEVT_PLAYER_JOINED, 2, "Anna");
    Receive(LOBBYEVT_PLAYER_JOINED, 3, "Bob");
    client.StartPrivateChat(2, "Anna");
    // Opening the chat records lines of its own, which would otherwise stand in front of the
    // message checked next.
    Calls().clear();

    Receive(LOBBYEVT_PRIVATE_CHAT, 2, "hi");
    EXPECT_EQ((std::vector<std::string>{"chat:Anna: hi"}), Calls());

    // Bob writes twice while Anna's chat is open: two notices, nothing of the text yet.
    Calls().clear();
    Receive(LOBBYEVT_PRIVATE_CHAT, 3, "one");
    Receive(LOBBYEVT_PRIVATE_CHAT, 3, "two");
    // A message from someone other than the open partner makes two reports, the waiting callback
    // with id and name and then a notice in the chat. Two messages give four entries, and the
    // notice is repeated although the first message is still unread.
    const std::vector<std::string> waiting = {"waiting:3:Bob", "chat:--> INCOMING CHAT FROM 'Bob'", "waiting:3:Bob",
                                              "chat:--> INCOMING CHAT FROM 'Bob'"};
    EXPECT_EQ(waiting, Calls());

    // Opening Bob's chat shows both lines in order; the next one comes at once.
    Calls().clear();
    client.StartPrivateChat(3, "Bob");
    Receive(LOBBYEVT_PRIVATE_CHAT, 3, "three");
    const std::vector<std::string> opened = {"opened:3:Bob", "chat:Chatting to user Bob", "chat:Bob: one",
                                             "chat:Bob: two", "chat:Bob: three"};
    EXPECT_EQ(opened, Calls());
    // Opening it again shows no old lines: they were handed over once.
    Calls().clear();
    client.StartPrivateChat(3, "Bob");
    EXPECT_EQ((std::vector<std::string>{"opened:3:Bob", "chat:Chatting to user Bob"}), Calls());
    // Joining a channel ends the private chat.
    client.JoinChannel(7);
    // Partner 0 means that no private chat is open. Channel 7 was never announced to this client,
    // and joining it still makes it the current channel.
    EXPECT_EQ(0u, client.GetPrivatePartner());
    EXPECT_EQ(7u, client.GetCurrentChannel());
}

TEST_F(LobbyClientChatTest, PlayersAndChannelChat)
{
    // An unknown sender's private message is dropped without a line.
    Receive(LOBBYEVT_PRIVATE_CHAT, 9, "who am I");
    EXPECT_TRUE(Calls().empty());

    // A repeated join is reported again but keeps the stored name.
    Receive(LOBBYEVT_PLAYER_JOINED, 4, "Cara");
    Receive(LOBBYEVT_PLAYER_JOINED, 4, "Impostor");
    // The callback carries the name from the message, while the client's own list keeps the first
    // one. Later chat lines use the stored name, so player 4 still speaks as Cara below.
    EXPECT_EQ((std::vector<std::string>{"added:4:Cara", "added:4:Impostor"}), Calls());
    EXPECT_EQ("Cara", client.Players().at(4));
    Calls().clear();
    Receive(LOBBYEVT_CHANNEL_CHAT, 4, "hello");
    // An unknown sender shows ": " and the text.
    Receive(LOBBYEVT_CHANNEL_CHAT, 5, "anonymous");
    Receive(LOBBYEVT_TEXT, 0, "Welcome to the lobby");
    const std::vector<std::string> lines = {"chat:Cara: hello", "chat:: anonymous", "chat:Welcome to the lobby"};
    EXPECT_EQ(lines, Calls());

    Calls().clear();
    // The failure text looks the name up in the player list, so this has to come before Cara
    // leaves. Id 99 is not in the list and gets the wording without a name.
    Receive(LOBBYEVT_PRIVATE_CHAT_FAILED, 4);
    Receive(LOBBYEVT_PRIVATE_CHAT_FAILED, 99);
    Receive(LOBBYEVT_PLAYER_LEFT, 4);
    Receive(LOBBYEVT_PLAYERS_RESET);
    const std::vector<std::string> rest = {"chat:Private chat with 'Cara' failed, player is offline.",
                                           "chat:Private chat failed, player is offline.", "removed:4",
                                           "players cleared"};
    EXPECT_EQ(rest, Calls());
    EXPECT_TRUE(client.Players().empty());
}

TEST_F(LobbyClientChatTest, ChannelsKeepANameAndWhetherAPasswordIsNeeded)
{
    Receive(LOBBYEVT_CHANNEL, 1, "Main");
    Receive(LOBBYEVT_CHANNEL, 2, "Closed", "*");
    Receive(LOBBYEVT_CHANNEL, 2, "Renamed");
    // The first of the two digits is the password flag: the "*" sent with channel 2 gives 10, and
    // its second announcement, without a password, gives 00.
    EXPECT_EQ((std::vector<std::string>{"channel:1:Main:00", "channel:2:Closed:10", "channel:2:Renamed:00"}), Calls());
    // As with players, the first announcement wins in the stored data: channel 2 keeps both its
    // name and its password flag, although the callback reported the later values.
    EXPECT_EQ("Closed", client.GetChannelName(2));
    EXPECT_TRUE(client.ChannelHasPassword(2));
    EXPECT_FALSE(client.ChannelHasPassword(1));
    // Unknown ids: the empty name, no password.
    EXPECT_EQ("", client.GetChannelName(3));
    EXPECT_FALSE(client.ChannelHasPassword(3));

    Calls().clear();
    // Channel 1 is known and is named in the message, while channel 3 is not and gets the general
    // wording.
    Receive(LOBBYEVT_CHANNEL_FULL, 1);
    Receive(LOBBYEVT_CHANNEL_FULL, 3);
    Receive(LOBBYEVT_NO_SUCH_CHANNEL);
    const std::vector<std::string> lines = {"chat:Chat channel 'Main' is full", "chat:Chat channel is full",
                                            "chat:Chat channel doesn't exist"};
    EXPECT_EQ(lines, Calls());
}

TEST_F(LobbyClientChatTest, WhatAServerCanMakeTheClientKeepIsBounded)
{
    Receive(LOBBYEVT_PLAYER_JOINED, 2, "Anna");
    for (size_t i = 0; i < LobbyClient::kMaxHistoryLines + 20; ++i)
        Receive(LOBBYEVT_PRIVATE_CHAT, 2, "line " + std::to_string(i));
    // Each waiting message has recorded its own notices, and they must not be counted with the
    // lines shown on opening.
    Calls().clear();
    client.StartPrivateChat(2, "Anna");
    // The notice lines, then the newest lines only.
    ASSERT_EQ(2 + LobbyClient::kMaxHistoryLines, Calls().size());
    EXPECT_EQ("chat:Anna: line 20", Calls()[2]);

    // Together with Anna this makes kMaxPlayers + 11 joins, so 11 players have to give way. A full
    // list still takes in newcomers, which is why the last id sent must be present.
    for (uint32_t id = 100; id < 100 + LobbyClient::kMaxPlayers + 10; ++id)
        Receive(LOBBYEVT_PLAYER_JOINED, id, "p");
    EXPECT_EQ(LobbyClient::kMaxPlayers, client.Players().size());
    // The oldest went first.
    EXPECT_EQ(0u, client.Players().count(2));
    EXPECT_EQ(1u, client.Players().count(100 + LobbyClient::kMaxPlayers + 9));
}

TEST_F(LobbyClientChatTest, MessagesShorterThanTheirFieldsAreDroppedAndCounted)
{
    // This message ends two bytes after its event id, before its fields are complete. The next one
    // announces more text than it holds. Each must be dropped whole, with no player stored and no
    // line shown, and adds one to the count.
    const uint8_t cut[] = {LOBBYEVT_PLAYER_JOINED, 0, 0};
    client.HandleMessage(cut, sizeof cut);
    const uint8_t textPastEnd[] = {LOBBYEVT_CHANNEL_CHAT, 0, 0, 0, 1, 50, 'x'};
    client.HandleMessage(textPastEnd, sizeof textPastEnd);
    EXPECT_EQ(2u, client.DroppedMessages());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(client.Players().empty());
    // Unknown and unhandled ids are consumed with no effect.
    for (const uint8_t id : {0, 5, 9, 24, 28, 34, 35, 255})
        client.HandleMessage(&id, 1);
    EXPECT_TRUE(Calls().empty());
    // The count is still 2: an id the client does not handle is ignored, which is not the same as
    // a malformed message.
    EXPECT_EQ(2u, client.DroppedMessages());
}

TEST_F(LobbyClientChatTest, WithEveryCallbackNullEventsAreHandledWithNoCallOut)
{
    // Left as constructed, with no callback set. The event ids below then take the client through
    // its reporting paths, where a call made without testing the pointer would crash the test.
    LobbyCallbacks none;
    LobbyClient quiet(none);
    for (const uint32_t id : {10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 2u, 3u, 4u, 27u})
    {
        LobbyEvent event;
        event.mId = id;
        event.mValue = 3;
        event.mText = "x";
        const std::vector<uint8_t> payload = EncodeLobbyEvent(event);
        quiet.HandleMessage(payload.data(), static_cast<uint32_t>(payload.size()));
    }
    quiet.StartPrivateChat(3, "x");
    // The test has set up no connection, so the request and the update must also cope without one
    // and leave no ping thread running.
    quiet.RequestChannels();
    quiet.Update();
    EXPECT_EQ(0, quiet.RunningPingThreads());
    EXPECT_TRUE(Calls().empty());
}

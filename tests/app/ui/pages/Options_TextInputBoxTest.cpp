// The menus' text inputs: each kind's buffer and character filter ("C:" keeps "C" in a profile
// name, a first blank is refused and a later one taken, the host address takes an address and
// port and refuses "-" and blanks), which kinds empty their buffer on layout, the rename kinds
// that keep their text on a click, passwords drawn as stars and wiped when their page is left,
// the time-trial rename starting from the selected file, and the chat line: sent on Enter as one
// guaranteed chat event of the typed characters to every node, then empty for the next line,
// shortened by the sender's prefix and focused only in a network session.
#include "app/ui/pages/Options_TextInputBox.h"

#include "app/net/NetComm.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "engine/network/ConnectionImpl.h"
#include "engine/network/Message.h"
#include "support/GizmoFixture.h"
#include "support/LoopbackConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The named codes agree with the tables in Keys: kC is the third key of the row that starts at
// 0x2C (0x2C + 2 = 0x2E), kH the sixth from 0x1E and kI the eighth from 0x10.
constexpr uint16_t kEnter = 28;
constexpr uint16_t kSpace = 0x39;
constexpr uint16_t kDot = 0x34;
constexpr uint16_t kMinus = 0x0C;
constexpr uint16_t kSemicolon = 0x27;
constexpr uint16_t kC = 0x2E;
constexpr uint16_t kH = 0x23;
constexpr uint16_t kI = 0x17;

// The scan codes of a text of digits, lower-case letters, blanks, dots and colons.
std::vector<uint16_t> Keys(const std::string& text)
{
    // Keys of one row have consecutive scan codes, so a character's code is its row's first code
    // plus its place in the row: 'e' is the third of "qwertyuiop", which gives 0x10 + 2 = 0x12.
    // The two tables must stay in the same order.
    static const char* const kRows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const uint16_t kFirst[] = {0x02, 0x10, 0x1E, 0x2C};
    std::vector<uint16_t> codes;
    for (char c : text)
    {
        if (c == ' ')
            codes.push_back(kSpace);
        else if (c == '.')
            codes.push_back(kDot);
        else if (c == ':')
            codes.push_back(static_cast<uint16_t>(KEYMOD_SHIFT | kSemicolon));
        else if (c == '-')
            codes.push_back(kMinus);
        // Blanks, dots, colons and minus signs stand in no row, so the characters handled above
        // are not added twice. A character found nowhere, such as a capital letter, adds no code
        // at all.
        for (int32_t row = 0; row < 4; ++row)
        {
            // strchr also finds a string's terminator, so without the test for '\0' a null
            // character in the text would count as the key after the row's last one.
            if (const char* at = std::strchr(kRows[row], c); at != nullptr && c != '\0')
                codes.push_back(static_cast<uint16_t>(kFirst[row] + (at - kRows[row])));
        }
    }
    return codes;
}

// A manager whose single-instance gizmo 58 is the test's list.
class ListMenus : public OptionsScreens
{
public:
    // Answers null for another id, and also for the list's id until a test sets the list, which is
    // how the "no list" case is made.
    Options_Gizmo* GetUniqueGizmo(int32_t id) override
    {
        return id == Options_TextInputBox::kTimeTrialFileList ? list : nullptr;
    }
    Options_Gizmo* list = nullptr;
};

// Makes boxes of a given kind, types scan codes into them and reads back what they hand to the
// network. The text buffers, gNetComm and the player file are globals shared by the tests, so each
// test sets up the values it depends on.
class OptionsTextInputBoxTest : public test::GizmoFixture
{
protected:
    void TearDown() override
    {
        // The mode and the name are put back in every case, but Exit runs only after a test that
        // called Host, since the others never entered the network.
        gNetComm.SetMode(NETCOMM_MODE_NONE);
        gNetComm.SetNetworkName("");
        if (mNetEntered)
            gNetComm.Exit();
        GizmoFixture::TearDown();
    }
    static bool Type(Options_InputBox& box, const std::vector<uint16_t>& codes)
    {
        // The codes go straight to the box, past the manager's key focus, so a test can type into
        // a box that was never focused.
        return box.OnKeys(codes.data(), static_cast<int32_t>(codes.size()));
    }
    Options_TextInputBox& Box(int32_t kind)
    {
        // The vector holds pointers, so a reference returned earlier stays valid when a later call
        // makes the vector grow.
        mBoxes.push_back(std::make_unique<Options_TextInputBox>(kind));
        Options_TextInputBox& box = *mBoxes.back();
        Place(box, 100, 100, 900, 120);
        // This layout empties the buffer of some kinds. Text that a test wants to find in such a
        // buffer has to be written after the call to Box.
        box.UpdateLayout();
        return box;
    }
    // gNetComm with a connection without sockets, as a host.
    test::LoopbackConnection& Host()
    {
        // The maker is set before Enter so that the connection fetched below is the loopback one,
        // which Of can then hand back to the test.
        gNetComm.SetConnectionMaker(test::LoopbackConnection::Make);
        gNetComm.Enter();
        mNetEntered = true;
        gNetComm.SetMode(NETCOMM_MODE_SERVER);
        return test::LoopbackConnection::Of(gNetComm.GetConnection()->GetImpl());
    }
    // The events handed to the transport so far.
    static std::vector<Event> Sent(test::LoopbackConnection& loopback)
    {
        // Takes messages until none is left, so a second call returns only what was sent since the
        // first. Each body is decoded into an event of its own before its message is checked in
        // again.
        std::vector<Event> events;
        Message* message = nullptr;
        while (loopback.TakeNextOutgoing(message))
        {
            Event event;
            EXPECT_EQ(ReadMessageBody(message->GetBodyData(), static_cast<size_t>(message->GetBodySize()), 1, event),
                      NetBodyResult::Accepted);
            EXPECT_TRUE(message->IsGuaranteed());
            events.push_back(event);
            loopback.CheckInMessage(message);
        }
        return events;
    }

    std::vector<std::unique_ptr<Options_TextInputBox>> mBoxes;
    bool mNetEntered = false;
};

TEST_F(OptionsTextInputBoxTest, EachKindTypesThroughItsFilterIntoItsBuffer)
{
    struct Case
    {
        int32_t kind;
        const char* buffer;
        std::string typed;
        const char* kept;
    };
    const Case cases[] = {
        {TEXTINPUT_NEW_PROFILE_NAME, gNewProfileName, "c:", "c"},
        {TEXTINPUT_NEW_PROFILE_NAME, gNewProfileName, " a b", "a b"},
        {TEXTINPUT_RENAME_REPLAY, gReplayRenameText, "lap.1", "lap1"},
        {TEXTINPUT_HOST_ADDRESS, gHostAddress, "192.168.0.1:48942", "192.168.0.1:48942"},
        {TEXTINPUT_HOST_ADDRESS, gHostAddress, "10.0.0.1 -5", "10.0.0.15"},
        {TEXTINPUT_MULTI_GAME_NAME, gMultiGameName, " my.game:1", " my.game:1"},
        {TEXTINPUT_SETUP_DESCRIPTION, gSetupDescription, "fast. low", "fast. low"},
    };
    for (const Case& c : cases)
    {
        Options_TextInputBox& box = Box(c.kind);
        // Two cases may share one buffer, and not every kind is emptied by its layout, so the text
        // is cleared before typing.
        box.SetText("");
        EXPECT_TRUE(Type(box, Keys(c.typed))) << c.kind;
        EXPECT_STREQ(c.buffer, c.kept) << c.kind << " " << c.typed;
        // Both sides are pointers, so this compares addresses and not characters: the box works on
        // the global buffer itself and keeps no copy.
        EXPECT_EQ(box.GetText(), c.buffer) << "edited in place";
    }
    // The buffers' sizes hold: one less character than the size.
    Options_TextInputBox& name = Box(TEXTINPUT_NEW_PROFILE_NAME);
    // The profile name may also be limited by its drawn width. That limit is taken off so that the
    // buffer's size alone stops the 40 letters.
    name.SetWidthLimitText(nullptr);
    Type(name, Keys(std::string(40, 'q')));
    EXPECT_EQ(std::strlen(gNewProfileName), kProfileNameSize - 1);
    Options_TextInputBox& address = Box(TEXTINPUT_HOST_ADDRESS);
    Type(address, Keys(std::string(40, '1')));
    EXPECT_EQ(std::strlen(gHostAddress), kHostAddressSize - 1);
}

TEST_F(OptionsTextInputBoxTest, LayoutEmptiesOnlyTheMarkedBuffersAndRenamesKeepTheirTextOnAClick)
{
    // The buffers are filled before any box is made, because the layout inside Box is the step
    // under test.
    std::strcpy(gNewProfileName, "Old");
    std::strcpy(gHostAddress, "1.2.3.4:5");
    std::strcpy(gSetupDescription, "kept notes");
    std::strcpy(gTimeTrialFileName, "run");
    std::strcpy(gTimeTrialRenameText, "best");
    std::strcpy(gSetupRenameText, "Setup");
    Box(TEXTINPUT_NEW_PROFILE_NAME);
    EXPECT_STREQ(gNewProfileName, "");
    Options_TextInputBox& address = Box(TEXTINPUT_HOST_ADDRESS);
    EXPECT_STREQ(gHostAddress, "1.2.3.4:5");
    Box(TEXTINPUT_SETUP_DESCRIPTION);
    EXPECT_STREQ(gSetupDescription, "kept notes");
    // The rename kind touches two buffers: its layout clears the file name and leaves the rename
    // text that it edits.
    Options_TextInputBox& rename = Box(TEXTINPUT_TIMETRIAL_RENAME);
    EXPECT_STREQ(gTimeTrialRenameText, "best");
    EXPECT_STREQ(gTimeTrialFileName, "") << "the file name buffer is emptied instead";
    // A click starts a fresh text, except on a rename, which is edited from its end.
    rename.OnClick();
    EXPECT_STREQ(rename.GetText(), "best");
    Options_TextInputBox& setup = Box(TEXTINPUT_RENAME_SETUP);
    // SetText replaces the "Setup" written at the top, and the click that follows must leave the
    // new text alone.
    setup.SetText("Wet");
    setup.OnClick();
    EXPECT_STREQ(gSetupRenameText, "Wet");
    address.OnClick();
    EXPECT_STREQ(gHostAddress, "");
    // The host address box shows the last address used when its page shows.
    gPlrFile.MULTI_host_ip_address.Set("10.1.1.1:48942 bad");
    address.OnPageEnter();
    EXPECT_STREQ(gHostAddress, "10.1.1.1:48942");
    // The player file is global, so the setting goes back to its default for the tests that
    // follow.
    gPlrFile.MULTI_host_ip_address.Reset();
}

TEST_F(OptionsTextInputBoxTest, APasswordShowsStarsAndIsWipedWhenItsPageIsLeft)
{
    // Both password kinds go through the same steps, each with its own buffer.
    for (int32_t kind : {TEXTINPUT_MULTI_GAME_PASSWORD, TEXTINPUT_MULTI_CHAT_PASSWORD})
    {
        Options_TextInputBox& box = Box(kind);
        Type(box, Keys("secret"));
        char* buffer = kind == TEXTINPUT_MULTI_GAME_PASSWORD ? gMultiGamePassword : gMultiChatPassword;
        EXPECT_STREQ(buffer, "secret");
        char shown[64];
        // With editing off, the shown text is one star for each typed character, six for "secret",
        // while the buffer keeps the real letters.
        box.mEditing = 0;
        box.GetShownText(shown, sizeof shown);
        EXPECT_STREQ(shown, "******") << kind;
        box.OnPageLeave();
        // Compares all kPasswordSize bytes and not just the text up to the first null. Clearing
        // only the first character would leave "ecret" in memory and fail here.
        EXPECT_EQ(std::string(buffer, kPasswordSize), std::string(kPasswordSize, '\0')) << kind;
    }
    // Other kinds keep their text when their page is left.
    Options_TextInputBox& name = Box(TEXTINPUT_MULTI_GAME_NAME);
    Type(name, Keys("race"));
    name.OnPageLeave();
    EXPECT_STREQ(gMultiGameName, "race");
}

TEST_F(OptionsTextInputBoxTest, TheTimeTrialRenameStartsFromTheSelectedFile)
{
    // Uses its own manager in place of the fixture's, so that the lookup of the list can be
    // steered. The test goes through three states: no list, a list with nothing selected, and a
    // selected row.
    ListMenus menus;
    Options_TimeTrialFileList list;
    Options_TextInputBox rename(TEXTINPUT_TIMETRIAL_RENAME);
    rename.mParentOptionsScreens = &menus;
    rename.UpdateLayout();
    // Written after the layout and before the first page entry. In the first two states the page
    // has no file to take a name from, and this text must survive.
    std::strcpy(gTimeTrialRenameText, "before");
    rename.OnPageEnter();
    EXPECT_STREQ(gTimeTrialRenameText, "before") << "no list";
    menus.list = &list;
    // The columns hold the driver, class, car and time, while the path holds the file. The folders
    // and the ".ta" are cut from the path, which leaves "Fast lap".
    list.AddRow("Mia\tNOVICE\tCar\t01:23.457", nullptr, nullptr, "TimeAttack\\Laps\\Fast lap.ta", false, nullptr,
                -1, -1, -1, -1, nullptr);
    rename.OnPageEnter();
    EXPECT_STREQ(gTimeTrialRenameText, "before") << "no selection";
    list.SetSelectedIndex(0);
    rename.OnPageEnter();
    EXPECT_STREQ(gTimeTrialRenameText, "Fast lap") << "the file's name, not the row's columns";
}

TEST_F(OptionsTextInputBoxTest, TheTimeTrialFileIsNamedAfterTheProfileAndTheBestLap)
{
    gNetComm.SetNetworkName("Ann");
    gDynMan.SetPlayerSlot(0);
    // The slot's score is global, so the old value is kept here and written back at the end.
    const float before = gSlots[0].mScore.GetSectorValue(0);
    Options_TextInputBox& file = Box(TEXTINPUT_TIMETRIAL_FILE);
    struct Case
    {
        float best;
        const char* name;
    };
    // The best lap is split into minutes, seconds and thousandths: 83.5 s is 1 min 23.5 s,
    // "1_23_500", and 605.25 s is 10 min 5.25 s, "10_05_250". Both are exact as floats, so no
    // rounding blurs the last digits. A negative time, no lap, gives zeros.
    const Case cases[] = {{83.5f, "Ann - 1_23_500"}, {605.25f, "Ann - 10_05_250"}, {-1.0f, "Ann - 0_00_000"}};
    for (const Case& c : cases)
    {
        gSlots[0].mScore.SetSectorValue(0, c.best);
        file.OnPageEnter();
        EXPECT_STREQ(gTimeTrialFileName, c.name) << c.best;
    }
    gSlots[0].mScore.SetSectorValue(0, before);
}

TEST_F(OptionsTextInputBoxTest, TheChatLineSendsOneChatEventOnEnterAndEmptiesForTheNext)
{
    // The session and the name "Ann" are in place before the page is entered, because entering it
    // takes the sender's prefix off the line's length.
    test::LoopbackConnection& loopback = Host();
    gNetComm.SetNetworkName("Ann");
    Options_TextInputBox& chat = Box(TEXTINPUT_CHAT);
    chat.OnPageEnter();
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), &chat) << "typing goes straight into the line";
    EXPECT_EQ(chat.GetMaxLength(), Options_TextInputBox::kChatLength - 5) << "less \"Ann: \"";
    Type(chat, {kH, kI, kEnter});
    const std::vector<Event> sent = Sent(loopback);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetClass(), ECLASS_SYS);
    EXPECT_EQ(sent[0].GetType(), ETYPE_CHAT);
    EXPECT_EQ(sent[0].GetSendMode(), ESEND_GUARANTEED);
    EXPECT_EQ(sent[0].GetOwner(), 0);
    ASSERT_EQ(sent[0].GetSize(), 2);
    // The event's size counts the two typed characters without a terminator. The payload bytes
    // after them must be zero all the same, so four bytes are compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].mPayload), 4), std::string("hi\0\0", 4));
    EXPECT_STREQ(chat.GetText(), "");
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), &chat) << "the line keeps the keyboard";
    // An empty line sends nothing; a long one stops at the shortened maximum.
    Type(chat, {kEnter});
    EXPECT_TRUE(Sent(loopback).empty());
    Type(chat, Keys(std::string(200, 'c')));
    // The maximum length includes the terminator, so the text stops one character below it. The
    // event sent next has that same size, kChatLength - 6.
    EXPECT_EQ(std::strlen(chat.GetText()), static_cast<size_t>(Options_TextInputBox::kChatLength - 5 - 1));
    Type(chat, {kEnter});
    const std::vector<Event> longLine = Sent(loopback);
    ASSERT_EQ(longLine.size(), 1u);
    EXPECT_EQ(longLine[0].GetSize(), Options_TextInputBox::kChatLength - 6);
}

TEST_F(OptionsTextInputBoxTest, WithoutANetworkSessionTheChatLineKeepsItsLengthAndSendsNothing)
{
    // The loopback connection is made first and the mode then set back to none, so that the test
    // can still look for messages that should not be there.
    test::LoopbackConnection& loopback = Host();
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    Options_TextInputBox& chat = Box(TEXTINPUT_CHAT);
    chat.OnPageEnter();
    EXPECT_EQ(mMenus->GetKeyFocusGizmo(), nullptr);
    // The full maximum is kChatLength + 1, so the line of "Ann" in a session, at kChatLength - 5,
    // is 6 shorter and not just the 5 of the prefix.
    EXPECT_EQ(chat.GetMaxLength(), Options_TextInputBox::kChatLength + 1);
    // Entering the page gave the line no focus here, so it is clicked before typing. Enter then
    // empties it although nothing goes out.
    chat.OnClick();
    Type(chat, {kC, kEnter});
    EXPECT_TRUE(Sent(loopback).empty());
    EXPECT_STREQ(chat.GetText(), "");
}

TEST_F(OptionsTextInputBoxTest, SetTextIfChangedCopiesWithoutTheFilter)
{
    Options_TextInputBox& name = Box(TEXTINPUT_NEW_PROFILE_NAME);
    // The result is 0 when the text was copied and -1 when nothing was done, for an equal text or
    // a null one. The dot and the colon stay, although typing them into this kind would drop them.
    EXPECT_EQ(name.SetTextIfChanged("a.b:c"), 0);
    EXPECT_STREQ(gNewProfileName, "a.b:c");
    EXPECT_EQ(name.SetTextIfChanged("a.b:c"), -1);
    EXPECT_EQ(name.SetTextIfChanged(nullptr), -1);
    // The box copies the characters before the temporary string is destroyed at the end of this
    // statement, and cuts them to the buffer's size less its terminator.
    EXPECT_EQ(name.SetTextIfChanged(std::string(40, 'x').c_str()), 0);
    EXPECT_EQ(std::strlen(gNewProfileName), kProfileNameSize - 1);
}

} // namespace
} // namespace qorv

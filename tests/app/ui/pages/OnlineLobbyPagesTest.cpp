// The online lobby pages on pages built in code: the registration form's checks (mismatch,
// case, empty and short passwords), the account request a good form makes, and its wiping,
// the login forward, the update popups' texts and modes, and the web-page button's allow-list
// with a recording opener.
#include "app/ui/pages/OnlineLobbyPages.h"

#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/support/RecordingLobby.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/MPConnectionPages.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "app/ui/pages/Options_TextInputBox.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Presses the lobby, registration, popup and web-page buttons directly and reads the outcome from
// the current page, the failure message and what the recording lobby and opener were given. The
// buttons work on globals (password and address buffers, gNetComm, the failure message), so the
// tests type into those buffers instead of driving input boxes. Tests that go through several
// cases return to the start page and clear the records before each one, or an earlier result could
// pass for a new one. A second fixture checks that the sample menu file holds the same widgets.
std::vector<std::string> gOpenedAddresses;

// Stands in for the real opener, so no browser starts during the tests. Returning true reports the
// address as opened.
bool RecordOpenedAddress(const std::string& address)
{
    gOpenedAddresses.push_back(address);
    return true;
}

// Copies at most size - 1 characters and sets the last byte itself, since strncpy writes no
// terminator when the text fills the space. With size 4, "secret12" becomes "sec". Shorter text is
// padded with zeros, so nothing typed earlier remains behind it. The size must be at least 1.
void TypeInto(char* buffer, size_t size, const char* text)
{
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
}

// Builds a single layer with a start page and the three pages the buttons can lead to, and points
// the global lobby and web-page opener at recorders for the length of one test.
class OnlineLobbyPagesTest : public ::testing::Test
{
protected:
    // The target pages must exist before a button is pressed, as the tests tell the outcome by the
    // name of the current page. The message and the opened addresses are globals, so they are
    // emptied here as well.
    void SetUp() override
    {
        SetConnectionPagesLobby(&mLobby);
        gNetComm.SetNetworkName("Ann");
        mLayer = test::AddMenuLayer(mMenus, "ONLINE");
        mStart = test::AddMenuPage(*mLayer, "REGISTER");
        for (const char* name : {kOnlineLobbyPage, kJoinFailurePage, kOkCancelPopupPage})
            test::AddMenuPage(*mLayer, name);
        mMenus.GoToPage(mStart, false, false);
        SetJoinFailureMessage(nullptr);
        SetWebPageOpener(RecordOpenedAddress);
        gOpenedAddresses.clear();
    }
    // The globals outlive the fixture. The lobby pointer in particular has to be reset before
    // mLobby is destroyed, or it would point to a dead object in the next test.
    void TearDown() override
    {
        SetConnectionPagesLobby(nullptr);
        gNetComm.SetNetworkName("");
        SetWebPageOpener(nullptr);
        SetJoinFailureMessage(nullptr);
        WipeText(gOnlinePassword, sizeof gOnlinePassword);
        WipeText(gOnlineConfirmPassword, sizeof gOnlineConfirmPassword);
    }
    // Makes a widget through the factory as the menu reader would name it, and ties it to the
    // menus so that it can change pages. The fixture owns the widget, and the returned pointer is
    // valid until the test ends. An unknown kind fails the test and gives null.
    Options_Gizmo* Make(const char* kind)
    {
        Options_Gizmo* gizmo = CreateAppGizmo(mMenus, kind);
        EXPECT_NE(gizmo, nullptr) << kind;
        if (gizmo == nullptr)
            return nullptr;
        gizmo->mParentOptionsScreens = &mMenus;
        mGizmos.emplace_back(gizmo);
        return gizmo;
    }
    // The cast is unchecked and the result of Make is dereferenced, so the kind must exist and
    // must be a button.
    Options_Button& Button(const char* kind) { return *static_cast<Options_Button*>(Make(kind)); }
    std::string Shown() const { return mMenus.GetCurrentPageName(); }

    test::RecordingLobby mLobby;
    AppOptionsScreens mMenus;
    Options_Layer* mLayer = nullptr;
    Options_Page* mStart = nullptr;
    // Declared after mMenus and therefore destroyed before it, so the widgets never outlive the
    // menus they point to.
    std::vector<std::unique_ptr<Options_Gizmo>> mGizmos;
};

// The lobby page's LOG IN logs the driver in under his profile name and stays on the lobby;
// a lobby that cannot be reached or refuses the name says why on the failure page, and a
// player already logged in is not logged in twice.
TEST_F(OnlineLobbyPagesTest, LoggingInOpensTheLobbyOrSaysWhyNot)
{
    Options_Button& login = Button("App_Online_Button_MP");
    struct Answer
    {
        int32_t result;
        const char* page;
        const char* text;
    };
    // Result 0 opens the lobby and leaves the message empty, 7 means the name was refused, and 1
    // means the lobby was not reached. The last two share the failure page, so only the text tells
    // them apart.
    const Answer answers[] = {
        {0, kOnlineLobbyPage, ""},
        {7, kJoinFailurePage, "Login refused!|The lobby does not take this driver's name"},
        {1, kJoinFailurePage, "Could not connect to the lobby server!"},
    };
    for (const Answer& a : answers)
    {
        mMenus.GoToPage(mStart, false, false);
        SetJoinFailureMessage(nullptr);
        // A successful login may leave this flag set, and a set flag would keep the next row from
        // logging in at all.
        gNetComm.mLobbyLoggedIn = false;
        mLobby.logins.clear();
        mLobby.loginResult = a.result;
        // The return value is -1 for success and failure alike, so the page and the message have
        // to carry the result.
        EXPECT_EQ(login.PreRelease(), -1) << a.result;
        EXPECT_EQ(mLobby.logins, (std::vector<std::string>{"Ann"})) << a.result;
        EXPECT_EQ(Shown(), a.page) << a.result;
        EXPECT_STREQ(gJoinFailureMessage.c_str(), a.text) << a.result;
    }
    // Going back to the start page first makes the arrival on the lobby page below the work of
    // this press and not a leftover of the loop.
    mMenus.GoToPage(mStart, false, false);
    mLobby.logins.clear();
    gNetComm.mLobbyLoggedIn = true;
    login.PreRelease();
    EXPECT_TRUE(mLobby.logins.empty());
    EXPECT_EQ(Shown(), kOnlineLobbyPage);
    // The flag sits in the global gNetComm and TearDown does not touch it, so the test clears it
    // itself.
    gNetComm.mLobbyLoggedIn = false;
}

// Calls the check directly, without a button. The rows fix the shortest password at six
// characters: "abc12" with five is too short and "abc123" passes. Equality is judged too, so
// "secret12" against an empty confirmation counts as a mismatch, not as too short.
TEST_F(OnlineLobbyPagesTest, RegistrationChecksThePasswordsBeforeAnyRequest)
{
    struct Case
    {
        const char* password;
        const char* confirmation;
        RegistrationCheck expected;
    };
    const Case cases[] = {
        {"secret12", "secret12", REGISTRATION_OK},
        {"secret12", "Secret12", REGISTRATION_MISMATCH}, // letter case counts
        {"secret12", "secret123", REGISTRATION_MISMATCH},
        {"secret12", "", REGISTRATION_MISMATCH},
        {"", "", REGISTRATION_TOO_SHORT}, // no password inputs on the page leave both empty
        {"abc12", "abc12", REGISTRATION_TOO_SHORT},
        {"abc123", "abc123", REGISTRATION_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRegistrationPasswords(c.password, c.confirmation), c.expected)
            << c.password << "/" << c.confirmation;
}

TEST_F(OnlineLobbyPagesTest, TwoDifferentPasswordsOpenTheFailurePageAndEveryPasswordIsWiped)
{
    Options_Button& reg = Button("App_Online_Button_Register");
    TypeInto(gOnlinePassword, sizeof gOnlinePassword, "secret12");
    TypeInto(gOnlineConfirmPassword, sizeof gOnlineConfirmPassword, "secret13");
    // The two texts differ only in their last character, which is enough to refuse the form. The
    // wipe is expected on this failing path as well as after a request.
    EXPECT_EQ(reg.PreClick(), -1);
    EXPECT_EQ(Shown(), kJoinFailurePage);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "Password Confirmation Failed!|Please re-enter passwords");
    EXPECT_EQ(gOnlinePassword[0], '\0') << "wiped after use";
    EXPECT_EQ(gOnlineConfirmPassword[0], '\0');

    // Empty passwords are refused as too short; a good pair goes on with its own actions.
    mMenus.GoToPage(mStart, false, false);
    // Nothing is typed before this press: the buffers are empty because the press before it wiped
    // them, so the two passwords match and fail on length.
    EXPECT_EQ(reg.PreClick(), -1);
    EXPECT_EQ(Shown(), kJoinFailurePage);
    EXPECT_NE(std::string(gJoinFailureMessage.c_str()).find("too short"), std::string::npos);
    // The list has not been cleared since the test began, so this covers both refused presses, the
    // mismatch and the empty pair.
    EXPECT_TRUE(mLobby.accounts.empty()) << "a refused form makes no request";

    // A good pair goes to the lobby as a new account under the driver's name, and the lobby
    // page follows; the form is wiped after the request.
    struct Answer
    {
        int32_t result;
        const char* page;
        const char* text;
    };
    const Answer answers[] = {
        {0, kOnlineLobbyPage, ""},
        {7, kJoinFailurePage, "Registration refused!|Please choose another driver name"},
        {1, kJoinFailurePage, "Could not connect to the lobby server!"},
    };
    for (const Answer& a : answers)
    {
        mMenus.GoToPage(mStart, false, false);
        SetJoinFailureMessage(nullptr);
        mLobby.accounts.clear();
        mLobby.registerResult = a.result;
        // The passwords must be typed again for every row, because each press wipes them whatever
        // the lobby answers.
        TypeInto(gOnlinePassword, sizeof gOnlinePassword, "secret12");
        TypeInto(gOnlineConfirmPassword, sizeof gOnlineConfirmPassword, "secret12");
        TypeInto(gOnlineEMail, sizeof gOnlineEMail, "ann@example.org");
        EXPECT_EQ(reg.PreClick(), -1) << a.result;
        // The recorder keeps one string for each request, with name, password and mail address
        // separated by spaces. Comparing the whole list also shows that one press makes exactly
        // one request.
        EXPECT_EQ(mLobby.accounts, (std::vector<std::string>{"Ann secret12 ann@example.org"})) << a.result;
        EXPECT_EQ(Shown(), a.page) << a.result;
        EXPECT_STREQ(gJoinFailureMessage.c_str(), a.text) << a.result;
        // Compares the whole buffer with zeros. Looking at the first byte alone would pass even if
        // the rest of the password were still in memory.
        EXPECT_EQ(std::memcmp(gOnlinePassword, std::string(kOnlinePasswordSize, '\0').data(), kOnlinePasswordSize), 0);
        EXPECT_EQ(gOnlineConfirmPassword[0], '\0');
    }
    // Without a driver profile there is no name to register: nothing is sent.
    gNetComm.SetNetworkName("");
    mLobby.accounts.clear();
    TypeInto(gOnlinePassword, sizeof gOnlinePassword, "secret12");
    TypeInto(gOnlineConfirmPassword, sizeof gOnlineConfirmPassword, "secret12");
    char none[4] = "";
    gPlrFile.GetProfileName(none, sizeof none);
    // The player file may supply a profile name of its own, depending on what is loaded. The
    // refusal is checked only when that name is empty too. The small buffer is enough, as only its
    // first byte is looked at.
    if (none[0] == '\0')
    {
        EXPECT_EQ(reg.PreClick(), -1);
        EXPECT_TRUE(mLobby.accounts.empty());
        EXPECT_EQ(Shown(), kJoinFailurePage);
    }

    // Entering and leaving the page empty the whole form.
    for (const bool enter : {true, false})
    {
        TypeInto(gOnlinePassword, sizeof gOnlinePassword, "typed123");
        TypeInto(gOnlineEMail, sizeof gOnlineEMail, "a@b.c");
        if (enter)
            reg.OnPageEnter();
        else
            reg.OnPageLeave();
        EXPECT_EQ(gOnlinePassword[0], '\0') << enter;
        EXPECT_EQ(gOnlineEMail[0], '\0') << enter;
    }
}

TEST_F(OnlineLobbyPagesTest, ThePasswordInputsAreMaskedAndBoundToTheForm)
{
    for (const int32_t kind : {TEXTINPUT_ONLINE_PASSWORD, TEXTINPUT_ONLINE_CONFIRM_PASSWORD})
    {
        const TextInputBinding* binding = FindTextInputBinding(kind);
        ASSERT_NE(binding, nullptr) << kind;
        EXPECT_TRUE(binding->password) << kind;
    }
    // Both sides are char pointers, so this compares addresses and not text: the input box must
    // write into the very buffer that the register button reads. The dereference relies on the
    // null check in the loop above.
    EXPECT_EQ(FindTextInputBinding(TEXTINPUT_ONLINE_PASSWORD)->buffer, gOnlinePassword);
    EXPECT_EQ(FindTextInputBinding(TEXTINPUT_ONLINE_CONFIRM_PASSWORD)->buffer, gOnlineConfirmPassword);
    // The index the factory finds for a widget name must equal the text input constant, because
    // the binding is looked up by that same number. Moving a row in the kind table without its
    // constant would fail here.
    EXPECT_EQ(FindAppGizmoType("App_Online_Password_TextEntry"), TEXTINPUT_ONLINE_PASSWORD);
    EXPECT_EQ(FindAppGizmoType("App_Online_ConfirmPassword_TextEntry"), TEXTINPUT_ONLINE_CONFIRM_PASSWORD);
    EXPECT_EQ(FindAppGizmoType("App_Online_RegisterEMail_TextEntry"), TEXTINPUT_ONLINE_EMAIL);
}

// Entering the page is enough to move on to the lobby, without a press. The press does the same
// but returns 0, unlike the log in button's -1.
TEST_F(OnlineLobbyPagesTest, TheLoginConfirmationForwardsToTheLobby)
{
    Options_Button& ok = Button("App_Online_Button_Login_OK");
    ok.OnPageEnter();
    EXPECT_EQ(Shown(), kOnlineLobbyPage);
    mMenus.GoToPage(mStart, false, false);
    EXPECT_EQ(ok.PreRelease(), 0);
    EXPECT_EQ(Shown(), kOnlineLobbyPage);
}

TEST_F(OnlineLobbyPagesTest, TheUpdatePopupsSetTheirTextAndModeAndOnlyShow)
{
    // Without the popup's text and OK button the popup still opens.
    EXPECT_EQ(Button("App_Button_UpdateInstall").PreRelease(), -1);
    EXPECT_EQ(Shown(), kOkCancelPopupPage);

    auto* text = mMenus.CreateUniqueGizmo(UNIQUE_OK_CANCEL_TEXT);
    auto* ok = dynamic_cast<Options_OKCancelOKButton*>(mMenus.CreateUniqueGizmo(UNIQUE_OK_CANCEL_OK));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(ok, nullptr);
    // Both widgets are put on the start page, not on the popup page. The buttons still reach them,
    // so the lookup goes by unique kind and not by the page shown.
    mMenus.AddGizmoToPage(text, mLayer, mStart);
    mMenus.AddGizmoToPage(ok, mLayer, mStart);
    // Pins the mode before any of the three kinds is pressed with the OK button present, so the
    // modes read in the loop come from those presses.
    EXPECT_EQ(ok->mPopupMode, POPUP_NONE);
    struct Case
    {
        const char* kind;
        const char* text;
        int32_t mode;
    };
    // The confirm and launch kinds share one text and one mode. The install kind stands between
    // them, so the last row has to set both back and cannot pass on values left by the first.
    const Case cases[] = {
        {"App_Button_UpdateConfirm", "Start downloading the update?", POPUP_DOWNLOAD_UPDATE},
        {"App_Button_UpdateInstall", "The game will now close and install the update.", POPUP_INSTALL_UPDATE},
        {"App_Button_UpdateLaunch", "Start downloading the update?", POPUP_DOWNLOAD_UPDATE},
    };
    for (const Case& c : cases)
    {
        mMenus.GoToPage(mStart, false, false);
        EXPECT_EQ(Button(c.kind).PreRelease(), -1) << c.kind;
        EXPECT_EQ(Shown(), kOkCancelPopupPage) << c.kind;
        EXPECT_STREQ(text->GetCaptionText(), c.text) << c.kind;
        EXPECT_EQ(ok->mPopupMode, c.mode) << c.kind;
    }
}

TEST_F(OnlineLobbyPagesTest, TheWebPageButtonOpensOnlyAllowedHttpsAddresses)
{
    struct Case
    {
        const char* address;
        bool opened;
    };
    // The host must match as a whole, in any letter case. An allowed name followed by more labels
    // is a different host, and one placed before an @ is only the user part of the address. A
    // port, a space, an empty host or a scheme other than https is refused even where the host
    // itself is allowed.
    const Case cases[] = {
        {"https://www.chicane-racing.org/news", true},
        {"https://CHICANE-RACING.ORG", true},
        {"http://www.chicane-racing.org/", false},
        {"https://www.chicane-racing.org.evil.example/", false},
        {"https://www.chicane-racing.org@evil.example/", false},
        {"https://www.chicane-racing.org:8080/", false},
        {"https://www.chicane-racing.org/a b", false},
        {"https://", false},
        // Captions of the menu files: host and path, the scheme put in front.
        {"www.chicane-racing.org/news?id=3", true},
        {"http:www.chicane-racing.org", false},
        {"file:/etc/passwd", false},
        {"--help", false},
        {"evil.example", false},
        {"", false},
    };
    Options_Button& web = Button("App_Button_HTTP");
    for (const Case& c : cases)
    {
        gOpenedAddresses.clear();
        web.SetCaption2(c.address);
        // The press returns -1 whether or not the address is accepted, so the number of recorded
        // addresses is what separates the two.
        EXPECT_EQ(web.PreRelease(), -1) << c.address;
        EXPECT_EQ(gOpenedAddresses.size(), c.opened ? 1U : 0U) << c.address;
        if (c.opened && !gOpenedAddresses.empty())
        {
            EXPECT_EQ(gOpenedAddresses[0], WebPageAddress(c.address));
            EXPECT_EQ(gOpenedAddresses[0].rfind("https://", 0), 0U);
        }
    }
}

// Kept apart from the fixture above because these checks need the menu file on disk, not pages
// built in code.
class OnlineLobbyMenuFileTest : public test::MenuResources
{
};

TEST_F(OnlineLobbyMenuFileTest, TheSampleMenusHoldTheLobbyPagesMadeOfTheirWidgets)
{
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    for (const char* page : {"ONLINE_LOGIN_OK", "ONLINE_REGISTER", kOnlineLobbyPage, "ONLINE_GAMELIST",
                             kOnlineWhatsNewPage, kOnlineChatRoomCreatePage, kOkCancelPopupPage})
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
    EXPECT_NE(dynamic_cast<Options_RegisterButton*>(menus.FindGizmo("ONLINE_REGISTER REGISTER")), nullptr);
    EXPECT_NE(dynamic_cast<Options_TextInputBox*>(menus.FindGizmo("ONLINE_REGISTER PASSWORD")), nullptr);
    EXPECT_NE(dynamic_cast<Options_TextInputBox*>(menus.FindGizmo("ONLINE_REGISTER CONFIRM PASSWORD")), nullptr);
    EXPECT_NE(dynamic_cast<Options_UpdatePopupButton*>(menus.FindGizmo("ONLINE_LOBBY UPDATE")), nullptr);
    const Options_Gizmo* web = menus.FindGizmo("ONLINE_LOBBY WEB PAGE");
    ASSERT_NE(dynamic_cast<const Options_WebPageButton*>(web), nullptr);
    // Ties the menu file to the allow-list: changing the caption in the file to an address the
    // button refuses fails here, where the button itself would simply not open it.
    EXPECT_TRUE(IsAllowedWebAddress(WebPageAddress(web->mCaption2.c_str()))) << web->mCaption2.c_str();
    // The update buttons write the popup's text and mode through these unique widgets, so reading
    // the file has to register both under their unique kinds.
    EXPECT_NE(dynamic_cast<Options_OKCancelOKButton*>(menus.GetUniqueGizmo(UNIQUE_OK_CANCEL_OK)), nullptr);
    EXPECT_NE(dynamic_cast<Options_UniqueLobbyText*>(menus.GetUniqueGizmo(UNIQUE_OK_CANCEL_TEXT)), nullptr);
}

} // namespace
} // namespace qorv

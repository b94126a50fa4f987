// The game browser over a scripted list of search answers (a plain game, one still staging, a
// closed one and another game's): the sort headers and the stored column and direction, the
// settings box of the selected game, the server filters' ladders and texts, and the filter
// record that an apply sends, read back with the lobby client's own reader.
#include "app/ui/pages/GameBrowser.h"

#include "app/lobby/LobbyMessages.h"
#include "app/lobby/LobbyQuery.h"
#include "app/lobby/ServerFilter.h"
#include "app/net/NetComm.h"
#include "app/net/NetSessionInfo.h"
#include "app/net/ServerQueryFields.h"
#include "app/player/PlayerFile.h"
#include "app/shell/ResourceFactories.h"
#include "app/ui/APP_MPGameInfo.h"
#include "app/ui/APP_ServerFilter.h"
#include "app/ui/APP_ServerFilterApply.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/MenuTextBuffers.h"
#include "framework/MemoryInBitBuffer.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qorv
{
namespace
{

// A manager whose single-instance gizmo 24 is the test's game list.
class BrowserMenus : public OptionsScreens
{
public:
    // The settings box and the rule texts find the selected game through their manager. This
    // override gives them the list below for its one id and null for any other.
    Options_Gizmo* GetUniqueGizmo(int32_t id) override
    {
        return id == Options_MPGameListBox::kUniqueTypeIndex ? &games : nullptr;
    }
    // Held by value, so it lives and dies with the manager, and whoever gets the pointer must not
    // delete it.
    Options_MPGameListBox games;
};

// The fields of one search answer as key and value pairs. Texts and numbers are kept apart because
// different functions append them.
struct Answer
{
    std::vector<std::pair<int32_t, std::string>> texts;
    std::vector<std::pair<int32_t, int32_t>> numbers;
};

// Writes the texts and then the numbers into one answer of the fixed size. A field that cannot be
// appended fails the expectation, so a case with too much in it shows up here and not as an odd
// result later.
std::string Build(const Answer& answer)
{
    char text[kServerAnswerSize] = {};
    for (const auto& [key, value] : answer.texts)
        EXPECT_TRUE(AppendTextField(text, sizeof text, key, value.c_str()));
    for (const auto& [key, value] : answer.numbers)
        EXPECT_TRUE(AppendIntField(text, sizeof text, key, value));
    return text;
}

class GameBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The multiplayer layer's search query makes its sockets through the factories.
        RegisterResourceFactories();
        // Two pages are needed because the same selection is read on "SUMMARY_MPLIST" and ignored
        // on "ONLINE_GAMELIST"; the tests begin on the first.
        mLayer = test::AddMenuLayer(mMenus, "BROWSER");
        mList = test::AddMenuPage(*mLayer, "SUMMARY_MPLIST");
        test::AddMenuPage(*mLayer, "ONLINE_GAMELIST");
        mMenus.GoToPage(mList, false, false);
        // 0: 45 minutes, no laps; 1: staging; 2: closed, 12 laps; 3: another game.
        mAnswers = {
            Build({{{1, "Sunday league"}, {2, "Chicane"}, {11, "openplaying"}},
                   {{25, 45}, {33, 0}, {32, 2}, {27, 1}, {28, 0}, {13, 3}, {29, 4}, {26, 1}, {14, 50}}}),
            Build({{{1, "Warming up"}, {11, "openstaging"}}, {{33, 9}}}),
            Build({{{1, "Closed"}, {11, "closedplaying"}}, {{33, 12}, {32, 7}, {13, 9}}}),
            Build({{{1, "Other"}, {2, "SomeOtherGame"}}, {{33, 30}}}),
        };
        // The address of the member is handed over, so a test can assign new answers to mAnswers
        // and the next refill reads those.
        SetFoundServerAnswers(&mAnswers);
        // No ping leaves the machine: the found servers' round trips are the test's.
        gNetComm.SetSearchPinger([](const std::string&) { return 0u; });
        // Six rows over four answers: rows 4 and 5 point past the results on purpose. The key of
        // each row is the index of its answer in decimal.
        for (int32_t i = 0; i < 6; ++i)
        {
            const std::string key = std::to_string(i);
            mMenus.games.AddItem(key.c_str(), "", key.c_str(), nullptr, 0, nullptr, 0, nullptr, false);
        }
        // Neither the box nor the list is placed on a page here, so their link to the manager is
        // set by hand.
        mInfo.mParentOptionsScreens = &mMenus;
        mMenus.games.mParentOptionsScreens = &mMenus;
        mSortMethod = gPlrFile.MULTI_game_list_sort_method.Get();
        gServerFilter.Clear();
        gLobbyQuery.Reset();
    }
    void TearDown() override
    {
        // The global must let go of the answers before the fixture that holds them is destroyed.
        SetFoundServerAnswers(nullptr);
        gNetComm.SetSearchPinger(nullptr);
        gPlrFile.MULTI_game_list_sort_method.Set(mSortMethod);
        gServerFilter.Clear();
        gLobbyQuery.Reset();
        mMenus.FreeAll();
    }
    // The settings box after one frame with row selected.
    APP_MPGameInfo& Select(int32_t row)
    {
        // The selection comes before the update, which reads it. The same box is returned on every
        // call, so a reference kept from an earlier call shows the newest values.
        mMenus.games.SetSelectedIndex(row);
        mInfo.Update();
        return mInfo;
    }

    // Declared before the settings box and so destroyed after it; the box holds a pointer to this
    // manager.
    BrowserMenus mMenus;
    Options_Layer* mLayer = nullptr;
    Options_Page* mList = nullptr;
    std::vector<std::string> mAnswers;
    APP_MPGameInfo mInfo;
    int32_t mSortMethod = 0;
};

TEST_F(GameBrowserTest, TheSameHeaderFlipsTheDirectionAnotherSetsItAndStoresItsColumn)
{
    struct Case
    {
        const char* caption;
        int32_t column;
        bool descending;
    };
    gPlrFile.MULTI_game_list_sort_method.Set(1);
    gNetComm.SetServerSort(1, false, false);
    // The direction is read back, not assumed, so the first two cases only claim that it flips and
    // flips again.
    const bool start = gNetComm.IsServerSortDescending();
    // The cases build on one another. Column 1 is already stored, so "PING" and "ping" each flip
    // the direction; "Game Name" is a new column and starts descending, and the same name in
    // capitals flips it. "SPEED" leaves column 3 and its direction alone.
    const Case cases[] = {
        {"PING", 1, !start}, {"ping", 1, start},   {"Game Name", 0, true}, {"GAME NAME", 0, false},
        {"TRACK", 2, true},  {"PLAYERS", 3, true}, {"SPEED", 3, true}, // no column: nothing changes
    };
    // Every header stays alive until the end, so the active pointer can be compared after each
    // press and then be seen to go null once they are destroyed.
    std::vector<std::unique_ptr<Options_MPSortButton>> headers;
    for (const Case& c : cases)
    {
        headers.push_back(std::make_unique<Options_MPSortButton>());
        Options_MPSortButton& header = *headers.back();
        header.SetCaption1(c.caption);
        EXPECT_EQ(header.PreClick(), 0);
        EXPECT_EQ(gActiveMPSortButton, &header);
        EXPECT_EQ(gPlrFile.MULTI_game_list_sort_method.Get(), c.column) << c.caption;
        EXPECT_EQ(gNetComm.IsServerSortDescending(), c.descending) << c.caption;
    }
    EXPECT_TRUE(gNetComm.TakeServerListChanged()) << "each sort asks the list to refresh";
    headers.clear();
    EXPECT_EQ(gActiveMPSortButton, nullptr) << "a header gone is no longer the active one";
}

TEST_F(GameBrowserTest, TheSettingsBoxShowsTheSelectedGameAndKeepsItsValuesForUnreadableOnes)
{
    APP_MPGameInfo& info = Select(0);
    // The first answer carries 0 laps and 45 minutes: without laps the length is given in minutes.
    EXPECT_STREQ(info.mRaceLength.c_str(), "45 MINUTES");
    EXPECT_STREQ(info.mPractice2.GetKey(), "YES");
    EXPECT_STREQ(info.mQualifying.GetKey(), "NO");
    EXPECT_STREQ(info.mDifficulty.GetKey(), "PROFESSIONAL");
    EXPECT_STREQ(info.mWeather.GetKey(), "MONSOON");
    EXPECT_STREQ(info.mDataRate.GetKey(), "LAN");
    EXPECT_STREQ(info.mFlagRules.GetKey(), "BLACK ONLY");
    EXPECT_STREQ(info.mDamageSensitivity.c_str(), "50%");
    // What the query does not carry keeps a fresh record's defaults.
    EXPECT_STREQ(info.mTireWear.c_str(), "1x");
    EXPECT_STREQ(info.mFuelUse.c_str(), "1x");
    EXPECT_STREQ(info.mMechanicalFailures.GetKey(), "NORMAL");
    EXPECT_STREQ(info.mForcedCockpitView.GetKey(), "NO");

    // Staging, another game's, a row past the results and a key that is no number: unchanged.
    for (int32_t row : {1, 3, 5})
        EXPECT_STREQ(Select(row).mRaceLength.c_str(), "45 MINUTES") << row;
    // This becomes row 6. Its key starts with a digit but is not a number as a whole, so it must
    // not be taken for an answer's index.
    mMenus.games.AddItem("x", "", "4x", nullptr, 0, nullptr, 0, nullptr, false);
    EXPECT_STREQ(Select(6).mRaceLength.c_str(), "45 MINUTES");

    // A closed game is shown; words the box does not know leave the old ones.
    Select(2);
    EXPECT_STREQ(info.mRaceLength.c_str(), "12 LAPS");
    EXPECT_STREQ(info.mDifficulty.GetKey(), "PROFESSIONAL");
    EXPECT_STREQ(info.mWeather.GetKey(), "MONSOON");
    // The third answer has no field for this, so a fresh record's default replaces the first
    // game's "YES". An absent field is thus treated differently from a word the box does not know.
    EXPECT_STREQ(info.mPractice2.GetKey(), "NO");

    // The online game list's page shows nothing new; a page entry empties the values.
    mMenus.GoToPageByName("ONLINE_GAMELIST", 0);
    // Row 0 would read "45 MINUTES" if it were taken in, so the old "12 LAPS" shows that this page
    // blocks the reading.
    EXPECT_STREQ(Select(0).mRaceLength.c_str(), "12 LAPS");
    info.OnPageEnter();
    EXPECT_STREQ(info.mRaceLength.c_str(), "");
}

TEST_F(GameBrowserTest, TheSearchsOwnResultsAreReadWithoutAnAssertionForAStaleRow)
{
    // No scripted list: the multiplayer layer's search, which holds no results here.
    SetFoundServerAnswers(nullptr);
    // The list still has a row with key 0 but nothing stands behind it. The box must take this as
    // unreadable and keep the empty text it was built with.
    EXPECT_STREQ(Select(0).mRaceLength.c_str(), "");
}

TEST_F(GameBrowserTest, AChangedServerListRefillsTheRowsWithTheGamesOfThisProgramKeepingTheSelection)
{
    mMenus.games.SetSelectedIndex(2);
    // Taking the mark also clears it, so one left over from an earlier sort cannot set off the
    // first Update.
    gNetComm.TakeServerListChanged();
    mMenus.games.Update();
    EXPECT_EQ(mMenus.games.GetCount(), 6) << "unchanged until the layer marks its list changed";
    // The sort is used here because it marks the list as changed; the next Update takes the mark
    // and rebuilds the rows.
    gNetComm.SetServerSort(0, false, true);
    mMenus.games.Update();
    // Staging and the other game's server are left out.
    ASSERT_EQ(mMenus.games.GetCount(), 2);
    // The keys remain indices into the answers and are not renumbered: row 1 stands for answer 2.
    // That is how a row finds its game after others were left out.
    EXPECT_STREQ(mMenus.games.GetItem(0)->GetKey(), "0");
    EXPECT_STREQ(mMenus.games.GetItem(1)->GetKey(), "2");
    EXPECT_NE(std::string(mMenus.games.GetItemText(0)).find("Sunday league"), std::string::npos);
    // The selection follows the game, not the row. Row 2 was selected before the refill; the same
    // game now sits in row 1, and its server index is still 2.
    EXPECT_EQ(mMenus.games.GetSelectedServer(), 2);
    EXPECT_STREQ(Select(1).mRaceLength.c_str(), "12 LAPS");
}

TEST_F(GameBrowserTest, AGameThatAnsweredTwiceIsListedOnce)
{
    // A broadcast may reach a server by two ways: its answers name one address and port.
    const auto game = [](const char* name, int32_t port) {
        // Number field 4 holds the port, as the joined address below shows; together with the
        // address text it identifies a server.
        return Build({{{1, name}, {11, "openplaying"}, {kServerAddressKey, "10.0.0.7"}}, {{4, port}}});
    };
    mAnswers = {game("Sunday league", 46000), game("Sunday league", 46000), game("Second race", 46020)};
    mMenus.games.Refill();
    // Three answers make two rows: the second repeats the address and port of the first. The third
    // has the same address but another port, so it counts as a server of its own.
    ASSERT_EQ(mMenus.games.GetCount(), 2);
    EXPECT_STREQ(mMenus.games.GetItem(0)->GetKey(), "0");
    EXPECT_STREQ(mMenus.games.GetItem(1)->GetKey(), "2");
    std::string address;
    // Starts as true so that the false found below must have been written by the lookup.
    bool closed = true;
    // The lookup takes the index of the answer, which is the row's key; row 1 has to ask for 2.
    ASSERT_TRUE(FoundServerJoinAddress(2, address, closed));
    EXPECT_EQ(address, "10.0.0.7:46020");
    EXPECT_FALSE(closed);
    // The earlier answers name no address: each is listed as it stands.
    EXPECT_FALSE(FoundServerJoinAddress(3, address, closed));
}

TEST_F(GameBrowserTest, EachColumnStandsUnderItsHeaderAndThePingFillsInOnceMeasured)
{
    // The left edges of the four headers. They are unevenly spaced, so columns of equal width
    // could not pass.
    const int32_t lefts[] = {108, 420, 640, 800};
    for (size_t i = 0; i < std::size(lefts); ++i)
    {
        auto* header = new Options_MPSortButton();
        // The list looks for its headers by these names, so the columns can only line up if the
        // page holds them under the same ones.
        header->SetName(Options_MPGameListBox::kColumnHeaders[i]);
        header->SetRect(96, 112, lefts[i], lefts[i] + 120);
        mList->AddGizmo(header);
    }
    // The order is top, bottom, left, right: the list is 928 - 96 = 832 wide, the width passed to
    // the column spans below.
    mMenus.games.SetRect(120, 320, 96, 928);
    mAnswers = {
        Build({{{1, "Sunday league"}, {5, "Eastmoor"}, {11, "openplaying"}, {kServerAddressKey, "10.0.0.7"}},
               {{4, 46000}, {8, 3}, {10, 12}}})};
    // Replaces the fixture's pinger, which returns 0. It is installed, and the changed mark
    // cleared, before the refill, so the mark awaited below belongs to this measurement.
    gNetComm.SetSearchPinger([](const std::string& host) { return host == "10.0.0.7" ? 37u : 0u; });
    gNetComm.TakeServerListChanged();
    mMenus.games.Refill();
    ASSERT_EQ(mMenus.games.GetCount(), 1);
    const Options_SelectBoxItem& row = *mMenus.games.GetItem(0);
    char column[64];
    // The ping column is left out of this check because its value may not have arrived yet.
    // Players and places are joined into one text, 3 and 12 giving "3/12".
    const char* const texts[] = {"Sunday league", "Eastmoor", "3/12"};
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(SelectBoxColumn(row.GetCaptionText(), i, column, sizeof column)) << i;
        EXPECT_STREQ(column, texts[i]);
    }
    // Each column starts where its header does.
    int32_t first = 0;
    for (int32_t i = 0; i < 4; ++i)
    {
        int32_t left = 0;
        int32_t right = 0;
        int32_t alignment = 0;
        SelectBoxColumnSpan(row.GetCaption(2).GetText(), i, 0, 832, left, right, alignment);
        if (i == 0)
            first = left;
        // Distances from the first column are compared, not absolute positions, so an inset of the
        // whole row does not matter. Column 1 must start 420 - 108 = 312 to the right of column 0.
        EXPECT_EQ(left - first, lefts[i] - lefts[0]) << i;
    }
    // The round trip is measured apart from the menus; its answer refills the rows.
    bool measured = false;
    for (int32_t wait = 0; wait < 5000 && !measured; ++wait)
    {
        // Reading the mark clears it, so the answer is kept in a variable and not asked for again.
        // The loop waits a millisecond at a time and gives up after 5000 tries, so a lost
        // measurement fails the test and does not hang it.
        measured = gNetComm.TakeServerListChanged();
        if (!measured)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(measured);
    // The arrival only marks the list; the row keeps its old text until it is built again.
    mMenus.games.Refill();
    ASSERT_TRUE(SelectBoxColumn(mMenus.games.GetItem(0)->GetCaptionText(), 3, column, sizeof column));
    EXPECT_STREQ(column, "37");
}

TEST_F(GameBrowserTest, TheGameListWipesTheJoinPasswordOnEntry)
{
    std::strcpy(gMultiGamePassword, "pit");
    mMenus.games.OnPageEnter();
    EXPECT_EQ(gMultiGamePassword[0], '\0');
    // Compares the whole buffer. A wipe of the first byte alone would satisfy the check above but
    // leave the "it" of "pit" in memory.
    EXPECT_EQ(std::memcmp(gMultiGamePassword, std::string(kPasswordSize, '\0').data(), kPasswordSize), 0);
}

TEST(OnlineRulesText, EachRuleReadsItsFieldOfTheGamesSettings)
{
    using R = Options_OnlineRulesText;
    using F = NetSessionInfo;
    struct Case
    {
        R::Rule rule;
        F::Field field; // kFieldCount: the case sets nothing
        int64_t value;
        const char* shown;
    };
    // The throttle, brakes, stability and invulnerability allowed; clutch and the rest not.
    constexpr int64_t kAids = 1 | 2 | 4 | 32 | 128 | 256;
    // Values outside a rule's texts give an empty string, as 8 for the tyres, -1 for fuel and 4
    // for failures do, but an unknown weather gives "...". The aids are single bits of one field:
    // 512 is not part of kAids, so spin is disallowed there and allowed when 512 is set alone.
    const Case cases[] = {
        {R::ONLINE_RULE_RACE_LENGTH, F::kFieldCount, 0, "45 MINUTES"},
        {R::ONLINE_RULE_RACE_LENGTH, F::kFieldRaceLaps, 12, "12 LAPS"},
        {R::ONLINE_RULE_COLLISIONS, F::kFieldCollisions, 0, "Off"},
        {R::ONLINE_RULE_COLLISIONS, F::kFieldCollisions, 1, "On"},
        {R::ONLINE_RULE_DATA_RATE, F::kFieldServerDataRate, 14, "14"},
        {R::ONLINE_RULE_WEATHER, F::kFieldWeather, 2, "Raining"},
        {R::ONLINE_RULE_WEATHER, F::kFieldWeather, 9, "..."},
        {R::ONLINE_RULE_TYRE_WEAR, F::kFieldCount, 0, "Normal"}, // a fresh record's 1
        {R::ONLINE_RULE_TYRE_WEAR, F::kFieldTireWearMultiplier, 7, "X7"},
        {R::ONLINE_RULE_TYRE_WEAR, F::kFieldTireWearMultiplier, 8, ""},
        {R::ONLINE_RULE_FUEL, F::kFieldFuelMultiplier, 0, "Off"},
        {R::ONLINE_RULE_FUEL, F::kFieldFuelMultiplier, 3, "X3"},
        {R::ONLINE_RULE_FUEL, F::kFieldFuelMultiplier, -1, ""},
        {R::ONLINE_RULE_FLAG_RULES, F::kFieldFlagRules, 1, "Black Only"},
        {R::ONLINE_RULE_FAILURES, F::kFieldCount, 0, "Normal"},
        {R::ONLINE_RULE_FAILURES, F::kFieldFailureRate, 3, "Season"},
        {R::ONLINE_RULE_FAILURES, F::kFieldFailureRate, 4, ""},
        {R::ONLINE_RULE_THROTTLE, F::kFieldAllowedAids, kAids, "Allowed"},
        {R::ONLINE_RULE_ANTILOCK, F::kFieldAllowedAids, kAids, "Allowed"},
        {R::ONLINE_RULE_STABILITY, F::kFieldAllowedAids, kAids, "Allowed"},
        {R::ONLINE_RULE_SHIFTING, F::kFieldAllowedAids, kAids, "Disallowed"},
        {R::ONLINE_RULE_CLUTCH, F::kFieldAllowedAids, kAids, "Disallowed"},
        {R::ONLINE_RULE_INVULNERABILITY, F::kFieldAllowedAids, kAids, "Allowed"},
        {R::ONLINE_RULE_STEERING, F::kFieldAllowedAids, kAids, "Allowed"},
        {R::ONLINE_RULE_BRAKING, F::kFieldAllowedAids, kAids, "Allowed"},
        {R::ONLINE_RULE_SPIN, F::kFieldAllowedAids, kAids, "Disallowed"},
        {R::ONLINE_RULE_SPIN, F::kFieldAllowedAids, 512, "Allowed"},
        {R::ONLINE_RULE_NONE, F::kFieldCount, 0, ""},
    };
    for (const Case& c : cases)
    {
        NetSessionInfo session;
        // Every session has 45 minutes. The first case therefore falls back to them, while the
        // second shows that laps, once set, take precedence.
        session.Set(F::kFieldRaceMinutes, 45);
        if (c.field != F::kFieldCount)
            session.Set(c.field, c.value);
        EXPECT_EQ(R::ValueOf(c.rule, session), c.shown) << c.rule << " at " << c.value;
    }
}

TEST(OnlineRulesText, TheSeventeenKindsMakeTheirRulesAndNoOtherNameMakesOne)
{
    std::vector<Options_OnlineRulesText::Rule> rules;
    for (int32_t i = 0; i < kAppGizmoTypeCount; ++i)
    {
        // The kinds are recognised by their maker and not by their name, so a rule text added to
        // the table under any name is counted too.
        if (kAppGizmoTypes[i].make != Options_OnlineRulesText::Create)
            continue;
        std::unique_ptr<Options_Gizmo> gizmo(kAppGizmoTypes[i].make(i));
        auto* text = dynamic_cast<Options_OnlineRulesText*>(gizmo.get());
        ASSERT_NE(text, nullptr) << kAppGizmoTypes[i].name;
        // A row whose name matches no rule would still be built, but as a text that stays empty.
        EXPECT_NE(text->mRule, Options_OnlineRulesText::ONLINE_RULE_NONE) << kAppGizmoTypes[i].name;
        rules.push_back(text->mRule);
    }
    // An assertion, because the loop after it relies on the number of rules when it turns each
    // position into a rule.
    ASSERT_EQ(rules.size(), 17u);
    // The rule constants have to follow the order of the table rows; adding a kind in the middle
    // means adding its constant at the same place.
    for (size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(rules[i], static_cast<Options_OnlineRulesText::Rule>(i)) << "in the order of the kinds";
    // Two near misses: a setting's name from another family, and the common prefix with nothing
    // after it. Neither may match a rule.
    EXPECT_EQ(Options_OnlineRulesText::RuleOfKind("APP_TextValue_MPSetting_FlagRules"),
              Options_OnlineRulesText::ONLINE_RULE_NONE);
    EXPECT_EQ(Options_OnlineRulesText::RuleOfKind("APP_TextValue_Online_Rules_"),
              Options_OnlineRulesText::ONLINE_RULE_NONE);
}

TEST_F(GameBrowserTest, AnOnlineRuleShowsTheSelectedGameAndOnlyItsLabelWithoutOne)
{
    Options_OnlineRulesText length(Options_OnlineRulesText::ONLINE_RULE_RACE_LENGTH);
    length.mParentOptionsScreens = &mMenus;
    length.Update();
    EXPECT_EQ(length.mValue, "") << "no game selected";
    mMenus.games.SetSelectedIndex(0);
    length.Update();
    EXPECT_EQ(length.mValue, "45 MINUTES");
    // Unlike the settings box, which keeps its last values, a rule text goes empty when the
    // selected game cannot be shown.
    mMenus.games.SetSelectedIndex(1); // staging
    length.Update();
    EXPECT_EQ(length.mValue, "");
    // This game does have a length, 12 laps, so the empty text below is due to the page alone.
    mMenus.games.SetSelectedIndex(2);
    mMenus.GoToPageByName("ONLINE_GAMELIST", 0);
    length.Update();
    EXPECT_EQ(length.mValue, "") << "the online game list is not made by this program";
}

// The filter boxes, laid out from their captions.
class ServerFilterBoxTest : public GameBrowserTest
{
protected:
    // The second caption carries the kind as text, and the layout pass takes it up, so the caption
    // must be set first. Boxes are held by pointer, so the reference returned stays valid when a
    // later call makes the vector grow.
    APP_ServerFilter& Box(const char* kind)
    {
        mBoxes.push_back(std::make_unique<APP_ServerFilter>());
        APP_ServerFilter& box = *mBoxes.back();
        box.SetCaption2(kind);
        box.UpdateLayout();
        return box;
    }
    // Keeps the boxes alive for the whole test: ApplyServerFilter is given none of them and still
    // has to send what they show.
    std::vector<std::unique_ptr<APP_ServerFilter>> mBoxes;
};

TEST_F(ServerFilterBoxTest, ThePingLimitClimbsItsLadderAndTheOtherKindsStepByOne)
{
    APP_ServerFilter& ping = Box("-1");
    EXPECT_STREQ(ping.GetText(), "ANY");
    std::vector<int32_t> up;
    // Seven presses for six rungs, so the last one pushes against the top. The way down ends with
    // two zeros for the same reason, and 0 reads as "ANY".
    for (int32_t i = 0; i < 7; ++i)
    {
        ping.Step(true);
        up.push_back(ping.mFilterValue);
    }
    EXPECT_EQ(up, (std::vector<int32_t>{50, 100, 150, 250, 350, 600, 600}));
    EXPECT_STREQ(ping.GetText(), "600");
    std::vector<int32_t> down;
    for (int32_t i = 0; i < 7; ++i)
    {
        ping.Step(false);
        down.push_back(ping.mFilterValue);
    }
    EXPECT_EQ(down, (std::vector<int32_t>{350, 250, 150, 100, 50, 0, 0}));
    EXPECT_STREQ(ping.GetText(), "ANY");

    struct Case
    {
        const char* kind;
        int32_t steps;
        const char* shown;
    };
    // Each box starts at "ANY", which takes the first step. So kind "4" shows "0" after one step,
    // and "1" reaches its second word after two. Nine and sixty steps run into the end of the
    // range, while kind "5" shows the count of steps itself.
    const Case cases[] = {
        {"1", 2, "SEMI-PRO"}, {"1", 9, "PROFESSIONAL"}, {"3", 60, "51"}, {"4", 1, "0"},
        {"5", 7, "7"},        {"6", 2, "YES"},          {"7", 1, "NO"},  {"Cup", 1, ""}, // kind 0
        {"12", 3, ""},
    };
    for (const Case& c : cases)
    {
        APP_ServerFilter& box = Box(c.kind);
        for (int32_t i = 0; i < c.steps; ++i)
            box.Step(true);
        EXPECT_STREQ(box.GetText(), c.shown) << c.kind << " x" << c.steps;
    }
    EXPECT_EQ(mBoxes.back()->mFilterValue, 0) << "a kind without a range does not move";
}

TEST_F(ServerFilterBoxTest, ApplySendsTheRecordThatTheLobbyClientReadsBack)
{
    APP_ServerFilter& second = Box("4");
    APP_ServerFilter& difficulty = Box("1");
    // The ping box moves to its first rung, 50, and still adds no bit: the ping limit has no place
    // in the mask that is sent.
    Box("-1").Step(true);
    // All at "ANY": the mask is 0.
    ApplyServerFilter(nullptr);
    EXPECT_EQ(gServerFilter.mMask, 0);
    // An assertion, since the next line reads the first byte, which names the request.
    ASSERT_FALSE(gLobbyQuery.GetLastMessage().empty());
    EXPECT_EQ(gLobbyQuery.GetLastMessage()[0], LOBBYREQ_SERVER_LIST);

    second.Step(true); // shows 0 and sends 0
    EXPECT_STREQ(second.GetText(), "0");
    // Two steps from "ANY" send the value 1: the first step gives 0, as with the box above.
    difficulty.Step(true);
    difficulty.Step(true);
    ApplyServerFilter(nullptr);
    // A bit in the mask marks each filter in use. Without it a filter set to 0 could not be told
    // from one left at "ANY", as both hold the value 0.
    EXPECT_EQ(gServerFilter.mMask, (1u << SERVER_FILTER_NUMBER_B) | (1u << SERVER_FILTER_DIFFICULTY));
    EXPECT_EQ(gServerFilter.mValues[SERVER_FILTER_NUMBER_B], 0);
    EXPECT_EQ(gServerFilter.mValues[SERVER_FILTER_DIFFICULTY], 1);

    const std::vector<uint8_t>& message = gLobbyQuery.GetLastMessage();
    MemoryInBitBuffer in;
    // The request byte is skipped, and the length is given in bits: the remaining bytes times 8.
    in.setData(message.data() + 1, static_cast<uint32_t>((message.size() - 1) * 8));
    ServerFilter read;
    // Read into a separate record, so the values compared below come from the message and not from
    // the global filter.
    ASSERT_TRUE(ReadServerFilter(in, read));
    EXPECT_EQ(read.mMask, gServerFilter.mMask);
    EXPECT_EQ(read.mValues[SERVER_FILTER_NUMBER_B], 0);
    EXPECT_EQ(read.mValues[SERVER_FILTER_DIFFICULTY], 1);

    APP_ServerFilterReset reset;
    reset.PreRelease();
    // The reset does not redraw this box by itself here; the refresh fetches the cleared value
    // before the text is read.
    second.RefreshValue();
    EXPECT_STREQ(second.GetText(), "ANY");
}

} // namespace
} // namespace qorv

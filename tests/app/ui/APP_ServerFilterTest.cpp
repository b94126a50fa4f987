// The online server filter page: the apply step turns each filter gizmo's kind and value into
// the server filter record within its caps, sets bit 8 only for a name, empties the server
// list each time and hands the record to the lobby query (message 9); the reset button, the
// filter gizmos' list, the game information box's page entry and the join failure text, which
// comes from the network and is drawn as plain, capped lines.
#include "app/ui/APP_ServerFilter.h"

#include "app/lobby/LobbyQuery.h"
#include "app/lobby/ServerFilter.h"
#include "app/ui/APP_MPGameInfo.h"
#include "app/ui/APP_ServerFilterApply.h"
#include "app/ui/JoinFailureMessage.h"
#include "app/ui/Options_SelectBox.h"
#include "app/ui/Options_Text.h"
#include "framework/MemoryOutBitBuffer.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A manager whose unique gizmo 37 is the online page's server list.
class OnlineMenus : public OptionsScreens
{
public:
    Options_Gizmo* GetUniqueGizmo(int32_t id) override { return id == kServerListGizmo ? &servers : nullptr; }
    Options_SelectBox servers;
};

class AppServerFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gServerFilter.Clear();
        gServerNameFilter[0] = '\0';
        gLobbyQuery.Reset();
    }
    void TearDown() override
    {
        mFilters.clear();
        gServerFilter.Clear();
        gServerNameFilter[0] = '\0';
        gLobbyQuery.Reset();
    }
    APP_ServerFilter& Filter(int32_t kind, int32_t value)
    {
        mFilters.push_back(std::make_unique<APP_ServerFilter>());
        APP_ServerFilter& filter = *mFilters.back();
        filter.mFilterKind = kind;
        filter.mFilterValue = value;
        return filter;
    }
    // Rows in the server list, as the lobby's answers would leave them.
    void FillServerList()
    {
        for (const char* name : {"Sprint|Cup", "Endurance"})
            mMenus.servers.AddItem(name, "", name, nullptr, 0, nullptr, 0, nullptr, false);
        ASSERT_EQ(mMenus.servers.GetCount(), 2);
    }

    OnlineMenus mMenus;
    std::vector<std::unique_ptr<APP_ServerFilter>> mFilters;
};

TEST_F(AppServerFilterTest, EachKindAndValueBecomesItsMaskBitAndCappedField)
{
    struct Case
    {
        int32_t kind;
        int32_t value;
        uint16_t mask;
        int32_t field; // the value or flag of the kind afterwards
    };
    // Before each case kind 1 holds 1 with its bit set, and every flag 1.
    const Case cases[] = {
        {SERVER_FILTER_DIFFICULTY, 3, 0x0002, 2},
        {SERVER_FILTER_DIFFICULTY, 0, 0x0000, 1}, // cleared, the value left
        {SERVER_FILTER_CLASS, 9, 0x0003, 3},      // 8 capped at 3
        {SERVER_FILTER_SESSION, 16, 0x0006, 15},
        {SERVER_FILTER_NUMBER_A, 70, 0x000A, 63},
        {SERVER_FILTER_NUMBER_B, 1, 0x0012, 0},
        {SERVER_FILTER_NUMBER_C, 5, 0x0022, 5},
        {SERVER_FILTER_FLAG_A, 1, 0x0042, 0},
        {SERVER_FILTER_FLAG_A, 2, 0x0042, 1},
        {SERVER_FILTER_FLAG_B, 1, 0x0082, 0},
        {12, 4, 0x1002, -1},                                // a bit and nothing more
        {APP_ServerFilter::kPingLimitKind, 50, 0x0002, -1}, // bit 31: none in the mask
    };
    for (const Case& c : cases)
    {
        gServerFilter.Clear();
        gServerFilter.SetMaskBit(SERVER_FILTER_DIFFICULTY, true);
        gServerFilter.SetValue(SERVER_FILTER_DIFFICULTY, 1);
        gServerFilter.SetFlag(SERVER_FILTER_FLAG_A, 1);
        gServerFilter.SetFlag(SERVER_FILTER_FLAG_B, 1);
        mFilters.clear();
        Filter(c.kind, c.value);
        ApplyServerFilter(&mMenus);
        EXPECT_EQ(gServerFilter.mMask, c.mask) << "kind " << c.kind << " value " << c.value;
        if (c.kind >= 0 && c.kind < ServerFilter::kValueCount)
        {
            EXPECT_EQ(gServerFilter.mValues[c.kind], c.field) << "kind " << c.kind << " value " << c.value;
        }
        else if (c.kind == SERVER_FILTER_FLAG_A || c.kind == SERVER_FILTER_FLAG_B)
        {
            EXPECT_EQ(gServerFilter.mFlags[c.kind - SERVER_FILTER_FLAG_A], c.field) << "kind " << c.kind;
        }
    }
}

TEST_F(AppServerFilterTest, TheNameFilterSetsBitEightOnlyWhileItHoldsAName)
{
    std::strcpy(gServerNameFilter, "Sprint");
    ApplyServerFilter(&mMenus);
    EXPECT_EQ(gServerFilter.mMask, 0x100);
    EXPECT_STREQ(gServerFilter.mName, "Sprint");
    gServerNameFilter[0] = '\0';
    ApplyServerFilter(&mMenus);
    EXPECT_EQ(gServerFilter.mMask, 0) << "an empty name clears the bit an earlier query set";

    // A name input that filled the whole buffer leaves no end: the copy stops at 15.
    std::memset(gServerNameFilter, 'N', sizeof gServerNameFilter);
    ApplyServerFilter(&mMenus);
    EXPECT_EQ(std::strlen(gServerFilter.mName), 15u);
    gServerNameFilter[0] = '\0';
}

TEST_F(AppServerFilterTest, EachApplyEmptiesTheServerListAndSendsTheRecordToTheLobbyQuery)
{
    Filter(SERVER_FILTER_DIFFICULTY, 3);
    Filter(SERVER_FILTER_FLAG_A, 7);
    for (int32_t round = 1; round <= 2; ++round)
    {
        FillServerList();
        APP_ServerFilterApply apply;
        apply.mParentOptionsScreens = &mMenus;
        EXPECT_EQ(apply.PreRelease(), 0) << "the file's RELEASE actions run";
        EXPECT_EQ(mMenus.servers.GetCount(), 0) << "round " << round;
        EXPECT_EQ(gLobbyQuery.GetRequestCount(), round);
    }
    // Id 9, mask 001000010, difficulty 2 in two bits, flag A yes.
    EXPECT_EQ(gLobbyQuery.GetLastMessage(), (std::vector<uint8_t>{0x09, 0x21, 0x50}));
    EXPECT_EQ(gLobbyQuery.GetFilter().mMask, gServerFilter.mMask);
    // A manager without a server list still sends the query.
    ApplyServerFilter(nullptr);
    EXPECT_EQ(gLobbyQuery.GetRequestCount(), 3);
}

TEST_F(AppServerFilterTest, FilterGizmosListThemselvesTakeTheirKindFromCaptionTwoAndReset)
{
    const size_t before = gServerFilterGizmos.size();
    {
        APP_ServerFilter session;
        session.SetCaption2("2");
        session.mFilterValue = 4;
        session.UpdateLayout();
        EXPECT_EQ(session.mFilterKind, SERVER_FILTER_SESSION);
        EXPECT_EQ(session.mFilterValue, 0) << "laid out as any";
        EXPECT_EQ(session.mMax, 9);
        ASSERT_EQ(gServerFilterGizmos.size(), before + 1);
        EXPECT_EQ(gServerFilterGizmos.back(), &session);
        session.Step(true);
        session.Step(true);
        EXPECT_EQ(session.mFilterValue, 2);
        for (int32_t i = 0; i < 20; ++i)
            session.Step(true);
        EXPECT_EQ(session.mFilterValue, 9);

        std::strcpy(gServerNameFilter, "Cup");
        APP_ServerFilterReset reset;
        EXPECT_EQ(reset.PreRelease(), 0);
        EXPECT_EQ(session.mFilterValue, 0);
        EXPECT_STREQ(gServerNameFilter, "");
    }
    EXPECT_EQ(gServerFilterGizmos.size(), before);
}

TEST_F(AppServerFilterTest, TheGameInfoBoxEmptiesItsValuesAtEachPageEntryAndKeepsItsLabels)
{
    APP_MPGameInfo info;
    EXPECT_STREQ(info.mLabels[0].GetKey(), "PRACTICE 2");
    EXPECT_STREQ(info.mLabels[12].GetKey(), "WEATHER");
    info.mRaceLength = "12";
    info.mWeather.SetText("Dry");
    info.mDamageSensitivity = "50%";
    info.mPractice2.SetKey("YES");
    info.OnPageEnter();
    for (const char* value : {info.mRaceLength.c_str(), info.mDamageSensitivity.c_str(),
                              info.mWeather.c_str(), info.mPractice2.c_str()})
        EXPECT_STREQ(value, "");
    EXPECT_STREQ(info.mLabels[3].GetKey(), "LAPS");
}

// The join failure text shown on a page: plain lines, never more than the text gizmo's cap.
class JoinFailureTextTest : public test::GizmoFixture
{
};

TEST_F(JoinFailureTextTest, AReasonFromThePeerIsCopiedAndDrawnAsAtMost24PlainLines)
{
    std::string reason;
    for (int32_t i = 0; i < 40; ++i)
        reason += "<LOGO:x.tga>|";
    SetJoinFailureMessage(reason.c_str());
    EXPECT_EQ(std::string(gJoinFailureMessage.c_str()), reason);
    reason[0] = 'X';
    EXPECT_EQ(gJoinFailureMessage.c_str()[0], '<') << "a copy";

    Options_Text text(1, -1);
    Place(text, 10, 10, 500, 700);
    text.SetCaptionIfChanged(gJoinFailureMessage.c_str());
    Device().drawnPrimitiveBatches.clear();
    int32_t top = 768, bottom = 0, left = 1024, right = 0;
    text.DrawContents(top, bottom, left, right);
    EXPECT_EQ(Device().drawnPrimitiveBatches.size(), 24u);
    SetJoinFailureMessage(nullptr);
    EXPECT_STREQ(gJoinFailureMessage.c_str(), "");
}

} // namespace
} // namespace qorv

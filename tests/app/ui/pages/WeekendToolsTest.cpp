// The multiplayer weekend tools: the qualifying-order lists' operations in one table (remove,
// insert and count at empty, full and edge positions, the assertions changing nothing), the
// panes' drops below the last row across and within panes and into an empty pane, a nameless
// driver leaving at the rebuild, the order enacted only with an empty pool; the kick sent as one
// chat line of caption 3 and the slot number without a terminator, cut to 159; the driver change
// both ways and disabled for a one-driver car; the chat output's 65th row dropping the first.
#include "app/ui/pages/WeekendTools.h"

#include "app/net/NetComm.h"
#include "app/net/NetCommMessages.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/QualOrderLists.h"
#include "app/support/NetSessionOnLoopback.h"
#include "support/BoxProbe.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

std::vector<int32_t> Entries(const QualOrderList& list)
{
    return std::vector<int32_t>(list, list + QualOrderCount(list));
}

void Fill(QualOrderList& list, const std::vector<int32_t>& entries)
{
    for (int32_t i = 0; i < kQualOrderListSize; ++i)
        list[i] = i < static_cast<int32_t>(entries.size()) ? entries[static_cast<size_t>(i)] : -1;
}

std::vector<int32_t> Range(int32_t count)
{
    std::vector<int32_t> entries;
    for (int32_t i = 0; i < count; ++i)
        entries.push_back(i);
    return entries;
}

TEST(QualOrderLists, RemoveInsertAndCountAtTheEdges)
{
    enum Op
    {
        REMOVE,
        INSERT,
    };
    struct Case
    {
        const char* what;
        std::vector<int32_t> before;
        Op op;
        int32_t value;    // inserted
        int32_t position; // the index removed, or the insert's position
        int32_t result;   // removed entry, or 1 / 0 for the insert
        std::vector<int32_t> after;
        bool asserts;
    };
    std::vector<int32_t> fullWithout0 = Range(kQualOrderListSize);
    fullWithout0.erase(fullWithout0.begin());
    std::vector<int32_t> fullWithoutLast = Range(kQualOrderListSize - 1);
    const Case cases[] = {
        {"remove the first", {4, 5, 6}, REMOVE, 0, 0, 4, {5, 6}, false},
        {"remove the last", {4, 5, 6}, REMOVE, 0, 2, 6, {4, 5}, false},
        {"remove from a full list's front", Range(kQualOrderListSize), REMOVE, 0, 0, 0, fullWithout0, false},
        {"remove a full list's last place", Range(kQualOrderListSize), REMOVE, 0, 103, 103, fullWithoutLast, false},
        {"remove past the end", {4}, REMOVE, 0, 104, -1, {4}, true},
        {"remove before the start", {4}, REMOVE, 0, -1, -1, {4}, true},
        {"append to an empty list", {}, INSERT, 9, -1, 1, {9}, false},
        {"insert into an empty list at 5", {}, INSERT, 9, 5, 1, {9}, false},
        {"insert at the front", {4, 5}, INSERT, 9, 0, 1, {9, 4, 5}, false},
        {"insert before the last", {4, 5}, INSERT, 9, 1, 1, {4, 9, 5}, false},
        {"insert at the count", {4, 5}, INSERT, 9, 2, 1, {4, 5, 9}, false},
        {"insert past the count", {4, 5}, INSERT, 9, 50, 1, {4, 5, 9}, false},
        {"insert filling the last place", fullWithoutLast, INSERT, 200, 0, 1, [] {
             std::vector<int32_t> v = Range(kQualOrderListSize - 1);
             v.insert(v.begin(), 200);
             return v;
         }(), false},
        {"append to a full list", Range(kQualOrderListSize), INSERT, 200, -1, 0, Range(kQualOrderListSize), true},
        {"insert into a full list", Range(kQualOrderListSize), INSERT, 200, 3, 0, Range(kQualOrderListSize), true},
        {"insert a negative slot", {4}, INSERT, -2, 0, 0, {4}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QualOrderList list;
        Fill(list, c.before);
        test::BoxProbe boxes;
        const int32_t result = c.op == REMOVE ? QualOrderRemove(list, c.position)
                                              : (QualOrderInsert(list, c.value, c.position) ? 1 : 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Entries(list), c.after);
        EXPECT_EQ(QualOrderCount(list), static_cast<int32_t>(c.after.size()));
        EXPECT_EQ(boxes.Count(), c.asserts ? 1u : 0u);
    }
}

class WeekendToolsTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mVehicles = gNumVehicles;
        gNumVehicles = 6;
        for (int32_t slot = 0; slot < 6; ++slot)
            gSlots[slot].SetDriverName(0, ("Driver " + std::to_string(slot)).c_str(), false);
        ClearQualOrderLists();
    }
    void TearDown() override
    {
        ClearQualOrderLists();
        for (int32_t slot = 0; slot < 6; ++slot)
        {
            gSlots[slot].SetDriverName(0, "", false);
            gSlots[slot].PScore()->mStartPlace = -1;
        }
        gNumVehicles = mVehicles;
        GizmoFixture::TearDown();
    }
    // A pane of the list, rows from its list, 100 units from the top.
    Options_QualOrderPane& Pane(int32_t list, int32_t left)
    {
        mPanes.push_back(std::make_unique<Options_QualOrderPane>(list));
        Options_QualOrderPane& pane = Place(*mPanes.back(), left, 100, left + 300, 400);
        pane.UpdateLayout();
        pane.OnPageEnter();
        pane.Update();
        return pane;
    }
    // Drops the row of the list onto pane with the mouse at y.
    void Drop(Options_QualOrderPane& pane, int32_t from, int32_t row, int32_t y)
    {
        MouseAt(pane.mLeft + 10, y);
        ASSERT_EQ(pane.AcceptsDrop("Qual Order Object"), 1);
        EXPECT_FALSE(pane.OnDrop("Qual Order Object", &gQualOrderLists[from], row));
        pane.Update();
    }

    std::vector<std::unique_ptr<Options_QualOrderPane>> mPanes;
    int32_t mVehicles = 0;
};

TEST_F(WeekendToolsTest, DropsLandAtTheRowUnderThePointer)
{
    Fill(gQualOrderLists[kQualOrderList], {0, 1, 2});
    Fill(gQualOrderLists[kQualOrderPool], {3, 4});
    Options_QualOrderPane& order = Pane(kQualOrderList, 500);
    Options_QualOrderPane& pool = Pane(kQualOrderPool, 100);
    ASSERT_EQ(order.GetCount(), 3);
    EXPECT_STREQ(order.GetItemText(0), "Driver 0");
    const int32_t belowRows = 390;

    // From the pool, below the order's last row: just before its last entry.
    Drop(order, kQualOrderPool, 0, belowRows);
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderList]), (std::vector<int32_t>{0, 1, 3, 2}));
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderPool]), (std::vector<int32_t>{4}));
    EXPECT_EQ(order.GetCount(), 4);
    // Within the order, below its last row: the dragged entry ends last.
    Drop(order, kQualOrderList, 0, belowRows);
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderList]), (std::vector<int32_t>{1, 3, 2, 0}));
    // Onto the first row of the pool, from the order.
    Drop(pool, kQualOrderList, 3, order.mTop + 2);
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderPool]), (std::vector<int32_t>{0, 4}));
    // A double click on the pool's first row sends it to the order's end.
    MouseAt(pool.mLeft + 10, pool.mTop + 2);
    EXPECT_EQ(pool.OnDoubleClick(), 0);
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderList]), (std::vector<int32_t>{1, 3, 2, 0}));
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderPool]), (std::vector<int32_t>{4}));
    // Into an empty pane: first.
    Fill(gQualOrderLists[kQualOrderList], {});
    order.Update();
    ASSERT_EQ(order.GetCount(), 0);
    Drop(order, kQualOrderPool, 0, belowRows);
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderList]), (std::vector<int32_t>{4}));
    EXPECT_EQ(QualOrderCount(gQualOrderLists[kQualOrderPool]), 0);
    // Another drag, or data that is neither list, moves nothing.
    EXPECT_EQ(order.AcceptsDrop("qual order object"), 0);
    EXPECT_FALSE(order.OnDrop("Qual Order Object", this, 0));
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderList]), (std::vector<int32_t>{4}));
}

TEST_F(WeekendToolsTest, ANamelessDriverLeavesAtTheRebuildAndTheOrderIsEnactedOnlyWithAnEmptyPool)
{
    Fill(gQualOrderLists[kQualOrderList], {2, 5, 1});
    Fill(gQualOrderLists[kQualOrderPool], {0});
    gSlots[5].SetDriverName(0, "", false);
    Options_QualOrderPane& order = Pane(kQualOrderList, 500);
    EXPECT_EQ(Entries(gQualOrderLists[kQualOrderList]), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(order.GetCount(), 2);

    Options_EnactQualPositionsButton enact(false);
    Options_EnactQualPositionsButton opens(true);
    enact.OnUpdate();
    EXPECT_TRUE(enact.IsDisabled());
    EXPECT_EQ(enact.PreRelease(), 0);
    EXPECT_EQ(gSlots[2].PScore()->mStartPlace, -1) << "a driver still in the pool";
    Fill(gQualOrderLists[kQualOrderPool], {});
    enact.OnUpdate();
    EXPECT_FALSE(enact.IsDisabled());
    EXPECT_EQ(enact.PreRelease(), 0);
    EXPECT_EQ(gSlots[2].PScore()->mStartPlace, 1);
    EXPECT_EQ(gSlots[1].PScore()->mStartPlace, 2);
    EXPECT_EQ(gSlots[0].PScore()->mStartPlace, -1);

    // Opening the ordering page puts every car of the session in the pool, the order empty.
    EXPECT_EQ(opens.PreRelease(), 0);
    EXPECT_EQ(QualOrderCount(gQualOrderLists[kQualOrderList]), 0);
    EXPECT_EQ(QualOrderCount(gQualOrderLists[kQualOrderPool]), gNumVehicles);

    const int32_t session = gGameState.mSession;
    gGameState.mSession = GSESS_WARMUP;
    opens.OnUpdate();
    EXPECT_FALSE(opens.IsDisabled());
    gGameState.mSession = GSESS_QUALIFY;
    opens.OnUpdate();
    EXPECT_TRUE(opens.IsDisabled());
    gGameState.mSession = session;
}

// The chat outputs' manager: single-instance gizmo 26 is the test's box.
class ChatMenus : public OptionsScreens
{
public:
    Options_Gizmo* GetUniqueGizmo(int32_t id) override
    {
        return id == Options_ChatOutputBox::kClientTypeIndex ? box : nullptr;
    }
    Options_Gizmo* box = nullptr;
};

TEST_F(WeekendToolsTest, TheSixtyFifthChatRowDropsTheFirst)
{
    Options_ChatOutputBox box;
    Place(box, 100, 100, 900, 400);
    box.UpdateLayout();
    ChatMenus menus;
    menus.box = &box;
    OptionsScreens* before = gOptionsObjectPtr;
    gOptionsObjectPtr = &menus;
    const int32_t mode = gNetComm.GetMode();
    gNetComm.SetMode(NETCOMM_MODE_CLIENT);
    for (int32_t i = 0; i < 65; ++i)
        gOptions.AddChatLine(("line " + std::to_string(i)).c_str());
    gNetComm.SetMode(mode);
    gOptionsObjectPtr = before;
    EXPECT_EQ(box.GetCount(), Options_ChatOutputBox::kMaxChatRows);
    EXPECT_STREQ(box.GetItemText(0), "line 1");
    EXPECT_STREQ(box.GetItemText(63), "line 64");
}

class WeekendToolsNetTest : public test::NetSessionOnLoopback
{
protected:
    void TearDown() override
    {
        Slot& car = gSlots[3];
        car.mNumDrivers = 1;
        car.mCurrentDriver = 0;
        gDynMan.SetPlayerSlot(mPlayerSlot);
        test::NetSessionOnLoopback::TearDown();
    }
    std::vector<std::string> SentChat()
    {
        std::vector<std::string> lines;
        for (const test::SentEvent& sent : TakeSent())
        {
            std::string text;
            if (ReadChat(sent.event, text))
            {
                EXPECT_EQ(sent.to, NODEID_UNKNOWN) << "to every node";
                lines.push_back(text);
            }
        }
        return lines;
    }
    int32_t mPlayerSlot = gDynMan.GetPlayerSlotID();
};

TEST_F(WeekendToolsNetTest, TheKickIsOneChatLineOfTheVoteCommandAndTheSlot)
{
    Be(41, NETCOMM_MODE_CLIENT);
    TakeSent();
    Options_KickPlayerButton kick(&mNet);
    kick.SetCaption3("/callvote kickplayer ");
    kick.SetTarget(7, "Driver 7");
    EXPECT_EQ(kick.PreRelease(), 0);
    const std::vector<std::string> lines = SentChat();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "/callvote kickplayer 7");
    EXPECT_EQ(lines[0].size(), 22u) << "no terminator inside the size";
    EXPECT_EQ(kick.mTarget, -1);
    EXPECT_STREQ(kick.GetCaptionText(), "select player");

    // No target chosen: nothing leaves.
    EXPECT_EQ(kick.PreRelease(), 0);
    EXPECT_TRUE(SentChat().empty());

    // A caption of 200 characters: the line is its first 159.
    const std::string longCaption(200, 'k');
    kick.SetCaption3(longCaption.c_str());
    kick.SetTarget(7, nullptr);
    kick.PreRelease();
    const std::vector<std::string> cut = SentChat();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], longCaption.substr(0, 159));

    // Outside a network session nothing is sent and the target stays.
    mNet.SetMode(NETCOMM_MODE_NONE);
    kick.SetTarget(7, nullptr);
    EXPECT_EQ(kick.PreRelease(), 0);
    EXPECT_EQ(kick.mTarget, 7);
}

TEST_F(WeekendToolsNetTest, TheDriverChangeHandsTheCarToTheOtherDriverBothWays)
{
    Slot& car = gSlots[3];
    car.mNumDrivers = 2;
    car.SetDriverName(0, "Ann", false);
    car.SetDriverName(1, "Bo", false);
    car.mCurrentDriver = 0;
    Car(3, 0.0f, CONTROL_PLAYER);
    gDynMan.SetPlayerSlot(3);
    Be(41, NETCOMM_MODE_CLIENT);
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    Node(42, Record(NETCOMM_PLAYER_PASSENGER, 3, NetPlayer::kFlagReady, "Bo", "AW_34.car"));
    Refresh();
    Options_ChangeDriverButton change(&mNet);
    change.OnUpdate();
    ASSERT_FALSE(change.IsDisabled());
    EXPECT_EQ(change.PreRelease(), 0);
    EXPECT_EQ(car.mCurrentDriver, 1);

    // Back again: the own record in control once more, driver 0's name on a passenger.
    car.SetDriverName(0, "Cy", false);
    Node(41, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    Node(42, Record(NETCOMM_PLAYER_PASSENGER, 3, NetPlayer::kFlagReady, "Cy", "AW_34.car"));
    Refresh();
    change.OnUpdate();
    ASSERT_FALSE(change.IsDisabled());
    change.PreRelease();
    EXPECT_EQ(car.mCurrentDriver, 0);

    // A one-driver car stays disabled, and a click does nothing.
    car.mNumDrivers = 1;
    change.OnUpdate();
    EXPECT_TRUE(change.IsDisabled());
    change.PreRelease();
    EXPECT_EQ(car.mCurrentDriver, 0);
}

} // namespace
} // namespace qorv
